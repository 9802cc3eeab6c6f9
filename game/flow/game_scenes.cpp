#include "game/flow/game_scenes.h"

#include "engine/engine.h"
#include "game/flow/play_state_machine.h"
#include "game/flow/scene_names.h"
#include "game/flow/settings.h"

namespace tidalo {

namespace {
GameSceneManager& sceneManager() {
    return *GameSceneManager::instance();
}
} // namespace

// ---------------------------------------------------------------- GameScene

void GameScene::initialize() {
    varnik::Scene::initialize();
    sceneManager().setCurrentScene(this);
    engine::Engine::current().time().setTimeScale(1);
    if (auto* data = dynamic_cast<GameLoadSceneData*>(sceneManager().loadData().get());
        data && data->loadDoneCallback)
        data->loadDoneCallback(1);
}

void GameScene::Dispose(bool disposing) {
    varnik::Scene::Dispose(disposing);
}

void UIGameScene::initialize() {
    varnik::UIScene::initialize();
}

// ---------------------------------------------------------------- Start

void StartScene::initialize() {
    GameScene::initialize();
    engine::Engine& engine = engine::Engine::current();
    engine.screenNeverSleeps = true;
    engine.targetFrameRate = 60;
    engine.multiTouchEnabled = false;
    GameSettings::get().app.setLanguage();
    DebugSettings::initialize();
    sceneManager().loadScene(eScene::Init, std::make_shared<GameLoadSceneData>());
}

// ---------------------------------------------------------------- Init

void InitScene::initialize() {
    GameScene::initialize();
    startRoutine(coInitialize());
}

engine::Routine InitScene::coInitialize() {
    co_await engine::nextFrame();
    initializeManagers();
    checkAndroidVersion();
}

void InitScene::initializeManagers() {}

void InitScene::checkAndroidVersion() {
    doneVersionChecked();
}

void InitScene::doneVersionChecked() {
    if (m_isVersionChecked) return;
    m_isVersionChecked = true;
    startRoutine(coWaitLoadPlayScene());
}

engine::Routine InitScene::coWaitLoadPlayScene() {
    co_await engine::nextFrame();
    loadPlayScene();
}

void InitScene::loadPlayScene() {
    auto data = std::make_shared<PlayLoadSceneData>();
    data->isFirstInstall = m_isFirstInstall;
    sceneManager().asyncLoadScene(eScene::Play, nullptr, data);
}

// ---------------------------------------------------------------- Play

void PlayScene::initialize() {
    GameScene::initialize();
    initStateMachine<PlayStateMachine>(static_cast<int>(eState::Init), varnik::Args{this});
}

void PlayScene::update() {
    varnik::Scene::update();
}

PlayScene::eState PlayScene::getCurState() const {
    return static_cast<eState>(getCurStateMachineCase());
}

void PlayScene::setState(eState state, const varnik::Args& args) {
    setStateMachineCase(static_cast<int>(state), args);
}

void PlayStateMachine::initialize(const varnik::Args& args) {
    varnik::StateMachine::initialize(args);
    PlayScene* scene = args.empty() ? nullptr : std::any_cast<PlayScene*>(args[0]);
    addCase(static_cast<int>(eState::Init), std::make_unique<PlayStateInit>(*this, scene));
    addCase(static_cast<int>(eState::EatGame), std::make_unique<PlayStateEatGame>(*this, scene));
}

void PlayStateInit::begin(const varnik::Args&) {
    setCase(PlayScene::eState::EatGame, {});
}

void PlayStateEatGame::begin(const varnik::Args&) {}

// ---------------------------------------------------------------- LoadData

void LoadDataScene::initialize() {
    GameScene::initialize();
    startRoutine(coProcess());
}

engine::Routine LoadDataScene::coProcess() {
    co_await engine::waitRealSeconds(0.5);
    auto* request = dynamic_cast<LoadDataLoadSceneData*>(sceneManager().loadData().get());
    auto next = std::make_shared<PlayLoadSceneData>();
    next->isReLoad = request && request->isReload;
    sceneManager().loadScene(eScene::Play, next);
}

// ---------------------------------------------------------------- AppTracker

void UIAppTrackerScene::initialize() {
    varnik::UIScene::initialize();
}

void UIAppTrackerScene::onOpenAppTrackingAlert() {
    if (m_continuePressed) return;
    m_continuePressed = true;
    auto* request = dynamic_cast<AppTrackerLoadSceneData*>(sceneManager().loadData().get());
    auto next = std::make_shared<PlayLoadSceneData>();
    next->isFirstInstall = request && request->isFirstInstall;
    sceneManager().asyncLoadScene(eScene::Play, nullptr, next);
}

// ---------------------------------------------------------------- helpers

void SceneHelper::loadScenePlayReload() {
    auto data = std::make_shared<LoadDataLoadSceneData>();
    data->isReload = true;
    sceneManager().loadScene(eScene::LoadData, data);
}

} // namespace tidalo
