#include "engine/input.h"

namespace engine {

void Input::injectPointer(bool down, Vec2 position) {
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
}

} // namespace engine
