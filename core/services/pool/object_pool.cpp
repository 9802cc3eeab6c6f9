#include "core/services/pool/object_pool.h"

#include <algorithm>

#include "core/console.h"
#include "engine/engine.h"
#include "engine/scene_graph.h"
#include "engine/ui/canvas_group.h"

namespace varnik {

std::string_view ObjectPool::fileNameOf(std::string_view resPath) {
    // For "ui/effects/Hit" the last slash is at 10, so the result is "Hit"; a path without a slash
    // comes back whole. The view points into the caller's text and must not outlive it.
    const size_t slash = resPath.find_last_of('/');
    return slash == std::string_view::npos ? resPath : resPath.substr(slash + 1);
}

void ObjectPool::initialize(const std::string& resPath, int initCount, int maxCount, bool isUi,
                            bool isAsync) {
    m_poolName = std::string(fileNameOf(resPath));
    m_maxCount = maxCount;
    m_isUi = isUi;
    m_uuid.initialize();
    if (!isAsync) {
        loadResource(resPath);
        instantiatePool(initCount);
        if (m_maxCount > initCount) makeSpares(m_maxCount - initCount);
        return;
    }
    loadResourceAsync(resPath);
    startRoutine(coInstantiatePoolAsync(initCount));
}

void ObjectPool::loadResource(const std::string& resPath) {
    // A copy of the recipe, so the pool does not depend on the store keeping its entry.
    const engine::Template* found = engine::Resources::loadTemplate(resPath);
    m_object = found ? std::make_shared<const engine::Template>(*found) : nullptr;
}

void ObjectPool::loadResourceAsync(const std::string& resPath) {
    m_resourceRequest = engine::Resources::loadTemplateAsync(resPath);
}

engine::Routine ObjectPool::coInstantiatePoolAsync(int initCount) {
    while (m_resourceRequest && !m_resourceRequest->isDone)
        co_await engine::nextFrame();
    if (!m_resourceRequest) co_return;
    const engine::Template* found = m_resourceRequest->result.value_or(nullptr);
    m_object = found ? std::make_shared<const engine::Template>(*found) : nullptr;
    m_resourceRequest.reset();
    instantiatePool(initCount);
    if (m_maxCount > initCount) makeSpares(m_maxCount - initCount);
}

bool ObjectPool::isMaxCount() const {
    if (m_maxCount < 0) return false;
    // Copies destroyed behind the pool's back no longer count against the bound.
    int live = 0;
    for (const auto& copy : m_copies)
        if (copy) ++live;
    // With a bound of 3 and three copies made, one of them destroyed, live is 2 and another copy
    // may be made; it gets id 4, not the freed one.
    return live >= m_maxCount;
}

int ObjectPool::getPopCount() const {
    int count = 0;
    for (size_t i = 0; i < m_copies.size(); ++i)
        if (m_isPopped[i] && m_copies[i]) ++count;
    return count;
}

std::vector<BasePool*> ObjectPool::getPopsList() const {
    std::vector<BasePool*> list;
    for (size_t i = 0; i < m_copies.size(); ++i)
        if (m_isPopped[i])
            if (BasePool* p = m_copies[i].get()) list.push_back(p);
    return list;
}

void ObjectPool::makeSpares(int count) {
    if (!m_object || count <= 0) return;
    engine::GameObject* shelf = m_spareShelf.get();
    if (!shelf) {
        // Inactive, so what is built under it sleeps; not a rectangle, so interface copies lay
        // out against the screen as roots do.
        shelf = &engine::GameObject::create("Spares", &transform());
        shelf->setActive(false);
        m_spareShelf = shelf;
    }
    m_spares.reserve(m_spares.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        engine::GameObject* copy = engine::Resources::instantiate(*m_object, &shelf->transform());
        if (!copy) return;
        m_spares.emplace_back(copy);
    }
    // Room for every copy the pool can hold, so growing into the spares makes no list.
    const size_t room = m_copies.size() + m_spares.size();
    m_copies.reserve(room);
    m_isPopped.reserve(room);
    m_instance.reserve(room);
}

engine::GameObject* ObjectPool::takeSpare() {
    while (!m_spares.empty()) {
        engine::GameObject* spare = m_spares.back().get();
        m_spares.pop_back();
        if (!spare) continue;
        if (engine::SceneGraph* scene = spare->scene()) scene->rejoin(*spare);
        spare->transform().setParent(nullptr, false);
        return spare;
    }
    return nullptr;
}

void ObjectPool::instantiatePool(int count) {
    if (!m_object) return;
    for (int i = 0; i < count; ++i) {
        if (isMaxCount()) return;
        engine::GameObject* copy = takeSpare();
        if (!copy) copy = engine::Resources::instantiate(*m_object, nullptr);
        if (!copy) return;
        copy->setName(m_poolName);
        auto* pooled = copy->getComponent<BasePool>();
        if (!pooled) {
            Console::error("ObjectPool: template of {0} has no pooled component", m_poolName);
            engine::GameObject::destroy(copy);
            return;
        }
        pooled->initializePool(m_uuid.make(), m_poolName);
        m_copies.emplace_back(pooled);
        m_isPopped.push_back(1); // not yet free: push below puts it on the stack
        m_instance.reserve(m_copies.size());
        push(*pooled);
    }
}

BasePool* ObjectPool::popObject() {
    if (isAsyncLoading()) return nullptr;
    // Drop copies that were destroyed while they waited.
    while (!m_instance.empty() && !m_instance.back())
        m_instance.pop_back();
    if (m_instance.empty()) reallocatePool();
    while (!m_instance.empty() && !m_instance.back())
        m_instance.pop_back();
    if (m_instance.empty()) return nullptr;

    BasePool* pooled = m_instance.back().get();
    m_instance.pop_back();
    engine::GameObject& object = pooled->gameObject();
    if (m_isUi) showUi(object, true);
    // Marked as handed out before activation, because enabling may run code that gives the object
    // back. With the flag still 0, push would take it for already free and not stack it.
    m_isPopped[static_cast<size_t>(pooled->poolUuid() - 1)] = 1;
    object.setActive(true);
    // An object that gave itself back while it was enabled (a zero-length effect) is free again:
    // handing it out as well would give it two owners.
    if (!m_isPopped[static_cast<size_t>(pooled->poolUuid() - 1)]) return nullptr;
    return pooled;
}

void ObjectPool::push(BasePool& basePool) {
    const int uuid = basePool.poolUuid();
    // Ids repeat between pools, as each counts from 1, so the object itself is compared with the
    // copy recorded under its id.
    if (uuid < 1 || uuid > static_cast<int>(m_copies.size()) ||
        m_copies[static_cast<size_t>(uuid - 1)].get() != &basePool) {
        Console::warning("ObjectPool {0}: an object of another pool was given back", m_poolName);
        return;
    }
    engine::GameObject& object = basePool.gameObject();
    object.transform().setParent(&transform(), true);
    if (m_isUi) showUi(object, false);
    object.setActive(false);
    object.transform().setLocalPosition(engine::Vec3::zero());
    object.transform().setLocalScale(engine::Vec3::one());

    char& popped = m_isPopped[static_cast<size_t>(uuid - 1)];
    // A second give-back stops here; stacking the object twice would let two pops hand out the
    // same one.
    if (!popped) return; // already on the free stack
    popped = 0;
    m_instance.emplace_back(&basePool);
}

void ObjectPool::showUi(engine::GameObject& object, bool visible) {
    auto* group = object.getComponent<engine::CanvasGroup>();
    if (!group) group = &object.addComponent<engine::CanvasGroup>();
    group->setAlpha(visible ? 1.0f : 0.0f);
    group->setInteractable(visible);
    group->setBlocksRaycasts(visible);
}

void ObjectPool::Dispose(bool disposing) {
    if (!disposing) return;
    // Pushing may run hooks that pop again; walk by index over a stable count.
    const size_t count = m_copies.size();
    // The flag is read anew at each index, so an object that a hook has already given back is not
    // pushed again, and destroyed copies are skipped.
    for (size_t i = 0; i < count; ++i)
        if (m_isPopped[i])
            if (BasePool* p = m_copies[i].get()) push(*p);
}

} // namespace varnik
