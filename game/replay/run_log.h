#pragma once

#include <string>
#include <vector>

#include "engine/object.h"

namespace tidalo {

// Writes down every death of the fish as one line of figures (distance to the last digit, gems,
// score, extra score, cause), whoever plays: a person, the built-in player or a replay. A recorded
// session and its replay end with the same lines. Each death also goes into the report's "deaths"
// with the fish and the playable field it happened in.
class RunLog : public engine::Behaviour {
public:
    RunLog();
    void update() override;
    // The line of a death still on screen when the session ends.
    void finish();
    // The lines so far (made when asked: a session reads them once, at its end).
    std::vector<std::string> lines() const;

    static std::string line(float distance, int gem, int score, int extraScore, const std::string& cause);

private:
    void logDeath();

    // The lines, one after another in one text with room made ahead, and where each ends.
    std::string m_text;
    std::vector<size_t> m_lineEnds;
    bool m_inDeath = false;
    // The figures of the death on screen.
    float m_distance = 0;
    int m_gem = 0, m_score = 0, m_extraScore = 0;
    std::string m_cause;
    int m_field = 0; // the playable field the fish died in
    int m_fish = 0;
};

} // namespace tidalo
