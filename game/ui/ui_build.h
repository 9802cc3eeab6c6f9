#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace tidalo::uib {

// Small builders for the windows that lay out their own rows (in canvas units of the 1080x1920
// reference screen), with the interface's colours: white panels, coral primary and teal
// secondary buttons, dark-teal text.
inline constexpr engine::Color kPanel{1, 1, 1, 0.92f};
inline constexpr engine::Color kRim{0.78f, 0.86f, 0.9f, 1};
inline constexpr engine::Color kShade{0.02f, 0.12f, 0.18f, 0.55f};
inline constexpr engine::Color kCoral{1.0f, 0.42f, 0.357f, 1};
inline constexpr engine::Color kTeal{0.169f, 0.702f, 0.639f, 1};
inline constexpr engine::Color kGrey{0.722f, 0.769f, 0.8f, 1};
inline constexpr engine::Color kInk{0.08f, 0.22f, 0.27f, 1};
inline constexpr engine::Color kCard{0.93f, 0.97f, 0.98f, 1};
inline constexpr engine::Color kGold{1.0f, 0.78f, 0.25f, 1};

inline constexpr int kTitle = 72, kHeading = 56, kButton = 52, kBody = 44, kSmall = 34;

engine::GameObject& node(const char* name, engine::Transform* parent);
void stretch(engine::GameObject& o, float inset = 0);
void place(engine::GameObject& o, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
engine::Image& image(engine::GameObject& o, engine::Color c, float radius = 0);
engine::Text& text(engine::GameObject& o, int size, engine::Color c,
                   engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter);
// A text child placed at `position` (from `anchor`) with `size`.
engine::Text& label(engine::Transform* parent, const char* name, engine::Vec2 anchor, engine::Vec2 position,
                    engine::Vec2 size, int fontSize, engine::Color c,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// A rounded panel with a darker rim; returns the rim (the inner panel is its child "Inner").
engine::GameObject& panel(engine::Transform* parent, const char* name, engine::Vec2 size,
                          engine::Color fill = kPanel);
// A rounded button; `labelOut` receives its text when asked for one.
engine::Button& button(engine::Transform* parent, const char* name, engine::Color c, engine::Vec2 anchor,
                       engine::Vec2 pos, engine::Vec2 size, engine::Text** labelOut = nullptr,
                       int fontSize = kButton);
// An icon image (a sprite path of the store) at `pos`.
engine::Image& icon(engine::Transform* parent, const char* name, engine::Vec2 anchor, engine::Vec2 pos,
                    engine::Vec2 size, const std::string& spritePath);
// The round close button of a window frame (top-right corner), named "ButtonClose".
engine::Button& closeButton(engine::Transform* frame);

// Texts made into a kept buffer: `out` is cleared and refilled, so once it has grown to the
// longest text it is given, making one costs no allocation.
// "#,##0" of `value` appended to `out`.
void appendGrouped(std::string& out, int64_t value);
// `pattern` with "{0}", "{1}", ... replaced by `args` in order (unknown or malformed placeholders
// stay as written), into `out`.
void formatInto(std::string& out, std::string_view pattern, std::initializer_list<std::string_view> args);
// The art path of a sprite name of the tables (see UISprites), resolved once and kept.
const std::string& spritePath(std::string_view spriteName);
// Sets the image's sprite to that art, in place.
void setSprite(engine::Image& img, std::string_view spriteName);

} // namespace tidalo::uib
