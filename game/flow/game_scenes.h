#pragma once

#include "core/scene.h"
#include "game/flow/game_scene_manager.h"

namespace tidalo {

// Base of the game's scene controllers: registers itself as current and reports to the loading
// screen that the scene has initialised.
class GameScene : public varnik::Scene {
public:
    void initialize() override;

protected:
    void Dispose(bool disposing) override;
    virtual bool isStartScene() const { return false; }
};

class UIGameScene : public varnik::UIScene {
public:
    void initialize() override;
};

class UIStartScene : public UIGameScene {};
class UIInitScene : public UIGameScene {};
class UIPlayScene : public UIGameScene {
public:
    // Also builds every window ahead, asleep, so a run opens none from scratch.
    void initialize() override;
    engine::GameObject* objMainTitle() const { return m_objMainTitle.get(); }
    void setMainTitle(engine::GameObject* title) { m_objMainTitle = title; }

private:
    engine::Ref<engine::GameObject> m_objMainTitle;
};

// First scene: device and log set-up, then the Init scene.
class StartScene : public GameScene {
public:
    void initialize() override;

protected:
    bool isStartScene() const override { return true; }
};

// Loads tables, managers and user data, then the Play scene.
class InitScene : public GameScene {
public:
    void initialize() override;
    bool isVersionChecked() const { return m_isVersionChecked; }
    bool isFirstInstall() const { return m_isFirstInstall; }
    // The route through the tracking-permission scene after consent (off on this platform).
    static void setAppTrackerRoute(bool enabled) { s_appTrackerRoute = enabled; }
    static bool appTrackerRoute() { return s_appTrackerRoute; }

private:
    engine::Routine coInitialize();
    void initializeManagers();
    void initializeUserData();
    void checkAndroidVersion();
    void doneVersionChecked();
    void checkAppTracking();
    engine::Routine coWaitLoadPlayScene();
    void loadPlayScene();

    bool m_isFirstInstall = false;
    bool m_isVersionChecked = false;
    static inline bool s_appTrackerRoute = false;
};

class PlayStateMachine;
class RunGame;
class DayController;

// The game itself: lobby and runs.
class PlayScene : public GameScene {
public:
    enum class eState : int { None = 0, Init = 1, EatGame = 2 };

    void initialize() override;
    void update() override;
    // The back key closes the top window (unless a loading screen is up, the window is still in
    // a transition or it locks the key).
    void updateEscapeButton();
    eState getCurState() const;
    void setState(eState state, const varnik::Args& args = {});

    RunGame* runGame() const;
    void setRunGame(RunGame* runGame);
    DayController* dayController() const;
    void setDayController(DayController* dayController);

private:
    engine::Ref<RunGame> m_runGame;
    engine::Ref<DayController> m_dayController;
};

// Transit scene that reloads or replaces user data, then loads Play again.
class LoadDataScene : public GameScene {
public:
    void initialize() override;

private:
    engine::Routine coProcess();
    void reloadUserData(const LoadDataLoadSceneData* request);
};

class UIAppTrackerScene : public varnik::UIScene {
public:
    void initialize() override;
    void onOpenAppTrackingAlert();
    bool continuePressed() const { return m_continuePressed; }

private:
    engine::Routine coContinue();
    void loadPlayScene();
    bool m_continuePressed = false;
};

// Tracking-permission scene between Init and Play on the alternative route.
class AppTrackerScene : public GameScene {};

struct SceneHelper {
    // Reloads the game after a language change: LoadData with the reload flag, then Play.
    static void loadScenePlayReload();
};

} // namespace tidalo
