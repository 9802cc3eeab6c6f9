#pragma once

#include "engine/handle.h"
#include "engine/math.h"

namespace engine {

class Input;
class Selectable;
class UISystem;
class UIMeshWriter;

// Buttons reached without a pointer (a gamepad's stick or d-pad, the arrow keys): the arrows move
// a visible focus to the nearest button in their direction among those a tap could reach now
// (what a window covers is out of reach), and Enter presses the focused one. The first arrow
// press focuses the topmost button. Nothing is walked unless a key asks.
class FocusNavigator {
public:
    // One frame of keys, after the interface has been laid out.
    void update(const Input& input, const UISystem& ui);
    // The focused element while it can still be reached, else none.
    Selectable* focused(const UISystem& ui) const;
    // Draws the focus mark (a frame round the focused element) over the interface.
    void drawMark(const UISystem& ui, UIMeshWriter& out) const;
    void clear() { m_focus = nullptr; }

private:
    enum class Direction { Up, Down, Left, Right };
    void move(const UISystem& ui, Direction d);
    Ref<Selectable> m_focus;
};

} // namespace engine
