#include "game/ui/ui_build.h"

#include <algorithm>
#include <deque>
#include <utility>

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

void stretch(GameObject& o, float inset) {
    RectTransform* rt = o.rectTransform();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->setOffsetMin({inset, inset});
    rt->setOffsetMax({-inset, -inset});
}

void place(GameObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
    RectTransform* rt = o.rectTransform();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
}

engine::Image& image(GameObject& o, Color c, float radius) {
    auto& img = o.addComponent<engine::Image>();
    img.color = c;
    img.cornerRadius = radius;
    return img;
}

engine::Text& text(GameObject& o, int size, Color c, engine::TextAnchor anchor) {
    auto& t = o.addComponent<engine::Text>();
    t.font = eFont::SpoqaHanSansKR_R;
    t.fontSize = size;
    t.color = c;
    t.alignment = anchor;
    t.resizeTextForBestFit = true;
    t.resizeTextMinSize = std::min(24, size);
    t.resizeTextMaxSize = size;
    t.raycastTarget = false;
    return t;
}

engine::Text& label(engine::Transform* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                    int fontSize, Color c, engine::TextAnchor align) {
    GameObject& o = node(name, parent);
    place(o, anchor, position, size);
    return text(o, fontSize, c, align);
}

GameObject& panel(engine::Transform* parent, const char* name, Vec2 size, Color fill) {
    GameObject& rim = node(name, parent);
    place(rim, {0.5f, 0.5f}, {0, 0}, size);
    image(rim, kRim, 32);
    GameObject& inner = node("Inner", &rim.transform());
    stretch(inner, 6);
    image(inner, fill, 26).raycastTarget = false;
    return rim;
}

engine::Button& button(engine::Transform* parent, const char* name, Color c, Vec2 anchor, Vec2 pos, Vec2 size,
                       engine::Text** labelOut, int fontSize) {
    GameObject& b = node(name, parent);
    place(b, anchor, pos, size);
    auto& bg = image(b, c, std::min(size.x, size.y) * 0.5f);
    auto& btn = b.addComponent<engine::Button>();
    btn.targetGraphic = &bg;
    if (labelOut) {
        GameObject& t = node("Label", &b.transform());
        stretch(t, 12);
        *labelOut = &text(t, fontSize, Color::white());
    }
    return btn;
}

engine::Image& icon(engine::Transform* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
                    const std::string& spritePath) {
    GameObject& o = node(name, parent);
    place(o, anchor, pos, size);
    auto& img = image(o, Color::white());
    img.sprite = spritePath;
    img.raycastTarget = false;
    return img;
}

engine::Button& closeButton(engine::Transform* frame) {
    engine::Button& b = button(frame, "ButtonClose", kTeal, {1, 1}, {-100, -100}, {140, 140});
    icon(&b.transform(), "Icon", {0.5f, 0.5f}, {0, 0}, {72, 72}, "Art/UI/Options/Close");
    return b;
}

void appendGrouped(std::string& out, int64_t value) {
    // Digits from the right into a stack buffer, a comma every three.
    char buffer[32];
    int at = sizeof buffer;
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) buffer[--at] = ',';
        buffer[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude > 0);
    if (value < 0) buffer[--at] = '-';
    out.append(buffer + at, sizeof buffer - static_cast<size_t>(at));
}

void formatInto(std::string& out, std::string_view pattern, std::initializer_list<std::string_view> args) {
    out.clear();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const size_t close = pattern.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                const std::string_view digits = pattern.substr(i + 1, close - i - 1);
                bool numeric = digits.size() <= 3;
                size_t index = 0;
                for (char c : digits) {
                    if (c < '0' || c > '9') numeric = false;
                    index = index * 10 + static_cast<size_t>(c - '0');
                }
                if (numeric && index < args.size()) {
                    out.append(args.begin()[index]);
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
}

const std::string& spritePath(std::string_view spriteName) {
    // Few distinct names are ever shown: a short list searched in order (a deque keeps the
    // paths handed out where they are).
    static std::deque<std::pair<std::string, std::string>> resolved;
    for (const auto& [name, path] : resolved)
        if (name == spriteName) return path;
    const std::string name(spriteName);
    resolved.emplace_back(name, UISprites::path(name));
    return resolved.back().second;
}

void setSprite(engine::Image& img, std::string_view spriteName) {
    const std::string& path = spritePath(spriteName);
    if (img.sprite != path) img.sprite.assign(path);
}

} // namespace tidalo::uib
