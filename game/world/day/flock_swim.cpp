/*
 * Derives the school's position from the animation's track time, so the path needs no clock of its
 * own. Visibility and movement both follow from that one progress value, while a separate running
 * time drives the wagging.
 */
#include "game/world/day/flock_swim.h"

#include <cmath>

#include "engine/engine.h"

namespace tidalo {

float FlockSwim::progress() const {
    const engine::SkeletonAnimation* figure = skeleton.get();
    const engine::TrackEntry* entry = figure ? figure->current(0) : nullptr;
    if (!entry || !entry->animation()) return -1;
    const float duration = entry->animation()->duration;
    if (!(duration > 0) || entry->trackTime() >= duration) return -1;
    return engine::clamp01(entry->trackTime() / duration);
}

void FlockSwim::lateUpdate() {
    m_time += static_cast<float>(engine::Engine::current().time().deltaTime());
    const float p = progress();
    const bool shown = p >= 0;
    if (engine::Transform* group = school.get(); group && shown) {
        const engine::Vec3 along = from + (to - from) * p;
        // One full sine over the crossing: at waveHeight 0.6 the school is 0.6 up at p = 0.25 and
        // 0.6 down at 0.75.
        group->setLocalPosition(along + engine::Vec3{0, waveHeight * std::sin(p * 2 * engine::kPi), 0});
    }
    for (const Member& m : members) {
        if (engine::Renderer* r = m.renderer.get()) r->visible = shown;
        if (!shown) continue;
        // m_time also runs between plays, and each phase keeps the fish out of step.
        if (engine::Transform* t = m.transform.get())
            t->setLocalPosition(m.offset + engine::Vec3{0, wagHeight * std::sin(m_time * 2.6f + m.phase), 0});
    }
}

} // namespace tidalo
