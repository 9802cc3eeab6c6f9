#pragma once

#include <string_view>

namespace engine {
class Button;
class Transform;
} // namespace engine

namespace tidalo {

class UIGameWindow;

// The open window of `path` when a tap would reach it now: on top, shown, not covered by its own
// screen block, and no loading screen up. None otherwise. The built-in player, the start-up
// figures and the browser page all wait for this moment.
UIGameWindow* readyGameWindow(const char* path);
// The first shown button named `name` at or below `root` (depth first), or none: what a tap on a
// window's named control presses.
engine::Button* findShownButton(engine::Transform& root, std::string_view name);

} // namespace tidalo
