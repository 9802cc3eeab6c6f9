#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

namespace tidalo {

// A key-frame clip over its own object's local position, with an event at the clip's end. Plays
// on game time while enabled.
class PathAnimator : public engine::Behaviour {
public:
    struct Key {
        float time = 0;
        engine::Vec3 localPosition;
    };

    // The clip played by the state named `stateName`; keys in time order.
    void setClip(std::string stateName, std::vector<Key> keys);
    // Plays the clip of `stateName` from the start; an unknown state is logged and ignored.
    void play(std::string_view stateName);
    bool isPlaying() const { return m_playing; }
    void setEndEvent(std::function<void()> event) { m_endEvent = std::move(event); }

    void update() override;

private:
    void sample(float time);

    std::string m_stateName;
    std::vector<Key> m_keys;
    std::function<void()> m_endEvent;
    float m_time = 0;
    bool m_playing = false;
};

// Carries an object along an animated path: the carrier (`m_dummy`) is animated and the carried
// object rides on it as its child.
class PathAnimation : public engine::Behaviour {
public:
    static constexpr const char* kPlayState = "Play";

    // Binds the animator's end event to onEndEvent.
    void setCarrier(engine::Transform* dummy, PathAnimator* ani);
    engine::Transform* dummy() const { return m_dummy.get(); }

    // Puts `target` on the carrier and makes it the carrier's child.
    void setTarget(engine::Transform* target);
    // Detaches the carried object, keeping where it is.
    void unsetTarget();
    engine::Transform* target() const { return m_target.get(); }

    void play();
    void onEndEvent();

    std::function<void()> endEventCallback;

private:
    engine::Ref<engine::Transform> m_dummy;
    engine::Ref<PathAnimator> m_ani;
    engine::Ref<engine::Transform> m_target;
};

} // namespace tidalo
