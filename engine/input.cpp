/*
 * Turns queued pointer and key events into the state that one frame reads. The inject calls append
 * to a queue and leave the visible state alone; beginFrame replays the queue in order, derives
 * press and release edges, and then lets the frame hook read or replace the result.
 */
#include "engine/input.h"

namespace engine {

void Input::injectPointer(bool down, Vec2 position) {
    // Updated at once, ahead of m_position, so a later injection without a position reuses the
    // newest place.
    m_pendingPosition = position;
    m_queue.push_back({Event::Pointer, down, position, Key::Count});
}

void Input::injectKey(Key k, bool down) {
    m_queue.push_back({Event::Key, down, m_pendingPosition, k});
}

void Input::injectKeyTap(Key k) {
    injectKey(k, true);
    injectKey(k, false);
}

void Input::beginFrame() {
    m_pressedThisFrame = m_releasedThisFrame = false;
    m_keysUp.fill(false);
    m_keysDown.fill(false);
    for (const Event& e : m_queue) {
        if (e.kind == Event::Pointer) {
            m_position = e.position;
            // Edges compare with the state before this event: down then up in one frame sets both
            // edges and ends released, while a repeated down sets none.
            if (e.down && !m_down) m_pressedThisFrame = true;
            if (!e.down && m_down) m_releasedThisFrame = true;
            m_down = e.down;
        } else {
            const size_t i = index(e.key);
            if (e.down && !m_keys[i]) m_keysDown[i] = true;
            if (!e.down && m_keys[i]) m_keysUp[i] = true;
            m_keys[i] = e.down;
        }
    }
    m_queue.clear();
    if (m_frameHook) m_frameHook(*this);
}

Input::State Input::state() const {
    State s;
    s.down = m_down;
    s.pressed = m_pressedThisFrame;
    s.released = m_releasedThisFrame;
    s.position = m_position;
    s.keys = m_keys;
    s.keysDown = m_keysDown;
    s.keysUp = m_keysUp;
    return s;
}

void Input::setState(const State& s) {
    m_down = s.down;
    m_pressedThisFrame = s.pressed;
    m_releasedThisFrame = s.released;
    m_position = m_pendingPosition = s.position;
    m_keys = s.keys;
    m_keysDown = s.keysDown;
    m_keysUp = s.keysUp;
}

} // namespace engine
