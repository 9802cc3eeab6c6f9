#include "game/replay/run_log.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "game/flow/game_report.h"
#include "game/flow/game_scene_manager.h"
#include "game/flow/game_scenes.h"
#include "game/flow/run/run_game.h"
#include "game/player/player.h"
#include "game/world/map/map.h"
#include "game/world/map/playable_field_controller.h"

namespace tidalo {

namespace {
// The playable field the fish is in: the live field that begins last before it.
int fieldAt(RunGame& run, float x) {
    // With fields starting at 0, 100 and 200, an x of 150 gives the field at 100. The result is 0
    // when there is no map, no controller or no field starting at or before x.
    Map* map = run.map();
    PlayableFieldController* fields = map ? map->playableFieldController() : nullptr;
    if (!fields) return 0;
    int id = 0;
    float best = -1e30f;
    for (const auto& ref : fields->activeFields()) {
        const auto* field = dynamic_cast<const PlayableField*>(ref.get());
        if (!field) continue;
        const float start = field->transform().position().x;
        if (start <= x && start > best) {
            best = start;
            id = field->fieldId();
        }
    }
    return id;
}

// Null outside the play scene, which update() treats as not being in a death, so leaving the scene
// also writes an open one.
RunGame* currentRun() {
    GameSceneManager* scenes = GameSceneManager::instance();
    PlayScene* scene = scenes ? scenes->getCurrentScene<PlayScene>() : nullptr;
    return scene ? scene->runGame() : nullptr;
}
} // namespace

namespace {
// Room for the deaths of a long session; a longer one grows it.
constexpr size_t kLinesAhead = 256;
constexpr size_t kLineRoom = 96;
// A death cause is a pool's name with a prefix at most.
constexpr size_t kCauseRoom = 48;
} // namespace

RunLog::RunLog() {
    m_cause.reserve(kCauseRoom);
    m_text.reserve(kLinesAhead * kLineRoom);
    m_lineEnds.reserve(kLinesAhead);
}

std::vector<std::string> RunLog::lines() const {
    std::vector<std::string> out;
    out.reserve(m_lineEnds.size());
    size_t start = 0;
    for (size_t end : m_lineEnds) {
        out.emplace_back(m_text, start, end - start);
        start = end;
    }
    return out;
}

namespace {
// One death's line, written into `buf`; its length.
size_t writeLine(char (&buf)[256], float distance, int gem, int score, int extraScore,
                 std::string_view cause) {
    const std::string_view shown = cause.empty() ? std::string_view("-") : cause;
    const int n = std::snprintf(buf, sizeof buf, "distance %.9g gems %d score %d extra %d cause %.*s",
                                static_cast<double>(distance), gem, score, extraScore,
                                static_cast<int>(shown.size()), shown.data());
    return n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof buf - 1);
}
} // namespace

std::string RunLog::line(float distance, int gem, int score, int extraScore, const std::string& cause) {
    char buf[256];
    return std::string(buf, writeLine(buf, distance, gem, score, extraScore, cause));
}

void RunLog::update() {
    RunGame* run = currentRun();
    const bool inDeath = run && run->getCurState() == RunGame::eState::Die;
    // A death is written when the fish leaves it (revived, or back to the lobby), with the figures
    // of its last frame: by then they are final.
    if (m_inDeath && !inDeath) logDeath();
    // Field and fish are taken once, on the first frame of the death; the figures below follow it
    // to its last frame.
    if (inDeath && !m_inDeath) {
        const Player* fish = run->player();
        m_field = fish ? fieldAt(*run, fish->transform().position().x) : 0;
        m_fish = fish ? fish->playerId() : 0;
    }
    m_inDeath = inDeath;
    if (inDeath) {
        const RunGame::Result r = run->getScore();
        m_distance = r.distance;
        m_gem = r.gem;
        m_score = r.score;
        m_extraScore = r.extraScore;
        const Player* fish = run->player();
        m_cause.assign(fish ? fish->deathCause() : std::string_view());
    }
}

void RunLog::finish() {
    if (m_inDeath) logDeath();
    // Cleared so that a second finish() does not write the same death again.
    m_inDeath = false;
}

void RunLog::logDeath() {
    char buf[256];
    m_text.append(buf, writeLine(buf, m_distance, m_gem, m_score, m_extraScore, m_cause));
    m_lineEnds.push_back(m_text.size());
    GameReport::get().addDeath(m_fish, m_distance, m_cause, m_field);
}

} // namespace tidalo
