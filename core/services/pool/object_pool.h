#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/disposable_behaviour.h"
#include "core/services/pool/base_pool.h"
#include "engine/handle.h"
#include "engine/resources.h"

namespace varnik {

// One named pool of copies of a template, on the pool's holder object. Free objects wait inactive
// under the holder, the last one given back on top; handed-out objects are tracked by their id.
// Warmed pop and push allocate nothing: both lists are flat arrays indexed by id.
class ObjectPool : public DisposableBehaviour {
public:
    using DisposableBehaviour::Dispose;

    // The pool's name is the file-name part of `resPath`; a negative `maxCount` means no bound.
    void initialize(const std::string& resPath, int initCount, int maxCount, bool isUi, bool isAsync);
    void loadResource(const std::string& resPath);
    void loadResourceAsync(const std::string& resPath);
    // Makes up to `count` copies, stopping at the bound; each takes a spare first, if one is left.
    void instantiatePool(int count);
    // Builds copies ahead, asleep (no awake, no hooks), for the pool to grow into up to its bound:
    // a pool that runs dry mid-run then takes one of these instead of making it, and it joins the
    // scene as if made at that moment.
    void makeSpares(int count);
    int spareCount() const { return static_cast<int>(m_spares.size()); }
    bool isMaxCount() const;
    void reallocatePool() { instantiatePool(reallocatedPoolCount()); }

    // Takes the most recently given-back object out, activated; none while the template loads,
    // when the bound is reached or when the object has no T.
    template <class T> T* pop() {
        BasePool* pooled = popObject();
        if (!pooled) return nullptr;
        if constexpr (std::is_base_of_v<BasePool, T>)
            if (T* same = dynamic_cast<T*>(pooled)) return same;
        return pooled->gameObject().template getComponent<T>();
    }
    void push(BasePool& basePool);

    int getPopCount() const;
    std::vector<BasePool*> getPopsList() const;
    int getFreeCount() const { return static_cast<int>(m_instance.size()); }

    const std::string& poolName() const { return m_poolName; }
    int maxCount() const { return m_maxCount; }
    bool isUi() const { return m_isUi; }
    bool isAsyncLoading() const { return m_resourceRequest != nullptr; }
    // Copies made whenever a pop finds the pool empty.
    virtual int reallocatedPoolCount() const { return 2; }

    // The file-name part of a resource path (text after the last '/').
    static std::string_view fileNameOf(std::string_view resPath);

protected:
    // Takes back every handed-out object; the pool and its free objects stay.
    void Dispose(bool disposing) override;

private:
    BasePool* popObject();
    // A spare, woken where a new copy would stand (a root of its scene); none when none is left.
    engine::GameObject* takeSpare();
    engine::Routine coInstantiatePoolAsync(int initCount);
    void showUi(engine::GameObject& object, bool visible);

    std::shared_ptr<const engine::Template> m_object;
    std::vector<engine::Ref<BasePool>> m_instance; // free stack, top at the back
    // Every copy by poolUuid - 1 and whether it is handed out (the "pops" of the pool).
    std::vector<engine::Ref<BasePool>> m_copies;
    std::vector<char> m_isPopped;
    std::vector<engine::Ref<engine::GameObject>> m_spares; // taken from the back
    engine::Ref<engine::GameObject> m_spareShelf;
    UUID m_uuid;
    std::string m_poolName;
    int m_maxCount = -1;
    bool m_isUi = false;
    std::shared_ptr<engine::ResourceRequest<const engine::Template*>> m_resourceRequest;
};

} // namespace varnik
