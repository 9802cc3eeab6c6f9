#include "game/autoplay/auto_play.h"

#include <string_view>

#include "core/console.h"
#include "core/text_format.h"
#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/services/mobile_ads.h"
#include "engine/ui/widgets.h"
#include "game/autoplay/auto_tour.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/game_report.h"
#include "game/flow/game_scene_manager.h"
#include "game/flow/game_scenes.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/run/run_game.h"
#include "game/player/player.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/window_ready.h"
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

// Seconds between two taps, and the most fish-window rounds in one lobby visit.
constexpr double kTapGap = 0.3;
constexpr double kWindowLinger = 0.6;
constexpr int kMaxSpendRounds = 4;
constexpr int kCoin = 1;

int coins() {
    const UserItemDB* db = DBHelper::getDB<UserItemDB>(eDB::Item);
    return db ? db->getCount(kCoin) : 0;
}

// The next fish of the table the player does not own and can pay for, or 0.
int affordableFish() {
    const UserPlayerDB* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    const PlayerTable* table = GameTableManager::instance().playerTable();
    if (!players || !table) return 0;
    for (const PlayerRow& row : table->rows())
        if (!players->isAcquired(row.id()) && row.purchasePrice() <= coins()) return row.id();
    return 0;
}

// Whether the equipped fish's next ability level is affordable.
bool affordableUpgrade() {
    const UserPlayerDB* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    const PlayerAbilityTable* table = GameTableManager::instance().playerAbilityTable();
    if (!players || !table) return false;
    const int fish = players->curPlayerId();
    if (!players->isAcquired(fish) || players->isMaxAbility(fish)) return false;
    const PlayerAbilityRow* cur = table->getRow(players->getAbilityId(fish));
    const PlayerAbilityRow* next = cur ? table->getRow(cur->nextId()) : nullptr;
    return next && next->upgradeCost() <= coins();
}
} // namespace

AutoPlay::Settings AutoPlay::Settings::withSkill(Skill skill) const {
    Settings s = *this;
    if (skill == Skill::Casual) {
        s.reactionDelayMin = 0.2f;
        s.reactionDelayMax = 0.5f;
        s.lookAheadJitter = 0.5f;
    }
    return s;
}

std::optional<AutoPlay::Skill> AutoPlay::parseSkill(std::string_view name) {
    if (name == "careful") return Skill::Careful;
    if (name == "casual") return Skill::Casual;
    return std::nullopt;
}

const char* AutoPlay::skillName(Skill skill) {
    return skill == Skill::Casual ? "casual" : "careful";
}

AutoPlay::AutoPlay(Settings settings) : m_settings(settings), m_random(settings.seed) {
    // A look ahead meets a handful of colliders; room for far more, so steering never allocates.
    m_hits.reserve(64);
}

void AutoPlay::awake() {
    // The lobby tour buys the way this player does.
    AutoTour::setSpend(m_settings.spend);
}

void AutoPlay::update() {
    if (m_failed) return;
    GameSceneManager* scenes = GameSceneManager::instance();
    PlayScene* scene = scenes ? scenes->getCurrentScene<PlayScene>() : nullptr;
    RunGame* run = scene ? scene->runGame() : nullptr;
    if (checkProgress(run)) return;
    if (!run) {
        // A first start in real time asks for ads consent before the play scene loads: agree, as a
        // player who wants to get to the sea would.
        if (!tapping()) tapButton(eWindow::ConsentWindow, "ButtonAgree");
        return;
    }

    const eState state = run->getCurState();
    if (static_cast<int>(state) != m_lastState) {
        const int previous = m_lastState;
        m_lastState = static_cast<int>(state);
        m_stateEnteredAt = gameTime();
        if (state == eState::Revive && previous == static_cast<int>(eState::Die)) m_revived = true;
        if (state == eState::Lobby) {
            m_spentThisLobby = false;
            m_spendPhase = 0;
            m_spendRounds = 0;
        }
        if (state == eState::Start) m_itemsTaken = m_rocketTaken = false;
        if (state == eState::Play && previous == static_cast<int>(eState::Start)) {
            m_runStartedAt = gameTime();
            m_revived = false;
            m_resultCounted = false;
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

    countCoins();
    if (tapping()) return;
    // An advertisement over the game: watch it to its reward (or its countdown), then close it.
    if (engine::MobileAds& ads = engine::MobileAds::current(); ads.isShowing()) {
        setHeld(false);
        const auto shown = ads.presentation();
        if (shown &&
            (shown->rewardEarned || (shown->format != engine::AdFormat::Rewarded && shown->closable))) {
            const engine::Rect r = ads.layout().closeButton;
            tapAt({r.x + r.width * 0.5f, r.y + r.height * 0.5f}, "AdClose");
        }
        return;
    }

    switch (state) {
    case eState::Lobby:
        setHeld(false);
        if (m_finishedRuns >= m_settings.runs) {
            if (!m_quitRequested) {
                writeCoins();
                engine::Engine::current().requestQuit();
            }
            m_quitRequested = true;
        } else if (inState >= kLobbyPause) {
            if (m_settings.spend && !m_spentThisLobby && spendStep(*run)) break;
            // Between runs, in rotation, the lobby's other windows get a visit first.
            if (AutoTour::visit(m_finishedRuns)) break;
            tapButton(eWindow::LobbyWindow, "ButtonStart");
        }
        break;
    case eState::Start:
        if (inState < kItemSelectPause) break;
        // A thrifty player takes a shield along when it has one to spare.
        if (m_settings.spend && !m_itemsTaken) {
            const UserItemDB* db = DBHelper::getDB<UserItemDB>(eDB::Item);
            if (!db || db->getCount(static_cast<int32_t>(eItem::Shield)) < 1 ||
                tapButton(eWindow::ItemSelectWindow, "ButtonItemShield"))
                m_itemsTaken = true;
            break;
        }
        if (m_settings.carryRocket && !m_rocketTaken) {
            const UserItemDB* db = DBHelper::getDB<UserItemDB>(eDB::Item);
            if (!db || db->getCount(static_cast<int32_t>(eItem::Rocket)) < 1 ||
                tapButton(eWindow::ItemSelectWindow, "ButtonItemRocket"))
                m_rocketTaken = true;
            break;
        }
        tapButton(eWindow::ItemSelectWindow, "ButtonConfirm");
        break;
    case eState::Play:
    case eState::Revive:
        if (Player* fish = run->player()) steer(*fish);
        break;
    case eState::Die:
        setHeld(false);
        if (inState < kDeathPause) break;
        if (readyGameWindow(eWindow::ReviveWindow)) {
            // The first death of a run comes with an offer; taking it uses the run's one revive.
            const int cost = GameTableManager::instance().getConfigIntValue(eCommon::ReviveCost);
            // Offline (headless runs never reach the ad network) only the coin revive can work, so
            // without the coins the bot gives up.
            tapButton(eWindow::ReviveWindow,
                      m_settings.takeRevive && coins() >= cost ? "ButtonReviveCoin" : "ButtonGiveUp");
        } else if (readyGameWindow(eWindow::ResultWindow)) {
            if (!m_resultCounted) finishRun(*run);
            m_resultCounted = true;
            tapButton(eWindow::ResultWindow, "ButtonLobby");
        } else if (readyGameWindow(eWindow::ResultAdsWindow)) {
            tapButton(eWindow::ResultAdsWindow, "ButtonClose");
        }
        break;
    default:
        break;
    }
}

bool AutoPlay::tapping() {
    if (!m_releaseDue) return false;
    m_releaseDue = false;
    engine::Engine::current().input().injectPointer(false, m_tapAt);
    return true;
}

bool AutoPlay::tapButton(const char* path, const char* name) {
    UIGameWindow* window = readyGameWindow(path);
    // Like a person, it looks at a window for a moment before pressing anything on it.
    const double now = engine::Engine::current().time().unscaledTime();
    if (window != m_readyWindow.get()) {
        m_readyWindow = window;
        m_readySince = now;
        return false;
    }
    if (!window || now - m_readySince < kWindowLinger) return false;
    engine::Button* button = window ? findShownButton(window->transform(), name) : nullptr;
    engine::Graphic* graphic = button ? button->targetGraphic.get() : nullptr;
    if (!graphic || !button->isInteractable()) return false;
    const engine::Rect r = graphic->screenRect();
    if (r.width <= 0 || r.height <= 0) return false;
    return tapAt({r.x + r.width * 0.5f, r.y + r.height * 0.5f}, name);
}

bool AutoPlay::tapAt(engine::Vec2 position, const char* name) {
    const double now = engine::Engine::current().time().unscaledTime();
    if (now < m_nextTapAt) return false;
    m_tapAt = position;
    m_held = false;
    engine::Engine::current().input().injectPointer(true, m_tapAt);
    m_releaseDue = true;
    m_nextTapAt = now + kTapGap;
    GameReport::get().addTap(name, now);
    return true;
}

bool AutoPlay::spendStep(RunGame&) {
    switch (m_spendPhase) {
    case 0: {
        if (m_spendRounds >= kMaxSpendRounds) break;
        m_spendFish = affordableFish();
        const UserPlayerDB* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
        if (!m_spendFish && affordableUpgrade() && players) m_spendFish = players->curPlayerId();
        if (!m_spendFish) break;
        ++m_spendRounds;
        m_spendPhase = 1;
        return true;
    }
    case 1:
        if (tapButton(eWindow::LobbyWindow, "ButtonPlayerSelect")) m_spendPhase = 2;
        return true;
    case 2: {
        const std::string tile = "ButtonFish" + std::to_string(m_spendFish);
        if (tapButton(eWindow::PlayerSelectWindow, tile.c_str())) m_spendPhase = 3;
        return true;
    }
    case 3: {
        const UserPlayerDB* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
        const bool owned = players && players->isAcquired(m_spendFish);
        if (tapButton(eWindow::PlayerSelectWindow, owned ? "ButtonUpgrade" : "ButtonBuy")) m_spendPhase = 4;
        return true;
    }
    case 4: {
        // A fish just bought is the one to swim with.
        const UserPlayerDB* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
        if (!players || players->curPlayerId() == m_spendFish || !players->isAcquired(m_spendFish) ||
            tapButton(eWindow::PlayerSelectWindow, "ButtonEquip"))
            m_spendPhase = 5;
        return true;
    }
    case 5:
        if (tapButton(eWindow::PlayerSelectWindow, "ButtonClose")) m_spendPhase = 6;
        return true;
    case 6:
        if (readyGameWindow(eWindow::LobbyWindow)) m_spendPhase = 0;
        return true;
    default:
        break;
    }
    m_spentThisLobby = true;
    m_spendPhase = 0;
    return false;
}

void AutoPlay::countCoins() {
    // One look-up of the item records a frame (the coins are read from the same one).
    const UserItemDB* db = DBHelper::getDB<UserItemDB>(eDB::Item);
    if (!db) return;
    const int now = db->getCount(kCoin);
    if (m_coinsStart < 0) {
        m_coinsStart = m_coinsLast = now;
        return;
    }
    if (now > m_coinsLast) m_coinsGranted += now - m_coinsLast;
    if (now < m_coinsLast) m_coinsSpent += m_coinsLast - now;
    m_coinsLast = now;
}

void AutoPlay::writeCoins() {
    countCoins();
    GameReport::get().setCoins(std::max(0, m_coinsStart), m_coinsGranted, m_coinsSpent, m_coinsLast);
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
    writeCoins();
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
}

void AutoPlay::setHeld(bool held) {
    if (held == m_held) return;
    m_held = held;
    // Steering touches land in the middle of the lower screen, clear of the HUD's buttons.
    const engine::Vec2 lane{static_cast<float>(engine::Camera::screenWidth()) * 0.5f,
                            static_cast<float>(engine::Camera::screenHeight()) * 0.35f};
    engine::Engine::current().input().injectPointer(held, lane);
}

} // namespace tidalo
