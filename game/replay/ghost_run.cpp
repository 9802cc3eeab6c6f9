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

GhostRun::Kept::Kept(int32_t id) : playerId(id), look(lookOf(id)), file(GhostTrack::fileOf(id)) {
    best.playerId = id;
    if (std::optional<GhostTrack> stored = GhostTrack::load(id)) {
        best = std::move(*stored);
        hasBest = true;
    }
    // A new best is copied in: room for the longest makes that copy allocate nothing.
    best.samples.reserve(GhostTrack::kMaxSamples);
}

GhostRun::GhostRun(LookFactory looks) : m_looks(std::move(looks)) {
    m_track.samples.reserve(GhostTrack::kMaxSamples);
    m_bytes.reserve(GhostTrack::maxBytes());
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

// Every fish of the player table gets its place once the tables are in (the Init scene).
void GhostRun::prepare() {
    const GameTableManager& tables = GameTableManager::instance();
    const PlayerTable* players = tables.isLoaded() ? tables.playerTable() : nullptr;
    if (!players || !GameResourceManager::instance()) return;
    m_prepared = true;
    m_kept.reserve(players->rows().size());
    players->forEach([this](int32_t id, const PlayerRow&) { keptOf(id); });
}

// A fish the table did not list when the places were made gets one when it first plays.
GhostRun::Kept& GhostRun::keptOf(int32_t playerId) {
    for (Kept& kept : m_kept)
        if (kept.playerId == playerId) return kept;
    return m_kept.emplace_back(playerId);
}

void GhostRun::update() {
    if (!m_prepared) prepare();
    RunGame* run = currentRun();
    const int state = run ? static_cast<int>(run->getCurState()) : -1;
    Player* fish = run ? run->player() : nullptr;
    // The looks of the fish in play are made, hidden, as soon as the play scene has it: its
    // ghost may swim from the next run on, and no run then builds them.
    if (!m_looksMade && fish && m_looks) {
        m_looksMade = true;
        if (const std::string& look = keptOf(fish->playerId()).look; !look.empty()) {
            makeLooks(look);
            hideAll();
        }
    }
    const double now = engine::Engine::current().time().time();
    if (state != m_lastState) {
        const int previous = m_lastState;
        m_lastState = state;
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
    Kept& kept = keptOf(playerId);
    m_ghost = kept.hasBest ? &kept.best : nullptr;
    if (!m_ghost || m_ghost->samples.size() < 2 || !m_looks) return;
    const std::string& look = kept.look;
    if (look.empty()) {
        m_ghost = nullptr;
        return;
    }
    makeLooks(look);
    const GhostTrack::Sample& death = m_ghost->samples[m_ghost->deathSample];
    m_marker->transform().setPosition({death.x, death.y, 0});
    m_marker->setActive(true);
}

// The fish's look is made once per template (another fish's replaces it), the marker once.
void GhostRun::makeLooks(const std::string& look) {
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
}

void GhostRun::endRun(float distance) {
    m_inRun = false;
    hideAll();
    // What the ghost did in this run, for the report: whose it was and how long it showed.
    const std::optional<float> ghostDistance =
        m_ghost ? std::optional<float>(m_ghost->distance) : std::nullopt;
    bool kept = false;
    const int shownFrames = m_shownFrames;
    m_shownFrames = 0;
    if (distance >= 0 && m_track.samples.size() >= 2 && (!m_ghost || m_ghost->distance < distance)) {
        m_track.distance = distance;
        Kept& place = keptOf(m_track.playerId);
        if (m_track.saveTo(place.file, m_bytes)) {
            kept = true;
            // The new best is the ghost of the next run, as its file now says.
            place.best.playerId = m_track.playerId;
            place.best.distance = m_track.distance;
            place.best.interval = m_track.interval;
            place.best.deathSample = m_track.deathSample;
            place.best.samples.assign(
                m_track.samples.begin(),
                m_track.samples.begin() +
                    static_cast<std::ptrdiff_t>(std::min(m_track.samples.size(), GhostTrack::kMaxSamples)));
            place.hasBest = true;
            varnik::Console::info("Ghost: the run of {0} m is fish {1}'s best; its ghost swims next time",
                                  static_cast<int>(distance), m_track.playerId);
        }
    }
    m_ghost = nullptr;
    GameReport::get().addGhost(m_track.playerId, ghostDistance, shownFrames, kept);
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
