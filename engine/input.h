#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/math.h"

namespace engine {

// `Back` is the platform's back key: Escape on a keyboard, the back button on a phone. Windows read
// it (released this frame) to close themselves.
enum class Key { Escape, Space, Up, Down, Left, Right, Enter, Back, Count };

// Pointer and keyboard state for the current frame. Backends and tests feed events through the
// inject* calls; they take effect at the start of the next frame.
class Input {
public:
    bool getMouseButton(int button) const { return button == 0 && m_down; }
    bool getMouseButtonDown(int button) const { return button == 0 && m_pressedThisFrame; }
    bool getMouseButtonUp(int button) const { return button == 0 && m_releasedThisFrame; }
    bool getKey(Key k) const { return m_keys[index(k)]; }
    bool getKeyUp(Key k) const { return m_keysUp[index(k)]; }
    bool getKeyDown(Key k) const { return m_keysDown[index(k)]; }
    Vec2 mousePosition() const { return m_position; }

    void injectPointer(bool down, Vec2 position);
    void injectPointer(bool down) { injectPointer(down, m_pendingPosition); }
    void injectKey(Key k, bool down);
    // Press and release within one frame.
    void injectKeyTap(Key k);

    // Whether the pointer is over an interface element; the interface layer installs the query.
    bool isPointerOverInterface() const { return m_overInterface && m_overInterface(m_position); }
    void setInterfaceQuery(std::function<bool(Vec2)> query) { m_overInterface = std::move(query); }
    // Whether an interface element holds the keyboard/gamepad focus (then a gamepad's A presses
    // it instead of touching the screen); the interface layer installs the query.
    bool hasFocus() const { return m_hasFocus && m_hasFocus(); }
    void setFocusQuery(std::function<bool()> query) { m_hasFocus = std::move(query); }

    // Applies queued events (called by the engine at the start of a frame).
    void beginFrame();

    // The whole state one frame sees: what a recorder keeps and a player puts back.
    struct State {
        bool down = false, pressed = false, released = false;
        Vec2 position;
        std::array<bool, static_cast<size_t>(Key::Count)> keys{}, keysDown{}, keysUp{};
        bool operator==(const State&) const = default;
    };
    State state() const;
    // Replaces this frame's state (a player of recorded input calls it from the frame hook).
    void setState(const State& state);
    // Runs at the end of beginFrame, once the frame's state is settled: a recorder reads it there,
    // a player of recorded input replaces it there. Empty: none.
    void setFrameHook(std::function<void(Input&)> hook) { m_frameHook = std::move(hook); }

private:
    static size_t index(Key k) { return static_cast<size_t>(k); }
    struct Event {
        enum Kind { Pointer, Key } kind;
        bool down;
        Vec2 position;
        engine::Key key;
    };
    bool m_down = false, m_pressedThisFrame = false, m_releasedThisFrame = false;
    Vec2 m_position, m_pendingPosition;
    std::array<bool, static_cast<size_t>(Key::Count)> m_keys{}, m_keysUp{}, m_keysDown{};
    std::vector<Event> m_queue;
    std::function<bool(Vec2)> m_overInterface;
    std::function<bool()> m_hasFocus;
    std::function<void(Input&)> m_frameHook;
};

} // namespace engine
