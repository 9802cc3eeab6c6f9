/*
 * Records the current run as evenly spaced samples and plays the best earlier one beside it.
 * update watches the run's state: Start to Play begins a run and loads the saved track, later
 * frames add samples and move the ghost, and leaving Die for anything but a revive ends it. endRun
 * then saves the new track if it went farther. Recording and playback share one clock, counted
 * from the run's start.
 */
#include "game/replay/ghost_run.h"

#include "core/console.h"
#include "engine/engine.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/game_report.h"
#include "game/flow/game_scene_manager.h"
#include "game/flow/game_scenes.h"
#include "game/flow/run/run_game.h"
#include "game/player/player.h"
#include "game/world/resource/game_resource_manager.h"

namespace tidalo {

namespace {
using eState = RunGame::eState;

// Null outside the play scene, which update turns into state -1.
RunGame* currentRun() {
    GameSceneManager* scenes = GameSceneManager::instance();
    PlayScene* scene = scenes ? scenes->getCurrentScene<PlayScene>() : nullptr;
    return scene ? scene->runGame() : nullptr;
}

// The states a run can be in without being over; a change to any other one ends it.
bool inRunState(int state) {
    return state == static_cast<int>(eState::Play) || state == static_cast<int>(eState::Revive) ||
           state == static_cast<int>(eState::Die);
}

// The fish's template name ("Fish_01") from its player row.
std::string lookOf(int32_t playerId) {
    const PlayerTable* table = GameTableManager::instance().playerTable();
    const PlayerRow* row = table ? table->getRow(playerId) : nullptr;
    GameResourceManager* resources = GameResourceManager::instance();
    if (!row || !resources) return {};
    // The name is what follows the last slash: "a/b/Fish_01" gives "Fish_01", and a path without a
    // slash is used whole. An empty result means no ghost can be made.
    const std::string path = resources->pathOf(row->resId());
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

GhostRun::GhostRun(LookFactory looks) : m_looks(std::move(looks)) {
    // Recording stops at kMaxSamples and clear() keeps the capacity, so adding a sample never
    // reallocates during a run.
    m_track.samples.reserve(GhostTrack::kMaxSamples);
}

// Both objects are marked to survive scene loads, so they have to be destroyed here.
GhostRun::~GhostRun() {
    if (engine::GameObject* o = m_fish.get()) engine::GameObject::destroy(o);
    if (engine::GameObject* o = m_marker.get()) engine::GameObject::destroy(o);
}

bool GhostRun::ghostVisible() const {
    const engine::GameObject* fish = m_fish.get();
    return fish && fish->activeSelf();
}

void GhostRun::update() {
    RunGame* run = currentRun();
    const int state = run ? static_cast<int>(run->getCurState()) : -1;
    Player* fish = run ? run->player() : nullptr;
    const double now = engine::Engine::current().time().time();
    if (state != m_lastState) {
        const int previous = m_lastState;
        m_lastState = state;
        // Only the step from Start counts. A return to Play after a revive carries on with the
        // same recording.
        if (state == static_cast<int>(eState::Play) && previous == static_cast<int>(eState::Start) && fish)
            beginRun(fish->playerId());
        // The run ends when its death leads anywhere but a revive.
        if (m_inRun && previous == static_cast<int>(eState::Die) && state != static_cast<int>(eState::Revive))
            endRun(m_deathDistance);
        else if (m_inRun && !inRunState(state))
            endRun(-1); // left without a death (the scene went): nothing to keep
        if (m_inRun && state == static_cast<int>(eState::Die) && !m_track.samples.empty())
            m_track.deathSample = static_cast<uint32_t>(m_track.samples.size() - 1);
    }
    if (!m_inRun || !fish) return;
    // The figures of the death on screen are final by the time it is left; by then the run may
    // have been cleared.
    if (state == static_cast<int>(eState::Die)) m_deathDistance = run->getScore().distance;
    const double seconds = now - m_runStart;
    // Catches up after a slow frame so that sample k always stands for k intervals. With an
    // interval of 0.1 and the last sample at 0.1, a frame at 0.35 adds two samples, for 0.2 and
    // 0.3, both at the present position. The tiny slack absorbs rounding from the repeated
    // addition.
    while (seconds + 1e-9 >= m_nextSampleAt - m_runStart &&
           m_track.samples.size() < GhostTrack::kMaxSamples) {
        const engine::Vec3 p = fish->transform().position();
        m_track.samples.push_back({p.x, p.y, fish->transform().eulerAngles().z});
        m_nextSampleAt += m_track.interval;
    }
    showGhost(seconds);
}

void GhostRun::beginRun(int32_t playerId) {
    m_inRun = true;
    m_runStart = engine::Engine::current().time().time();
    m_nextSampleAt = m_runStart;
    m_track.samples.clear();
    m_track.playerId = playerId;
    m_track.deathSample = 0;
    m_track.interval = GhostTrack::kInterval;
    // Replaced before any early return, so a ghost from the previous run cannot carry over.
    m_ghost = GhostTrack::load(playerId);
    // Playback needs two samples to move between. m_ghost stays set here, so endRun still compares
    // distances with it.
    if (!m_ghost || m_ghost->samples.size() < 2 || !m_looks) return;
    const std::string look = lookOf(playerId);
    if (look.empty()) {
        m_ghost.reset();
        return;
    }
    // The fish is built again only if it is gone or the look has changed; otherwise the hidden one
    // from an earlier run is reused.
    if (!m_fish.get() || m_fishLook != look) {
        if (engine::GameObject* old = m_fish.get()) engine::GameObject::destroy(old);
        engine::GameObject& made = m_looks(look);
        engine::GameObject::dontDestroyOnLoad(made);
        m_fish = &made;
        m_fishLook = look;
    }
    if (!m_marker.get()) {
        engine::GameObject& made = m_looks({});
        engine::GameObject::dontDestroyOnLoad(made);
        m_marker = &made;
    }
    // The index is in range because GhostTrack::parse refuses a death sample beyond the last one.
    const GhostTrack::Sample& death = m_ghost->samples[m_ghost->deathSample];
    m_marker->transform().setPosition({death.x, death.y, 0});
    m_marker->setActive(true);
}

// A negative distance means the run is not to be kept; the report entry is written all the same.
void GhostRun::endRun(float distance) {
    m_inRun = false;
    hideAll();
    // What the ghost did in this run, for the report: whose it was and how long it showed.
    nlohmann::json entry;
    entry["fish"] = m_track.playerId;
    entry["ghostDistance"] = m_ghost ? nlohmann::json(m_ghost->distance) : nlohmann::json(nullptr);
    entry["ghostFrames"] = m_shownFrames;
    entry["kept"] = false;
    // Cleared only after the entry has taken the count, ready for the next run.
    m_shownFrames = 0;
    // The comparison is strict: after a best of 120, another 120 leaves the old track in place and
    // 121 replaces it.
    if (distance >= 0 && m_track.samples.size() >= 2 && (!m_ghost || m_ghost->distance < distance)) {
        m_track.distance = distance;
        // The report says kept only once the file has really been written.
        if (m_track.save()) {
            entry["kept"] = true;
            varnik::Console::info("Ghost: the run of {0} m is fish {1}'s best; its ghost swims next time",
                                  static_cast<int>(distance), m_track.playerId);
        }
    }
    GameReport::get().appendTo("ghosts", std::move(entry));
}

void GhostRun::showGhost(double runSeconds) {
    engine::GameObject* fish = m_fish.get();
    if (!fish || !m_ghost) return;
    const auto sample = m_ghost->at(runSeconds);
    // Past the end of its track the ghost disappears, while the marker stays until the run ends.
    if (!sample) {
        if (fish->activeSelf()) fish->setActive(false);
        return;
    }
    if (!fish->activeSelf()) fish->setActive(true);
    // Counts only frames with a position to show, which is what the report gives as ghostFrames.
    ++m_shownFrames;
    fish->transform().setPosition({sample->x, sample->y, 0});
    fish->transform().setEulerAngles({0, 0, sample->angle});
}

// Hides without destroying, so beginRun can use both objects again.
void GhostRun::hideAll() {
    if (engine::GameObject* o = m_fish.get()) o->setActive(false);
    if (engine::GameObject* o = m_marker.get()) o->setActive(false);
}

} // namespace tidalo
