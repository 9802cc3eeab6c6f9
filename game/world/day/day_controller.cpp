/*
 * Keeps a clock in seconds, turns it into a day position and colours the scene from the current
 * Day. Each unpaused update() moves the clock, then any running blend, then writes the colours.
 * changeDay() sets up a blend from the old Day, while setDay() cuts over and clears it.
 */
#include "game/world/day/day_controller.h"

#include <algorithm>
#include <cmath>

#include "core/console.h"
#include "engine/engine.h"
#include "game/data/tables/game_table_manager.h"

namespace tidalo {

namespace {
std::optional<float>& overrideSlot() {
    static std::optional<float> value;
    return value;
}
} // namespace

void DayController::setDayEvaluate(float value) {
    // std::clamp would let NaN through, and every later sum on the clock would stay NaN.
    if (std::isnan(value)) {
        varnik::Console::warning("DayController: a day position that is not a number is ignored");
        return;
    }
    m_delta = std::clamp(value, 0.0f, 1.0f) * m_daySec;
}

void DayController::setDaySec(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        varnik::Console::warning("DayController: a day must last longer than 0 seconds; kept " +
                                 std::to_string(m_daySec));
        return;
    }
    // The clock keeps its seconds, so the position jumps: 30 seconds is 0.5 of a 60-second day but
    // 0.25 of a 120-second one.
    m_daySec = seconds;
}

void DayController::setDay(Day* day) {
    m_day = day;
    m_prevDay.reset();
    m_fromLook.reset();
    m_blendSec = 0;
    m_blendTime = 0;
}

void DayController::changeDay(Day* day, float blendSeconds) {
    if (m_day == day) return;
    Day* old = m_day.get();
    if (!old || !day || !(blendSeconds > 0)) {
        setDay(day);
        return;
    }
    // A hand-over that is still running: the new one starts from the look on screen now.
    const Day* prev = m_prevDay.get();
    // Must run before the fields below are overwritten. The mixed look is frozen, while a plain
    // blend keeps evaluating the previous day as the position moves.
    if (prev && m_blendSec > 0)
        m_fromLook = DayLook::mix(m_fromLook ? *m_fromLook : prev->evaluate(m_dayEvaluate),
                                  old->evaluate(m_dayEvaluate), blendWeight());
    else
        m_fromLook.reset();
    m_prevDay = old;
    m_day = day;
    m_blendSec = blendSeconds;
    m_blendTime = 0;
}

void DayController::update() {
    if (m_pause) return;
    const float dt = static_cast<float>(engine::Engine::current().time().deltaTime());
    m_delta += dt;
    if (m_delta != 0) {
        const float e = m_delta / m_daySec;
        // This frame's position stays just past 1, where gradients hold their end value: 60.5
        // seconds of a 60-second day gives about 1.008, and the next frame counts on from 0.5.
        if (e > 1) m_delta -= m_daySec; // the excess carries into the new day
        m_dayEvaluate = e;
    }
    if (m_blendSec > 0) {
        m_blendTime += dt;
        // If the previous day's reference has gone empty, the blend ends early and the current day
        // shows alone.
        if (m_blendTime >= m_blendSec || !m_prevDay) {
            m_prevDay.reset();
            m_fromLook.reset();
            m_blendSec = 0;
            m_blendTime = 0;
        }
    }
    // The day's colours only reach what is drawn; the clock above runs in every session.
    if (engine::Engine::current().looksStepped()) applyDay();
}

void DayController::applyDay() const {
    const Day* day = m_day.get();
    if (!day) return;
    const Day* prev = m_prevDay.get();
    if (prev && m_blendSec > 0)
        day->apply(DayLook::mix(m_fromLook ? *m_fromLook : prev->evaluate(m_dayEvaluate),
                                day->evaluate(m_dayEvaluate), blendWeight()));
    else
        day->apply(m_dayEvaluate);
}

float DayController::defaultDayEvaluate() {
    // Returned as given, without a range check; setting nullopt brings the table's value back.
    if (overrideSlot()) return *overrideSlot();
    return GameTableManager::instance().getConfigFloatValue(eCommon::DefaultDayEvaluate);
}

void DayController::setStartOverride(std::optional<float> evaluate) {
    overrideSlot() = evaluate;
}

std::optional<float> DayController::startOverride() {
    return overrideSlot();
}

} // namespace tidalo
