#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Renderer;

// A clip of the key-frame animation component: keys on the object's local transform and on the
// alpha of a renderer on the same object, linear between keys. Channels without keys are left
// alone. Events fire when playback passes their time.
struct KeyframeClip {
    struct Vec3Key {
        float time = 0;
        Vec3 value;
    };
    struct FloatKey {
        float time = 0;
        float value = 0;
    };
    struct Event {
        float time = 0;
        std::string name;
        int intValue = 0;
    };

    std::string name;
    float length = 1;
    bool loop = true;
    std::vector<Vec3Key> position; // local position
    std::vector<Vec3Key> euler;    // local Euler angles, degrees
    std::vector<Vec3Key> scale;    // local scale
    std::vector<FloatKey> alpha;   // alpha of the object's renderer colour
    std::vector<Event> events;     // by time
};

// One clip as the component plays it.
class AnimationState {
public:
    const std::string& name() const { return m_clip->name; }
    float length() const { return m_clip->length; }
    float time() const { return m_time; }
    void setTime(float t) { m_time = t; }
    // Time as a share of the length: 0 at the start, 1 at the end of the first play.
    float normalizedTime() const { return m_clip->length > 0 ? m_time / m_clip->length : 0; }
    void setNormalizedTime(float t) { m_time = t * m_clip->length; }
    bool enabled() const { return m_enabled; }
    float speed = 1;

private:
    friend class KeyframeAnimation;
    explicit AnimationState(const KeyframeClip* clip) : m_clip(clip) {}
    const KeyframeClip* m_clip;
    float m_time = 0;
    bool m_enabled = false;
};

// The key-frame animation component: plays one clip at a time on its object (the clip set as
// `clip` starts by itself when the object is enabled and `playAutomatically` is set).
class KeyframeAnimation : public Behaviour {
public:
    using EventListener = std::function<void(const KeyframeClip::Event&)>;

    bool playAutomatically = true;

    // Adds a clip; the name of the first becomes the default clip.
    void addClip(KeyframeClip clip);
    const std::string& defaultClip() const { return m_defaultClip; }
    // Starts `name` from its beginning (the default clip when empty); unknown names are logged.
    bool play(std::string_view name = {});
    void stop();
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;
    AnimationState* state(std::string_view name);
    // Every clip's state, playing or not, in the order the clips were added.
    std::vector<AnimationState>& states() { return m_states; }

    void addEventListener(EventListener listener) { m_listeners.push_back(std::move(listener)); }

    // Moves playing clips on by `dt` seconds and applies them (the frame hook does this).
    void advance(float dt);
    // Applies the playing clips at their current time without moving them on.
    void sample();

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    void applyClip(const KeyframeClip& clip, float time);
    void fireEvents(const KeyframeClip& clip, float from, float to);

    std::vector<KeyframeClip> m_clips;
    std::vector<AnimationState> m_states;
    std::vector<EventListener> m_listeners;
    std::string m_defaultClip;
    Renderer* m_renderer = nullptr;
};

} // namespace engine
