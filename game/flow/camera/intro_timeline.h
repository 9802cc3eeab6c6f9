#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace tidalo {

// Names of the intro's signals.
struct eIntroSignal {
    static constexpr const char* Start = "Start";
    static constexpr const char* ChangeMap = "ChangeMap";
    static constexpr const char* End = "End";
};

// A timeline of named signals: once playing, each signal fires once when the timeline's clock
// passes its time, in time order (equal times in the order they were added). It plays from the
// start whenever its object is shown; hiding the object stops it. The clock runs on game time, or
// on real time when the time scale is to be ignored.
class IntroTimeline : public engine::Behaviour {
public:
    // Signals may be added in any order; several may share a name.
    void addSignal(float time, std::string name);
    // Every signal of that name calls `receiver` (replacing an earlier one).
    void bind(std::string_view name, std::function<void()> receiver);

    void setIgnoreTimeScale(bool ignore) { m_ignoreTimeScale = ignore; }
    bool ignoreTimeScale() const { return m_ignoreTimeScale; }
    void setPlayOnEnable(bool play) { m_playOnEnable = play; }

    // Starts from time 0; signals at time 0 fire at once.
    void play();
    void stop() { m_playing = false; }
    bool isPlaying() const { return m_playing; }
    float time() const { return m_time; }
    // Time of the last signal.
    float duration() const;

    void onEnable() override;
    void onDisable() override { stop(); }
    void update() override;

private:
    struct Signal {
        float time = 0;
        std::string name;
        std::function<void()> receiver;
    };

    // Fires every due signal; a receiver may stop the timeline or hide its object.
    void fireDue();

    std::vector<Signal> m_signals;
    size_t m_next = 0;
    float m_time = 0;
    bool m_playing = false;
    bool m_playOnEnable = true;
    bool m_ignoreTimeScale = false;
};

} // namespace tidalo
