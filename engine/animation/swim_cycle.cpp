/*
 * Bends a figure's bones in a repeating wave. Each update advances a clock, picks a cycle position
 * from track 0 or that clock, and writes one rotation per swing.
 */
#include "engine/animation/swim_cycle.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

void SwimCycle::setFigure(SkeletonAnimation* figure) {
    m_figure = figure;
    // Swings store bone indices, which belong to the previous figure's skeleton.
    m_swings.clear();
}

bool SwimCycle::addSwing(std::string_view bone, float amplitude, float phase, float restOffset) {
    SkeletonAnimation* figure = m_figure.get();
    const SkeletonData* data = figure ? figure->skeletonData() : nullptr;
    const int index = data ? data->findBone(bone) : -1;
    if (index < 0) {
        Log::error("SwimCycle: no bone '" + std::string(bone) + "' to swing");
        return false;
    }
    m_swings.push_back(
        {index, data->bones[static_cast<size_t>(index)].rotation + restOffset, amplitude, phase});
    return true;
}

float SwimCycle::cycle() const {
    if (followTrack)
        if (const SkeletonAnimation* figure = m_figure.get())
            if (const TrackEntry* entry = figure->current(0);
                entry && entry->loop() && entry->animation() && entry->animation()->duration > 0)
                return entry->animationTime() / entry->animation()->duration;
    return period > 0 ? std::fmod(m_clock / period, 1.0f) : 0.0f;
}

void SwimCycle::pose(float at) {
    SkeletonAnimation* figure = m_figure.get();
    if (!figure) return;
    for (const Swing& s : m_swings)
        figure->setBoneRotation(s.bone, s.rest + s.amplitude * strength * std::sin(2 * kPi * (at + s.phase)));
}

void SwimCycle::advance(float dt) {
    m_clock += dt;
    // Keep the clock small so that a long run does not lose precision.
    if (period > 0 && m_clock > period * 1000) m_clock = std::fmod(m_clock, period);
    pose(cycle());
}

void SwimCycle::update() {
    const Time& time = Engine::current().time();
    advance(static_cast<float>(unscaledTime ? time.unscaledDeltaTime() : time.deltaTime()));
}

} // namespace engine
