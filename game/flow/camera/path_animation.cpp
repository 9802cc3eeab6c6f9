/*
 * Moves a carrier along key frames while another object rides on it. PathAnimation::play() enables
 * the animator and starts its clip, update() writes the interpolated position until the last key's
 * time, and the end event comes back to onEndEvent(), which calls the callback and switches the
 * animator off. setCarrier() has to come before setTarget() and play(), which do nothing without a
 * carrier or an animator.
 */
#include "game/flow/camera/path_animation.h"

#include "core/console.h"
#include "engine/engine.h"

namespace tidalo {

void PathAnimator::setClip(std::string stateName, std::vector<Key> keys) {
    m_stateName = std::move(stateName);
    m_keys = std::move(keys);
    m_playing = false;
}

void PathAnimator::play(std::string_view stateName) {
    if (stateName != m_stateName || m_keys.empty()) {
        varnik::Console::warning("PathAnimator: no clip for state {0}", std::string(stateName));
        return;
    }
    m_time = 0;
    m_playing = true;
    sample(0);
}

void PathAnimator::update() {
    if (!m_playing) return;
    m_time += static_cast<float>(engine::Engine::current().time().deltaTime());
    // Sampled before the end check, so the last frame lands on the final key even when the clock
    // overshoots it.
    sample(m_time);
    if (m_time < m_keys.back().time) return;
    m_playing = false;
    // The event may disable this animator or start it again.
    if (m_endEvent) m_endEvent();
}

void PathAnimator::sample(float time) {
    if (m_keys.empty()) return;
    // Looks for the pair of keys around `time`: keys at 0, 1 and 3 with time 2 give the pair 1 and
    // 3 and t = 0.5.
    size_t i = 1;
    while (i < m_keys.size() && m_keys[i].time < time)
        ++i;
    engine::Vec3 p;
    if (i >= m_keys.size()) {
        p = m_keys.back().localPosition;
    } else {
        const Key& a = m_keys[i - 1];
        const Key& b = m_keys[i];
        const float span = b.time - a.time;
        const float t = span > 0 ? engine::clamp01((time - a.time) / span) : 1.0f;
        p = a.localPosition + (b.localPosition - a.localPosition) * t;
    }
    transform().setLocalPosition(p);
}

void PathAnimation::setCarrier(engine::Transform* dummy, PathAnimator* ani) {
    m_dummy = dummy;
    m_ani = ani;
    if (!ani) return;
    const engine::Ref<PathAnimation> self(this);
    ani->setEndEvent([self] {
        if (PathAnimation* path = self.get()) path->onEndEvent();
    });
}

void PathAnimation::setTarget(engine::Transform* target) {
    engine::Transform* dummy = m_dummy.get();
    if (!target || !dummy) return;
    // Moved before it is parented, so the target starts on the carrier with no offset that it
    // would then keep along the path.
    target->setPosition(dummy->position());
    target->setParent(dummy, true);
    m_target = target;
}

void PathAnimation::unsetTarget() {
    if (engine::Transform* target = m_target.get()) target->setParent(nullptr, true);
    m_target.reset();
}

void PathAnimation::play() {
    PathAnimator* ani = m_ani.get();
    if (!ani) return;
    ani->setEnabled(true);
    ani->play(kPlayState);
}

void PathAnimation::onEndEvent() {
    if (endEventCallback) endEventCallback();
    if (PathAnimator* ani = m_ani.get()) ani->setEnabled(false);
}

} // namespace tidalo
