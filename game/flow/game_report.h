#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tidalo {

// What a headless run reports at exit (`--report`): the scenes in the order they became current,
// frame and time figures, and what the game's parts add.
//
// Entries that come during play (a finished run, a run state, a tap of the built-in player) are kept as plain
// records in room made ahead of time, outside the frames that add them, and turned into JSON only at exit, so
// a frame in steady play allocates nothing for the report. The room grows by itself past what was made ahead
// (a very long session), at the price of an allocation then.
class GameReport {
public:
    struct Run {
        float distance = 0;
        int gem = 0;
        int score = 0;
        int extraScore = 0;
        bool revived = false;
        std::string cause;
        double seconds = 0; // game time the run lasted
        int poisonHits = 0;
    };

    static GameReport& get();

    // The free-form part, for what is set once (scenes, frame figures, ...).
    nlohmann::json& data() { return m_data; }
    void appendTo(const std::string& key, nlohmann::json value);

    // Makes room for `runs` finished runs and their run states; the report lists "runs" even when
    // no run finishes.
    void reserveRuns(size_t runs);
    void addRun(float distance, int gem, int score, int extraScore, bool revived, std::string_view cause,
                double seconds = 0, int poisonHits = 0);
    size_t runCount() const { return m_runCount; }
    const Run& run(size_t index) const { return m_runs.at(index); }
    // `name` must outlive the report (a state's name is a literal).
    void addRunState(std::string_view name);
    // A tap of the built-in player (listed as "taps": the button's name and the real time).
    // The name is copied, so it may be a temporary.
    void addTap(std::string_view button, double at);
    // A window that opened (listed as "windows"); each name is kept once.
    void addWindow(std::string_view name);
    // A death of the fish (listed as "deaths"): which fish, how far, what killed it, in which
    // playable field.
    void addDeath(int fish, float distance, std::string_view cause, int field);
    // What the ghost did in a run (listed as "ghosts"): whose run, the distance of the ghost it
    // followed (none: no ghost), the frames it showed in and whether this run became the best.
    void addGhost(int fish, std::optional<float> ghostDistance, int ghostFrames, bool kept);
    // The built-in player's coin account (listed as "coins"), set in the frame that ends the session.
    void setCoins(int start, int granted, int spent, int end);

    // The whole report.
    nlohmann::json toJson() const;
    void reset();

    GameReport();

private:
    void makeRoom(size_t runs);

    nlohmann::json m_data = nlohmann::json::object();
    struct Coins {
        int start = 0;
        int granted = 0;
        int spent = 0;
        int end = 0;
    };
    std::optional<Coins> m_coins;
    std::vector<Run> m_runs; // slots made ahead; the first m_runCount are used
    size_t m_runCount = 0;
    bool m_listsRuns = false;
    std::vector<std::string_view> m_runStates;
    // Taps: their times and where their names sit in one shared text.
    struct Tap {
        double at = 0;
        uint32_t nameAt = 0;
        uint32_t nameLength = 0;
    };
    std::vector<Tap> m_taps;
    std::string m_tapNames;
    struct Death {
        int fish = 0;
        float distance = 0;
        std::string cause;
        int field = 0;
    };
    std::vector<Death> m_deaths; // slots made ahead; the first m_deathCount are used
    size_t m_deathCount = 0;
    struct Ghost {
        int fish = 0;
        std::optional<float> ghostDistance;
        int ghostFrames = 0;
        bool kept = false;
    };
    std::vector<Ghost> m_ghosts;
    // Each window name once, one after another in one text, and where each sits in it.
    std::string m_windowText;
    struct NameAt {
        uint32_t at = 0;
        uint32_t length = 0;
    };
    std::vector<NameAt> m_windowNames;
    std::vector<unsigned short> m_windowsOpened; // indices into m_windowNames
    std::string_view windowName(size_t index) const {
        return std::string_view(m_windowText).substr(m_windowNames[index].at, m_windowNames[index].length);
    }
};

} // namespace tidalo
