#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// A font resource: "Font/<name>" is a JSON text naming the font files to draw with, e.g.
// {"files": [{"path": "/usr/share/fonts/.../NotoSansThai-Regular.ttf"}, {"path": "...", "face": 1}]}.
// The first file that exists is used; later entries are fallbacks for machines without it.
struct Font {
    struct Face {
        std::filesystem::path path;
        int index = 0; // face inside a collection file (.ttc)
    };
    std::string name;
    std::vector<Face> faces;

    // The first face whose file exists, or none.
    const Face* resolvedFace() const;

    // Reads "Font/<name>" from the resource store; none when it is missing or malformed.
    static std::optional<Font> load(std::string_view name);
    // Parses a font resource text (a single {"file": ...} is accepted as well as "files").
    static std::optional<Font> parse(std::string_view name, std::string_view text);
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A text of the interface layer. `font` is a font resource name; rich text understands the
// <color=#RRGGBB> and <size=N> tags.
class Text : public Component {
public:
    std::string text;
    std::string font = "SpoqaHanSansKR-Regular";
    int fontSize = 40;
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    bool raycastTarget = false;
};

// A text drawn in the world (not on a canvas).
class TextMesh : public Component {
public:
    std::string text;
    std::string font = "SpoqaHanSansKR-Regular";
    float characterSize = 1;
    int fontSize = 40;
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool richText = true;
};

} // namespace engine
