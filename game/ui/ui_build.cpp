/*
 * Builds interface elements in code. node makes the object, place or stretch sets its rectangle,
 * and image or text adds what is drawn; the larger helpers chain these and return a reference for
 * further changes. Text, icons and a panel's inner fill ignore raycasts, so a press on them
 * reaches the button or rim behind.
 */
#include "game/ui/ui_build.h"

#include <algorithm>

#include "game/data/localization/font_manager.h"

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
    // The inset applies on every side: 12 inside a 200x100 parent leaves 176x76.
    rt->setOffsetMin({inset, inset});
    rt->setOffsetMax({-inset, -inset});
}

void place(GameObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
    RectTransform* rt = o.rectTransform();
    // With both anchors on one point the parent's size adds nothing, so sizeDelta is the element's
    // actual size.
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
    // Keeps the minimum from exceeding the maximum: size 40 may shrink to 24, while size 18 stays
    // at 18.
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
    // The rim's radius of 32 less the inset of 6 gives 26, which keeps the border equally wide
    // around the corners.
    image(inner, fill, 26).raycastTarget = false;
    // The caller gets the rim, so children added to it become siblings of Inner.
    return rim;
}

engine::Button& button(engine::Transform* parent, const char* name, Color c, Vec2 anchor, Vec2 pos, Vec2 size,
                       engine::Text** labelOut, int fontSize) {
    GameObject& b = node(name, parent);
    place(b, anchor, pos, size);
    // Half the shorter side rounds the ends fully; a 140x140 button gets radius 70 and becomes a
    // circle.
    auto& bg = image(b, c, std::min(size.x, size.y) * 0.5f);
    auto& btn = b.addComponent<engine::Button>();
    btn.targetGraphic = &bg;
    // The label is made only when the caller passes somewhere to store it; with null, fontSize has
    // no effect.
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
    // Anchored to the frame's top right corner, with the negative offset moving it inwards.
    engine::Button& b = button(frame, "ButtonClose", kTeal, {1, 1}, {-100, -100}, {140, 140});
    icon(&b.transform(), "Icon", {0.5f, 0.5f}, {0, 0}, {72, 72}, "Art/UI/Options/Close");
    return b;
}

} // namespace tidalo::uib
