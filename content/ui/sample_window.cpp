/*
 * Opens one game window, toast or ad by name, chosen through an environment variable, with made-up
 * data where the window needs some. Registration copies the name and hooks scene loading; once the
 * Play scene loads, a helper object carries the name into a routine that waits and then runs the
 * matching branch. Nothing is hooked when the variable is unset or empty.
 */
#include <cstdlib>
#include <string>

#include "content/ui/ui_templates.h"
#include "core/console.h"
#include "engine/engine.h"
#include "game/ads/game_ads_manager.h"
#include "game/data/economy/economy_rules.h"
#include "game/data/localization/string_helper.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"
#include "game/ui/e_window.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/ui_achieve_window.h"
#include "game/ui/windows/ui_acquire_toast_window.h"
#include "game/ui/windows/ui_chest_window.h"
#include "game/ui/windows/ui_consent_window.h"
#include "game/ui/windows/ui_item_select_window.h"
#include "game/ui/windows/ui_option_window.h"
#include "game/ui/windows/ui_pause_window.h"
#include "game/ui/windows/ui_player_select_window.h"
#include "game/ui/windows/ui_result_achieve_window.h"
#include "game/ui/windows/ui_result_ads_window.h"
#include "game/ui/windows/ui_result_window.h"
#include "game/ui/windows/ui_revive_window.h"
#include "game/ui/windows/ui_shop_window.h"

namespace tidalo::content {

namespace {
class SampleWindowOpener : public engine::Behaviour {
public:
    // Read only after the wait in coOpen, which is why the listener can set it after addComponent
    // has returned.
    std::string which;
    void start() override { startRoutine(coOpen()); }

private:
    // Matching is exact and case-sensitive: "shop" opens the shop, while "Shop" falls through to
    // the warning. Each start runs one branch, then the routine ends.
    engine::Routine coOpen() {
        // Counts real seconds, and the name is checked only afterwards, so a misspelt name is
        // reported about two seconds after start, not at registration.
        co_await engine::waitRealSeconds(2.0);
        const ChestTable* chests = GameTableManager::instance().chestTable();
        if (which == "shop") {
            WindowHelper::openShopWindow<UIShopWindow>();
        } else if (which == "shop-items") {
            // The tab can only be switched on a window that was really opened, hence the check on
            // the returned pointer.
            if (auto* w = WindowHelper::openShopWindow<UIShopWindow>()) w->setTab(eShopType::Item);
        } else if (which == "chest") {
            // Without a chest table this branch opens nothing and logs nothing, since the name
            // itself was recognised.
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
            // Two grants go in together, so the toast is given a list and not just a single entry.
            openAcquireToast({coin, shield});
        } else if (which == "fish") {
            WindowHelper::openPlayerSelectWindow<UIPlayerSelectWindow>();
        } else if (which == "item-select") {
            WindowHelper::openItemSelectWindow<UIItemSelectWindow>();
        } else if (which == "revive") {
            WindowHelper::openReviveWindow<UIReviveWindow>();
        } else if (which == "result" || which == "result-achieve") {
            // Both result windows share these figures, so they can be compared on equal data. The
            // score matches the other fields: 412 distance + 17 gems = 429, with extraScore 21
            // left out of that sum. Keep them in step when changing one.
            RunGame::Result result;
            result.distance = 412;
            result.gem = 17;
            result.score = 429;
            result.extraScore = 21;
            // The outer condition let both names in; this one picks the window, because each takes
            // its own create-data type.
            if (which == "result") {
                auto data = WindowHelper::createData<UIResultWindowCreateData>();
                data->resultData = result;
                WindowHelper::openResultWindow<UIResultWindow>(data);
            } else {
                auto data = WindowHelper::createData<UIResultAchieveWindowCreateData>();
                data->resultData = result;
                WindowHelper::openResultAchieveWindow<UIResultAchieveWindow>(data);
            }
        } else if (which == "result-ads") {
            auto data = WindowHelper::createData<UIResultAdsWindowCreateData>();
            data->rewardCount = 150;
            WindowHelper::openResultAdsWindow<UIResultAdsWindow>(data);
        } else if (which == "consent") {
            auto data = std::make_shared<UIConsentWindowCreateData>();
            // The answer is dropped, but the callback is still a callable one: an empty
            // std::function would throw if invoked.
            data->answer = [](bool) {};
            WindowHelper::open<UIConsentWindow>(eWindow::ConsentWindow, data, [](auto&) {});
        } else if (which == "toast") {
            WindowHelper::openToastWindow(StringHelper::get(eString::MsgNotEnoughCoin), nullptr, 30);
        } else if (which == "ad") {
            // As with the chest table, a missing ads manager ends the branch silently.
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
    // The listener outlives this function, so it captures its own string and not the pointer from
    // getenv, whose text may change with later environment calls.
    const std::string which = value;
    engine.addSceneLoadedListener([which](const std::string& scene) {
        if (scene != eScene::Play) return;
        engine::GameObject& o = engine::GameObject::create("SampleWindow");
        o.addComponent<SampleWindowOpener>().which = which;
    });
}

} // namespace tidalo::content
