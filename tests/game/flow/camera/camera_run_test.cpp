/*
 * Drives the booted game through run-state messages and simulated time, and checks how the camera
 * answers. Setup loads the start scene and steps frames until a run exists. The tests then post
 * states, blur and shake through the message manager and read the camera controller and its rig,
 * either at once or after stepping the driver. Lobby positions and intro times come from the play
 * camera layout, so the expectations move with it. The intro's links and the screen size are
 * shared by the whole process, so teardown replaces them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/camera.h"
#include "content/scenes.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/camera/camera.h"
#include "engine/camera/shake_extension.h"
#include "engine/resources.h"
#include "game/flow/camera/camera_controller.h"
#include "game/flow/camera/intro_cut_scene.h"
#include "game/flow/camera/intro_timeline.h"
#include "game/flow/game_scenes.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"
#include "game/world/map/map.h"
#include "game/world/map/playable_field_controller.h"

using namespace tidalo;
using eState = RunGameStateMachine::eState;
using eCam = CameraController::eState;
using Layout = content::PlayCameraLayout;

namespace {
// The whole game booted into the play scene, with the intro's outside effects recorded.
struct CameraRunTest : ::testing::Test {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    // Holds the link calls in the order they came. Tests compare the list or its length, so a
    // repeated or extra call fails them.
    std::vector<std::string> links;
    // Null until setup has reached the play scene; both pointers are looked up there and are not
    // for use after a test leaves it.
    RunGame* run = nullptr;
    CameraController* camera = nullptr;

    // A screen wide enough for the full look-ahead (a portrait screen caps it; see the controller
    // test).
    void SetUp() override {
        engine::Camera::setScreenSize(3000, 1000);
        // The links are replaced before the scene loads because the intro starts the main music on
        // entry: the call is already in the list when setup returns.
        auto& l = IntroCutScene::Links::get();
        l.restartMainBgm = [this] { links.push_back("main bgm"); };
        l.openLobbyWindow = [this](bool title) { links.push_back(title ? "lobby with title" : "lobby"); };
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        content::registerAll(engine);
        engine.loadScene(eScene::Start);
        // The run appears only after loading has reached the play scene, so frames are stepped
        // until then, up to the limit of 1200. Stopping here on failure keeps the next lines from
        // using a null run.
        ASSERT_TRUE(driver.until([] { return currentRunGame() != nullptr; }, 1200));
        run = currentRunGame();
        camera = run->cameraController();
        ASSERT_NE(camera, nullptr);
    }
    void TearDown() override {
        // The lambdas capture this fixture, so they must be gone before it is destroyed.
        IntroCutScene::Links::get() = {};
        engine::Camera::setScreenSize(1080, 1920);
    }
    // The message is handled inside the call: tests read the new state right after it, with no
    // frame in between.
    static void post(eState state) { GameMsgManager::instance()->addMsg(MsgSetRunGameState(state, {})); }
    // Whether the run's playable fields are shown (the intro hides them behind its own sea).
    bool playableMapShown() const {
        const auto& fields = run->map()->playableFieldController()->activeFields();
        return !fields.empty() && fields.front() && fields.front()->gameObject().activeSelf();
    }
    // The rig's own position, which a shake leaves alone. The displaced position that is drawn is
    // read from the rig's transform instead.
    engine::Vec2 cameraAt() const { return camera->cameraRig()->position(); }
};
} // namespace

TEST_F(CameraRunTest, TheIntroPlaysItsSignalsInOrderAndHandsOverToTheLobby) {
    ASSERT_EQ(run->getCurState(), eState::Intro);
    EXPECT_EQ(camera->getCurState(), eCam::Intro);
    ASSERT_NE(engine::Camera::main(), nullptr);
    EXPECT_EQ(engine::Camera::main()->gameObject().getComponent<CameraController>(), camera);
    IntroCutScene* intro = run->introCutScene();
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->gameObject().activeSelf()) << "the intro state shows the cut scene";
    EXPECT_TRUE(intro->objIntroMap()->activeSelf()) << "onStart shows the intro scenery";
    EXPECT_EQ(links, (std::vector<std::string>{"main bgm"}));
    EXPECT_FALSE(playableMapShown());
    EXPECT_FLOAT_EQ(intro->introBgmVolume(), 1);

    // The camera comes down with the intro's camera.
    const float startY = cameraAt().y;
    // Stops 0.3 s short of the map change, while the intro scenery is still up.
    driver.seconds(Layout::kIntroChangeMapTime - 0.3);
    EXPECT_LT(cameraAt().y, startY - 1);
    EXPECT_EQ(run->getCurState(), eState::Intro);

    // 0.3 s short plus 0.4 s puts the clock 0.1 s past the map change.
    driver.seconds(0.4); // the map changes
    EXPECT_FALSE(intro->objIntroMap()->activeSelf());
    EXPECT_EQ(links, (std::vector<std::string>{"main bgm", "lobby with title"}));
    EXPECT_TRUE(playableMapShown());
    EXPECT_NEAR(cameraAt().x, intro->vcam()->position().x, 1e-3) << "the change snaps the camera";
    EXPECT_NEAR(cameraAt().y, intro->vcam()->position().y, 1e-3);
    EXPECT_EQ(run->getCurState(), eState::Intro);

    // Starting 0.1 s past the map change, this lands 0.1 s past the intro's end.
    driver.seconds(Layout::kIntroEndTime - Layout::kIntroChangeMapTime); // the end posts the lobby
    EXPECT_EQ(run->getCurState(), eState::Lobby);
    EXPECT_EQ(camera->getCurState(), eCam::Lobby);
    EXPECT_FALSE(intro->gameObject().activeSelf()) << "leaving the intro hides it";
    EXPECT_NEAR(cameraAt().x, Layout::kLobbyPoint.x, 1e-3);
    EXPECT_NEAR(cameraAt().y, Layout::kLobbyPoint.y, 1e-3);
    // Idle time in which a signal fired again would show up as a third entry.
    driver.seconds(5);
    EXPECT_EQ(links.size(), 2u) << "the intro runs once";
}

TEST_F(CameraRunTest, RunStatesDriveTheCamera) {
    // Leaves the intro at once instead of playing it through.
    post(eState::Lobby);
    EXPECT_NEAR(camera->cameraRig()->viewSize(), Layout::kLobbyViewSize, 1e-3);
    // A bare object that never moves stands in for the player, so the point the camera has to
    // settle on is fixed.
    engine::GameObject& fish = engine::GameObject::create("Fish");
    fish.transform().setPosition({30, -3, 0});
    camera->setPlayer(&fish.transform());

    post(eState::Start);
    EXPECT_EQ(camera->getCurState(), eCam::Play) << "the run's Start puts the camera in Play";
    EXPECT_NEAR(camera->cameraRig()->viewSize(), CameraController::kPlayViewSize, 1e-3)
        << "a run shows more of the sea than the lobby";
    post(eState::Play);
    driver.seconds(2); // the run controller steps the rig after every frame
    // The follow offset is added to the fish's x, 30 + 9.5 = 39.5, while y has no offset and stays
    // at -3. Two seconds let the smoothed follow settle to within 0.01.
    EXPECT_NEAR(cameraAt().x, 30 + 9.5f, 1e-2);
    EXPECT_NEAR(cameraAt().y, -3, 1e-2);

    post(eState::Die);
    EXPECT_EQ(camera->getCurState(), eCam::Die);
    EXPECT_FLOAT_EQ(camera->cameraRig()->horizontalFollowSmoothness(), 0.35f);
    // The revive offer comes one second after the death, so 1.2 s leaves it behind before the
    // revive is posted.
    driver.seconds(1.2);
    post(eState::Revive);
    // This 0.5 s and the 0.6 s below add up to 1.1 s, which gives one reading on each side of the
    // one-second delay.
    driver.seconds(0.5);
    EXPECT_EQ(camera->getCurState(), eCam::Die) << "the revive takes the camera back after a second";
    driver.seconds(0.6);
    EXPECT_EQ(camera->getCurState(), eCam::Play);
    EXPECT_FLOAT_EQ(camera->cameraRig()->followOffset().x, 9.5f);

    post(eState::Retry); // the lobby camera, then a new run's Play
    EXPECT_EQ(camera->getCurState(), eCam::Play);
    // No frame has run since the retry, so the rig still sits where the lobby camera put it
    // although the state is already Play.
    EXPECT_NEAR(cameraAt().x, Layout::kLobbyPoint.x, 1e-3) << "retry passes through the lobby camera";
    EXPECT_NEAR(cameraAt().y, Layout::kLobbyPoint.y, 1e-3);
}

TEST_F(CameraRunTest, BlurAndShakeMessagesReachTheCameraOnlyInThePlayScene) {
    BoxBlur* blur = camera->boxBlur();
    ASSERT_NE(blur, nullptr);
    EXPECT_FALSE(blur->enabled());
    GameMsgManager::instance()->addMsg(MsgSetBlur(true));
    EXPECT_TRUE(blur->enabled());
    GameMsgManager::instance()->addMsg(MsgSetBlur(false));
    EXPECT_FALSE(blur->enabled());

    // The lobby keeps the rig at a known fixed point, so the check after the shake can tell
    // whether the rig itself moved.
    post(eState::Lobby);
    auto* shake = camera->cameraRig()->findExtension<engine::ShakeExtension>();
    ASSERT_NE(shake, nullptr);
    GameMsgManager::instance()->addMsg(MsgCameraShake(eCameraShake::SmallExplosion));
    EXPECT_TRUE(shake->isShaking());
    // The shake counts as running as soon as the message is handled, but its displacement is
    // looked for only after some frames.
    driver.frames(3);
    const engine::Vec3 drawn = camera->cameraRig()->transform().position();
    EXPECT_FALSE(drawn.x == cameraAt().x && drawn.y == cameraAt().y) << "the drawn camera is displaced";
    driver.seconds(1);
    EXPECT_FALSE(shake->isShaking());
    EXPECT_NEAR(cameraAt().x, Layout::kLobbyPoint.x, 1e-3) << "a shake never moves the rig itself";

    // The reload passes through the loading scene, which has no run. The camera, blur and shake
    // pointers are not read from here on.
    SceneHelper::loadScenePlayReload();
    ASSERT_TRUE(driver.until([this] { return engine.activeSceneName() == eScene::LoadData; }, 600));
    // The scene's controller initialises in its first frame, so the messages below meet a scene
    // that is set up.
    driver.frame();
    GameMsgManager::instance()->addMsg(MsgSetBlur(true)); // no play scene: nothing, nothing breaks
    GameMsgManager::instance()->addMsg(MsgCameraShake(eCameraShake::SmallExplosion));
    EXPECT_EQ(currentRunGame(), nullptr);
}
