#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/ui/ui_game_window.h"
#include "game/ui/ui_marker.h"

namespace tidalo::uib {

// The one set of builders every window is laid out with (in canvas units of the 1080x1920
// reference screen), and the interface's look in one place: its colours, type sizes and
// measures. Windows name these instead of writing numbers of their own.

// ---- Colours
inline constexpr engine::Color kPanel{1, 1, 1, 0.92f};                // panel fill
inline constexpr engine::Color kRim{0.78f, 0.86f, 0.9f, 1};           // panel rim
inline constexpr engine::Color kShade{0.02f, 0.12f, 0.18f, 0.55f};    // dims the world under a window
inline constexpr engine::Color kCoral{1.0f, 0.42f, 0.357f, 1};        // primary buttons
inline constexpr engine::Color kTeal{0.169f, 0.702f, 0.639f, 1};      // secondary buttons
inline constexpr engine::Color kCoralText{0.839f, 0.227f, 0.173f, 1}; // coral as text on white (4.7:1)
inline constexpr engine::Color kTealText{0.094f, 0.478f, 0.439f, 1};  // teal as text on white (5.2:1)
inline constexpr engine::Color kGrey{0.722f, 0.769f, 0.8f, 1};        // disabled buttons
inline constexpr engine::Color kInk{0.08f, 0.22f, 0.27f, 1};          // text on panels
inline constexpr engine::Color kSoft{0.36f, 0.5f, 0.55f, 1};          // secondary text on panels
inline constexpr engine::Color kCard{0.93f, 0.97f, 0.98f, 1};         // tiles and rows on a panel
inline constexpr engine::Color kGold{1.0f, 0.78f, 0.25f, 1};          // rewards
inline constexpr engine::Color kChosenCard{0.8f, 0.95f, 0.92f, 1};    // a tile the player has chosen
inline constexpr engine::Color kChosenRim{0.169f, 0.702f, 0.639f, 1}; // its rim (the teal)
inline constexpr engine::Color kBest{1.0f, 0.76f, 0.37f, 1};          // the new-best ribbon (#FFC15E)
inline constexpr engine::Color kPill{0.05f, 0.18f, 0.23f, 0.72f};     // counters over the world
inline constexpr engine::Color kToast{0.05f, 0.18f, 0.23f, 0.9f};     // toasts
inline constexpr engine::Color kOutline{0.02f, 0.22f, 0.25f, 1};      // outline of text over the world
inline constexpr engine::Color kButtonEdge{0, 0.04f, 0.06f, 0.34f};   // darkens a button round its label
inline constexpr engine::Color kClear{0, 0, 0, 0};                    // touch areas with no picture

// ---- Type sizes
inline constexpr int kTitle = 72, kHeading = 56, kButton = 52, kBody = 44, kSmall = 34;
// Best fit shrinks a text to the small size at the least.
inline constexpr int kMinText = kSmall;

// ---- Measures
inline constexpr float kSafeMargin = 48;     // from the screen's safe edges
inline constexpr float kTouchHeight = 140;   // the least height of anything a finger presses
inline constexpr float kPanelRadius = 32;    // corner radius of panels and tiles
inline constexpr float kRimWidth = 6;        // the darker rim of a panel
inline constexpr float kOutlineWidth = 4;    // outline of text over the world
inline constexpr float kButtonEdgeWidth = 3; // the darker edge round a label on a coloured button

engine::GameObject& node(const char* name, engine::Transform* parent);
// A child placed at `position` (from `anchor`) with `size`.
engine::GameObject& at(const char* name, engine::Transform* parent, engine::Vec2 anchor,
                       engine::Vec2 position, engine::Vec2 size);
void stretch(engine::GameObject& o, float inset = 0);
void place(engine::GameObject& o, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
// A picture that catches the touches on it (backgrounds, blockers, buttons).
engine::Image& image(engine::GameObject& o, engine::Color c, float radius = 0);
// A picture that lets touches through to what lies under it; `sprite` is an art path or empty.
engine::Image& picture(engine::GameObject& o, engine::Color c, float radius = 0,
                       std::string_view sprite = {});
engine::Text& text(engine::GameObject& o, int size, engine::Color c,
                   engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter);
// Makes a text readable over the world: white with the dark outline.
engine::Text& overWorld(engine::Text& t);
// Makes a label readable on a coloured button: white on coral or teal is under 3:1, so the label
// gets an edge of the button's own colour darkened (over 5:1 against white), and keeps it when the
// button greys and the label turns dark.
engine::Text& onButton(engine::Text& t);
// A text child placed at `position` (from `anchor`) with `size`.
engine::Text& label(engine::Transform* parent, const char* name, engine::Vec2 anchor, engine::Vec2 position,
                    engine::Vec2 size, int fontSize, engine::Color c,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// A rounded panel with a darker rim; returns the rim (the inner panel is its child "Inner").
engine::GameObject& panel(engine::Transform* parent, const char* name, engine::Vec2 anchor,
                          engine::Vec2 position, engine::Vec2 size, engine::Color fill = kPanel);
// The same in the middle of its parent.
engine::GameObject& panel(engine::Transform* parent, const char* name, engine::Vec2 size,
                          engine::Color fill = kPanel);
// A rounded button; `labelOut` receives its text when asked for one.
engine::Button& button(engine::Transform* parent, const char* name, engine::Color c, engine::Vec2 anchor,
                       engine::Vec2 pos, engine::Vec2 size, engine::Text** labelOut = nullptr,
                       int fontSize = kButton);
// A button with an icon on the left (when `sprite` is not empty) and a label filling the rest.
engine::Button& labelButton(engine::Transform* parent, const char* name, engine::Color c, engine::Vec2 anchor,
                            engine::Vec2 pos, engine::Vec2 size, std::string_view sprite,
                            engine::Text** labelOut);
// A round button showing only an icon.
engine::Button& iconButton(engine::Transform* parent, const char* name, engine::Color c, engine::Vec2 anchor,
                           engine::Vec2 pos, float size, std::string_view sprite);
// An icon picture (an art path of the store, or empty for one set later) at `pos`.
engine::Image& icon(engine::Transform* parent, const char* name, engine::Vec2 anchor, engine::Vec2 pos,
                    engine::Vec2 size, std::string_view spritePath);
// A coral dot on the top-right corner of `parent` (moved by `offset`), shown while the check of
// `type` with `args` holds.
inline constexpr float kBadgeSize = 52;
inline constexpr engine::Vec2 kBadgeOffset{-14, -14};
UIMarker& badge(engine::Transform* parent, eMarkerType type, std::vector<int> args,
                engine::Vec2 offset = kBadgeOffset);
// The width over the height of an art path's picture (its SVG's own size), 1 when unknown; read
// once per path and kept.
float artAspect(std::string_view spritePath);
// The largest size of the art's own proportions that fits `box` (so a long fish stays long).
engine::Vec2 fitArt(std::string_view spritePath, engine::Vec2 box);
// The round close button of a window frame (top-right corner), named "ButtonClose".
engine::Button& closeButton(engine::Transform* frame);

// The parts every window has, made in one way: the root filling its parent, the background
// "Block" that catches touches around the window (drawn in `shade`, or an invisible touch area
// when there is none) and, added by finishWindow over everything else, the "ScreenBlock" that
// swallows touches during the window's transitions.
struct WindowShell {
    engine::GameObject* root = nullptr;
    UIWindowBlock* block = nullptr;
};
WindowShell windowShell(engine::Transform* parent, const char* name, const engine::Color* shade);
// Lays the transition blocker over what the window has so far and adds the window `W` with its
// parts; `blocksTouches` false leaves the blocker transparent to touches.
template <class W>
W& finishWindow(const WindowShell& shell, engine::RectTransform* frame, bool blocksTouches = true) {
    engine::GameObject& screen = node("ScreenBlock", &shell.root->transform());
    stretch(screen);
    if (blocksTouches) screen.addComponent<engine::RaycastArea>();
    screen.setActive(false);
    auto& window = shell.root->addComponent<W>();
    window.setParts(shell.block, frame, &screen);
    return window;
}

// Runs `call` with the window on a click of `b`, while the window is alive.
template <class W, class F> engine::Button& onClick(engine::Button& b, W& window, F call) {
    engine::Ref<W> self(&window);
    b.onClick.addListener([self, call] {
        if (W* w = self.get()) call(*w);
    });
    return b;
}

// Texts made into a kept buffer: `out` is cleared and refilled, so once it has grown to the
// longest text it is given, making one costs no allocation.
// "#,##0" of `value` appended to `out`.
void appendGrouped(std::string& out, int64_t value);
// (Placeholder texts are made with varnik::formatInto of core/text_format.h.)
// The art path of a sprite name of the tables (see UISprites), resolved once and kept.
const std::string& spritePath(std::string_view spriteName);
// Sets the image's sprite to that art, in place.
void setSprite(engine::Image& img, std::string_view spriteName);

} // namespace tidalo::uib
