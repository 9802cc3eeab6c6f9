/*
 * Finds text files below one root folder and templates registered in code, both by path. Text
 * lookups check the path, then try a fixed list of extensions; the async forms run the same
 * lookups and fill a shared request. The root and the template table are process-wide and have no
 * locking, so use them from one thread.
 */
#include "engine/resources.h"

#include <algorithm>
#include <exception>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"

namespace engine {
namespace {
std::filesystem::path g_root = "resources";
std::map<std::string, Template, std::less<>> g_templates;

// Tried in this order and the first match wins: with a.txt and a.json present, "a" loads a.txt.
// The empty entry lets a request name its file in full.
const char* const kExtensions[] = {".txt", ".json", ".bytes", ""};

// Completes a request at the end of a later frame, on the main thread.
template <class T, class F> void completeLater(std::shared_ptr<ResourceRequest<T>> request, F produce) {
    // With no engine there is no later frame, so the work runs at once and the caller gets a
    // request that is already done.
    if (!Engine::exists()) {
        request->result = produce();
        request->isDone = true;
        return;
    }
    // The callback shares ownership, so the request survives a caller that drops it. `result` is
    // set before `isDone`, and stays empty when the lookup failed.
    Engine::current().postToNextFrame([request, produce]() {
        request->result = produce();
        request->isDone = true;
    });
}
} // namespace

void Resources::setRoot(std::filesystem::path root) {
    g_root = std::move(root);
}
const std::filesystem::path& Resources::root() {
    return g_root;
}

bool Resources::isSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos)
        return false;
    size_t start = 0;
    // `<=` gives a trailing slash an empty last part, so "a/" is refused just as "a//b" and
    // "a/../b" are.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> Resources::loadText(std::string_view path) {
    if (!isSafePath(path)) {
        Log::error("Resource path rejected: " + std::string(path));
        return std::nullopt;
    }
    for (const char* ext : kExtensions) {
        const std::filesystem::path file = g_root / (std::string(path) + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return readFile(file);
    }
    return std::nullopt;
}

std::vector<std::string> Resources::listFolder(std::string_view folder) {
    std::vector<std::string> out;
    if (!isSafePath(folder)) return out;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(g_root / std::string(folder), ec)) {
        if (!entry.is_regular_file()) continue;
        out.push_back(std::string(folder) + "/" + entry.path().stem().string());
    }
    // Directory order is unspecified and `unique` drops only neighbours; a.txt and a.json both
    // give "a".
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::shared_ptr<ResourceRequest<std::string>> Resources::loadTextAsync(std::string_view path) {
    auto request = std::make_shared<ResourceRequest<std::string>>();
    // Copies the path, as the caller's view may be gone when this runs.
    completeLater(request, [p = std::string(path)]() { return loadText(p); });
    return request;
}

void Resources::registerTemplate(const std::string& path, std::function<GameObject&(Transform*)> build) {
    // Registering a path again replaces its entry in place, so pointers from `loadTemplate` hold
    // until `clearTemplates` and see the new builder.
    g_templates[path] = Template{path, std::move(build)};
}

const Template* Resources::loadTemplate(std::string_view path) {
    auto it = g_templates.find(path);
    return it == g_templates.end() ? nullptr : &it->second;
}

std::shared_ptr<ResourceRequest<const Template*>> Resources::loadTemplateAsync(std::string_view path) {
    auto request = std::make_shared<ResourceRequest<const Template*>>();
    completeLater(request,
                  [p = std::string(path)]() -> std::optional<const Template*> { return loadTemplate(p); });
    return request;
}

// A builder that throws a std::exception, or an empty one, ends in a log line and null, so callers
// must check the result.
GameObject* Resources::instantiate(const Template& t, Transform* parent) {
    try {
        return &t.build(parent);
    } catch (const std::exception& e) {
        Log::error("Template '" + t.path + "' failed to build: " + e.what());
        return nullptr;
    }
}

void Resources::clearTemplates() {
    g_templates.clear();
}

} // namespace engine
