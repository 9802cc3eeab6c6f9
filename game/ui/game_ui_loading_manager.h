#pragma once

#include <string>

#include "core/ui/ui_loading.h"
#include "engine/ui/canvas_group.h"
#include "game/ui/e_window.h"

namespace tidalo {

// The game's loading manager: screens come from "UI/UILoading" and go on its own canvas, above
// every window.
class GameUILoadingManager : public varnik::UILoadingManager<GameUILoadingManager> {
public:
    std::string getPath() const override { return "UI/UILoading"; }
    void awake() override;
    // Starts the scene screen with one step (a scene load); nothing when it is already up.
    static void startScene(std::unique_ptr<varnik::LoadingItem> step, bool allowHide = true);
};

// The game's scene-load steps.
class GameLoadingItemLoadScene : public varnik::LoadingItemLoadScene {
public:
    using LoadingItemLoadScene::LoadingItemLoadScene;
    void run(varnik::ProgressCallback progress) override;
};

class GameLoadingItemAsyncLoadScene : public varnik::LoadingItemLoadScene {
public:
    using LoadingItemLoadScene::LoadingItemLoadScene;
    void run(varnik::ProgressCallback progress) override;
};

// A black panel and a loading panel faded in together and out again; the black panel stops at
// `blackAlpha` (opaque for a scene switch, a veil over the game while waiting).
class UIPanelFadeLoading : public varnik::UILoading {
public:
    explicit UIPanelFadeLoading(float blackAlpha) : m_blackAlpha(blackAlpha) {}
    engine::Ref<engine::CanvasGroup> m_blackPanel, m_loadingPanel;
    bool isShowDone = false, isHideDone = false;

protected:
    engine::Routine coShow() override;
    engine::Routine coHide() override;

private:
    float m_blackAlpha;
    bool m_stepDone[2] = {true, true};
};

class UILoadingScene : public UIPanelFadeLoading {
public:
    UILoadingScene() : UIPanelFadeLoading(1) {}
};

class UILoadingWait : public UIPanelFadeLoading {
public:
    UILoadingWait() : UIPanelFadeLoading(0.7f) {}
};

// A circle that closes over the screen and opens again.
class UILoadingCircleFade : public varnik::UILoading {
public:
    engine::Ref<engine::RectTransform> m_rectCirclePanel;
    engine::Ref<engine::CanvasGroup> m_cvCirclePanel;
    bool isShowDone = false, isHideDone = false;

protected:
    engine::Routine coShow() override;
    engine::Routine coHide() override;

private:
    bool m_stepDone[2] = {true, true};
};

class UILoadingFade : public varnik::UILoading {
public:
    engine::Ref<engine::CanvasGroup> m_blackPanel;
    bool isShowDone = false, isHideDone = false;

protected:
    engine::Routine coShow() override;
    engine::Routine coHide() override;

private:
    bool m_stepDone[1] = {true};
};

} // namespace tidalo
