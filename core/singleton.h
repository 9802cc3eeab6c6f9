#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "core/console.h"
#include "engine/engine.h"
#include "engine/object.h"

namespace varnik {

std::string readableTypeName(const std::type_info& type);

// A scene-object singleton: `instance()` finds the existing component or creates an object with
// it on first use, and keeps it across scene switches.
template <class T> class MonoSingleton : public engine::Behaviour {
public:
    static T* instance() {
        if (T* known = s_instance.get()) return known;
        std::lock_guard lock(s_syncRoot);
        if (T* known = s_instance.get()) return known;
        if (!engine::Engine::exists()) return nullptr;
        T* found = engine::Engine::current().findObjectOfType<T>(true);
        if (!found) {
            engine::GameObject& object = engine::GameObject::create(readableTypeName(typeid(T)));
            found = &object.addComponent<T>();
        }
        if (!found || found->isDestroyed()) {
            Console::error("MonoSingleton: Problem during the creation of " + readableTypeName(typeid(T)));
            return nullptr;
        }
        if (!s_instance) registerInstance(found);
        return s_instance.get();
    }
    static bool isInstantiated() { return static_cast<bool>(s_instance); }

    void awake() override {
        if (!s_instance) registerInstance(static_cast<T*>(this));
    }
    void onDestroy() override { forget(); }
    void onApplicationQuit() override { forget(); }

protected:
    MonoSingleton() = default;

private:
    static void registerInstance(T* object) {
        s_instance = engine::Ref<T>(object);
        engine::GameObject::dontDestroyOnLoad(object->gameObject());
    }
    void forget() {
        if (s_instance.get() == static_cast<T*>(this)) s_instance.reset();
    }
    static inline std::recursive_mutex s_syncRoot;
    static inline engine::Ref<T> s_instance;
};

// Registered by its own object; never searched for or created.
template <class T> class SimpleMonoSingleton : public engine::Behaviour {
public:
    static T* Instance() { return s_instance.get(); }
    static bool isInstantiated() { return static_cast<bool>(s_instance); }

    void awake() override {
        if (!s_instance) {
            s_instance = engine::Ref<T>(static_cast<T*>(this));
            engine::GameObject::dontDestroyOnLoad(gameObject());
        }
    }
    void onDestroy() override { forget(); }
    void onApplicationQuit() override { forget(); }

private:
    void forget() {
        if (s_instance.get() == static_cast<T*>(this)) s_instance.reset();
    }
    static inline engine::Ref<T> s_instance;
};

// A plain object created with its default constructor on first use.
template <class T> class NonMonoSingleton {
public:
    static T& instance() {
        if (!s_instance) s_instance = std::make_unique<T>();
        return *s_instance;
    }
    static bool isInstantiated() { return s_instance != nullptr; }
    // Drops the instance (tests, and a fresh start of the game in one process).
    static void resetInstance() { s_instance.reset(); }

protected:
    NonMonoSingleton() = default;

private:
    static inline std::unique_ptr<T> s_instance;
};

} // namespace varnik
