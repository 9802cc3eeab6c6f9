#include "game/flow/game_report.h"

#include <algorithm>

namespace tidalo {

namespace {
// Room made when the report is first used: far more than a session plays between two saves of
// the report, so whole benchmark sessions never reach it.
constexpr size_t kDefaultRuns = 256;
// A run passes through four or five states; a few more come before the first.
constexpr size_t kStatesPerRun = 6;
constexpr size_t kStatesAhead = 16;
// Death causes are a pool's name, with a prefix at most: this holds them without reallocating.
constexpr size_t kCauseRoom = 48;
// The built-in player taps a handful of buttons per run (lobby, item select, revive, result, an
// advertisement's close, spending); names are a button's, a few dozen letters at most.
constexpr size_t kTapsPerRun = 16;
constexpr size_t kTapNameRoom = 20;
// A run and the lobby between two runs open about a dozen windows, toasts included.
constexpr size_t kWindowsPerRun = 24;
// A run ends in a death, and each revive adds one before it.
constexpr size_t kDeathsPerRun = 3;
// The windows and numbered copies a session opens, by name; a name is a few dozen letters.
constexpr size_t kWindowNamesAhead = 128;
constexpr size_t kWindowNameRoom = 32;
// Room made ahead is capped; past it the lists grow as they fill.
constexpr size_t kMaxRunsAhead = 4096;
} // namespace

GameReport& GameReport::get() {
    static GameReport report;
    return report;
}

GameReport::GameReport() {
    makeRoom(kDefaultRuns);
}

void GameReport::appendTo(const std::string& key, nlohmann::json value) {
    auto& list = m_data[key];
    if (!list.is_array()) list = nlohmann::json::array();
    list.push_back(std::move(value));
}

void GameReport::makeRoom(size_t runs) {
    runs = std::min(runs, kMaxRunsAhead);
    if (m_runs.size() < runs) {
        m_runs.resize(runs);
        for (Run& slot : m_runs)
            slot.cause.reserve(kCauseRoom);
    }
    m_runStates.reserve(runs * kStatesPerRun + kStatesAhead);
    m_taps.reserve(runs * kTapsPerRun);
    m_tapNames.reserve(runs * kTapsPerRun * kTapNameRoom);
    m_windowsOpened.reserve(runs * kWindowsPerRun + kStatesAhead);
    m_windowNames.reserve(kWindowNamesAhead);
    m_windowText.reserve(kWindowNamesAhead * kWindowNameRoom);
    // A run ends in one death, or a few when revived.
    if (m_deaths.size() < runs * kDeathsPerRun) {
        m_deaths.resize(runs * kDeathsPerRun);
        for (Death& slot : m_deaths)
            slot.cause.reserve(kCauseRoom);
    }
    m_ghosts.reserve(runs);
}

void GameReport::reserveRuns(size_t runs) {
    m_listsRuns = true;
    makeRoom(runs);
}

void GameReport::addRun(float distance, int gem, int score, int extraScore, bool revived,
                        std::string_view cause, double seconds, int poisonHits) {
    if (m_runCount == m_runs.size()) {
        m_runs.emplace_back();
        m_runs.back().cause.reserve(kCauseRoom);
    }
    Run& slot = m_runs[m_runCount++];
    slot.distance = distance;
    slot.gem = gem;
    slot.score = score;
    slot.extraScore = extraScore;
    slot.revived = revived;
    slot.cause.assign(cause); // within the room made ahead: no allocation
    slot.seconds = seconds;
    slot.poisonHits = poisonHits;
}

void GameReport::addRunState(std::string_view name) {
    m_runStates.push_back(name);
}

void GameReport::addTap(std::string_view button, double at) {
    m_taps.push_back({at, static_cast<uint32_t>(m_tapNames.size()), static_cast<uint32_t>(button.size())});
    m_tapNames.append(button);
}

void GameReport::addWindow(std::string_view name) {
    size_t index = 0;
    while (index < m_windowNames.size() && windowName(index) != name)
        ++index;
    if (index == m_windowNames.size()) {
        m_windowNames.push_back(
            {static_cast<uint32_t>(m_windowText.size()), static_cast<uint32_t>(name.size())});
        m_windowText.append(name);
    }
    m_windowsOpened.push_back(static_cast<unsigned short>(index));
}

void GameReport::addDeath(int fish, float distance, std::string_view cause, int field) {
    if (m_deathCount == m_deaths.size()) {
        m_deaths.emplace_back();
        m_deaths.back().cause.reserve(kCauseRoom);
    }
    Death& slot = m_deaths[m_deathCount++];
    slot.fish = fish;
    slot.distance = distance;
    slot.cause.assign(cause); // within the room made ahead: no allocation
    slot.field = field;
}

void GameReport::addGhost(int fish, std::optional<float> ghostDistance, int ghostFrames, bool kept) {
    m_ghosts.push_back({fish, ghostDistance, ghostFrames, kept});
}

void GameReport::setCoins(int start, int granted, int spent, int end) {
    m_coins = Coins{start, granted, spent, end};
}

nlohmann::json GameReport::toJson() const {
    nlohmann::json out = m_data;
    if (m_coins)
        out["coins"] = {{"start", m_coins->start},
                        {"granted", m_coins->granted},
                        {"spent", m_coins->spent},
                        {"end", m_coins->end}};
    if (m_deathCount > 0) {
        nlohmann::json& deaths = out["deaths"];
        if (!deaths.is_array()) deaths = nlohmann::json::array();
        for (size_t i = 0; i < m_deathCount; ++i) {
            const Death& d = m_deaths[i];
            deaths.push_back(
                {{"fish", d.fish}, {"distance", d.distance}, {"cause", d.cause}, {"field", d.field}});
        }
    }
    if (!m_ghosts.empty()) {
        nlohmann::json& ghosts = out["ghosts"];
        if (!ghosts.is_array()) ghosts = nlohmann::json::array();
        for (const Ghost& g : m_ghosts)
            ghosts.push_back({{"fish", g.fish},
                              {"ghostDistance",
                               g.ghostDistance ? nlohmann::json(*g.ghostDistance) : nlohmann::json(nullptr)},
                              {"ghostFrames", g.ghostFrames},
                              {"kept", g.kept}});
    }
    if (m_listsRuns || m_runCount > 0) {
        nlohmann::json& runs = out["runs"];
        if (!runs.is_array()) runs = nlohmann::json::array();
        int poisonHits = 0;
        for (size_t i = 0; i < m_runCount; ++i) {
            const Run& r = m_runs[i];
            poisonHits += r.poisonHits;
            runs.push_back({{"distance", r.distance},
                            {"gem", r.gem},
                            {"score", r.score},
                            {"extraScore", r.extraScore},
                            {"revived", r.revived},
                            {"cause", r.cause},
                            {"seconds", r.seconds},
                            {"poisonHits", r.poisonHits}});
        }
        out["poisonHits"] = poisonHits;
    }
    if (!m_runStates.empty()) {
        nlohmann::json& states = out["runState"];
        if (!states.is_array()) states = nlohmann::json::array();
        for (std::string_view name : m_runStates)
            states.push_back(std::string(name));
    }
    if (!m_taps.empty()) {
        nlohmann::json& taps = out["taps"];
        if (!taps.is_array()) taps = nlohmann::json::array();
        const std::string_view names = m_tapNames;
        for (const Tap& tap : m_taps)
            taps.push_back({{"button", names.substr(tap.nameAt, tap.nameLength)}, {"at", tap.at}});
    }
    if (!m_windowsOpened.empty()) {
        nlohmann::json& windows = out["windows"];
        if (!windows.is_array()) windows = nlohmann::json::array();
        for (unsigned short index : m_windowsOpened)
            windows.push_back(windowName(index));
    }
    return out;
}

void GameReport::reset() {
    m_data = nlohmann::json::object();
    m_coins.reset();
    m_runCount = 0;
    m_deathCount = 0;
    m_ghosts.clear();
    m_listsRuns = false;
    m_runStates.clear();
    m_taps.clear();
    m_tapNames.clear();
    m_windowsOpened.clear();
}

} // namespace tidalo
