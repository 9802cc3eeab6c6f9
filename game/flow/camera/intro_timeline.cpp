/*
 * Signals sit in one time-sorted list, and an index marks the next one to fire. play() rewinds the
 * clock and the index, update() adds the frame's time, and both hand over to fireDue(), which
 * calls the receivers that have come due. bind() reaches the signals already in the list, while
 * one added later copies the receiver of a namesake.
 */
#include "game/flow/camera/intro_timeline.h"

#include <algorithm>

#include "engine/engine.h"

namespace tidalo {

void IntroTimeline::addSignal(float time, std::string name) {
    Signal signal;
    signal.time = std::max(0.0f, time);
    signal.name = std::move(name);
    for (const Signal& other : m_signals)
        if (other.name == signal.name && other.receiver) signal.receiver = other.receiver;
    // Kept in time order; upper_bound keeps equal times in the order they were added.
    auto at = std::upper_bound(m_signals.begin(), m_signals.end(), signal.time,
                               [](float t, const Signal& s) { return t < s.time; });
    m_signals.insert(at, std::move(signal));
}

void IntroTimeline::bind(std::string_view name, std::function<void()> receiver) {
    for (Signal& signal : m_signals)
        if (signal.name == name) signal.receiver = receiver;
}

float IntroTimeline::duration() const {
    return m_signals.empty() ? 0.0f : m_signals.back().time;
}

void IntroTimeline::play() {
    m_time = 0;
    m_next = 0;
    m_playing = true;
    fireDue();
}

void IntroTimeline::onEnable() {
    if (m_playOnEnable) play();
}

void IntroTimeline::update() {
    if (!m_playing) return;
    const engine::Time& clock = engine::Engine::current().time();
    m_time += static_cast<float>(m_ignoreTimeScale ? clock.unscaledDeltaTime() : clock.deltaTime());
    fireDue();
}

void IntroTimeline::fireDue() {
    // A long frame can fire several signals: with times 0, 2 and 5, a step from 1 to 6 calls the
    // last two in order.
    while (m_playing && m_next < m_signals.size() && m_signals[m_next].time <= m_time) {
        // Advance first: the receiver may restart or stop the timeline.
        const size_t index = m_next++;
        if (const auto& receiver = m_signals[index].receiver) receiver();
    }
    // An empty list ends here too, so play() without signals leaves isPlaying() false.
    if (m_next >= m_signals.size()) m_playing = false;
}

} // namespace tidalo
