#pragma once

namespace tidalo {

class UIGameWindow;

// The open window of `path` when a tap would reach it now: on top, shown, not covered by its own
// screen block, and no loading screen up. None otherwise. The built-in player, the start-up
// figures and the browser page all wait for this moment.
UIGameWindow* readyGameWindow(const char* path);

} // namespace tidalo
