/*
 * Builds interface objects in code, from bare nodes up to buttons, panels, badges and window
 * shells. The small steps each do one thing: create a node, place or stretch it, then add a
 * picture or text. The larger builders chain these and return the part a caller is likely to go on
 * with. Number formatting and sprite lookups support texts and images that are refreshed often,
 * and the art proportions and sprite paths found are kept in static lists for the rest of the run.
 */
#include "game/ui/ui_build.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "engine/resources.h"
#include "game/data/localization/font_manager.h"
#include "game/ui/ui_sprites.h"

namespace tidalo::uib {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

GameObject& node(const char* name, engine::Transform* parent) {
    return GameObject::create(name, parent, true);
}

GameObject& at(const char* name, engine::Transform* parent, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject& o = node(name, parent);
    place(o, anchor, position, size);
    return o;
}

void stretch(GameObject& o, float inset) {
    RectTransform* rt = o.rectTransform();
    // Anchors go to the parent's corners first, and the offsets are then measured from them. The
    // upper offset is negative because inward from the top-right corner is left and down.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setOffsetMin({inset, inset});
    rt->setOffsetMax({-inset, -inset});
}

void place(GameObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
    RectTransform* rt = o.rectTransform();
    // Both anchors meet in one point, so the size delta is the object's full size, whatever the
    // parent's.
    rt->setAnchors(anchor, anchor);
    rt->setAnchoredPosition(position);
    rt->setSizeDelta(size);
}

engine::Image& image(GameObject& o, Color c, float radius) {
    auto& img = o.addComponent<engine::Image>();
    img.color = c;
    img.cornerRadius = radius;
    return img;
}

engine::Image& picture(GameObject& o, Color c, float radius, std::string_view sprite) {
    auto& img = image(o, c, radius);
    img.raycastTarget = false;
    if (!sprite.empty()) img.sprite.assign(sprite);
    return img;
}

engine::Text& text(GameObject& o, int size, Color c, engine::TextAnchor anchor) {
    auto& t = o.addComponent<engine::Text>();
    t.font = eFont::SpoqaHanSansKR_R;
    t.fontSize = size;
    t.color = c;
    t.alignment = anchor;
    t.resizeTextForBestFit = true;
    // Keeps the lower limit from passing the upper one: a text of size 28 gets 28 for both, one of
    // 52 may shrink to 34.
    t.resizeTextMinSize = std::min(kMinText, size);
    t.resizeTextMaxSize = size;
    t.raycastTarget = false;
    return t;
}

engine::Text& overWorld(engine::Text& t) {
    // Replaces the colour the text was made with.
    t.color = Color::white();
    t.outlineWidth = kOutlineWidth;
    t.outlineColor = kOutline;
    return t;
}

engine::Text& onButton(engine::Text& t) {
    t.outlineWidth = kButtonEdgeWidth;
    t.outlineColor = kButtonEdge;
    return t;
}

engine::Text& label(engine::Transform* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                    int fontSize, Color c, engine::TextAnchor align) {
    return text(at(name, parent, anchor, position, size), fontSize, c, align);
}

GameObject& panel(engine::Transform* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                  Color fill) {
    GameObject& rim = at(name, parent, anchor, position, size);
    // The rim takes the touches for the whole panel; the inner picture lets them through.
    image(rim, kRim, kPanelRadius);
    GameObject& inner = node("Inner", &rim.transform());
    stretch(inner, kRimWidth);
    // The inner radius is smaller by the rim's width (32 - 6 = 26), so the rim stays evenly wide
    // round the corners.
    picture(inner, fill, kPanelRadius - kRimWidth);
    return rim;
}

GameObject& panel(engine::Transform* parent, const char* name, Vec2 size, Color fill) {
    return panel(parent, name, {0.5f, 0.5f}, {0, 0}, size, fill);
}

engine::Button& button(engine::Transform* parent, const char* name, Color c, Vec2 anchor, Vec2 pos, Vec2 size,
                       engine::Text** labelOut, int fontSize) {
    GameObject& b = at(name, parent, anchor, pos, size);
    // Half the shorter side rounds the ends fully: 600x140 gets a radius of 70, and a square
    // becomes a circle.
    auto& bg = image(b, c, std::min(size.x, size.y) * 0.5f);
    auto& btn = b.addComponent<engine::Button>();
    btn.targetGraphic = &bg;
    // No label object is built unless the caller asks for its text, which is how the icon buttons
    // go without one.
    if (labelOut) {
        GameObject& t = node("Label", &b.transform());
        stretch(t, 12);
        *labelOut = &onButton(text(t, fontSize, Color::white()));
    }
    return btn;
}

engine::Button& labelButton(engine::Transform* parent, const char* name, Color c, Vec2 anchor, Vec2 pos,
                            Vec2 size, std::string_view sprite, engine::Text** labelOut) {
    // Called without a label pointer, so the label can be built below with room left for the icon.
    engine::Button& b = button(parent, name, c, anchor, pos, size);
    engine::Transform* t = &b.transform();
    float left = 40;
    if (!sprite.empty()) {
        // With a height of 140 the icon is 78.4 wide and placed at x 74.8, and the label starts at
        // 118.4. Without an icon it starts at 40.
        const float side = size.y * 0.56f;
        icon(t, "Icon", {0, 0.5f}, {30 + size.y * 0.32f, 0}, {side, side}, sprite);
        left = 40 + side;
    }
    GameObject& l = node("Label", t);
    stretch(l);
    // Must follow stretch, which sets the anchors and would overwrite these offsets.
    l.rectTransform()->setOffsetMin({left, 10});
    l.rectTransform()->setOffsetMax({-36, -10});
    engine::Text& tx = onButton(text(l, kButton, Color::white()));
    if (labelOut) *labelOut = &tx;
    return b;
}

engine::Button& iconButton(engine::Transform* parent, const char* name, Color c, Vec2 anchor, Vec2 pos,
                           float size, std::string_view sprite) {
    engine::Button& b = button(parent, name, c, anchor, pos, {size, size});
    const float side = size * 0.52f;
    icon(&b.transform(), "Icon", {0.5f, 0.5f}, {0, 0}, {side, side}, sprite);
    return b;
}

engine::Image& icon(engine::Transform* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
                    std::string_view spritePath) {
    return picture(at(name, parent, anchor, pos, size), Color::white(), 0, spritePath);
}

UIMarker& badge(engine::Transform* parent, eMarkerType type, std::vector<int> args, Vec2 offset) {
    GameObject& holder = at("Marker", parent, {1, 1}, offset, {kBadgeSize, kBadgeSize});
    // The marker component sits on the holder and gets this dot as its content, so hiding the dot
    // leaves the marker's own object active.
    GameObject& dot = node("Badge", &holder.transform());
    stretch(dot);
    picture(dot, Color::white(), kBadgeSize / 2);
    GameObject& inner = node("Dot", &dot.transform());
    stretch(inner, 7);
    // The inset of 7 leaves a white ring round a coral dot 38 wide, whose radius is 26 - 7 = 19.
    picture(inner, kCoral, kBadgeSize / 2 - 7);
    auto& marker = holder.addComponent<UIMarker>();
    marker.m_objContent = &dot;
    marker.setData(type, args);
    // Runs after setData, so the check is made for this type and these arguments.
    marker.apply();
    return marker;
}

namespace {
// The number of attribute `name` in the opening tag of an SVG text, 0 when there is none.
float svgAttribute(std::string_view head, std::string_view name) {
    const size_t tag = head.find("<svg");
    if (tag == std::string_view::npos) return 0;
    const size_t end = head.find('>', tag);
    // Looks inside the opening tag alone, so the width of a shape further down is not taken for
    // the picture's. A tag cut off by the end of the text is searched as far as it goes.
    const std::string_view open = head.substr(tag, end == std::string_view::npos ? head.size() : end - tag);
    for (size_t at = open.find(name); at != std::string_view::npos; at = open.find(name, at + 1)) {
        // A whole attribute name: `width=` and not `stroke-width=`.
        if (at == 0 || open[at - 1] != ' ') continue;
        size_t v = at + name.size();
        // Both the equals sign and the quote after it must lie within the tag before the value is
        // read.
        if (v + 1 >= open.size() || open[v] != '=') continue;
        v += 2; // =" or ='
        // The copy gives strtof a terminated string; parsing ends at the first character that is
        // not part of the number, so 64px gives 64.
        return std::strtof(std::string(open.substr(v, 16)).c_str(), nullptr);
    }
    return 0;
}
} // namespace

float artAspect(std::string_view spritePath) {
    static std::map<std::string, float, std::less<>> known;
    if (spritePath.empty()) return 1;
    if (auto it = known.find(spritePath); it != known.end()) return it->second;
    float aspect = 1;
    // A path that fails this check opens no file and keeps the proportion of 1.
    if (engine::Resources::isSafePath(spritePath)) {
        std::ifstream in(engine::Resources::root() / (std::string(spritePath) + ".svg"));
        char head[512] = {};
        // Reads at most 511 bytes, so the opening tag's width and height must come within them. A
        // missing file reads nothing and leaves the aspect at 1.
        in.read(head, sizeof head - 1);
        const std::string_view text(head, static_cast<size_t>(in.gcount()));
        const float w = svgAttribute(text, "width"), h = svgAttribute(text, "height");
        if (w > 0 && h > 0) aspect = w / h;
    }
    // Failures are stored too, so art that could not be read is not tried again in this run.
    known.emplace(std::string(spritePath), aspect);
    return aspect;
}

Vec2 fitArt(std::string_view spritePath, Vec2 box) {
    const float aspect = artAspect(spritePath);
    // When the box is wider than the art, the height is the limit. A 300x100 box gives 200x100 for
    // an aspect of 2, and 300x75 for an aspect of 4. The box's height must not be 0.
    if (box.x / box.y > aspect) return {box.y * aspect, box.y};
    return {box.x, box.x / aspect};
}

WindowShell windowShell(engine::Transform* parent, const char* name, const Color* shade) {
    GameObject& root = node(name, parent);
    stretch(root);
    // Made as the first child, so window parts added to the root later lie over it.
    GameObject& block = node("Block", &root.transform());
    stretch(block);
    if (shade)
        image(block, *shade);
    else
        block.addComponent<engine::RaycastArea>();
    return {&root, &block.addComponent<UIWindowBlock>()};
}

engine::Button& closeButton(engine::Transform* frame) {
    engine::Button& b =
        button(frame, "ButtonClose", kTeal, {1, 1}, {-100, -100}, {kTouchHeight, kTouchHeight});
    icon(&b.transform(), "Icon", {0.5f, 0.5f}, {0, 0}, {72, 72}, "Art/UI/Options/Close");
    return b;
}

void appendGrouped(std::string& out, int64_t value) {
    // Digits from the right into a stack buffer, a comma every three.
    char buffer[32];
    int at = sizeof buffer;
    // Negating as unsigned also works for the smallest int64_t, whose positive value does not fit
    // the signed type. The longest result is 19 digits, 6 commas and a sign, 26 characters, which
    // fits the buffer.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int digits = 0;
    // The body runs once even for 0, which therefore prints as 0 and not as nothing.
    do {
        // The comma is written before the next digit, so none ends up in front: 1234 writes 4, 3,
        // 2, then the comma and 1, giving 1,234.
        if (digits > 0 && digits % 3 == 0) buffer[--at] = ',';
        buffer[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude > 0);
    if (value < 0) buffer[--at] = '-';
    out.append(buffer + at, sizeof buffer - static_cast<size_t>(at));
}

const std::string& spritePath(std::string_view spriteName) {
    // Few distinct names are ever shown: a short list searched in order (a deque keeps the
    // paths handed out where they are).
    static std::deque<std::pair<std::string, std::string>> resolved;
    for (const auto& [name, path] : resolved)
        if (name == spriteName) return path;
    // Stores its own copy of the name, since the caller's view may not outlive this call.
    const std::string name(spriteName);
    resolved.emplace_back(name, UISprites::path(name));
    return resolved.back().second;
}

void setSprite(engine::Image& img, std::string_view spriteName) {
    const std::string& path = spritePath(spriteName);
    // An unchanged path is not written again, so this can be called on every refresh.
    if (img.sprite != path) img.sprite.assign(path);
}

} // namespace tidalo::uib
