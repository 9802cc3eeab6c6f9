/*
 * Creates sign-in platforms as child objects and forwards requests to them by platform type. Each
 * call goes through one lookup that yields null for a type without a usable platform, so callers
 * get a plain negative answer. A guest user is kept here as well, apart from the platforms.
 */
#pragma once

#include <map>
#include <string>

#include "core/services/social_platform.h"
#include "core/singleton.h"
#include "engine/handle.h"

namespace varnik {

// Registry of the sign-in platforms; the platforms are child objects of the manager.
template <class T> class SocialManager : public MonoSingleton<T> {
public:
    using ePlatform = SocialPlatform::ePlatform;

    template <class P> P* createPlatform(SocialPlatform::InitCallback callback) {
        engine::GameObject& object =
            engine::GameObject::create(readableTypeName(typeid(P)), &this->transform());
        object.transform().setLocalPosition({0, 0, 0});
        P& platform = object.addComponent<P>();
        // Registered before it is initialized, because the init callback may run inside initialize
        // and can then already find the platform here. A second platform of the same type takes
        // over the entry.
        m_platforms[platform.type()] = engine::Ref<SocialPlatform>(&platform);
        platform.initialize(std::move(callback));
        return &platform;
    }

    // Yields null both when the type has no platform and when the platform found is not a P.
    template <class P> P* getPlatform(ePlatform type) const { return dynamic_cast<P*>(find(type)); }
    bool existPlatform(ePlatform type) const { return find(type) != nullptr; }
    bool isLoggedIn(ePlatform type) const {
        SocialPlatform* p = find(type);
        return p && p->isLoggedIn();
    }
    bool isInitialized(ePlatform type) const {
        SocialPlatform* p = find(type);
        return p && p->isInitialized();
    }
    // None for an unknown platform.
    const SocialUser* getUser(ePlatform type) const {
        SocialPlatform* p = find(type);
        return p ? &p->user() : nullptr;
    }

    void login(ePlatform type, SocialPlatform::LoginCallback callback) {
        if (SocialPlatform* p = find(type)) {
            p->login(std::move(callback));
            return;
        }
        // The caller is still answered when no platform is registered: failure with an empty error
        // text.
        if (callback) callback(false, std::string());
    }
    void logout(ePlatform type) {
        if (SocialPlatform* p = find(type)) p->logout();
    }
    void loginGuest() { m_guest = SocialUser{ePlatform::Guest, "guest", "guest", "", false}; }
    const SocialUser& guest() const { return m_guest; }

protected:
    SocialPlatform* find(ePlatform type) const {
        auto it = m_platforms.find(type);
        return it == m_platforms.end() ? nullptr : it->second.get();
    }

    std::map<ePlatform, engine::Ref<SocialPlatform>> m_platforms;
    SocialUser m_guest;
};

} // namespace varnik
