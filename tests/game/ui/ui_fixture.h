/*
 * Gives the UI tests a running engine whose scene canvases and window manager are ready, with one
 * plain window template registered under three paths. SetUp registers the templates, builds the
 * canvases and then points the manager at them by tag, so a test can open windows at once.
 * TearDown clears the templates again, since they are registered globally and not with the engine
 * member.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "content/ui/ui_templates.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/ui/image.h"
#include "game/flow/game_report.h"
#include "game/flow/scene_names.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/window_helper.h"

namespace tidalo::test {

// An engine with the scene canvases, the window templates and two plain test windows.
struct UITest : ::testing::Test {
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    static constexpr const char* kA = "UI/Window/Test/UITestWindowA";
    static constexpr const char* kB = "UI/Window/Test/UITestWindowB";
    static constexpr const char* kC = "UI/Window/Test/UITestWindowC";

    void SetUp() override {
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        GameReport::get().reset();
        content::registerUITemplates();
        for (const char* path : {kA, kB, kC})
            engine::Resources::registerTemplate(path, [](engine::Transform* parent) -> engine::GameObject& {
                // A plain game window: background catcher, a frame in the middle, transition blocker.
                engine::GameObject& root = engine::GameObject::create("Window", parent, true);
                // Block, Frame and ScreenBlock are created in stacking order: a touch on the frame
                // does not reach the background, and the transition blocker lies over both.
                engine::GameObject& block = engine::GameObject::create("Block", &root.transform(), true);
                block.rectTransform()->setAnchorMin({0, 0});
                block.rectTransform()->setAnchorMax({1, 1});
                block.rectTransform()->setSizeDelta({0, 0});
                block.addComponent<engine::Image>();
                auto& windowBlock = block.addComponent<UIWindowBlock>();
                engine::GameObject& frame = engine::GameObject::create("Frame", &root.transform(), true);
                frame.rectTransform()->setSizeDelta({400, 400});
                frame.addComponent<engine::Image>();
                engine::GameObject& screen =
                    engine::GameObject::create("ScreenBlock", &root.transform(), true);
                screen.addComponent<engine::RaycastArea>();
                auto& window = root.addComponent<UIGameWindow>();
                window.setParts(&windowBlock, frame.rectTransform(), &screen);
                return root;
            });
        engine::GameObject& sceneRoot = engine::GameObject::create("Scene");
        content::buildSceneCanvases(sceneRoot.transform());
        // The canvases must exist by now, because the manager is given tags rather than objects.
        ui().initialize(eTag::RootCanvas, eTag::MessageBoxCanvas, eTag::ScreenBlock);
        driver.frame();
    }
    void TearDown() override { engine::Resources::clearTemplates(); }

    GameUIManager& ui() { return *GameUIManager::instance(); }
    // Without data a fresh default one is passed, never null: opening with null create data
    // deactivates the window below instead of fading it out.
    UIGameWindow* open(const char* path, std::shared_ptr<UIGameWindowCreateData> data = {}) {
        return ui().tryOpenWindow<UIGameWindow>(path,
                                                data ? data : std::make_shared<UIGameWindowCreateData>());
    }
    static float alpha(UIGameWindow* w) { return w->canvasGroup()->alpha; }
    // Press and release take a frame each; injected within one frame, the press could be
    // overwritten before any widget saw it.
    void tap(engine::Vec2 p) {
        engine.input().injectPointer(true, p);
        driver.frame();
        engine.input().injectPointer(false, p);
        driver.frame();
    }
};

} // namespace tidalo::test
