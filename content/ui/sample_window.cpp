#include <cstdlib>
#include <string>

#include "content/ui/ui_templates.h"
#include "core/console.h"
#include "engine/engine.h"
#include "game/ads/game_ads_manager.h"
#include "game/data/economy/economy_rules.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/scene_names.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/ui_achieve_window.h"
#include "game/ui/windows/ui_acquire_toast_window.h"
#include "game/ui/windows/ui_chest_window.h"
#include "game/ui/windows/ui_option_window.h"
#include "game/ui/windows/ui_pause_window.h"
#include "game/ui/windows/ui_shop_window.h"

namespace tidalo::content {

namespace {
class SampleWindowOpener : public engine::Behaviour {
public:
    std::string which;
    void start() override { startRoutine(coOpen()); }

private:
    engine::Routine coOpen() {
        co_await engine::waitRealSeconds(2.0);
        const ChestTable* chests = GameTableManager::instance().chestTable();
        if (which == "shop") {
            WindowHelper::openShopWindow<UIShopWindow>();
        } else if (which == "shop-items") {
            if (auto* w = WindowHelper::openShopWindow<UIShopWindow>()) w->setTab(eShopType::Item);
        } else if (which == "chest") {
            if (chests) WindowHelper::openChestWindow<UIChestWindow>(chests->getRow(3));
        } else if (which == "achieve") {
            WindowHelper::openAchieveWindow<UIAchieveWindow>();
        } else if (which == "options") {
            WindowHelper::openOptionWindow<UIOptionWindow>();
        } else if (which == "pause") {
            WindowHelper::openPauseWindow<UIPauseWindow>();
        } else if (which == "acquire") {
            RewardGrant coin{RewardGrant::eKind::Item, 0, 1, 500, "icon_coin"};
            RewardGrant shield{RewardGrant::eKind::Item, 0, 101, 3, "icon_shield"};
            openAcquireToast({coin, shield});
        } else if (which == "ad") {
            if (GameAdsManager* ads = GameAdsManager::instance())
                ads->showAds(eAdsSystem::Revive, [](bool) {});
        } else {
            varnik::Console::warning("TIDALO_SAMPLE_WINDOW names no window: {0}", which);
        }
    }
};
} // namespace

void registerSampleWindow(engine::Engine& engine) {
    const char* value = std::getenv("TIDALO_SAMPLE_WINDOW");
    if (!value || !*value) return;
    const std::string which = value;
    engine.addSceneLoadedListener([which](const std::string& scene) {
        if (scene != eScene::Play) return;
        engine::GameObject& o = engine::GameObject::create("SampleWindow");
        o.addComponent<SampleWindowOpener>().which = which;
    });
}

} // namespace tidalo::content
