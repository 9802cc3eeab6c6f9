#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"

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

    // A face path as written in the font map: relative ones are inside the resource folder "Font".
    static std::filesystem::path resolve(const std::filesystem::path& path);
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

struct TextLayout;

// A text of the interface layer. `font` is a font resource name; rich text understands the
// <color=#RRGGBB> and <size=N> tags. The layout is made again only when something it depends on
// changes, so a steady text costs one copy of its glyph quads per frame.
class Text : public Graphic {
public:
    std::string text;
    std::string font = "SpoqaHanSansKR-Regular";
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    bool wrap = true;      // wrap lines at the rectangle's width (else they overflow)
    bool truncate = false; // drop lines that do not fit the rectangle's height
    float lineSpacing = 1;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    // Effects: a shadow offset by `shadowDistance` and an outline `outlineWidth` wide.
    bool shadow = false;
    Color shadowColor = Color::black(0.5f);
    Vec2 shadowDistance{2, -2};
    float outlineWidth = 0;
    Color outlineColor{0.02f, 0.22f, 0.25f, 1};

    Text();
    ~Text() override;
    void populate(UIMeshWriter& out, const UIDrawContext& ctx) override;
    void prepare(const Rect& rect, float pixelScale) override;

    // The layout for a rectangle (made again when out of date).
    const TextLayout& layoutFor(float width, float height, float pixelScale = 1);
    // The unwrapped width and the height at the current rectangle's width.
    float preferredWidth();
    float preferredHeight();
    // How many times the layout was made (tests and benchmarks check that steady texts keep it).
    long layoutCount() const { return m_layoutCount; }
    // Whether the layout made last no longer fits the text's values and its last rectangle.
    bool layoutOutOfDate() const { return stale(m_rectWidth, m_rectHeight, m_pixelScale); }

private:
    friend class UISystem;
    bool m_sizeWatched = false; // the interface layout reads its preferred size
    bool stale(float width, float height, float pixelScale) const;
    std::unique_ptr<TextLayout> m_layout;
    struct Key {
        std::string text, font;
        int fontSize = 0;
        Color color;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool richText = false, wrap = false, truncate = false, bestFit = false;
        int minSize = 0, maxSize = 0;
        float lineSpacing = 0, width = -1, height = -1, pixelScale = 0;
    } m_key;
    float m_rectWidth = 0, m_rectHeight = 0, m_pixelScale = 1;
    long m_layoutCount = 0;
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
