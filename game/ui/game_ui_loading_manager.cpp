/*
 * Covers scene loads with fading screens and passes the load steps on to the scene manager.
 * startScene packs a step into the creation data of a UILoadingScene, and the step's run later
 * either passes its progress callback on or reports 1 itself. Each coShow or coHide starts its
 * tweens together, waits until their shared flags are set, then raises isShowDone or isHideDone.
 * Both are lowered at the start of their own routine, so a value left from an earlier run lasts
 * until then.
 */
#include "game/ui/game_ui_loading_manager.h"

#include <memory>

#include "core/motion/tween_helper.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "game/flow/game_scene_manager.h"

namespace tidalo {

namespace {

// Fades a group; `done` is set when the fade completes.
// Flags outlive a screen stopped half-way, so a late tween never writes into a finished routine.
using Flag = std::shared_ptr<bool>;
// Each call makes a new flag, so fades that run side by side are waited for separately.
Flag flag() {
    return std::make_shared<bool>(false);
}

void fade(const engine::Ref<engine::CanvasGroup>& group, float from, float to, float time, const Flag& done,
          float delay = 0) {
    // A missing group counts as faded at once; otherwise the routine waiting on `done` would never
    // go on.
    engine::CanvasGroup* g = group.get();
    if (!g) {
        *done = true;
        return;
    }
    varnik::TweenHelper::fadeCanvasGroup(
        *g, from, to, time, true, engine::Ease::Linear, nullptr, [done] { *done = true; }, delay);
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
    Flag a = flag(), b = flag();
    fade(m_blackPanel, 0, m_blackAlpha, 0.25f, a);
    fade(m_loadingPanel, 0, 1, 0.25f, b);
    // The lambda refers to locals of this routine, which stay alive in its frame while it is
    // suspended.
    co_await engine::waitUntil([&] { return *a && *b; });
    isShowDone = true;
}

engine::Routine UIPanelFadeLoading::coHide() {
    isHideDone = false;
    // Both groups are set to their fully shown values first, in case the show fade stopped
    // half-way. The fades below start from the same values, so nothing jumps.
    if (auto* g = m_blackPanel.get()) g->alpha = m_blackAlpha;
    if (auto* g = m_loadingPanel.get()) g->alpha = 1;
    co_await engine::waitRealSeconds(0.05);
    Flag a = flag(), b = flag();
    fade(m_blackPanel, m_blackAlpha, 0, 0.25f, a);
    fade(m_loadingPanel, 1, 0, 0.25f, b);
    co_await engine::waitUntil([&] { return *a && *b; });
    isHideDone = true;
}

engine::Routine UILoadingCircleFade::coShow() {
    isShowDone = false;
    Flag faded = flag(), scaled = flag();
    fade(m_cvCirclePanel, 0, 1, 0.25f, faded);
    if (engine::RectTransform* circle = m_rectCirclePanel.get()) {
        // The tween is given only its end value, so the large starting scale has to be set before
        // it is created.
        circle->setLocalScale({3000, 3000, 1});
        engine::TweenManager::current()
            .scale(*circle, engine::Vec3::one(), 0.5f)
            .setEase(engine::Ease::OutQuad)
            .setUpdate(true)
            .onComplete([scaled] { *scaled = true; });
    } else {
        *scaled = true;
    }
    // The scale runs for 0.5 s and the fade for 0.25 s, so the scale normally decides when the
    // screen counts as shown. Without a circle its flag is already set and only the fade is
    // awaited.
    co_await engine::waitUntil([&] { return *faded && *scaled; });
    isShowDone = true;
}

engine::Routine UILoadingCircleFade::coHide() {
    isHideDone = false;
    co_await engine::waitRealSeconds(0.6);
    Flag faded = flag(), scaled = flag();
    // The fade waits 0.25 s and then takes 0.25 s, so it ends together with the 0.5 s scale and
    // the circle is seen opening before it vanishes.
    fade(m_cvCirclePanel, 1, 0, 0.25f, faded, 0.25f);
    if (engine::RectTransform* circle = m_rectCirclePanel.get()) {
        circle->setLocalScale(engine::Vec3::one());
        engine::TweenManager::current()
            .scale(*circle, {3000, 3000, 1}, 0.5f)
            .setEase(engine::Ease::InQuad)
            .setUpdate(true)
            .onComplete([scaled] { *scaled = true; });
    } else {
        *scaled = true;
    }
    co_await engine::waitUntil([&] { return *faded && *scaled; });
    isHideDone = true;
}

engine::Routine UILoadingFade::coShow() {
    isShowDone = false;
    Flag a = flag();
    fade(m_blackPanel, 0, 1, 0.25f, a);
    co_await engine::waitUntil([&] { return *a; });
    isShowDone = true;
}

engine::Routine UILoadingFade::coHide() {
    isHideDone = false;
    co_await engine::waitRealSeconds(0.1);
    Flag a = flag();
    fade(m_blackPanel, 1, 0, 0.25f, a);
    co_await engine::waitUntil([&] { return *a; });
    isHideDone = true;
}

} // namespace tidalo
