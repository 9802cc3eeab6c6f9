/*
 * Runs the game session: it keeps gems, distance and achievement values, owns the state machine
 * and ties the fish, map, camera and chest controller together. initialize() prepares the camera
 * and achievements before the machine enters None. In each update phase the fish moves first, then
 * the state machine, then the camera, and the map follows in the late phase. Gem and distance
 * changes flow into the achievements and, as messages, to the run window. Most parts are optional
 * and are tested for null before use.
 */
#include "game/flow/run/run_game.h"

#include <vector>

#include "core/console.h"
#include "engine/physics/rigidbody.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/camera/intro_cut_scene.h"
#include "game/flow/chest/chest_controller.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/ui_msgs.h"
#include "game/player/player.h"
#include "game/world/map/map.h"
#include "game/world/resource/game_resource_manager.h"

namespace tidalo {

// The machine is made here and not in initialize(), because setState() and the update methods call
// it without a null test.
RunGame::RunGame() : m_stateMachine(std::make_unique<RunGameStateMachine>()) {}

void RunGame::initialize() {
    initializeCamera();
    initializeAchieves();
    initializeStateMachine();
}

// The camera gets its dummy, lobby point and intro camera before its state is set, so they are in
// place when the state begins. Without an intro scene the intro camera is passed as null.
void RunGame::initializeCamera() {
    CameraController* camera = m_cameraController.get();
    if (!camera) return;
    camera->setCameraDummy(m_cameraDummy.get());
    camera->setCameraLobbyPoint(m_cameraLobbyPoint.get());
    IntroCutScene* intro = m_introCutScene.get();
    camera->setIntroVcam(intro ? intro->vcam() : nullptr);
    camera->stateFunc().setCase(static_cast<int>(CameraController::eState::None), {});
}

void RunGame::setCameraState(CameraController::eState cameraState) {
    if (CameraController* camera = m_cameraController.get())
        camera->stateFunc().setCase(static_cast<int>(cameraState), {});
}

void RunGame::setActiveIntroCutScene(bool active) {
    if (IntroCutScene* intro = m_introCutScene.get()) intro->gameObject().setActive(active);
}

// Rows come from a source function in RunGameData; if none is set, the map stays empty and later
// achievement updates are ignored. Given rows 5 and 6 of the same kind, in that order, row 5 is
// kept. A repeated call likewise leaves existing entries and their values alone.
void RunGame::initializeAchieves() {
    std::vector<RunGameData::AchieveTrack> rows;
    if (auto& source = RunGameData::get().achieveTracks) source(rows);
    // The first row of each kind is the one the run measures.
    for (const auto& row : rows)
        m_achieves.try_emplace(row.achieveType, std::make_shared<Achieve>(Achieve{row.id, 0}));
}

// The machine is given this run before it enters its first state.
void RunGame::initializeStateMachine() {
    m_stateMachine->initialize(varnik::Args{this});
    m_stateMachine->setCase(static_cast<int>(eState::None), {});
}

void RunGame::setState(eState state, const varnik::Args& args) {
    m_stateMachine->setCase(static_cast<int>(state), args);
}

// The achievement is set to the new total, not raised by count: with 10 gems, addGem(5) stores 15
// in both places and sends 15 to the window.
void RunGame::addGem(int count) {
    m_gem += count;
    setAchieveValue(eAchieve::GemAchieved, static_cast<float>(m_gem));
    GameMsgManager::instance()->addMsg(MsgUISetRunGameGem(m_gem));
}

// Takes the distance covered so far, not a step. The run and the achievement keep the fraction
// while the window gets a truncated number: 123.9 is shown as 123.
void RunGame::setDistance(float dis) {
    m_distance = dis;
    setAchieveValue(eAchieve::DistanceAchieved, dis);
    GameMsgManager::instance()->addMsg(MsgUISetRunDistance(static_cast<int>(dis)));
}

// A kind with no row in the tables is skipped silently, so callers can report progress without
// knowing which achievements exist.
void RunGame::setAchieveValue(eAchieve type, float value) {
    if (auto it = m_achieves.find(type); it != m_achieves.end()) it->second->achieveValue = value;
}

void RunGame::increaseAchieveValue(eAchieve type, float value) {
    if (auto it = m_achieves.find(type); it != m_achieves.end()) it->second->achieveValue += value;
}

// Copies the map but shares the Achieve objects in it, so a result held across resetGame() sees
// its achievement values turn to 0.
RunGame::Result RunGame::getResult() const {
    Result result = getScore();
    result.achieves = m_achieves;
    return result;
}

RunGame::Result RunGame::getScore() const {
    Result result;
    result.gem = m_gem;
    result.distance = m_distance;
    result.score = m_gem + static_cast<int>(m_distance);
    if (auto& lookup = RunGameData::get().equippedAbility) {
        if (auto ability = lookup(); ability && ability->abilityType == RunGameData::kResultCoinUp)
            result.extraScore = static_cast<int>(ability->abilityValue * static_cast<float>(result.score));
    }
    return result;
}

// Clears the numbers only; the fish and the map have their own resets. Achievements are zeroed in
// place, so each keeps the row id it was created with.
void RunGame::resetGame() {
    m_gem = 0;
    m_distance = 0;
    m_reviveCount = 0;
    for (auto& [type, achieve] : m_achieves)
        achieve->achieveValue = 0;
    // The fields were cleared directly, bypassing addGem() and setDistance(), so the window has to
    // be told separately or it would go on showing the old values.
    GameMsgManager::instance()->addMsg(MsgUISetRunGameGem(m_gem));
    GameMsgManager::instance()->addMsg(MsgUISetRunDistance(0));
}

Player* RunGame::player() const {
    return m_player.get();
}

void RunGame::setPlayer(Player* player) {
    m_player = player;
}

// The old fish is disposed of before the new row is looked up. If the row is missing or the fish
// cannot be made, the run is left without a fish instead of keeping the previous one, and player()
// returns null.
void RunGame::loadPlayer(int playerId) {
    if (Player* old = m_player.get()) old->Dispose();
    m_player.reset();
    const PlayerTable* table = GameTableManager::instance().playerTable();
    const PlayerRow* row = table ? table->getRow(playerId) : nullptr;
    if (!row) {
        varnik::Console::warning("RunGame: no player row {0}", playerId);
        return;
    }
    GameResourceManager* resources = GameResourceManager::instance();
    Player* fish = resources ? resources->instantiate<Player>(row->resId(), &transform()) : nullptr;
    if (!fish) {
        varnik::Console::warning("RunGame: the fish of player row {0} could not be made", playerId);
        return;
    }
    // Stored before resetPlayer(), which works on m_player and would otherwise return at once.
    m_player = fish;
    fish->initialize(row->id());
    // The camera follows the fish's transform in a run.
    if (CameraController* camera = m_cameraController.get()) camera->setPlayer(&fish->transform());
    if (Map* map = m_map.get()) map->setPlayer(fish);
    resetPlayer();
}

// Puts the fish back at the start. Without a start point it keeps its position but still loses its
// rotation and speed. Both velocities are cleared so that motion from before the reset does not
// carry it off again, and the fish's own reset() runs last, with the new placement already made.
void RunGame::resetPlayer() {
    Player* fish = m_player.get();
    if (!fish) return;
    engine::Transform& t = fish->cachedTransform();
    if (engine::Transform* start = m_playerStartPoint.get()) t.setPosition(start->position());
    t.setRotation(engine::Quat::identity());
    if (engine::Rigidbody* rb = fish->rigidbody()) {
        rb->setVelocity({});
        rb->setAngularVelocity({});
    }
    fish->reset();
}

// The camera moves after the fish and the run have, so it never lags a frame behind them.
void RunGame::fixedUpdate() {
    if (Player* fish = m_player.get()) fish->driveFixedUpdate();
    m_stateMachine->fixedUpdate();
    if (CameraController* camera = m_cameraController.get()) camera->fixedUpdate();
}
void RunGame::update() {
    // A missing fish or camera is skipped but the state machine still runs, so its states have to
    // cope with a null player().
    if (Player* fish = m_player.get()) fish->driveUpdate();
    m_stateMachine->update();
    if (CameraController* camera = m_cameraController.get()) camera->update();
}
void RunGame::lateUpdate() {
    if (Player* fish = m_player.get()) fish->driveLateUpdate();
    m_stateMachine->lateUpdate();
    if (CameraController* camera = m_cameraController.get()) camera->lateUpdate();
    // The world streams once the fish and the camera have moved.
    if (Map* map = m_map.get()) map->driveLateUpdate();
}

ChestController* RunGame::chestController() const {
    return m_chestController.get();
}

void RunGame::setChestController(ChestController* chests) {
    m_chestController = chests;
}

Map* RunGame::map() const {
    return m_map.get();
}

// Passes on the current fish, which may be null. As loadPlayer() does the same for a map already
// set, fish and map can arrive in either order.
void RunGame::setMap(Map* map) {
    m_map = map;
    if (map) map->setPlayer(m_player.get());
}

// Setting a map does not initialise it; this is the separate step that does.
void RunGame::loadMap() {
    if (Map* map = m_map.get()) map->initialize();
}

void RunGame::resetMap() {
    if (Map* map = m_map.get()) map->reset();
}

// The fish and map are touched only when disposing is true. The base call comes last and runs in
// both cases.
void RunGame::Dispose(bool disposing) {
    if (disposing) {
        m_gem = 0;
        m_distance = 0;
        if (Player* fish = m_player.get()) fish->Dispose();
        m_player.reset();
        if (Map* map = m_map.get()) map->Dispose();
    }
    DisposableBehaviour::Dispose(disposing);
}

} // namespace tidalo
