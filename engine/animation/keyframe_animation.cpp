/*
 * Plays key-frame clips on an object's local transform and renderer alpha. addClip sorts the keys
 * and builds one state per clip, play enables a single state, and update moves it on through
 * advance. Each step fires the events it passed, then applyClip samples every channel that has
 * keys. Clips and states are parallel lists, and each state points into the clip list, so both
 * must change together.
 */
#include "engine/animation/keyframe_animation.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/renderers.h"

namespace engine {

namespace {

// Needs at least one key, sorted by time. Times outside the keys hold the first or last value.
// With keys 10 at time 0 and 20 at time 2, time 0.5 gives 12.5.
template <class Key, class V> V sampleKeys(const std::vector<Key>& keys, float t, V (*mix)(V, V, float)) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t; the checks above ensure that it has a predecessor. Where
    // two inner keys share a time, the later one in the list wins from that time on, which makes a
    // jump.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float span = b.time - a.time;
    return span > 0 ? mix(a.value, b.value, (t - a.time) / span) : b.value;
}

Vec3 mixVec3(Vec3 a, Vec3 b, float t) {
    return Vec3::lerp(a, b, t);
}
float mixFloat(float a, float b, float t) {
    return lerp(a, b, t);
}

} // namespace

void KeyframeAnimation::addClip(KeyframeClip clip) {
    // Written as a negation so that NaN is replaced as well as zero and negative lengths; the
    // length is a divisor in playback.
    if (!(clip.length > 0)) clip.length = 1;
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    // Sampling relies on this order, and a stable sort keeps keys of equal time as they were
    // given.
    std::stable_sort(clip.position.begin(), clip.position.end(), byTime);
    std::stable_sort(clip.euler.begin(), clip.euler.end(), byTime);
    std::stable_sort(clip.scale.begin(), clip.scale.end(), byTime);
    std::stable_sort(clip.alpha.begin(), clip.alpha.end(), byTime);
    std::stable_sort(clip.events.begin(), clip.events.end(), byTime);
    const bool first = m_defaultClip.empty();
    if (first) m_defaultClip = clip.name;
    // States point into the clip list: rebuild them after it grows, keeping what they held.
    std::vector<AnimationState> old = std::move(m_states);
    m_clips.push_back(std::move(clip));
    m_states.clear();
    m_states.reserve(m_clips.size());
    for (size_t i = 0; i < m_clips.size(); ++i) {
        AnimationState s(&m_clips[i]);
        // Clips are only appended, so index i still means the same clip. Pointers obtained from
        // state() do not survive this rebuild.
        if (i < old.size()) {
            s.m_time = old[i].m_time;
            s.m_enabled = old[i].m_enabled;
            s.speed = old[i].speed;
        }
        m_states.push_back(s);
    }
    // A component set up after it was enabled starts its first clip as it would have then.
    if (first && playAutomatically && isActiveAndEnabled() && !isPlaying()) play();
}

AnimationState* KeyframeAnimation::state(std::string_view name) {
    for (AnimationState& s : m_states)
        if (s.name() == name) return &s;
    return nullptr;
}

bool KeyframeAnimation::play(std::string_view name) {
    if (name.empty()) name = m_defaultClip;
    AnimationState* target = state(name);
    if (!target) {
        Log::warning("KeyframeAnimation: no clip named '" + std::string(name) + "' on " +
                     gameObject().name());
        // Returns before any state is touched, so an unknown name leaves the current clip playing.
        return false;
    }
    for (AnimationState& s : m_states)
        s.m_enabled = false;
    target->m_enabled = true;
    target->m_time = 0;
    // Shows the first pose now instead of at the next update.
    sample();
    return true;
}

// Leaves the object in its current pose and keeps the state's time; play starts again from 0.
void KeyframeAnimation::stop() {
    for (AnimationState& s : m_states)
        s.m_enabled = false;
}

bool KeyframeAnimation::isPlaying() const {
    return std::any_of(m_states.begin(), m_states.end(), [](const AnimationState& s) { return s.m_enabled; });
}

bool KeyframeAnimation::isPlaying(std::string_view name) const {
    for (const AnimationState& s : m_states)
        if (s.m_enabled && s.name() == name) return true;
    return false;
}

void KeyframeAnimation::awake() {
    m_renderer = gameObject().getComponent<Renderer>();
}

void KeyframeAnimation::onEnable() {
    // A clip still enabled from before goes on from its time rather than restarting.
    if (playAutomatically && !m_defaultClip.empty() && !isPlaying()) play();
}

void KeyframeAnimation::update() {
    advance(static_cast<float>(Engine::current().time().deltaTime()));
}

void KeyframeAnimation::advance(float dt) {
    for (AnimationState& s : m_states) {
        if (!s.m_enabled) continue;
        const KeyframeClip& clip = *s.m_clip;
        const float from = s.m_time;
        // The time of a looping clip keeps growing across loops, which lets fireEvents see the
        // loop boundaries; it is wrapped only for sampling.
        s.m_time += dt * s.speed;
        if (!clip.events.empty()) fireEvents(clip, from, s.m_time);
        if (!clip.loop && s.m_time >= clip.length) {
            // Lands exactly on the end pose, however far the step overshot, before the clip is
            // switched off.
            applyClip(clip, clip.length);
            s.m_enabled = false;
            continue;
        }
        // Negative times are held at 0 because fmod would keep their sign. A looping clip of
        // length 2 at time 5 is sampled at 1.
        applyClip(clip, clip.loop ? std::fmod(std::max(s.m_time, 0.0f), clip.length) : s.m_time);
    }
}

void KeyframeAnimation::sample() {
    for (AnimationState& s : m_states)
        if (s.m_enabled) {
            const KeyframeClip& clip = *s.m_clip;
            applyClip(clip, clip.loop ? std::fmod(std::max(s.m_time, 0.0f), clip.length)
                                      : std::min(s.m_time, clip.length));
        }
}

void KeyframeAnimation::applyClip(const KeyframeClip& clip, float t) {
    Transform& tr = transform();
    if (!clip.position.empty()) tr.setLocalPosition(sampleKeys(clip.position, t, mixVec3));
    if (!clip.euler.empty()) tr.setLocalEulerAngles(sampleKeys(clip.euler, t, mixVec3));
    if (!clip.scale.empty()) tr.setLocalScale(sampleKeys(clip.scale, t, mixVec3));
    if (!clip.alpha.empty() && m_renderer && m_renderer->isAlive())
        m_renderer->color.a = sampleKeys(clip.alpha, t, mixFloat);
}

void KeyframeAnimation::fireEvents(const KeyframeClip& clip, float from, float to) {
    // A paused or backward step fires nothing.
    if (m_listeners.empty() || !(to > from)) return;
    // Walks the loops the step crossed (at most a few: a frame is far shorter than a clip).
    const float length = clip.length;
    // Start of the loop that holds the old time. For length 2 and a step from 1.9 to 2.1, the
    // first pass covers times from 0 and the second from 2, so an event at 0.05 fires as 2.05.
    float base = clip.loop ? std::floor(from / length) * length : 0;
    for (int guard = 0; guard < 8 && base < to; ++guard, base += length) {
        for (const KeyframeClip::Event& e : clip.events) {
            const float at = base + e.time;
            // Open at the start and closed at the end, so an event on the border of two steps
            // fires once.
            if (at > from && at <= to) {
                for (const EventListener& listener : m_listeners) {
                    // Caught per listener, so one that throws does not keep the others from the
                    // event.
                    try {
                        listener(e);
                    } catch (const std::exception& ex) {
                        Log::error(std::string("Exception in a key-frame event: ") + ex.what());
                    }
                }
            }
        }
        if (!clip.loop) break;
    }
}

} // namespace engine
