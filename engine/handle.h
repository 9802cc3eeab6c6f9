#pragma once

#include <memory>

namespace engine {

// Liveness anchor shared between an object and every weak handle to it. The object clears it when
// it is destroyed, so handles read as none from that moment on.
struct Anchor {
    void* target = nullptr;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) m_anchor = object->anchor();
    }
    template <class U> Ref(const Ref<U>& other) requires std::is_convertible_v<U*, T*> {
        if (U* u = other.get()) m_anchor = u->anchor();
    }

    T* get() const {
        return m_anchor && m_anchor->target
                   ? static_cast<T*>(static_cast<typename T::AnchorBase*>(m_anchor->target))
                   : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { m_anchor.reset(); }

private:
    std::shared_ptr<Anchor> m_anchor;
};

// Base for everything a Ref can point at.
class Anchored {
public:
    using AnchorBase = Anchored;
    Anchored() : m_anchor(std::make_shared<Anchor>(Anchor{this})) {}
    Anchored(const Anchored&) = delete;
    Anchored& operator=(const Anchored&) = delete;
    virtual ~Anchored() { m_anchor->target = nullptr; }

    const std::shared_ptr<Anchor>& anchor() const { return m_anchor; }
    bool isAlive() const { return m_anchor->target != nullptr; }

protected:
    friend class GameObject;
    // Called when the object is destroyed; from then on handles read as none.
    void releaseAnchor() { m_anchor->target = nullptr; }

private:
    std::shared_ptr<Anchor> m_anchor;
};

} // namespace engine
