#pragma once

#include <map>
#include <memory>

#include "core/disposable_behaviour.h"
#include "engine/handle.h"
#include "game/flow/camera/camera_controller.h"
#include "game/flow/camera/intro_cut_scene.h"
#include "game/flow/camera/path_animation.h"
#include "game/flow/run/run_game_data.h"
#include "game/flow/run/run_game_state_machine.h"

namespace tidalo {

class ChestController;
class Map;
class Player;

// The play scene's gameplay controller: owns the run machine, keeps the numbers of the current
// run and the counters that pace chests and advertisements across runs, and forwards the engine's
// step, frame and after-frame calls in a fixed order.
class RunGame : public varnik::DisposableBehaviour {
public:
    using eState = RunGameStateMachine::eState;

    struct Achieve {
        int achieveTrackId = 0;
        float achieveValue = 0;
    };
    // Records are shared between the run and the results made from it.
    using Achieves = std::map<eAchieve, std::shared_ptr<Achieve>>;

    // What the result windows are handed.
    struct Result {
        int gem = 0;
        float distance = 0;
        int score = 0;
        int extraScore = 0;
        Achieves achieves;
    };

    RunGame();
    using DisposableBehaviour::Dispose;

    void initialize();
    // Hands the camera what its states follow and puts it into its None state.
    void initializeCamera();
    void initializeAchieves();
    void initializeStateMachine();

    void setState(eState state, const varnik::Args& args = {});
    eState getCurState() const { return static_cast<eState>(m_stateMachine->curType()); }

    void addGem(int count);
    void setDistance(float dis);
    void setAchieveValue(eAchieve type, float value);
    void increaseAchieveValue(eAchieve type, float value);
    void increaseReviveCount() { ++m_reviveCount; }
    Result getResult() const;
    // The run's figures without its achievement tracks (nothing to copy, so nothing allocated).
    Result getScore() const;
    void resetGame();

    // Replaces the fish by the one of the player row `playerId` and puts it at the start point.
    void loadPlayer(int playerId);
    // Puts the fish (when there is one) back at the start point and resets it.
    void resetPlayer();
    Player* player() const;
    void setPlayer(Player* player);
    engine::Transform* playerStartPoint() const { return m_playerStartPoint.get(); }
    void setPlayerStartPoint(engine::Transform* point) { m_playerStartPoint = point; }

    const Achieves& achieves() const { return m_achieves; }
    RunGameStateMachine& stateMachine() { return *m_stateMachine; }

    // --- scene references ---
    Map* map() const;
    void setMap(Map* map);
    // Map.initialize() and Map.reset(), when there is a map.
    void loadMap();
    void resetMap();
    ChestController* chestController() const;
    void setChestController(ChestController* chests);
    CameraController* cameraController() const { return m_cameraController.get(); }
    void setCameraController(CameraController* camera) { m_cameraController = camera; }
    engine::Transform* cameraLobbyPoint() const { return m_cameraLobbyPoint.get(); }
    void setCameraLobbyPoint(engine::Transform* point) { m_cameraLobbyPoint = point; }
    engine::Transform* cameraDummy() const { return m_cameraDummy.get(); }
    void setCameraDummy(engine::Transform* dummy) { m_cameraDummy = dummy; }
    PathAnimation* startPathAnimation() const { return m_startPathAnimation.get(); }
    void setStartPathAnimation(PathAnimation* path) { m_startPathAnimation = path; }
    IntroCutScene* introCutScene() const { return m_introCutScene.get(); }
    void setIntroCutScene(IntroCutScene* intro) { m_introCutScene = intro; }
    // The camera state, when there is a camera.
    void setCameraState(CameraController::eState cameraState);
    // Shows or hides the intro cut scene object.
    void setActiveIntroCutScene(bool active);

    void fixedUpdate() override;
    void update() override;
    void lateUpdate() override;

    int prevScore() const { return m_prevScore; }
    void setPrevScore(int v) { m_prevScore = v; }
    int playCount() const { return m_playCount; }
    void setPlayCount(int v) { m_playCount = v; }
    int playCountWithChest() const { return m_playCountWithChest; }
    void setPlayCountWithChest(int v) { m_playCountWithChest = v; }
    int playCountWithResultAds() const { return m_playCountWithResultAds; }
    void setPlayCountWithResultAds(int v) { m_playCountWithResultAds = v; }
    int resultTouchCount() const { return m_resultTouchCount; }
    void setResultTouchCount(int v) { m_resultTouchCount = v; }
    int mainMenuTouchCount() const { return m_mainMenuTouchCount; }
    void setMainMenuTouchCount(int v) { m_mainMenuTouchCount = v; }
    int gem() const { return m_gem; }
    void setGem(int v) { m_gem = v; }
    float distance() const { return m_distance; }
    void setDistanceValue(float v) { m_distance = v; }
    int reviveCount() const { return m_reviveCount; }
    void setReviveCount(int v) { m_reviveCount = v; }

protected:
    void Dispose(bool disposing) override;

private:
    engine::Ref<CameraController> m_cameraController;
    engine::Ref<ChestController> m_chestController;
    engine::Ref<engine::Transform> m_playerStartPoint;
    engine::Ref<Player> m_player;
    engine::Ref<Map> m_map;
    engine::Ref<engine::Transform> m_cameraLobbyPoint;
    engine::Ref<engine::Transform> m_cameraDummy;
    engine::Ref<PathAnimation> m_startPathAnimation;
    engine::Ref<IntroCutScene> m_introCutScene;
    std::unique_ptr<RunGameStateMachine> m_stateMachine;
    Achieves m_achieves;
    int m_prevScore = 0;
    int m_playCount = 0;
    int m_playCountWithChest = 0;
    int m_playCountWithResultAds = 0;
    int m_resultTouchCount = 0;
    int m_mainMenuTouchCount = 0;
    int m_gem = 0;
    float m_distance = 0;
    int m_reviveCount = 0;
};

} // namespace tidalo
