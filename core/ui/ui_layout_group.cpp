/*
 * Keeps a list of UI entries in step with a list of data records. Records are collected first with
 * addData or setDatas, and reload() then turns them into entries, reusing existing ones by class,
 * creating the rest through addItem and disposing of the surplus. Entry i is meant to belong to
 * record i, which is what index lookups and removeItem rely on. Sibling order under the container
 * follows the entry list and is restored by sort(). Disposing of an entry returns it to a pool or
 * destroys its object, depending on the flag its record carried.
 */
#include "core/ui/ui_layout_group.h"

#include <algorithm>
#include <typeinfo>

#include "core/console.h"

namespace varnik {

void UILayoutGroupItem::initialize(UILayoutGroupItemCreateData* createData) {
    // Without a record the entry keeps its previous parent and pool flag.
    if (!createData) return;
    m_parent = createData->parent;
    m_isPoolObject = createData->isPoolObject;
}

void UILayoutGroupItem::Dispose(bool disposing) {
    if (!disposing) return;
    if (m_isPoolObject) {
        // A pooled object is only handed over and hidden, so it can be taken again; addItem
        // switches it back on.
        pushPool();
        gameObject().setActive(false);
    } else {
        engine::GameObject::destroy(&gameObject());
    }
}

std::string UILayoutGroup::fileName(const std::string& path) {
    // "ui/items/row" gives "row", and a path without a slash is returned whole. The result is the
    // name used for pool lookups.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

engine::Transform& UILayoutGroup::container() const {
    // Entries go under the layout component when one is set, otherwise directly under this object.
    if (engine::LayoutGroup* g = m_layoutGroup.get()) return g->transform();
    return transform();
}

int UILayoutGroup::addData(ItemData data) {
    if (!data) return -1;
    data->parent = this;
    const int i = data->itemPrefabIndex;
    // The pool flag is decided here from the template's name, overwriting whatever the caller put
    // in the record; an index outside the templates gives false.
    data->isPoolObject =
        i >= 0 && i < itemPrefabCount() && existPool(m_itemPrefabs[static_cast<size_t>(i)].name);
    m_datas.push_back(std::move(data));
    return static_cast<int>(m_datas.size()) - 1;
}

void UILayoutGroup::setDatas(const std::vector<ItemData>& datas) {
    // Only the records are replaced; the entries on screen stay until reload().
    clearDatas();
    for (const ItemData& d : datas)
        addData(d);
}

UILayoutGroupItem* UILayoutGroup::getItemAtDataIndex(int index) const {
    // There may be fewer entries than records before a reload: with 5 records and 3 entries, index
    // 4 yields null.
    if (m_datas.empty() || index < 0 || index >= static_cast<int>(m_datas.size()) || index >= itemCount())
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

int UILayoutGroup::getIndex(const UILayoutGroupItem* item) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item) return static_cast<int>(i);
    return -1;
}

UILayoutGroupItem* UILayoutGroup::addItem(const ItemData& data) {
    // Makes an entry without storing the record in m_datas; reload() calls this for records that
    // are already there.
    if (!data) return nullptr;
    const int i = data->itemPrefabIndex;
    if (i < 0 || i >= itemPrefabCount() || !m_itemPrefabs[static_cast<size_t>(i)].tmpl) {
        Console::error("UILayoutGroup: no item template {0}", i);
        return nullptr;
    }
    const ItemPrefab& prefab = m_itemPrefabs[static_cast<size_t>(i)];
    engine::GameObject* object = nullptr;
    if (data->isPoolObject) object = getPoolItem(prefab.name);
    // An empty pool is not an error: a null from getPoolItem falls through to a new instance.
    if (!object) object = engine::Resources::instantiate(*prefab.tmpl, &container());
    if (!object) return nullptr;
    return addItem(*object, data);
}

UILayoutGroupItem* UILayoutGroup::addItem(engine::GameObject& itemObject, const ItemData& data) {
    auto* item = itemObject.getComponent<UILayoutGroupItem>();
    if (!item) {
        Console::error("UILayoutGroup: {0} is not a list item", itemObject.name());
        // The object is taken over by this call, so one that cannot serve as an entry is destroyed
        // and not left in the scene.
        engine::GameObject::destroy(&itemObject);
        return nullptr;
    }
    engine::Transform& t = itemObject.transform();
    t.setParent(&container(), false);
    t.setLocalScale(engine::Vec3::one());
    engine::Vec3 p = t.localPosition();
    p.z = 0;
    t.setLocalPosition(p);
    t.setSiblingIndex(itemCount() + 1);
    itemObject.setActive(true);
    // The parent must be set before initialize(), which copies it from the record into the entry.
    if (data) data->parent = this;
    item->initialize(data.get());
    m_items.emplace_back(item);
    return item;
}

void UILayoutGroup::setChild(UILayoutGroupItem& item, int index) {
    item.transform().setParent(&container(), false);
    // Any existing occurrence is taken out first, so moving an entry does not list it twice. The
    // index therefore counts in the shortened list: moving A to 1 in A, B, C gives B, A, C. An
    // index outside that list appends.
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [&](auto& r) { return r.get() == &item; }),
                  m_items.end());
    if (index < 0 || index >= itemCount())
        m_items.emplace_back(&item);
    else
        m_items.insert(m_items.begin() + index, engine::Ref<UILayoutGroupItem>(&item));
    sort();
}

void UILayoutGroup::removeChild(UILayoutGroupItem& item) {
    // Detaches the entry without disposing of it; its record in m_datas stays.
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [&](auto& r) { return r.get() == &item; }),
                  m_items.end());
    item.transform().setParent(nullptr, false);
    sort();
}

void UILayoutGroup::removeItem(UILayoutGroupItem& item) {
    const int i = getIndex(&item);
    if (i < 0) return;
    // Entry and record go together so that later indices still match, and both are gone before
    // Dispose runs. The size check covers entries added without a stored record.
    m_items.erase(m_items.begin() + i);
    if (i < static_cast<int>(m_datas.size())) m_datas.erase(m_datas.begin() + i);
    item.Dispose();
    sort();
}

void UILayoutGroup::removeAll() {
    // Walking from the back keeps the remaining indices valid, and the copied Ref still reaches
    // the entry after its slot is erased.
    for (size_t i = m_items.size(); i-- > 0;) {
        engine::Ref<UILayoutGroupItem> item = m_items[i];
        m_items.erase(m_items.begin() + static_cast<ptrdiff_t>(i));
        if (UILayoutGroupItem* it = item.get()) it->Dispose();
    }
    m_datas.clear();
}

void UILayoutGroup::sort() {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (UILayoutGroupItem* item = m_items[i].get())
            item->transform().setSiblingIndex(static_cast<int>(i));
}

engine::Vec2 UILayoutGroup::getItemSize(int i) const {
    // The index selects a template, not an entry; outside the range the size is a default Vec2.
    if (i < 0 || i >= itemPrefabCount()) return {};
    return m_itemPrefabs[static_cast<size_t>(i)].size;
}

void UILayoutGroup::refresh() {
    for (auto& item : m_items)
        if (UILayoutGroupItem* it = item.get()) it->refresh();
}

void UILayoutGroup::reload() {
    if (m_datas.empty()) {
        for (auto& item : m_items)
            if (UILayoutGroupItem* it = item.get()) it->Dispose();
        m_items.clear();
        return;
    }
    // The old entries become candidates and m_items is rebuilt in record order. Each record takes
    // the first unused candidate of its template's class. With entries A1, B1, A2 and records
    // wanting B, A, the result is B1, A1, and A2 is disposed of.
    std::vector<engine::Ref<UILayoutGroupItem>> candidates = std::move(m_items);
    std::vector<bool> used(candidates.size(), false);
    m_items.clear();
    for (const ItemData& data : m_datas) {
        const int p = data->itemPrefabIndex;
        const std::type_index wanted = p >= 0 && p < itemPrefabCount()
                                           ? m_itemPrefabs[static_cast<size_t>(p)].itemType
                                           : std::type_index(typeid(void));
        bool reused = false;
        for (size_t c = 0; c < candidates.size(); ++c) {
            UILayoutGroupItem* item = candidates[c].get();
            // The comparison is on the exact dynamic class; an entry derived from the wanted class
            // does not match.
            if (used[c] || !item || std::type_index(typeid(*item)) != wanted) continue;
            used[c] = true;
            item->initialize(data.get());
            m_items.push_back(candidates[c]);
            reused = true;
            break;
        }
        if (!reused) addItem(data);
    }
    for (size_t c = 0; c < candidates.size(); ++c)
        if (!used[c])
            if (UILayoutGroupItem* item = candidates[c].get()) item->Dispose();
    // Reused entries still have their old sibling positions, so the hierarchy has to be put in the
    // new order.
    sort();
}

engine::Vec2 UILayoutGroup::calculateLayoutInputHorizontal() {
    engine::LayoutGroup* g = m_layoutGroup.get();
    engine::RectTransform* rt = g ? g->gameObject().rectTransform() : nullptr;
    return g && rt ? g->preferredSize(*rt) : engine::Vec2{};
}

engine::Vec2 UILayoutGroup::calculateLayoutInputVertical() {
    // One call yields the preferred size on both axes, so the two passes share it.
    return calculateLayoutInputHorizontal();
}

void UILayoutGroup::setLayoutHorizontal() {
    engine::LayoutGroup* g = m_layoutGroup.get();
    engine::RectTransform* rt = g ? g->gameObject().rectTransform() : nullptr;
    if (g && rt) {
        const engine::Rect r = rt->rect();
        // Arranges both axes at once within the rectangle's current size, which is why the
        // vertical pass only forwards here.
        g->arrange(*rt, {r.width, r.height});
    }
}

void UILayoutGroup::setLayoutVertical() {
    setLayoutHorizontal();
}

void UILayoutGroup::Dispose(bool disposing) {
    if (!disposing) return;
    // Entries go through their own Dispose so that pooled ones return to the pool. Templates and
    // the layout component stay set.
    for (auto& item : m_items)
        if (UILayoutGroupItem* it = item.get()) it->Dispose();
    m_items.clear();
    m_datas.clear();
}

} // namespace varnik
