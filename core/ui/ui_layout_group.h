/*
 * Declares a data-driven list and its entries, with virtual hooks for subclasses. Templates are
 * registered first, since a record refers to its template by registration index; then records are
 * added, and reload() builds the entries. Records are shared with the caller, while entries and
 * the layout component are held through Ref.
 */
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/disposable_behaviour.h"
#include "engine/resources.h"
#include "engine/ui/layout.h"

namespace varnik {

class UILayoutGroup;

// Empty polymorphic base, so that a list subclass can receive its own settings through
// initialize().
struct UILayoutGroupCreateData {
    virtual ~UILayoutGroupCreateData() = default;
};

// Base of a data record; a subclass adds the fields its entry class reads in initialize(). The
// virtual destructor also makes the record usable with dynamic_cast.
struct UILayoutGroupItemCreateData {
    virtual ~UILayoutGroupItemCreateData() = default;
    // Filled in by the list when the record is added or an entry is made from it.
    UILayoutGroup* parent = nullptr;
    // Position in the order of addItemPrefab calls, starting at 0.
    int itemPrefabIndex = 0;
    bool isPoolObject = false;
};

// One entry of a data-driven list.
class UILayoutGroupItem : public DisposableBehaviour {
public:
    using DisposableBehaviour::Dispose;
    // May be called repeatedly on one entry, because reload() hands new records to reused entries;
    // an override has to reset what an earlier record left behind.
    virtual void initialize(UILayoutGroupItemCreateData* createData);
    virtual void onClick() {}
    virtual void refresh() {}
    // Called when a pooled entry is disposed of, while its object is still active. An override
    // puts the object where the list's getPoolItem finds it.
    virtual void pushPool() {}
    UILayoutGroup* parent() const { return m_parent; }
    bool isPoolObject() const { return m_isPoolObject; }

protected:
    void Dispose(bool disposing) override;
    UILayoutGroup* m_parent = nullptr;
    bool m_isPoolObject = false;
};

// A list whose entries are made from item templates, one per data record, under a layout
// component. Reloading reuses the entries it has where their class fits.
class UILayoutGroup : public DisposableBehaviour {
public:
    using DisposableBehaviour::Dispose;
    using ItemData = std::shared_ptr<UILayoutGroupItemCreateData>;

    struct ItemPrefab {
        // A plain pointer that is dereferenced whenever an entry is created, so the template has
        // to outlive its use by the list. Null makes addItem fail with an error.
        const engine::Template* tmpl = nullptr;
        // Compared by reload() to decide whether an entry can be reused.
        std::type_index itemType = typeid(UILayoutGroupItem);
        engine::Vec2 size;
        std::string name;
    };

    virtual void initialize(UILayoutGroupCreateData* createData) {}
    template <class I> void addItemPrefab(const engine::Template* tmpl, engine::Vec2 size) {
        m_itemPrefabs.push_back({tmpl, typeid(I), size, tmpl ? fileName(tmpl->path) : std::string()});
    }
    void setLayoutGroup(engine::LayoutGroup* group) { m_layoutGroup = group; }
    engine::LayoutGroup* layoutGroup() const { return m_layoutGroup.get(); }

    int addData(ItemData data);
    void setDatas(const std::vector<ItemData>& datas);
    // Leaves the entries alone; a following reload() with no records disposes of them.
    void clearDatas() { m_datas.clear(); }
    const std::vector<engine::Ref<UILayoutGroupItem>>& getItemEnumerator() const { return m_items; }
    const std::vector<ItemData>& getDataEnumerator() const { return m_datas; }
    UILayoutGroupItem* getItemAtDataIndex(int index) const;
    int getIndex(const UILayoutGroupItem* item) const;
    UILayoutGroupItem* addItem(const ItemData& data);
    UILayoutGroupItem* addItem(engine::GameObject& itemObject, const ItemData& data);
    void setChild(UILayoutGroupItem& item, int index);
    void removeChild(UILayoutGroupItem& item);
    void removeItem(UILayoutGroupItem& item);
    void removeAll();
    void sort();
    engine::Vec2 getItemSize(int itemPrefabIndex) const;
    void refresh();
    void reload();
    // Pooling is off by default. A subclass that pools overrides this together with getPoolItem,
    // and its answer is stored in the record at addData.
    virtual bool existPool(const std::string& name) const { return false; }
    virtual engine::GameObject* getPoolItem(const std::string& name) { return nullptr; }
    // The layout component's own passes, for callers that need the positions before drawing.
    engine::Vec2 calculateLayoutInputHorizontal();
    engine::Vec2 calculateLayoutInputVertical();
    void setLayoutHorizontal();
    void setLayoutVertical();

    int itemCount() const { return static_cast<int>(m_items.size()); }
    int itemPrefabCount() const { return static_cast<int>(m_itemPrefabs.size()); }

protected:
    void Dispose(bool disposing) override;
    engine::Transform& container() const;
    static std::string fileName(const std::string& path);

    engine::Ref<engine::LayoutGroup> m_layoutGroup;
    // Kept in display order, with each position matching the one in m_datas after records were
    // turned into entries.
    std::vector<engine::Ref<UILayoutGroupItem>> m_items;
    std::vector<ItemData> m_datas;
    std::vector<ItemPrefab> m_itemPrefabs;
};

} // namespace varnik
