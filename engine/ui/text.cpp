/*
 * Reads JSON font resources into ordered lists of candidate faces, and turns a text's fields into
 * glyph quads. Drawing and measuring both go through layoutFor, which asks the font engine again
 * only when the fields or the rectangle differ from the stored key. One layout is kept per text,
 * so a call with another size overwrites what an earlier returned reference shows. The preferred
 * sizes use the rectangle last recorded by prepare.
 */
#include "engine/ui/text.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/font_engine.h"

namespace engine {

std::filesystem::path Font::resolve(const std::filesystem::path& path) {
    if (path.is_absolute()) return path;
    return Resources::root() / "Font" / path;
}

const Font::Face* Font::resolvedFace() const {
    for (const Face& face : faces) {
        // With an error code the check does not throw, so an unreadable path counts as absent and
        // the next face is tried.
        std::error_code ec;
        if (std::filesystem::is_regular_file(resolve(face.path), ec)) return &face;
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
    // Exceptions are off here: malformed text gives a discarded value instead.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error("Font " + std::string(name) + ": not a JSON object");
        return std::nullopt;
    }
    Font font;
    font.name = std::string(name);
    // Entries of another shape are skipped, and a "face" that is not an integer leaves index 0.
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
    // The single file goes in before the list, so resolvedFace tries it first.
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

// ---------------------------------------------------------------- Text

Text::Text() : m_layout(std::make_unique<TextLayout>()) {
    raycastTarget = false;
}

// Defined here because the header only forward-declares TextLayout, and unique_ptr needs the full
// type to delete it.
Text::~Text() = default;

// Each value handed to the font engine in layoutFor must also be compared here and stored in the
// key, or a change to it would keep the old glyphs. Sizes are compared exactly, and the strings
// come last as the costliest test.
bool Text::stale(float width, float height, float pixelScale) const {
    const Key& k = m_key;
    return k.width != width || k.height != height || k.pixelScale != pixelScale || k.fontSize != fontSize ||
           !(k.color == color) || k.alignment != alignment || k.richText != richText || k.wrap != wrap ||
           k.truncate != truncate || k.bestFit != resizeTextForBestFit || k.minSize != resizeTextMinSize ||
           k.maxSize != resizeTextMaxSize || k.lineSpacing != lineSpacing || k.text != text || k.font != font;
}

const TextLayout& Text::layoutFor(float width, float height, float pixelScale) {
    if (!stale(width, height, pixelScale)) return *m_layout;
    Key& k = m_key;
    k.text.assign(text);
    k.font.assign(font);
    k.fontSize = fontSize;
    k.color = color;
    k.alignment = alignment;
    k.richText = richText;
    k.wrap = wrap;
    k.truncate = truncate;
    k.bestFit = resizeTextForBestFit;
    k.minSize = resizeTextMinSize;
    k.maxSize = resizeTextMaxSize;
    k.lineSpacing = lineSpacing;
    k.width = width;
    k.height = height;
    k.pixelScale = pixelScale;
    TextSettings s;
    s.text = text;
    s.font = font;
    s.fontSize = fontSize;
    s.color = color;
    s.alignment = alignment;
    s.richText = richText;
    s.wrap = wrap;
    s.truncate = truncate;
    s.lineSpacing = lineSpacing;
    s.bestFit = resizeTextForBestFit;
    s.minSize = resizeTextMinSize;
    s.maxSize = resizeTextMaxSize;
    s.width = width;
    s.height = height;
    s.pixelScale = pixelScale;
    FontEngine::current().layout(s, *m_layout);
    ++m_layoutCount;
    return *m_layout;
}

// UISystem::walk clears a node's marks before calling this, so a mark made here lasts until the
// next pass.
void Text::prepare(const Rect& rect, float pixelScale) {
    // A new rectangle may wrap the text anew, and a layout that sizes by it must look again.
    if (m_sizeWatched &&
        (rect.width != m_rectWidth || rect.height != m_rectHeight || pixelScale != m_pixelScale))
        transform().markLayoutChanged();
    m_rectWidth = rect.width;
    m_rectHeight = rect.height;
    m_pixelScale = pixelScale;
}

float Text::preferredWidth() {
    return layoutFor(m_rectWidth, m_rectHeight, m_pixelScale).preferredWidth;
}

// The height belongs to the width recorded by the last prepare; before the first one the rectangle
// is 0 by 0.
float Text::preferredHeight() {
    return layoutFor(m_rectWidth, m_rectHeight, m_pixelScale).preferredHeight;
}

void Text::populate(UIMeshWriter& out, const UIDrawContext& ctx) {
    const TextLayout& layout = layoutFor(ctx.rect.width, ctx.rect.height, ctx.pixelScale);
    if (layout.glyphs.empty()) return;
    // Glyph positions count from the rectangle's corner: with a corner at (-100, -25), a glyph at
    // (10, 10) lands at (-90, -15) before toScreen applies.
    const UIAffine m = ctx.toScreen * UIAffine::translation(ctx.rect.x, ctx.rect.y);
    auto pass = [&](Vec2 offset, const Color* tint) {
        for (const LaidGlyph& g : layout.glyphs) {
            out.setState(g.page, nullptr, ctx.clip, ctx.clipRect);
            // A tint replaces the glyph's colour but keeps its alpha as a factor: 0.5 times 0.5
            // gives 0.25.
            const Color c = tint ? Color{tint->r, tint->g, tint->b, tint->a * g.color.a} : g.color;
            out.quad(m, {g.x0 + offset.x, g.y0 + offset.y}, {g.x1 + offset.x, g.y1 + offset.y}, {g.u0, g.v0},
                     {g.u1, g.v1}, packUIColor(c, ctx.alpha));
        }
    };
    // Shadow, then outline, then the text itself, so that the later quads cover the earlier ones.
    if (shadow) pass(shadowDistance, &shadowColor);
    if (outlineWidth > 0) {
        // The diagonal step is scaled by about 1/√2 so that all eight copies lie equally far out:
        // width 2 gives (1.41, 1.41), whose length is 2.
        const float w = outlineWidth, h = outlineWidth * 0.7071f;
        const Vec2 offsets[8] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {h, h}, {-h, h}, {h, -h}, {-h, -h}};
        for (const Vec2& o : offsets)
            pass(o, &outlineColor);
    }
    pass({0, 0}, nullptr);
}

} // namespace engine
