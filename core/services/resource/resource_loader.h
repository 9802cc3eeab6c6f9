#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/services/resource/sprite_catalog.h"
#include "engine/engine.h"
#include "engine/resources.h"

namespace varnik {

// How the resource store yields an asset of type R, synchronously or in a later frame. Kinds:
// templates, text resources (std::string) and sprites (a sprite is a text description in the
// store; its name is the file-name part of its path).
template <class R> struct ResourceLoader;

namespace detail {
// Checks the request once per frame on the main thread and hands over its result once done.
template <class T, class F> void whenDone(std::shared_ptr<engine::ResourceRequest<T>> request, F done) {
    if (request->isDone || !engine::Engine::exists()) {
        done(request->result);
        return;
    }
    engine::Engine::current().postToNextFrame(
        [request, done]() mutable { whenDone(request, std::move(done)); });
}
std::string fileNameOf(const std::string& path);
} // namespace detail

template <> struct ResourceLoader<engine::Template> {
    static std::shared_ptr<const engine::Template> load(const std::string& path) {
        // A copy of the recipe: the cache must not depend on the store keeping its entry.
        const engine::Template* t = engine::Resources::loadTemplate(path);
        return t ? std::make_shared<const engine::Template>(*t) : nullptr;
    }
    static void loadAsync(const std::string& path,
                          std::function<void(std::shared_ptr<const engine::Template>)> done) {
        detail::whenDone(engine::Resources::loadTemplateAsync(path),
                         [done = std::move(done)](const std::optional<const engine::Template*>& r) {
                             const engine::Template* t = r.value_or(nullptr);
                             done(t ? std::make_shared<const engine::Template>(*t) : nullptr);
                         });
    }
};

template <> struct ResourceLoader<std::string> {
    static std::shared_ptr<const std::string> load(const std::string& path) {
        if (!engine::Resources::isSafePath(path)) return nullptr;
        auto text = engine::Resources::loadText(path);
        return text ? std::make_shared<const std::string>(std::move(*text)) : nullptr;
    }
    static void loadAsync(const std::string& path,
                          std::function<void(std::shared_ptr<const std::string>)> done) {
        if (!engine::Resources::isSafePath(path)) {
            done(nullptr);
            return;
        }
        detail::whenDone(engine::Resources::loadTextAsync(path),
                         [done = std::move(done)](const std::optional<std::string>& r) {
                             done(r ? std::make_shared<const std::string>(*r) : nullptr);
                         });
    }
};

template <> struct ResourceLoader<Sprite> {
    static std::shared_ptr<const Sprite> load(const std::string& path) {
        if (!ResourceLoader<std::string>::load(path)) return nullptr;
        return std::make_shared<const Sprite>(Sprite{detail::fileNameOf(path), path});
    }
    static void loadAsync(const std::string& path, std::function<void(std::shared_ptr<const Sprite>)> done) {
        ResourceLoader<std::string>::loadAsync(
            path, [path, done = std::move(done)](std::shared_ptr<const std::string> text) {
                done(text ? std::make_shared<const Sprite>(Sprite{detail::fileNameOf(path), path}) : nullptr);
            });
    }
};

} // namespace varnik
