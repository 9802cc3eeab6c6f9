/*
 * Carries a run from loading to its result by giving each state its entry and exit work. Init
 * leads to Intro and Retry to Start by themselves; the other states wait for a change made
 * elsewhere, such as from a window or a message. The cases share one RunGame, which holds the
 * figures, the fish, the map and the camera, and they reach sounds, windows and the message bus
 * through global helpers. Die and Revive do their main work one second late, in routines started
 * on that RunGame.
 */
#include "game/flow/run/run_game_state_machine.h"

#include "game/data/database/user_database_manager.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/chest/chest_controller.h"
#include "game/flow/game_report.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/run/run_game.h"
#include "game/player/player.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/window_create_data.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/ui_item_select_window.h"
#include "game/ui/windows/ui_lobby_window.h"
#include "game/ui/windows/ui_result_achieve_window.h"
#include "game/ui/windows/ui_revive_window.h"
#include "game/ui/windows/ui_run_game_window.h"
#include "game/world/day/day_controller.h"

namespace tidalo {

namespace {
// The intro and the lobby show the day at its configured starting point.
void resetDay() {
    // Without a message bus the day is left as it is.
    if (GameMsgManager* bus = GameMsgManager::instance())
        bus->addMsg(MsgSetDayEvaluate(DayController::defaultDayEvaluate()));
}
} // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// newly added state. A value outside the enum, such as 9 cast to eState, falls through to
// "Unknown".
const char* RunGameStateMachine::stateName(eState state) {
    switch (state) {
    case eState::None:
        return "None";
    case eState::Intro:
        return "Intro";
    case eState::Init:
        return "Init";
    case eState::Lobby:
        return "Lobby";
    case eState::Start:
        return "Start";
    case eState::Play:
        return "Play";
    case eState::Die:
        return "Die";
    case eState::Revive:
        return "Revive";
    case eState::Retry:
        return "Retry";
    }
    return "Unknown";
}

// Slot 0 has to hold exactly a RunGame*: a pointer stored as a base type makes any_cast throw.
// With empty args the cases are built around a null controller, which they test for before use.
void RunGameStateMachine::initialize(const varnik::Args& args) {
    varnik::StateMachine::initialize(args);
    RunGame* runGame = args.empty() ? nullptr : std::any_cast<RunGame*>(args[0]);
    // The type_identity argument exists only so that C can be deduced, which spares the awkward
    // syntax for naming a lambda's template argument. Each case is keyed by its enum value, so the
    // order of the add calls does not set the order of the states.
    auto add = [&]<class C>(eState state, std::type_identity<C>) {
        addCase(static_cast<int>(state), std::make_unique<C>(*this, runGame));
    };
    add(eState::None, std::type_identity<RunGameStateMachineNone>{});
    add(eState::Init, std::type_identity<RunGameStateMachineInit>{});
    add(eState::Intro, std::type_identity<RunGameStateMachineIntro>{});
    add(eState::Lobby, std::type_identity<RunGameStateMachineLobby>{});
    add(eState::Start, std::type_identity<RunGameStateMachineStart>{});
    add(eState::Play, std::type_identity<RunGameStateMachinePlay>{});
    add(eState::Die, std::type_identity<RunGameStateMachineDie>{});
    add(eState::Revive, std::type_identity<RunGameStateMachineRevive>{});
    add(eState::Retry, std::type_identity<RunGameStateMachineRetry>{});
}

// The name is recorded before the case begins. Init and Retry ask for the next state inside begin,
// and recording afterwards could put that next state ahead of them in the report. curType() must
// already be the entered state here.
void RunGameStateMachine::runBegin(varnik::StateMachineCase& c, const varnik::Args& args) {
    GameReport::get().addRunState(stateName(static_cast<eState>(curType())));
    varnik::StateMachine::runBegin(c, args);
}

RunGameStateMachineCase::RunGameStateMachineCase(varnik::StateMachine& machine, RunGame* runGame)
    : StateMachineCase(machine), m_runGame(runGame) {}

// Map and fish are loaded before the figures are reset. Without a player record the fish of row 0
// is requested. The change to Intro is outside the check, so it is asked for even when there is no
// controller.
void RunGameStateMachineInit::begin(const varnik::Args&) {
    if (RunGame* run = m_runGame.get()) {
        run->loadMap();
        const auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
        run->loadPlayer(players ? players->curPlayerId() : 0);
        run->resetGame();
    }
    setState(eState::Intro, {});
}

void RunGameStateMachineIntro::begin(const varnik::Args&) {
    RunGame* run = m_runGame.get();
    if (!run) return;
    run->resetMap();
    run->setCameraState(CameraController::eState::Intro);
    resetDay();
    // Showing the cut scene starts its timeline; its end signal posts the lobby.
    run->setActiveIntroCutScene(true);
}

void RunGameStateMachineIntro::end() {
    if (RunGame* run = m_runGame.get()) run->setActiveIntroCutScene(false);
}

void RunGameStateMachineLobby::begin(const varnik::Args&) {
    RunGame* run = m_runGame.get();
    if (!run) return;
    run->setCameraState(CameraController::eState::Lobby);
    // Coming from the intro, the run was cleared by Init and the cut scene opens the lobby.
    if (getOldCase() != static_cast<int>(eState::Intro)) {
        // From any other state, such as after a death, the map, fish and figures may still be
        // those of the last run, so they are reset before the lobby window opens.
        run->resetMap();
        run->resetPlayer();
        run->resetGame();
        resetDay();
        WindowHelper::openLobbyWindow<UILobbyWindow>(WindowHelper::createData<UILobbyWindowCreateData>());
    }
    GameSoundManager::playSE(eResource::SE_SeaWave, 1, 0, true, 0.35f);
    GameSoundManager::playSE(eResource::SE_Birds, 1, 0, true, 0.2f);
    if (ChestController* chests = run->chestController()) chests->checkAndShow(*run);
}

// Retry passes through here as well, so a retried run counts like a new one: a playCount of 3
// becomes 4. The three counters rise together but are separate values, so one can be set back
// without touching the others.
void RunGameStateMachineStart::begin(const varnik::Args&) {
    RunGame* run = m_runGame.get();
    if (!run) return;
    run->setPlayCount(run->playCount() + 1);
    run->setPlayCountWithChest(run->playCountWithChest() + 1);
    run->setPlayCountWithResultAds(run->playCountWithResultAds() + 1);
    run->setCameraState(CameraController::eState::Play);
    WindowHelper::openItemSelectWindow<UIItemSelectWindow>();
}

// This waits for the end of the state because the item window is opened in begin, and an item
// chosen there has to be known before useItem is called. The fish is put into Move first.
void RunGameStateMachineStart::end() {
    RunGame* run = m_runGame.get();
    if (Player* fish = run ? run->player() : nullptr) {
        fish->setState(ePlayerState::Move);
        fish->useItem(eItem::Rocket);
    }
    // Opened once; later runs find it open and their request does nothing.
    if (GameUIManager* ui = GameUIManager::instance(); ui && !ui->isOpenedByPath(eWindow::RunGameWindow))
        WindowHelper::openRunGameWindow<UIRunGameWindow>();
}

void RunGameStateMachinePlay::begin(const varnik::Args&) {
    GameSoundManager::playBgm(GameTableManager::instance().getConfigIntValue(eCommon::PlayBgmResId), 1, 0,
                              true);
    if (GameMsgManager* bus = GameMsgManager::instance()) bus->addMsg(MsgResetChestController());
}

// The sounds are stopped before the controller is checked, so they fade even without one.
void RunGameStateMachineDie::begin(const varnik::Args&) {
    GameSoundManager::stopKind(SoundType::Bgm, 1.5f);
    GameSoundManager::stopSound(eResource::SE_Ground, 0.2f);
    GameSoundManager::stopSound(eResource::SE_WaterBetween, 0.2f);
    RunGame* run = m_runGame.get();
    if (!run) return;
    run->setCameraState(CameraController::eState::Die);
    // Runs on the run controller; a state change within the second does not stop it.
    run->startRoutine(coDie());
}

// The controller is read again after the wait because it may have gone in the meantime. The
// routine also reads this case's member then, so the case has to outlive the wait.
engine::Routine RunGameStateMachineDie::coDie() {
    co_await engine::waitSeconds(1);
    RunGame* run = m_runGame.get();
    if (!run) co_return;
    // The offer itself uses up the run's single revive.
    if (run->reviveCount() <= 0) {
        // With a count of 0 the first death raises it to 1 and offers the revive; the next death
        // finds 1 and goes to the result. The count has to be back at 0 before a new run can get
        // an offer.
        run->increaseReviveCount();
        WindowHelper::openReviveWindow<UIReviveWindow>();
        co_return;
    }
    auto data = WindowHelper::createData<UIResultAchieveWindowCreateData>();
    // The windows read the run's figures only.
    data->resultData = run->getScore();
    WindowHelper::openResultAchieveWindow<UIResultAchieveWindow>(data);
}

void RunGameStateMachineRevive::begin(const varnik::Args&) {
    if (RunGame* run = m_runGame.get()) run->startRoutine(coRevive());
}

// Music, camera and fish come back together after the pause. The routine changes the fish's state,
// not the machine's.
engine::Routine RunGameStateMachineRevive::coRevive() {
    co_await engine::waitSeconds(1);
    RunGame* run = m_runGame.get();
    if (!run) co_return;
    GameSoundManager::playBgm(GameTableManager::instance().getConfigIntValue(eCommon::PlayBgmResId), 0, 0,
                              true);
    run->setCameraState(CameraController::eState::Play);
    if (Player* fish = run->player()) fish->setState(ePlayerState::Revive);
}

// Skips the Lobby state, so neither the lobby window nor the chest check appears. The camera goes
// to its lobby state only in passing, because Start switches it to Play.
void RunGameStateMachineRetry::begin(const varnik::Args&) {
    if (RunGame* run = m_runGame.get()) {
        run->setCameraState(CameraController::eState::Lobby);
        run->resetMap();
        run->resetGame();
        run->resetPlayer();
    }
    setState(eState::Start, {});
}

} // namespace tidalo
