#include "game/ui/game_ui_loading_manager.h"

#include <memory>

#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "game/flow/game_scene_manager.h"

namespace tidalo {

namespace {

// Fades a group in real time; `done` is set when the fade completes. The tween is keyed and
// guarded by the group, a part of the screen, so it never writes after the screen is gone; a new
// fade of the group stops the one before without completing it, so a late tween never sets the
// flag of a newer step.
void fade(const engine::Ref<engine::CanvasGroup>& group, float from, float to, float time, bool& done,
          float delay = 0) {
    engine::CanvasGroup* g = group.get();
    if (!g) {
        done = true;
        return;
    }
    engine::TweenManager& tweens = engine::TweenManager::current();
    tweens.killTweensOf(g);
    done = false;
    g->setAlpha(from);
    bool* flag = &done;
    engine::Tween t = tweens.fade(g, from, to, time, [g](float a) { g->setAlpha(a); });
    t.setEase(engine::Ease::Linear).setUpdate(true);
    if (delay > 0) t.setDelay(delay);
    t.onComplete([flag] { *flag = true; });
}

// Scales the circle in real time; `done` as for fade.
void scaleCircle(engine::RectTransform* circle, engine::Vec3 from, engine::Vec3 to, engine::Ease ease,
                 bool& done) {
    if (!circle) {
        done = true;
        return;
    }
    engine::TweenManager& tweens = engine::TweenManager::current();
    tweens.killTweensOf(circle);
    done = false;
    circle->setLocalScale(from);
    bool* flag = &done;
    tweens.scale(*circle, to, 0.5f).setEase(ease).setUpdate(true).onComplete([flag] { *flag = true; });
}

} // namespace

void GameUILoadingManager::awake() {
    varnik::UILoadingManager<GameUILoadingManager>::awake();
    // The manager's own object is the canvas of its screens, over every window.
    if (!gameObject().getComponent<engine::Canvas>()) {
        // A child canvas is made only when the object has no Canvas and none was set before, so a
        // canvas already in m_canvas is kept.
        if (!m_canvas) {
            engine::GameObject& canvas = engine::GameObject::create("UILoadingCanvas", &transform(), true);
            auto& c = canvas.addComponent<engine::Canvas>();
            c.sortingOrder = 1000;
            m_canvas = &canvas;
        }
    }
}

void GameUILoadingManager::startScene(std::unique_ptr<varnik::LoadingItem> step, bool allowHide) {
    varnik::UILoadingCreateData data;
    data.allowHide = allowHide;
    // A null step is allowed and leaves the container as it was created. Otherwise ownership moves
    // into the container, and the caller's pointer is empty afterwards.
    if (step) data.container->add(std::move(step));
    if (GameUILoadingManager* loading = instance())
        loading->start<UILoadingScene>(eUILoading::Scene, std::move(data));
}

void GameLoadingItemLoadScene::run(varnik::ProgressCallback progress) {
    GameSceneManager* scenes = GameSceneManager::instance();
    if (!scenes) return;
    // The type of the data decides who reports completion: a GameLoadSceneData carries the
    // callback along, while other data, null included, falls through to the plain load below.
    if (auto data = std::dynamic_pointer_cast<GameLoadSceneData>(m_loadSceneData)) {
        // The new scene reports completion through the record when it has initialised.
        data->loadDoneCallback = std::move(progress);
        scenes->loadScene(m_sceneName, data);
        // The load has been requested and `progress` moved away, so going on would request the
        // same scene a second time.
        return;
    }
    scenes->loadScene(m_sceneName, m_loadSceneData);
    // This data has no place for a callback, so the step counts as complete as soon as loadScene
    // returns.
    if (progress) progress(1);
}

void GameLoadingItemAsyncLoadScene::run(varnik::ProgressCallback progress) {
    if (GameSceneManager* scenes = GameSceneManager::instance())
        scenes->asyncLoadScene(m_sceneName, std::move(progress), m_loadSceneData);
}

// ---------------------------------------------------------------- screens

engine::Routine UIPanelFadeLoading::coShow() {
    isShowDone = false;
    fade(m_blackPanel, 0, m_blackAlpha, 0.25f, m_stepDone[0]);
    fade(m_loadingPanel, 0, 1, 0.25f, m_stepDone[1]);
    co_await engine::waitUntil([this] { return m_stepDone[0] && m_stepDone[1]; });
    isShowDone = true;
}

engine::Routine UIPanelFadeLoading::coHide() {
    isHideDone = false;
    if (auto* g = m_blackPanel.get()) g->setAlpha(m_blackAlpha);
    if (auto* g = m_loadingPanel.get()) g->setAlpha(1);
    co_await engine::waitRealSeconds(0.05);
    fade(m_blackPanel, m_blackAlpha, 0, 0.25f, m_stepDone[0]);
    fade(m_loadingPanel, 1, 0, 0.25f, m_stepDone[1]);
    co_await engine::waitUntil([this] { return m_stepDone[0] && m_stepDone[1]; });
    isHideDone = true;
}

engine::Routine UILoadingCircleFade::coShow() {
    isShowDone = false;
    fade(m_cvCirclePanel, 0, 1, 0.25f, m_stepDone[0]);
    scaleCircle(m_rectCirclePanel.get(), {3000, 3000, 1}, engine::Vec3::one(), engine::Ease::OutQuad,
                m_stepDone[1]);
    co_await engine::waitUntil([this] { return m_stepDone[0] && m_stepDone[1]; });
    isShowDone = true;
}

engine::Routine UILoadingCircleFade::coHide() {
    isHideDone = false;
    co_await engine::waitRealSeconds(0.6);
    fade(m_cvCirclePanel, 1, 0, 0.25f, m_stepDone[0], 0.25f);
    scaleCircle(m_rectCirclePanel.get(), engine::Vec3::one(), {3000, 3000, 1}, engine::Ease::InQuad,
                m_stepDone[1]);
    co_await engine::waitUntil([this] { return m_stepDone[0] && m_stepDone[1]; });
    isHideDone = true;
}

engine::Routine UILoadingFade::coShow() {
    isShowDone = false;
    fade(m_blackPanel, 0, 1, 0.25f, m_stepDone[0]);
    co_await engine::waitUntil([this] { return m_stepDone[0]; });
    isShowDone = true;
}

engine::Routine UILoadingFade::coHide() {
    isHideDone = false;
    co_await engine::waitRealSeconds(0.1);
    fade(m_blackPanel, 1, 0, 0.25f, m_stepDone[0]);
    co_await engine::waitUntil([this] { return m_stepDone[0]; });
    isHideDone = true;
}

} // namespace tidalo
