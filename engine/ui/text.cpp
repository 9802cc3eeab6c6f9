#include "engine/ui/text.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

const Font::Face* Font::resolvedFace() const {
    for (const Face& face : faces) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(face.path, ec)) return &face;
    }
    return nullptr;
}

std::optional<Font> Font::load(std::string_view name) {
    if (name.empty()) return std::nullopt;
    const std::string path = "Font/" + std::string(name);
    if (!Resources::isSafePath(path)) return std::nullopt;
    const std::optional<std::string> text = Resources::loadText(path);
    if (!text) return std::nullopt;
    return parse(name, *text);
}

std::optional<Font> Font::parse(std::string_view name, std::string_view text) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error("Font " + std::string(name) + ": not a JSON object");
        return std::nullopt;
    }
    Font font;
    font.name = std::string(name);
    auto addFace = [&](const nlohmann::json& entry) {
        if (entry.is_string()) {
            font.faces.push_back({entry.get<std::string>(), 0});
        } else if (entry.is_object() && entry.contains("path") && entry["path"].is_string()) {
            Face face{entry["path"].get<std::string>(), 0};
            if (auto it = entry.find("face"); it != entry.end() && it->is_number_integer())
                face.index = it->get<int>();
            font.faces.push_back(std::move(face));
        }
    };
    if (auto it = doc.find("file"); it != doc.end()) addFace(*it);
    if (auto it = doc.find("files"); it != doc.end() && it->is_array())
        for (const nlohmann::json& entry : *it)
            addFace(entry);
    if (font.faces.empty()) {
        Log::error("Font " + font.name + ": names no font file");
        return std::nullopt;
    }
    return font;
}

} // namespace engine
