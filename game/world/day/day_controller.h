#pragma once

#include <optional>

#include "engine/handle.h"
#include "engine/object.h"
#include "game/world/day/day.h"

namespace tidalo {

// The play scene's day clock: the day position runs from 0 to 1 over `daySec` seconds, starts
// over, and every frame colours the scene through the current Day.
class DayController : public engine::Behaviour {
public:
    static constexpr float kDefaultDaySec = 600;

    float dayEvaluate() const { return m_dayEvaluate; }
    // Clamps to [0, 1]; the day position follows in the next frame.
    void setDayEvaluate(float value);
    float daySec() const { return m_daySec; }
    // Scene configuration: the length of a day; a length that is not positive is refused (logged).
    void setDaySec(float seconds);
    bool pause() const { return m_pause; }
    void setPause(bool pause) { m_pause = pause; }
    // Seconds elapsed in the current day.
    float delta() const { return m_delta; }

    Day* day() const { return m_day.get(); }
    // Scene configuration: the Day that colours the scene.
    void setDay(Day* day);
    // Hands over to another Day: the look mixes from the old Day's to the new one's over
    // `blendSeconds` (at once when 0). The zones of the field cycle change the Day so.
    void changeDay(Day* day, float blendSeconds);
    // 0 while a hand-over runs, 1 when the current Day alone is applied.
    float blendWeight() const { return m_blendSec > 0 ? m_blendTime / m_blendSec : 1.0f; }

    void update() override;
    // Colours the scene at the current day position (what every frame does after the clock).
    void applyDay() const;

    // The day position the run session sets at the intro and in the lobby: the debugging override
    // when one is set, otherwise the config table's `DefaultDayEvaluate`.
    static float defaultDayEvaluate();
    static void setStartOverride(std::optional<float> evaluate);
    static std::optional<float> startOverride();

private:
    engine::Ref<Day> m_day;
    float m_dayEvaluate = 0;
    float m_daySec = kDefaultDaySec;
    bool m_pause = false;
    float m_delta = 0;

    engine::Ref<Day> m_prevDay;
    // The look on screen when a hand-over began during another; mixed from in place of m_prevDay's.
    std::optional<DayLook> m_fromLook;
    float m_blendSec = 0;
    float m_blendTime = 0;
};

} // namespace tidalo
