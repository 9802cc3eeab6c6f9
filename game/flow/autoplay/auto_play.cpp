#include "game/flow/autoplay/auto_play.h"

#include <string_view>

#include "core/console.h"
#include "core/text_format.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "game/flow/autoplay/auto_tour.h"
#include "game/flow/game_report.h"
#include "game/flow/game_scene_manager.h"
#include "game/flow/game_scenes.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/run/run_game.h"
#include "game/player/player.h"
#include "game/world/objects/obstacle_object.h"

namespace tidalo {

namespace {
// Seconds the bot lingers in the lobby and in item selection, as a person would.
constexpr double kLobbyPause = 0.5;
constexpr double kItemSelectPause = 0.25;
// The death routine makes its revive offer after one second.
constexpr double kDeathPause = 1.25;
constexpr float kLookAhead = 7;
constexpr int kLookEveryFrames = 3;
constexpr float kLookRadius = 0.9f;
constexpr float kSeaFloorMargin = -9.5f;
// Less forward way than this in one check means something solid is in the way.
constexpr double kBlockCheckSeconds = 0.5;
constexpr float kBlockedAdvance = 1.0f;
constexpr double kClimbSeconds = 1.0;

double gameTime() {
    return engine::Engine::current().time().time();
}

void post(RunGameStateMachine::eState state) {
    if (GameMsgManager* bus = GameMsgManager::instance()) bus->addMsg(MsgSetRunGameState(state, {}));
}
} // namespace

AutoPlay::AutoPlay(Settings settings) : m_settings(settings), m_random(settings.seed) {
    // A look ahead meets a handful of colliders; room for far more, so steering never allocates.
    m_hits.reserve(64);
}

void AutoPlay::update() {
    if (m_failed) return;
    GameSceneManager* scenes = GameSceneManager::instance();
    PlayScene* scene = scenes ? scenes->getCurrentScene<PlayScene>() : nullptr;
    RunGame* run = scene ? scene->runGame() : nullptr;
    if (checkProgress(run) || !run) return;

    const eState state = run->getCurState();
    if (static_cast<int>(state) != m_lastState) {
        const int previous = m_lastState;
        m_lastState = static_cast<int>(state);
        m_stateEnteredAt = gameTime();
        if (state == eState::Play && previous == static_cast<int>(eState::Start)) {
            m_runStartedAt = gameTime();
            m_revived = false;
            m_judgedHazard.reset();
            m_hazardSeen = false;
            m_poisonHits = 0;
            m_wasPoisoned = false;
            m_blockCheckAt = gameTime() + kBlockCheckSeconds;
            m_blockCheckX = run->player() ? run->player()->transform().position().x : 0;
            m_climbUntil = 0;
        }
    }
    if (const Player* fish = run->player()) {
        const bool poisoned = fish->containStatusEffect(eStatusEffect::Poison);
        if (poisoned && !m_wasPoisoned) ++m_poisonHits;
        m_wasPoisoned = poisoned;
    }
    const double inState = gameTime() - m_stateEnteredAt;

    switch (state) {
    case eState::Lobby:
        setHeld(false);
        if (m_finishedRuns >= m_settings.runs) {
            if (!m_quitRequested) engine::Engine::current().requestQuit();
            m_quitRequested = true;
        } else if (inState >= kLobbyPause && !AutoTour::visit(m_finishedRuns)) {
            post(eState::Start);
        }
        break;
    case eState::Start:
        if (inState >= kItemSelectPause) post(eState::Play);
        break;
    case eState::Play:
    case eState::Revive:
        if (Player* fish = run->player()) steer(*fish);
        break;
    case eState::Die:
        setHeld(false);
        if (inState < kDeathPause) break;
        // The first death of a run comes with an offer; taking it uses the run's one revive.
        if (m_settings.takeRevive && !m_revived && run->reviveCount() > 0) {
            m_revived = true;
            post(eState::Revive);
        } else {
            finishRun(*run);
        }
        break;
    default:
        break;
    }
}

bool AutoPlay::checkProgress(const RunGame* run) {
    const double now = engine::Engine::current().time().unscaledTime();
    const int state = run ? static_cast<int>(run->getCurState()) : -1;
    const Player* fish = run ? run->player() : nullptr;
    const bool inRun = state == static_cast<int>(eState::Play) || state == static_cast<int>(eState::Revive);
    const float distance = fish && inRun ? fish->runDistance() : 0;
    if (state != m_lastState || distance > m_progressDistance + 0.5f || distance < m_progressDistance) {
        m_progressAt = now;
        m_progressDistance = distance;
        return false;
    }
    // Scene loads and the lobby's pauses take seconds; a run moves on every frame.
    const double limit = inRun ? m_settings.stallSeconds : 4.0 * m_settings.stallSeconds;
    if (now - m_progressAt <= limit) return false;
    std::string reason;
    if (!run)
        reason = "the play scene never started";
    else if (inRun && !fish)
        reason = "the run has no fish to steer";
    else if (inRun)
        reason = varnik::format("run {0} made no progress for {1} s (distance {2}; fish at {3}, {4}, "
                                "nose {5}°, input {6})",
                                m_finishedRuns + 1, static_cast<int>(limit), distance,
                                fish->transform().position().x, fish->transform().position().y,
                                Player::convertAngle(fish->transform().eulerAngles().z),
                                m_held ? "held" : "released");
    else
        reason = varnik::format("the run stayed in state {0} for {1} s", state, static_cast<int>(limit));
    giveUp(reason);
    return true;
}

void AutoPlay::giveUp(const std::string& reason) {
    m_failed = true;
    setHeld(false);
    varnik::Console::error("AutoPlay: gave up after {0} of {1} runs: {2}", m_finishedRuns, m_settings.runs,
                           reason);
    GameReport::get().data()["autoplayFailure"] = reason;
    if (!m_quitRequested) engine::Engine::current().requestQuit();
    m_quitRequested = true;
}

void AutoPlay::steer(Player& fish) {
    const double now = gameTime();
    const engine::Vec3 pos = fish.transform().position();
    if (now >= m_retargetAt) {
        // Mostly cruise at some depth; now and then head for the surface to leap.
        m_targetDepth = uniform(0, 1) < 0.2f ? 2.0f : uniform(-10, -1.5f);
        m_retargetAt = now + uniform(1.5f, 4);
    }
    bool held = m_held;
    if (pos.y > m_targetDepth + 0.5f) held = true;
    if (pos.y < m_targetDepth - 0.5f) held = false;

    // Like a person, it looks ahead a few times a second, not every frame, and never quite as far
    // twice; a hazard it has just noticed is acted on only after its reaction delay.
    const bool tired = now - m_runStartedAt > m_settings.maxRunSeconds;
    if (engine::Engine::current().time().frameCount() % kLookEveryFrames == 0) {
        const float jitter = m_settings.lookAheadJitter;
        const float lookAhead = kLookAhead * uniform(1 - jitter, 1 + jitter);
        const engine::RaycastHit* hit = tired ? nullptr : hazardAhead(fish, lookAhead);
        m_hazardSeen = hit != nullptr;
        if (hit) {
            if (m_judgedHazard.get() != hit->collider) {
                m_judgedHazard = hit->collider;
                m_dodging = uniform(0, 1) < m_settings.reaction;
                m_reactAt = now + uniform(m_settings.reactionDelayMin, m_settings.reactionDelayMax);
            }
            m_hazardY = hit->point.y;
        }
    }
    // Under a hazard at or above the nose, over one below it; never into the floor.
    if (m_hazardSeen && m_dodging && now >= m_reactAt) held = m_hazardY >= pos.y && pos.y > kSeaFloorMargin;
    // Held up against a wall, a person stops fiddling and lets go to climb over it.
    if (now >= m_blockCheckAt) {
        if (pos.x - m_blockCheckX < kBlockedAdvance) m_climbUntil = now + kClimbSeconds;
        m_blockCheckX = pos.x;
        m_blockCheckAt = now + kBlockCheckSeconds;
    }
    if (now < m_climbUntil) held = false;
    setHeld(held);
}

const engine::RaycastHit* AutoPlay::hazardAhead(const Player& fish, float distance) {
    engine::Vec3 dir{1, 0, 0};
    if (const engine::Rigidbody* rb = fish.rigidbody()) {
        const engine::Vec3 v = rb->velocity();
        if (v.length() > 0.1f) dir = v.normalized();
    }
    m_hits.clear();
    engine::PhysicsWorld::current().circleCastAll(fish.transform().position(), kLookRadius, dir, distance,
                                                  m_hits);
    const engine::RaycastHit* nearest = nullptr;
    for (const engine::RaycastHit& h : m_hits) {
        if (!h.collider || h.distance <= 0) continue;
        if (!h.collider->gameObject().getComponentInParent<ObstacleObject>()) continue;
        if (!nearest || h.distance < nearest->distance) nearest = &h;
    }
    return nearest;
}

void AutoPlay::finishRun(RunGame& run) {
    const RunGame::Result result = run.getScore();
    const Player* fish = run.player();
    GameReport::get().addRun(result.distance, result.gem, result.score, result.extraScore, m_revived,
                             fish ? std::string_view(fish->deathCause()) : std::string_view(),
                             gameTime() - m_runStartedAt, m_poisonHits);
    ++m_finishedRuns;
    post(eState::Lobby);
}

void AutoPlay::setHeld(bool held) {
    if (held == m_held) return;
    m_held = held;
    engine::Engine::current().input().injectPointer(held);
}

} // namespace tidalo
