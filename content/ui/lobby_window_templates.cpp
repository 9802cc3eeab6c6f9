#include <string>

#include "content/ui/ui_templates.h"
#include "core/console.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/services/consent_service.h"
#include "engine/services/mobile_ads.h"
#include "engine/ui/image.h"
#include "game/ads/game_ads_manager.h"
#include "game/data/localization/font_manager.h"
#include "game/data/localization/string_helper.h"
#include "game/flow/game_scenes.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/scene_names.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_strings.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/ui_achieve_window.h"
#include "game/ui/windows/ui_acquire_toast_window.h"
#include "game/ui/windows/ui_app_tracker_panel.h"
#include "game/ui/windows/ui_chest_window.h"
#include "game/ui/windows/ui_consent_window.h"
#include "game/ui/windows/ui_option_window.h"
#include "game/ui/windows/ui_pause_window.h"
#include "game/ui/windows/ui_shop_window.h"

namespace tidalo::content {

namespace {

using engine::GameObject;
using engine::Vec2;

// A full-screen window: the shade that catches background touches, the rimmed frame in the
// middle and the transition blocker; the window lays out its own content in the frame.
template <class W> GameObject& frameWindow(engine::Transform* parent, const char* name, Vec2 frameSize) {
    const uib::WindowShell shell = uib::windowShell(parent, name, &uib::kShade);
    GameObject& frame = uib::panel(&shell.root->transform(), "Frame", frameSize);
    uib::finishWindow<W>(shell, frame.rectTransform()).build(&frame.transform());
    return *shell.root;
}

GameObject& acquireToast(engine::Transform* parent) {
    const uib::WindowShell shell = uib::windowShell(parent, "UIAcquireToastWindow", nullptr);
    GameObject& pill = uib::at("Frame", &shell.root->transform(), {0.5f, 0.6f}, {0, 0}, {900, 400});
    uib::image(pill, uib::kToast, 56);
    uib::finishWindow<UIAcquireToastWindow>(shell, pill.rectTransform()).build(&pill.transform());
    return *shell.root;
}

void add(const char* path, GameObject& (*build)(engine::Transform*)) {
    engine::Resources::registerTemplate(path, build);
}

} // namespace

void registerLobbyWindowTemplates() {
    add(eWindow::ShopWindow, [](engine::Transform* p) -> GameObject& {
        return frameWindow<UIShopWindow>(p, "UIShopWindow", {980, 1640});
    });
    add(eWindow::ChestWindow, [](engine::Transform* p) -> GameObject& {
        return frameWindow<UIChestWindow>(p, "UIChestWindow", {900, 1120});
    });
    add(eWindow::AchieveWindow, [](engine::Transform* p) -> GameObject& {
        return frameWindow<UIAchieveWindow>(p, "UIAchieveWindow", {980, 1720});
    });
    add(eWindow::OptionWindow, [](engine::Transform* p) -> GameObject& {
        return frameWindow<UIOptionWindow>(p, "UIOptionWindow", {980, 1740});
    });
    add(eWindow::PauseWindow, [](engine::Transform* p) -> GameObject& {
        return frameWindow<UIPauseWindow>(p, "UIPauseWindow", {800, 900});
    });
    add(eWindow::ConsentWindow, [](engine::Transform* p) -> GameObject& {
        return frameWindow<UIConsentWindow>(p, "UIConsentWindow", {900, 800});
    });
    add(eWindow::AcquireToastWindow, [](engine::Transform* p) -> GameObject& { return acquireToast(p); });
}

void buildAppTrackerPanel(UIAppTrackerScene& scene) {
    GameObject& root = uib::node("UIAppTrackerPanel", &scene.transform());
    uib::stretch(root);
    uib::image(root, uib::kShade);
    GameObject& frame = uib::panel(&root.transform(), "Frame", {900, 1000});
    auto& panel = root.addComponent<UIAppTrackerPanel>();
    panel.build(&frame.transform());
    engine::Ref<UIAppTrackerScene> ref(&scene);
    panel.continueHandler = [ref] {
        if (UIAppTrackerScene* s = ref.get()) s->onOpenAppTrackingAlert();
    };
}

void installWindowHooks() {
    // The ads manager's feedback goes to the toast window and the sound manager.
    GameAdsManager::setToastHandler([](eString id) {
        varnik::Console::info("Toast: {0}", StringHelper::get(id));
        WindowHelper::openToastWindow(StringHelper::get(id), nullptr, 1);
    });
    GameAdsManager::setSoundPauseHandler([](bool paused) {
        GameSoundManager* sound = GameSoundManager::instance();
        if (!sound) return;
        if (paused)
            sound->pauseAll();
        else
            sound->resumeAll();
    });
    engine::ConsentService::setPresenter(std::make_shared<WindowConsentPresenter>());
    // The drifting chest stands still while its window is up and is gone once its reward is paid.
    ChestWindowHooks::pause = [] { GameMsgManager::instance()->addMsg(MsgPauseChestController()); };
    ChestWindowHooks::resume = [] { GameMsgManager::instance()->addMsg(MsgResumeChestController()); };
    ChestWindowHooks::reset = [] { GameMsgManager::instance()->addMsg(MsgResetChestController()); };
    // The house advertisement's words in the player's language, once the strings are in (the play
    // scene comes again after a language switch).
    engine::Engine::current().addSceneLoadedListener([](const std::string& scene) {
        if (scene != eScene::Play) return;
        engine::MobileAds::setLabels({eFont::SpoqaHanSansKR_R,
                                      StringHelper::get(static_cast<int>(eUIString::Close)),
                                      StringHelper::get(static_cast<int>(eUIString::Ad))});
    });
}

} // namespace tidalo::content
