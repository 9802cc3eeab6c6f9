#pragma once

#include "engine/object.h"

namespace varnik {

// Component base whose owners release what they hold in Dispose(disposing). Errors raised there
// are logged, never passed on.
class DisposableBehaviour : public engine::Behaviour {
public:
    void Dispose();
    bool isDisposed() const { return m_disposed; }

protected:
    virtual void Dispose(bool disposing) {}

private:
    bool m_disposed = false;
};

// Marks its object to survive scene switches as soon as it is created.
class DontDestroyObject : public engine::Behaviour {
public:
    void awake() override { engine::GameObject::dontDestroyOnLoad(gameObject()); }
};

} // namespace varnik
