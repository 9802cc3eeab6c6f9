/*
 * Carries the game from launch to play, one scene controller handing over to the next. Start loads
 * Init from the analytics callback; Init waits for the tables, sets up managers and user data,
 * then goes through the version check, consent and ads before it loads Play. On the tracker route
 * AppTracker can stand between the two, and LoadData reloads or replaces the records and returns
 * to Play. What the next scene needs, such as the first-install flag, travels in the load data
 * held by the scene manager. Late callbacks hold an engine::Ref and test it before use.
 */
#include "game/flow/game_scenes.h"

#include "core/services/ads/ump.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/routine.h"
#include "engine/services/tracking_permission.h"
#include "game/ads/game_ads_manager.h"
#include "game/ads/game_analytics.h"
#include "game/data/cloud/user_database_cloud.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/localization/local_manager.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_info_db.h"
#include "game/data/social/game_social_manager.h"
#include "game/data/tables/game_table_manager.h"
#include "game/data/version/android_version_checker.h"
#include "game/data/version/application_helper.h"
#include "game/flow/chest/chest_controller.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/msg/ui_msgs.h"
#include "game/flow/play_state_machine.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"
#include "game/flow/schedule/game_scheduler_manager.h"
#include "game/flow/settings.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/text_counter.h"
#include "game/ui/ui_marker.h"
#include "game/ui/windows/leave_through_circle_fade.h"
#include "game/world/day/day_controller.h"
#include "game/world/pool/game_pool_manager.h"

namespace tidalo {

namespace {
// The manager must exist by the time this is called: the instance is dereferenced without a check.
GameSceneManager& sceneManager() {
    return *GameSceneManager::instance();
}

// Start-up step shared by Init and AppTracker: the ads manager starts with the player's no-ads
// flag and the start waits until it is set up (it bounds its own wait for the SDK).
bool startAds() {
    GameAdsManager* ads = GameAdsManager::instance();
    if (!ads) return false;
    const UserInfoDB* info = DBHelper::getDB<UserInfoDB>(eDB::Info);
    // A missing info record counts as a player without the no-ads flag.
    ads->initialize(info && info->isNoAds());
    return true;
}

bool adsReady() {
    // The manager lives for the process; a missing one counts as ready so the start goes on.
    return !GameAdsManager::isInstantiated() || GameAdsManager::instance()->initialized();
}

// Awaited by both routes into Play. Without an ads manager it ends at once, so the caller goes
// straight on to load the scene.
engine::Routine coInitializeAds() {
    if (!startAds()) co_return;
    co_await engine::waitUntil([] { return adsReady(); });
}
} // namespace

// Routine frames kept ready per size, up to this size (the game's routines are smaller).
constexpr std::size_t kRoutineBlockBytes = 1024;
constexpr int kRoutineBlocksAhead = 8;

// The windows a run can open: built with the play scene, so none is made mid-run.
constexpr const char* kPlayWindows[] = {
    eWindow::LobbyWindow,      eWindow::RunGameWindow,      eWindow::PauseWindow,
    eWindow::ReviveWindow,     eWindow::ResultWindow,       eWindow::ResultAchieveWindow,
    eWindow::ResultAdsWindow,  eWindow::PlayerSelectWindow, eWindow::AchieveWindow,
    eWindow::ItemSelectWindow, eWindow::ChestWindow,        eWindow::ShopWindow,
    eWindow::OptionWindow,     eWindow::MessageWindow,      eWindow::ImageMessageWindow,
    eWindow::ToastWindow,      eWindow::ImageToastWindow,   eWindow::AcquireToastWindow,
};

// ---------------------------------------------------------------- GameScene

void GameScene::initialize() {
    varnik::Scene::initialize();
    // Registered before the progress callback runs, so code reached from there already finds this
    // scene as the current one.
    sceneManager().setCurrentScene(this);
    // The time scale belongs to the engine, not to a scene, so a slowed or stopped clock would
    // otherwise carry over from the scene before.
    engine::Engine::current().time().setTimeScale(1);
    // The cast gives null when there is no load data or it is of another type, and then no
    // progress is reported.
    if (auto* data = dynamic_cast<GameLoadSceneData*>(sceneManager().loadData().get());
        data && data->loadDoneCallback)
        data->loadDoneCallback(1);
}

// Managers are asked for only if they already exist, so that tearing down a scene doesn't create
// one just to dispose of it. The Start scene leaves them alone.
void GameScene::Dispose(bool disposing) {
    if (disposing && !isStartScene()) {
        if (TextCounterManager::isInstantiated()) TextCounterManager::instance()->Dispose();
        if (GameUIManager::isInstantiated()) GameUIManager::instance()->Dispose();
        // Pooled objects handed out during the scene come back before the scene's own objects go.
        if (GamePoolManager::isInstantiated()) GamePoolManager::instance()->Dispose();
    }
    varnik::Scene::Dispose(disposing);
}

void UIGameScene::initialize() {
    varnik::UIScene::initialize();
    if (GameUIManager* ui = GameUIManager::instance())
        ui->initialize(eTag::RootCanvas, eTag::MessageBoxCanvas, eTag::ScreenBlock);
}

void UIPlayScene::initialize() {
    // Must come first: it gives the UI manager its canvases, and the windows are built through
    // that manager just below.
    UIGameScene::initialize();
    GameUIManager* ui = GameUIManager::instance();
    if (!ui) return;
    for (const char* path : kPlayWindows)
        ui->prebuildWindow(path);
    // The fade that leaves a run's end for the lobby or a new run.
    if (GameUILoadingManager* loading = GameUILoadingManager::instance())
        loading->prebuild<UILoadingCircleFade>(eUILoading::CircleFade);
    prepareCircleFadeLeave();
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
    // The Init scene is loaded from the callback, so Start stays current until analytics calls
    // back.
    GameAnalytics::initialize(
        [] { sceneManager().loadScene(eScene::Init, std::make_shared<GameLoadSceneData>()); });
}

// ---------------------------------------------------------------- Init

void InitScene::initialize() {
    GameScene::initialize();
    LocalManager::instance()->initialize();
    // Only starts the loading; coInitialize() polls for its end before anything else is set up.
    GameTableManager::instance().startLoading();
    startRoutine(coInitialize());
}

engine::Routine InitScene::coInitialize() {
    co_await engine::waitUntil([] { return GameTableManager::instance().isLoaded(); });
    // Said once, here: the start goes on, but no run can begin without these.
    if (const auto empty = GameTableManager::instance().emptyCoreTables(); !empty.empty()) {
        // Joins the names with commas: for tables A and B the first pass adds "A" and the second
        // ", B", giving "A, B".
        std::string names;
        for (const std::string& name : empty)
            names += (names.empty() ? "" : ", ") + name;
        varnik::Console::error("The game data is incomplete: {0} loaded no rows (is the resources folder "
                               "complete?); no run can start",
                               names);
    }
    // The managers come before the version check, whose question to the player is posted through
    // GameMsgManager. The user data comes before it too, as the first-install flag must be settled
    // when the next scene's load data is filled.
    initializeManagers();
    initializeUserData();
    checkAndroidVersion();
}

void InitScene::initializeUserData() {
    UserDatabaseManager* users = UserDatabaseManager::instance();
    // Without the database manager the first-install flag stays false and the sound manager isn't
    // initialised here.
    if (!users) return;
    users->initialize();
    if (GameSocialManager* social = GameSocialManager::instance()) social->initActivePlatforms();
    GameSoundManager::instance()->initialize();
    // A first install writes the defaults (Setting first); a later start reads what was stored.
    m_isFirstInstall = users->isDatasEmpty();
    // Kept for the rest of the start: it is asked before anything is saved, since the save below
    // would make a first install look like a later one. Both ways out of this scene copy it into
    // their load data.
    if (m_isFirstInstall) {
        users->saveAllDB();
    } else {
        users->loadAllDB();
        users->saveMissingDB();
    }
}

void InitScene::initializeManagers() {
    GamePoolManager::instance()->initialize();
    GameMsgManager::instance()->initialize(GameSettings::get().msg.oneTimeProcessCount);
    GameSchedulerManager::instance()->Initialize();
}

void InitScene::checkAndroidVersion() {
    // Uses the component already on the object, if there is one, and adds it only otherwise.
    auto* checker = gameObject().getComponent<AndroidVersionChecker>();
    if (!checker) checker = &gameObject().addComponent<AndroidVersionChecker>();
    // The answer can come after the scene has gone; the Ref then yields null and the callback does
    // nothing.
    engine::Ref<InitScene> self(this);
    checker->check(AndroidVersionChecker::configCheckCount(), 2.0f,
                   [self](bool needUpdate, const std::string& storeVersion) {
                       InitScene* scene = self.get();
                       if (!scene) return;
                       if (!needUpdate) {
                           scene->doneVersionChecked();
                           return;
                       }
                       varnik::Console::info("The store offers version {0}", storeVersion);
                       // Yes opens the store first; every way of closing the question goes on.
                       MsgUpdateMessageWindow msg(
                           StringHelper::get(eString::MsgNewVersion),
                           [] { ApplicationHelper::openMarket(engine::Platform::applicationIdentifier()); },
                           nullptr,
                           [self] {
                               if (InitScene* s = self.get()) s->doneVersionChecked();
                           });
                       // With no window up after the constructor there is no close to wait for, so
                       // the start goes on now. If the message opens its window later, that close
                       // calls doneVersionChecked() again and is ignored there. The window is
                       // asked for here because the message is moved away on the next line.
                       if (!msg.window()) scene->doneVersionChecked();
                       GameMsgManager::instance()->addMsg(std::move(msg));
                   });
}

// Can be reached more than once for one check, by the direct call and by the window's close
// callback. The flag lets only the first through, so consent is asked for and the next scene
// loaded once.
void InitScene::doneVersionChecked() {
    if (m_isVersionChecked) return;
    m_isVersionChecked = true;
    // Whatever status comes back, the start goes on.
    engine::Ref<InitScene> self(this);
    varnik::Ump::Init(
        [self](varnik::Ump::ConsentStatus) {
            InitScene* scene = self.get();
            if (!scene) return;
            if (s_appTrackerRoute)
                scene->checkAppTracking();
            else
                scene->startRoutine(scene->coWaitLoadPlayScene());
        },
        false, "");
}

// Only a status still at Required after the consent step leads to the AppTracker scene. Every
// other one goes through ads straight to Play, as on the normal route.
void InitScene::checkAppTracking() {
    const varnik::Ump::ConsentStatus status = varnik::Ump::GetConsentStatus();
    varnik::Console::info("Current consent status: {0}", varnik::toString(status));
    if (status != varnik::Ump::ConsentStatus::Required) {
        startRoutine(coWaitLoadPlayScene());
        return;
    }
    auto data = std::make_shared<AppTrackerLoadSceneData>();
    // AppTracker doesn't use the flag itself; it copies it into the load data for Play.
    data->isFirstInstall = m_isFirstInstall;
    sceneManager().asyncLoadScene(eScene::AppTracker, nullptr, data);
}

// The ads come first, so Play isn't loaded until they have been set up or found missing.
engine::Routine InitScene::coWaitLoadPlayScene() {
    co_await coInitializeAds();
    loadPlayScene();
}

void InitScene::loadPlayScene() {
    auto data = std::make_shared<PlayLoadSceneData>();
    data->isFirstInstall = m_isFirstInstall;
    GameUILoadingManager::startScene(std::make_unique<GameLoadingItemAsyncLoadScene>(eScene::Play, data));
}

// ---------------------------------------------------------------- Play

void PlayScene::initialize() {
    GameScene::initialize();
    // The sounds a run plays are read now, not at their first play.
    if (GameSoundManager* sound = GameSoundManager::instance()) sound->preloadAll();
    // The managers the windows' counters and markers join: made now, not by the first window
    // that shows one.
    TextCounterManager::instance();
    UIMarkerManager::instance();
    // Routine frames for the most a run has going at once (obstacles' watches and travels,
    // windows' and screens' fades): made now, not as the first of them start.
    engine::reserveRoutineBlocks(kRoutineBlockBytes, kRoutineBlocksAhead);
    // The run must be ready before the state machine starts, because starting it leads straight to
    // a message for the run controller. A scene with no run set skips this and still gets its
    // state machine.
    if (RunGame* run = m_runGame.get()) {
        run->initialize();
        if (ChestController* chests = run->chestController()) chests->prepare();
    }
    // The scene goes in as a PlayScene pointer, the exact type PlayStateMachine::initialize()
    // casts back to; std::any_cast throws on any other, a base class pointer included.
    initStateMachine<PlayStateMachine>(static_cast<int>(eState::Init), varnik::Args{this});
}

void PlayScene::update() {
    varnik::Scene::update();
    updateEscapeButton();
}

// Acts in the frame the key is let go. When one of the checks refuses it, that press is dropped,
// not kept until the loading or the transition is over.
void PlayScene::updateEscapeButton() {
    const engine::Input& input = engine::Engine::current().input();
    if (!input.getKeyUp(engine::Key::Escape) && !input.getKeyUp(engine::Key::Back)) return;
    if (GameUILoadingManager::isInstantiated() && GameUILoadingManager::instance()->loadingCount() > 0)
        return;
    if (!GameUIManager::isInstantiated()) return;
    UIGameWindow* top = GameUIManager::instance()->topGameWindow();
    if (!top || top->isRun() || top->lockEscapeKey()) return;
    top->back();
}

RunGame* PlayScene::runGame() const {
    return m_runGame.get();
}

void PlayScene::setRunGame(RunGame* runGame) {
    m_runGame = runGame;
}

DayController* PlayScene::dayController() const {
    return m_dayController.get();
}

void PlayScene::setDayController(DayController* dayController) {
    m_dayController = dayController;
}

// The state machine knows its cases as plain ints; this and setState() convert to and from eState,
// so the enum's numbers must match the keys given to addCase().
PlayScene::eState PlayScene::getCurState() const {
    return static_cast<eState>(getCurStateMachineCase());
}

void PlayScene::setState(eState state, const varnik::Args& args) {
    setStateMachineCase(static_cast<int>(state), args);
}

// Adds the cases under the eState numbers, 1 for Init and 2 for EatGame; None (0) has no case.
// Empty args give the states a null scene.
void PlayStateMachine::initialize(const varnik::Args& args) {
    varnik::StateMachine::initialize(args);
    PlayScene* scene = args.empty() ? nullptr : std::any_cast<PlayScene*>(args[0]);
    addCase(static_cast<int>(eState::Init), std::make_unique<PlayStateInit>(*this, scene));
    addCase(static_cast<int>(eState::EatGame), std::make_unique<PlayStateEatGame>(*this, scene));
}

// A pass-through state: it ends the loading screen's scene item, if there is a loading manager,
// and moves on to EatGame in the same call.
void PlayStateInit::begin(const varnik::Args&) {
    if (GameUILoadingManager::isInstantiated())
        GameUILoadingManager::instance()->forceDone(eUILoading::Scene, true);
    setCase(PlayScene::eState::EatGame, {});
}

// The message looks for the current play scene's run controller, so the scene has to be registered
// as current by then; GameScene::initialize() sees to that before the state machine starts.
void PlayStateEatGame::begin(const varnik::Args&) {
    GameMsgManager::instance()->addMsg(MsgSetRunGameState(RunGameStateMachine::eState::Init, {}));
}

// ---------------------------------------------------------------- LoadData

void LoadDataScene::initialize() {
    GameScene::initialize();
    // Saves first, so that a reload reads back the latest values instead of losing what changed
    // since the last save.
    if (UserDatabaseManager* users = UserDatabaseManager::instance()) users->saveAllDB();
    GameSoundManager::stopKind(SoundType::Bgm, 2);
    GameSoundManager::stopKind(SoundType::SE, 2);
    // The works of the previous play scene end here; the reloaded one creates its own.
    if (GameSchedulerManager::isInstantiated()) GameSchedulerManager::instance()->Dispose();
    startRoutine(coProcess());
}

// Lets the loading that brought this scene finish before starting the next one, then reads the
// request, changes the records and leaves for Play.
engine::Routine LoadDataScene::coProcess() {
    co_await engine::waitWhile([] {
        return GameUILoadingManager::isInstantiated() && GameUILoadingManager::instance()->loadingCount() > 0;
    });
    // Measured in real time, so the time scale has no effect on it.
    co_await engine::waitRealSeconds(0.5);
    // A plain pointer into the manager's load data, so it is read only before startScene() hands
    // over the data for the next scene.
    auto* request = dynamic_cast<LoadDataLoadSceneData*>(sceneManager().loadData().get());
    reloadUserData(request);
    auto next = std::make_shared<PlayLoadSceneData>();
    next->isReLoad = request && request->isReload;
    GameUILoadingManager::startScene(std::make_unique<GameLoadingItemLoadScene>(eScene::Play, next));
}

// The reload flag wins: with it set, the data and the restore flag aren't looked at. Without it,
// the bytes go in as a restore or as cloud data. With no request or empty data the records stay as
// they are and Play is loaded all the same.
void LoadDataScene::reloadUserData(const LoadDataLoadSceneData* request) {
    UserDatabaseManager* users = UserDatabaseManager::instance();
    if (!users || !request) return;
    if (request->isReload) {
        users->loadAllDB();
        users->saveAllDB();
        return;
    }
    // Empty data is skipped; a blob that doesn't read leaves the records as they were.
    if (request->data.empty()) return;
    if (request->isRestore)
        UserDatabaseCloud::setRestoreData(*users, request->data);
    else
        UserDatabaseCloud::setCloudData(*users, request->data);
}

// ---------------------------------------------------------------- AppTracker

void UIAppTrackerScene::initialize() {
    varnik::UIScene::initialize();
}

// The flag is set before the request goes out and is never cleared here, so a second tap neither
// asks again nor starts a second route to Play. The status is only logged: each answer leads on.
void UIAppTrackerScene::onOpenAppTrackingAlert() {
    if (m_continuePressed) return;
    m_continuePressed = true;
    engine::Ref<UIAppTrackerScene> self(this);
    engine::TrackingPermission::request([self](engine::TrackingStatus status) {
        varnik::Console::info("Tracking permission: {0}", engine::toString(status));
        if (UIAppTrackerScene* ui = self.get()) ui->startRoutine(ui->coContinue());
    });
}

engine::Routine UIAppTrackerScene::coContinue() {
    co_await coInitializeAds();
    loadPlayScene();
}

void UIAppTrackerScene::loadPlayScene() {
    auto* request = dynamic_cast<AppTrackerLoadSceneData*>(sceneManager().loadData().get());
    auto next = std::make_shared<PlayLoadSceneData>();
    // Hands on the flag that InitScene put in the load data; without a request of that type it
    // counts as a later start.
    next->isFirstInstall = request && request->isFirstInstall;
    sceneManager().asyncLoadScene(eScene::Play, nullptr, next);
}

// ---------------------------------------------------------------- helpers

void SceneHelper::loadScenePlayReload() {
    // Leaves the data bytes empty, since LoadDataScene reads the stored records when the reload
    // flag is set. The same flag goes on to Play as isReLoad.
    auto data = std::make_shared<LoadDataLoadSceneData>();
    data->isReload = true;
    GameUILoadingManager::startScene(std::make_unique<GameLoadingItemLoadScene>(eScene::LoadData, data));
}

} // namespace tidalo
