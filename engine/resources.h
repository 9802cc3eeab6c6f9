#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// A template ("prefab"): a recipe that builds a copy of an object under an optional parent.
struct Template {
    std::string path;
    std::function<GameObject&(Transform* parent)> build;
};

// A background load that completes on the main thread in a later frame.
template <class T> struct ResourceRequest {
    bool isDone = false;
    std::optional<T> result;
};

// The resource store: text resources read from the resources folder and templates registered by
// the content layer, both addressed by a path without extension ("Table/ItemTable").
class Resources {
public:
    static void setRoot(std::filesystem::path root);
    static const std::filesystem::path& root();

    // A path from data must stay inside the root: no absolute paths, no "..", no empty parts.
    static bool isSafePath(std::string_view path);
    // Reads "<root>/<path>" with the first extension that exists (.txt, .json, .bytes, none).
    static std::optional<std::string> loadText(std::string_view path);
    // Paths of the text resources directly inside a folder, without extensions, sorted.
    static std::vector<std::string> listFolder(std::string_view folder);
    // Reads in the background; the request completes at the end of a later frame.
    static std::shared_ptr<ResourceRequest<std::string>> loadTextAsync(std::string_view path);

    static void registerTemplate(const std::string& path, std::function<GameObject&(Transform*)> build);
    static const Template* loadTemplate(std::string_view path);
    static std::shared_ptr<ResourceRequest<const Template*>> loadTemplateAsync(std::string_view path);
    static GameObject* instantiate(const Template& t, Transform* parent = nullptr);
    static void clearTemplates();
};

} // namespace engine
