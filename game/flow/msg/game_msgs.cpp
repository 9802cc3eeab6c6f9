/*
 * Carries out game messages in their constructors, so the effect happens when the message object
 * is built and not when the bus handles it. Each constructor walks from the scene manager to the
 * current play scene and on to the run controller or one of its parts. A null link in that chain
 * drops the message; the item, gem and achievement messages also log a warning when no run is
 * current.
 */
#include "game/flow/msg/game_msgs.h"

#include "core/console.h"
#include "game/flow/chest/chest_controller.h"
#include "game/flow/game_scene_manager.h"
#include "game/flow/game_scenes.h"
#include "game/player/player.h"
#include "game/world/day/day_controller.h"
#include "game/world/map/map.h"
#include "game/world/map/playable_field_controller.h"

namespace tidalo {

namespace {
// For the messages whose target must exist: a missing one is logged, not dereferenced.
RunGame* expectedRunGame(const char* msg) {
    RunGame* run = currentRunGame();
    if (!run) varnik::Console::warning(std::string(msg) + ": no run is current");
    return run;
}
} // namespace

// The manager is asked for only after isInstantiated() says it exists. The result is null without
// a manager, a play scene or a run set on that scene, so callers have to test it.
RunGame* currentRunGame() {
    if (!GameSceneManager::isInstantiated()) return nullptr;
    GameSceneManager* manager = GameSceneManager::instance();
    PlayScene* play = manager ? manager->getCurrentScene<PlayScene>() : nullptr;
    return play ? play->runGame() : nullptr;
}

// The state change has already been made when the constructor returns; posting the message
// afterwards does not delay it.
MsgSetRunGameState::MsgSetRunGameState(RunGameStateMachine::eState state, const varnik::Args& args) {
    if (RunGame* run = currentRunGame()) run->setState(state, args);
}

MsgSetRunGameDistance::MsgSetRunGameDistance(float distance) {
    if (RunGame* run = currentRunGame()) run->setDistance(distance);
}

// The warning covers a missing run only. A run that has no fish loaded drops the item silently.
MsgAddPlayerItem::MsgAddPlayerItem(int itemId) {
    RunGame* run = expectedRunGame("MsgAddPlayerItem");
    if (Player* fish = run ? run->player() : nullptr) fish->addItem(itemId);
}

MsgRefreshStartFieldId::MsgRefreshStartFieldId() {
    RunGame* run = currentRunGame();
    Map* map = run ? run->map() : nullptr;
    if (PlayableFieldController* fields = map ? map->playableFieldController() : nullptr)
        fields->refreshStartFieldId();
}

// The amount is added to the run's total, and addGem() posts the window update itself, so the
// sender need not send a second message for the display.
MsgAddRunGameGem::MsgAddRunGameGem(int gem) {
    if (RunGame* run = expectedRunGame("MsgAddRunGameGem")) run->addGem(gem);
}

// The run takes achievement values as float, so whole numbers above 16,777,216 may be rounded.
MsgSetGameAchieveValue::MsgSetGameAchieveValue(eAchieve type, int value) {
    if (RunGame* run = expectedRunGame("MsgSetGameAchieveValue"))
        run->setAchieveValue(type, static_cast<float>(value));
}

MsgIncreaseGameAchieveValue::MsgIncreaseGameAchieveValue(eAchieve type, int value) {
    if (RunGame* run = expectedRunGame("MsgIncreaseGameAchieveValue"))
        run->increaseAchieveValue(type, static_cast<float>(value));
}

namespace {
CameraController* currentCameraController() {
    RunGame* run = currentRunGame();
    return run ? run->cameraController() : nullptr;
}
} // namespace

MsgSetBlur::MsgSetBlur(bool active) {
    if (CameraController* camera = currentCameraController()) camera->setBlur(active);
}

MsgCameraShake::MsgCameraShake(std::string_view presetName) {
    if (CameraController* camera = currentCameraController()) camera->shake(presetName);
}

// The day controller hangs on the play scene and not on the run, so this walks the scene manager
// itself and also works while no run is set.
MsgSetDayEvaluate::MsgSetDayEvaluate(float evaluate) {
    if (!GameSceneManager::isInstantiated()) return;
    GameSceneManager* manager = GameSceneManager::instance();
    PlayScene* play = manager ? manager->getCurrentScene<PlayScene>() : nullptr;
    if (DayController* day = play ? play->dayController() : nullptr) day->setDayEvaluate(evaluate);
}

namespace {
ChestController* currentChestController() {
    RunGame* run = currentRunGame();
    return run ? run->chestController() : nullptr;
}
} // namespace

MsgResetChestController::MsgResetChestController() {
    if (ChestController* chests = currentChestController()) chests->reset();
}
MsgPauseChestController::MsgPauseChestController() {
    if (ChestController* chests = currentChestController()) chests->pause();
}
MsgResumeChestController::MsgResumeChestController() {
    if (ChestController* chests = currentChestController()) chests->resume();
}

} // namespace tidalo
