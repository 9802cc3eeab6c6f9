#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/services/resource/resource_loader.h"
#include "core/services/resource/sprite_catalog.h"
#include "core/singleton.h"
#include "engine/object.h"

namespace varnik {

// Caching loader of rarely used assets by path. Every path is loaded once and kept until the
// manager is disposed; a path whose background load is pending holds an empty placeholder, and
// asking for it meanwhile yields nothing.
template <class T> class ResourceManager : public MonoSingleton<T> {
public:
    // Sprite catalogues searched, in list order, before the resource store.
    void setSpriteAtlas(std::vector<SpriteCatalog> atlases) { m_spriteAtlas = std::move(atlases); }
    const std::vector<SpriteCatalog>& spriteAtlas() const { return m_spriteAtlas; }

    const Sprite* getSprite(const std::string& resPath) {
        if (const Sprite* s = getSpriteInAtlas(detail::fileNameOf(resPath))) return s;
        return getResource<Sprite>(resPath);
    }
    const Sprite* getSpriteInAtlas(std::string_view spriteName) const {
        for (const SpriteCatalog& atlas : m_spriteAtlas)
            if (const Sprite* s = atlas.getSprite(spriteName)) return s;
        return nullptr;
    }

    // A copy of the template at `resPath`, under `parent` or at the scene root, named as the
    // template; its component R, or none.
    template <class R> R* instantiate(const std::string& resPath, engine::Transform* parent) {
        const engine::Template* t = getResource<engine::Template>(resPath);
        if (!t) return nullptr;
        engine::GameObject* copy = engine::Resources::instantiate(*t, parent);
        if (!copy) return nullptr;
        copy->setName(detail::fileNameOf(resPath));
        if constexpr (std::is_same_v<R, engine::GameObject>)
            return copy;
        else
            return copy->template getComponent<R>();
    }

    template <class R> const R* getResource(const std::string& resPath) { return loadResource<R>(resPath); }

    template <class R> const R* loadResource(const std::string& resPath) {
        if (auto it = m_resources.find(resPath); it != m_resources.end()) return it->second.template as<R>();
        std::shared_ptr<const R> asset = ResourceLoader<R>::load(resPath);
        if (!asset) return nullptr;
        const R* raw = asset.get();
        m_resources[resPath] = Entry::of(std::move(asset));
        return raw;
    }

    template <class R>
    void getResourceAsync(const std::string& resPath, std::function<void(const R*)> callback) {
        loadResourceAsync<R>(resPath, std::move(callback));
    }

    // Only the first request of a pending path is answered; a failed load leaves nothing cached
    // and calls no callback.
    template <class R>
    void loadResourceAsync(const std::string& resPath, std::function<void(const R*)> callback) {
        if (auto it = m_resources.find(resPath); it != m_resources.end()) {
            if (it->second.asset && callback) callback(it->second.template as<R>());
            return;
        }
        m_resources[resPath] = Entry{};
        engine::Ref<T> self(static_cast<T*>(this));
        const unsigned generation = m_generation;
        ResourceLoader<R>::loadAsync(resPath, [self, generation, resPath, callback = std::move(callback)](
                                                  std::shared_ptr<const R> asset) {
            ResourceManager* manager = self.get();
            if (!manager) return;
            auto it = manager->m_resources.find(resPath);
            // A dispose in between dropped the placeholder: this answer belongs to no one.
            const bool pending =
                generation == manager->m_generation && it != manager->m_resources.end() && !it->second.asset;
            if (!pending) return;
            if (!asset) {
                manager->m_resources.erase(it);
                return;
            }
            const R* raw = asset.get();
            it->second = Entry::of(std::move(asset));
            if (callback) callback(raw);
        });
    }

    bool isCached(const std::string& resPath) const { return m_resources.count(resPath) != 0; }
    bool isPending(const std::string& resPath) const {
        auto it = m_resources.find(resPath);
        return it != m_resources.end() && !it->second.asset;
    }

    void Dispose() { Dispose(true); }

protected:
    // Clears the cache and lets the engine release what nothing references any more.
    virtual void Dispose(bool disposing) {
        if (!disposing) return;
        m_resources.clear();
        ++m_generation;
        if (engine::Engine::exists()) engine::Engine::current().unloadUnusedAssets();
    }

private:
    struct Entry {
        std::shared_ptr<const void> asset; // none: a background load is pending
        const void* type = nullptr;
        template <class R> static Entry of(std::shared_ptr<const R> a) {
            return Entry{std::move(a), typeKey<R>()};
        }
        template <class R> const R* as() const {
            return asset && type == typeKey<R>() ? static_cast<const R*>(asset.get()) : nullptr;
        }
    };
    template <class R> static const void* typeKey() {
        static const char key = 0;
        return &key;
    }

    std::vector<SpriteCatalog> m_spriteAtlas;
    std::map<std::string, Entry, std::less<>> m_resources;
    unsigned m_generation = 0;
};

} // namespace varnik
