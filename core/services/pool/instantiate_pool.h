#pragma once

#include <deque>
#include <functional>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

namespace varnik {

// First-in first-out pool of copies of a scene component, without an upper bound. The template
// itself is the first free object.
template <class T> class InstantiatePool {
public:
    void initialize(T& t, int poolCount) {
        m_original = engine::Ref<T>(&t);
        engine::Transform& tr = t.transform();
        m_originalLocalPosition = tr.localPosition();
        m_originalLocalScale = tr.localScale();
        m_originalLocalRot = tr.localRotation();
        t.gameObject().setActive(false);
        m_queues.emplace_back(&t);
        instantiate(poolCount);
    }
    void instantiate(int poolCount) {
        for (int i = 0; i < poolCount; ++i)
            instantiate();
    }
    void instantiate() {
        T* original = m_original.get();
        if (!original) return;
        T* copy = cloneOf(*original);
        if (!copy) return;
        engine::Transform& tr = copy->transform();
        tr.setParent(original->transform().parent(), false);
        restore(tr);
        copy->gameObject().setActive(false);
        m_queues.emplace_back(copy);
        ++m_instatiatedCount;
    }
    T* pop() {
        if (m_queues.empty()) instantiate(m_reinstantiateCount);
        while (!m_queues.empty()) {
            T* t = m_queues.front().get();
            m_queues.pop_front();
            if (!t) continue; // destroyed while it waited
            t->gameObject().setActive(true);
            return t;
        }
        return nullptr;
    }
    void push(T& t) {
        t.gameObject().setActive(false);
        restore(t.transform());
        m_queues.emplace_back(&t);
    }
    int instantiatedCount() const { return m_instatiatedCount; }
    int freeCount() const { return static_cast<int>(m_queues.size()); }

    // How a copy of the template is made: the engine copies objects only through templates, so
    // the owner supplies it (e.g. building a registered template). Without one no copy is made.
    std::function<T*(T&)> cloner;

private:
    T* cloneOf(T& original) { return cloner ? cloner(original) : nullptr; }
    void restore(engine::Transform& tr) const {
        tr.setLocalPosition(m_originalLocalPosition);
        tr.setLocalScale(m_originalLocalScale);
        tr.setLocalRotation(m_originalLocalRot);
    }

    std::deque<engine::Ref<T>> m_queues;
    engine::Ref<T> m_original;
    int m_reinstantiateCount = 2;
    int m_instatiatedCount = 0;
    engine::Vec3 m_originalLocalPosition;
    engine::Vec3 m_originalLocalScale;
    engine::Quat m_originalLocalRot;
};

} // namespace varnik
