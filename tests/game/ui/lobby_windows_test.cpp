/*
 * Drives the lobby's shop, achievement, chest, pause and option windows as a player would, by
 * pressing named buttons, and checks the user records, toasts and game time that result. Reward
 * rules are also called directly, to tell a wrong rule from a window that applies it wrongly. The
 * fixture prepares tables, user records in a temporary folder and the message bus before each
 * test. Frames have to be run after most presses, because toasts and rebuilt lists are read only
 * after the engine has advanced.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/services/ads/ump.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/render/screen_mesh.h"
#include "engine/services/mobile_ads.h"
#include "engine/ui/canvas_group.h"
#include "game/ads/game_ads_manager.h"
#include "game/data/cloud/user_database_cloud.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/shop_rules.h"
#include "game/data/localization/e_string.h"
#include "game/data/localization/font_manager.h"
#include "game/data/localization/local_manager.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_info_db.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/records/user_setting_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/settings.h"
#include "game/ui/ui_build.h"
#include "game/ui/windows/lobby_rewards.h"
#include "game/ui/windows/number_text.h"
#include "game/ui/windows/ui_achieve_window.h"
#include "game/ui/windows/ui_chest_window.h"
#include "game/ui/windows/ui_option_window.h"
#include "game/ui/windows/ui_pause_window.h"
#include "game/ui/windows/ui_shop_window.h"
#include "tests/game/ui/ui_fixture.h"
#include "tests/support/find_named.h"
#include "tests/support/temp_folder.h"

namespace tidalo::test {

namespace {

// Item id of the coins that prices are paid in.
constexpr int32_t kCoin = 1;
// Item id of the shield; the records hold at most 99 of them.
constexpr int32_t kShield = 101;

// The window fixture with the game's tables, fresh user records in a private folder and the
// message bus.
struct LobbyTest : UITest {
    testsupport::TempFolder dir{"lobby"};

    void SetUp() override {
        // Comes before the preferences are reloaded and the records set up, so that both use this
        // test's folder and not the one of an earlier test.
        engine::Platform::setPersistentDataPath(dir);
        engine::Preferences::instance().reload();
        UITest::SetUp();
        // Tables stay loaded in their singleton from one test to the next.
        if (!GameTableManager::instance().isLoaded()) GameTableManager::instance().loadAllSync();
        UserDatabaseManager* users = UserDatabaseManager::instance();
        users->initialize();
        users->saveAllDB();
        GameMsgManager::instance();
        driver.frame();
    }
    void TearDown() override {
        // The forced flag and the reachability are static, so they are put back for the tests that
        // follow.
        GameAdsManager::setForcedNoAds(false);
        engine::Platform::setInternetReachable(false);
        UITest::TearDown();
        // Deletes while the path still names the test's folder; clearing the path first would aim
        // this at another place.
        engine::Preferences::instance().deleteAll();
        engine::Platform::setPersistentDataPath({});
        engine::Preferences::instance().reload();
    }
    static UserItemDB& items() { return *DBHelper::getDB<UserItemDB>(eDB::Item); }
    static UserPlayerDB& players() { return *DBHelper::getDB<UserPlayerDB>(eDB::Player); }
    // Dereferences the row unchecked, so the id must be one the table has.
    static const ShopRow& shopRow(int id) { return *GameTableManager::instance().shopTable()->getRow(id); }
    // The active button of that name in a window.
    static engine::Button* button(UIGameWindow* w, const std::string& name) {
        std::vector<engine::GameObject*> stack{&w->gameObject()};
        while (!stack.empty()) {
            engine::GameObject* o = stack.back();
            stack.pop_back();
            // Skips everything under an inactive object, so a null result means that the button is
            // not on view; several tests rely on that to show that a tab is gone.
            if (!o->activeInHierarchy()) continue;
            // Whether the button is interactable is not asked, so a test can also press one that
            // is switched off.
            if (o->name() == name)
                if (auto* b = o->getComponent<engine::Button>()) return b;
            for (engine::Transform* c : o->transform().children())
                stack.push_back(&c->gameObject());
        }
        return nullptr;
    }
    // The text of the open toast window, if any.
    std::optional<std::string> toastText() {
        auto* t = ui().getWindowByPath<UIToastWindow>(eWindow::ToastWindow);
        // Without a toast the result is nullopt, which compares unequal to any text, so a missing
        // toast fails a check instead of crashing it.
        if (!t || !t->descText()) return std::nullopt;
        return t->descText()->text;
    }
    // Starts the ads manager on the SDK stand-in (consent first, as start-up does).
    void startAds() {
        bool updated = false;
        // Consent comes first, and the ads manager is started only once the callback has run. The
        // callback writes to a local variable, so the wait below has to see it before this
        // function goes on.
        varnik::Ump::Init([&](varnik::Ump::ConsentStatus) { updated = true; }, false, "");
        ASSERT_TRUE(driver.until([&] { return updated; }, 10));
        GameAdsManager* ads = GameAdsManager::instance();
        ads->initialize(false);
        // Being initialized is not enough: a test that presses the watch button needs a rewarded
        // advertisement already loaded.
        ASSERT_TRUE(driver.until([&] { return ads->initialized() && ads->isRewardLoaded(); }, 800));
    }
};

} // namespace

TEST_F(LobbyTest, ShopListsActiveRowsAndHidesWhatTheNoAdsFlagMakesPointless) {
    // Row 13 is inactive; with the flag on neither the no-ads rows nor rows paid by an ad show.
    for (bool noAds : {false, true}) {
        std::vector<int> listed;
        // Asks the listing rule for each table row, without a window; the window is checked with
        // the flag on further down.
        for (const ShopRow& row : GameTableManager::instance().shopTable()->rows())
            if (LobbyRewards::isShopRowListed(row, noAds)) listed.push_back(row.id());
        if (!noAds)
            EXPECT_EQ(listed, (std::vector<int>{1, 2, 11, 12, 21, 22, 23, 24, 25}));
        else
            EXPECT_EQ(listed, (std::vector<int>{21, 22, 23, 24, 25}));
    }
    // Set before the opening, because the window picks its first tab then: with the no-ads tab
    // gone it starts on the items.
    GameAdsManager::setForcedNoAds(true);
    auto* shop = WindowHelper::openShopWindow<UIShopWindow>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->tab(), eShopType::Item);
    EXPECT_EQ(button(shop, "ButtonTabNoAds"), nullptr);
    EXPECT_NE(button(shop, "ButtonBuy21"), nullptr);
}

TEST_F(LobbyTest, TheShopRefusesBeforeChargingWhatTheRecordsCannotHold) {
    constexpr int32_t kRocket = 102;
    // The texts compared are the real ones.
    ASSERT_TRUE(engine::Resources::loadText(LocalManager::kStringTablePath));
    // The settings are reloaded before the string manager is initialized, so the toast is compared
    // with a real sentence.
    AESSettings::reload();
    LocalManager::instance()->initialize();
    items().setCount(kCoin, 5000);
    // Two below the limit of 99: 97 + 5 = 102 is refused whole, while 97 + 1 = 98 goes through.
    items().setCount(kShield, 97);
    items().setCount(kRocket, 0);
    std::vector<RewardGrant> granted;
    // Five shields do not fit beside 97 of 99; one does.
    EXPECT_EQ(LobbyRewards::buyShopRow(shopRow(22), granted), ePurchaseResult::NoRoom);
    // A refusal must leave coins, shields and the list of grants as they were, so the room is
    // checked before the price is taken.
    EXPECT_EQ(items().getCount(kCoin), 5000);
    EXPECT_EQ(items().getCount(kShield), 97);
    EXPECT_TRUE(granted.empty());
    EXPECT_EQ(LobbyRewards::buyShopRow(shopRow(21), granted), ePurchaseResult::Done);
    EXPECT_EQ(items().getCount(kShield), 98);
    // 5000 less the shield's price of 300.
    EXPECT_EQ(items().getCount(kCoin), 4700);

    // A package is counted whole: its shields do not fit, so its rockets are not sold either.
    EXPECT_EQ(LobbyRewards::buyShopRow(shopRow(25), granted), ePurchaseResult::NoRoom);
    EXPECT_EQ(items().getCount(kCoin), 4700);
    // The rockets alone would have fitted, so a count above 0 here would mean that the package was
    // granted in part.
    EXPECT_EQ(items().getCount(kRocket), 0);

    // Through the window the toast says why, nothing is charged, and the row shows what is held.
    items().setCount(kShield, 99);
    auto* shop = WindowHelper::openShopWindow<UIShopWindow>();
    ASSERT_NE(shop, nullptr);
    driver.seconds(0.5);
    shop->setTab(eShopType::Item);
    button(shop, "ButtonBuy22")->press();
    driver.frame();
    // Checked first, since two empty texts would be equal and the next line would prove nothing.
    EXPECT_FALSE(StringHelper::get(eString::MsgNoRoom).empty());
    EXPECT_EQ(toastText(), StringHelper::get(eString::MsgNoRoom));
    EXPECT_EQ(items().getCount(kCoin), 4700);
    EXPECT_EQ(items().getCount(kShield), 99);
    // The owned count sits on a pill of its own under the icon, clear of the description's lines.
    engine::Transform* row = button(shop, "ButtonBuy22")->transform().parent();
    // Each step down is taken only if the one above was found, so a missing object ends in the
    // ASSERT on owned and not in a null call.
    engine::Transform* iconBg = row->find("IconBg");
    engine::Transform* pill = iconBg ? iconBg->find("Owned") : nullptr;
    engine::Transform* owned = pill ? pill->find("Count") : nullptr;
    ASSERT_NE(owned, nullptr);
    EXPECT_TRUE(owned->gameObject().activeInHierarchy());
    const auto* ownedText = owned->gameObject().getComponent<engine::Text>();
    ASSERT_NE(ownedText, nullptr);
    EXPECT_EQ(ownedText->text, "99/99");
    const auto* descText = row->find("Desc")->gameObject().getComponent<engine::Text>();
    // The count belongs on the pill alone; the description must not repeat it.
    EXPECT_EQ(descText->text.find("99/99"), std::string::npos) << descText->text;
}

TEST_F(LobbyTest, TheShopGreysThePricesTheBalanceDoesNotCover) {
    struct Case {
        int32_t shopId;
        int32_t coins;
        bool affordable;
    };
    // Row 21 is a shield for 300 coins; row 11 is paid by watching an advertisement.
    ASSERT_EQ(shopRow(21).coinPrice(), 300);
    // The price itself is enough: 300 coins pay for row 21 and 299 do not. Row 11 costs no coins,
    // so it is affordable with none.
    for (const Case& c : {Case{21, 300, true}, Case{21, 299, false}, Case{11, 0, true}})
        EXPECT_EQ(ShopRules::isAffordable(shopRow(c.shopId), c.coins), c.affordable)
            << c.shopId << " " << c.coins;
    items().setCount(kCoin, 299);
    auto* shop = WindowHelper::openShopWindow<UIShopWindow>();
    ASSERT_NE(shop, nullptr);
    driver.seconds(0.5);
    EXPECT_EQ(shop->showsAffordable(21), false);
    EXPECT_EQ(shop->showsAffordable(11), true);
    // Brings 299 to exactly 300. The records are changed behind the window's back, so it is told
    // to refresh before the colour is read again.
    items().acquire(kCoin, 1);
    shop->refreshWindow();
    driver.frame();
    EXPECT_EQ(shop->showsAffordable(21), true) << "300 coins pay for it";
}

TEST_F(LobbyTest, AToastLeavesTheWindowBelowInViewAndASecondOneWaitsItsTurn) {
    auto* shop = WindowHelper::openShopWindow<UIShopWindow>();
    ASSERT_NE(shop, nullptr);
    driver.seconds(0.5);
    // Counts the closings of each toast, so that a callback run twice is noticed as well as one
    // that never runs.
    int closed[2] = {0, 0};
    ASSERT_NE(WindowHelper::openToastWindow(
                  "first", [&] { ++closed[0]; }, 1),
              nullptr);
    // Asked for while the first is up: it waits instead of being dropped.
    EXPECT_EQ(WindowHelper::openToastWindow(
                  "second", [&] { ++closed[1]; }, 1),
              nullptr);
    driver.seconds(0.5);
    EXPECT_EQ(toastText(), "first");
    const auto* group = shop->gameObject().getComponent<engine::CanvasGroup>();
    // A window without a canvas group cannot have been faded by one, so a missing group passes.
    EXPECT_TRUE(!group || group->alpha > 0.99f) << "the shop faded out behind the toast";
    EXPECT_TRUE(shop->gameObject().activeInHierarchy());
    // Both conditions must hold in the same frame: the first toast has reported its closing and
    // the second is already up. The limit is 300 frames for each wait.
    ASSERT_TRUE(driver.until([&] { return closed[0] == 1 && toastText() == "second"; }, 60 * 5));
    ASSERT_TRUE(driver.until([&] { return closed[1] == 1; }, 60 * 5));
    // One more second, in which neither callback may run again.
    driver.seconds(1);
    EXPECT_EQ(closed[0], 1);
    EXPECT_EQ(closed[1], 1);
    EXPECT_FALSE(ui().isOpenedByPath(eWindow::ToastWindow));
}

TEST_F(LobbyTest, BuyingSpendsOnlyWhatTheBalanceCoversAndPackagesGrantInOrder) {
    // One coin short of row 21's price of 300.
    items().setCount(kCoin, 299);
    std::vector<RewardGrant> granted;
    EXPECT_EQ(LobbyRewards::buyShopRow(shopRow(21), granted), ePurchaseResult::NotEnoughCoin);
    EXPECT_EQ(items().getCount(kCoin), 299);
    EXPECT_TRUE(granted.empty());

    // Through the window: the toast says so and nothing changes.
    auto* shop = WindowHelper::openShopWindow<UIShopWindow>();
    driver.seconds(0.5);
    shop->setTab(eShopType::Item);
    button(shop, "ButtonBuy21")->press();
    driver.frame();
    EXPECT_EQ(toastText(), StringHelper::get(eString::MsgNotEnoughCoin));
    EXPECT_EQ(items().getCount(kCoin), 299);
    // Read after the refused purchase, so the purchase that follows is measured on its own.
    const int shields = items().getCount(kShield);

    items().setCount(kCoin, 1000);
    button(shop, "ButtonBuy21")->press();
    driver.frame();
    // 1000 less 300.
    EXPECT_EQ(items().getCount(kCoin), 700);
    EXPECT_EQ(items().getCount(kShield), shields + 1);
    EXPECT_TRUE(ui().isOpenedByPath(eWindow::AcquireToastWindow));

    // The treasure package: 500 coins, then a shield, one toast entry each in package order.
    granted = LobbyRewards::acquireShopRow(shopRow(12));
    // This call grants without charging, and the size is asserted before the entries are read by
    // index.
    ASSERT_EQ(granted.size(), 2u);
    EXPECT_EQ(granted[0].itemId, kCoin);
    EXPECT_EQ(granted[0].count, 500);
    EXPECT_EQ(granted[1].itemId, kShield);
    // 700 left from the purchase plus the package's 500; nothing was taken for the package itself.
    EXPECT_EQ(items().getCount(kCoin), 1200);
}

TEST_F(LobbyTest, NoAdsPurchaseSwitchesTheFlagAndMovesTheShopToItems) {
    // Exactly the price of row 1, as the balance of 0 afterwards shows.
    items().setCount(kCoin, 20000);
    auto* shop = WindowHelper::openShopWindow<UIShopWindow>();
    driver.seconds(0.5);
    // With the flag still off the shop opens on the no-ads tab, so the move to the items below is
    // due to the purchase.
    ASSERT_EQ(shop->tab(), eShopType::NoAds);
    button(shop, "ButtonBuy1")->press();
    driver.frames(3);
    EXPECT_TRUE(DBHelper::getDB<UserInfoDB>(eDB::Info)->isNoAds());
    EXPECT_EQ(items().getCount(kCoin), 0);
    // The purchase makes the current tab pointless while the window is open, so it has to leave
    // that tab by itself.
    EXPECT_EQ(shop->tab(), eShopType::Item);
    EXPECT_EQ(button(shop, "ButtonTabNoAds"), nullptr);
}

TEST_F(LobbyTest, AnAchievementRewardIsPaidOnceWhateverTheTapping) {
    const int32_t fish = players().curPlayerId();
    players().setAchieveValue(fish, 1, 700); // 300 m and 600 m reached
    // The balance before any collecting; the checks below measure the gain against it, whatever a
    // new record starts with.
    const int coins = items().getCount(kCoin);
    auto* w = WindowHelper::openAchieveWindow<UIAchieveWindow>();
    ASSERT_NE(w, nullptr);
    driver.seconds(0.5);
    EXPECT_EQ(w->selectedPlayerId(), fish);
    const auto before = UIAchieveWindow::orderedAchieves(fish, 1);
    // Step 2 reads index 2, the first step that 700 does not reach, so three entries have to
    // exist.
    ASSERT_GE(before.size(), 3u);
    engine::Button* first = button(w, "ButtonCollect" + std::to_string(before[0]));
    ASSERT_NE(first, nullptr);
    SCOPED_TRACE("step 1: the reward is paid once, whatever the tapping");
    // Three taps in one frame, and once more after the list was rebuilt.
    first->press();
    first->press();
    first->press();
    driver.frame();
    // After the rebuild the paid step may have no button left. If it still has one, pressing it
    // must pay nothing.
    if (engine::Button* again = button(w, "ButtonCollect" + std::to_string(before[0]))) again->press();
    driver.frame();
    const int reward = GameTableManager::instance().achieveTable()->getRow(before[0])->rewardValue();
    EXPECT_EQ(items().getCount(kCoin), coins + reward);
    EXPECT_TRUE(players().isRewarded(fish, 1, before[0]));
    SCOPED_TRACE("step 2: a step not reached pays nothing; the paid one goes last");
    // A step not reached pays nothing.
    EXPECT_FALSE(LobbyRewards::collectAchieve(fish, 1, before[2]).has_value());
    // The rewarded one now comes last, after every other.
    const auto after = UIAchieveWindow::orderedAchieves(fish, 1);
    // Paying moves the 300 m step from the front to the back, which makes the 600 m step the new
    // first.
    EXPECT_EQ(after.back(), before[0]);
    EXPECT_EQ(after.front(), before[1]);
    SCOPED_TRACE("step 3: the chosen track stays marked for another fish");
    // Another fish keeps the chosen track and lists that fish's steps.
    w->selectTrack(2);
    // Only the chosen track's tab is marked.
    auto tabColor = [&](int track) {
        // Uses the button without a null check, so it works only while the achievement window
        // shows its track tabs.
        return button(w, "ButtonTrack" + std::to_string(track))
            ->gameObject()
            .getComponent<engine::Image>()
            ->color;
    };
    EXPECT_EQ(tabColor(2), uib::kCoral);
    EXPECT_EQ(tabColor(1), uib::kTeal);
    // Any fish but the current one: 2 when that is 1, otherwise 1.
    const int32_t other = fish == 1 ? 2 : 1;
    w->selectPlayer(other);
    driver.frame();
    EXPECT_EQ(w->selectedTrackId(), 2);
    EXPECT_EQ(w->selectedPlayerId(), other);
    EXPECT_NE(button(w, "ButtonCollect" + std::to_string(UIAchieveWindow::orderedAchieves(other, 2).front())),
              nullptr);
    SCOPED_TRACE("step 4: the window's number formats");
    EXPECT_EQ(percentText(33.333f), "33.3%");
    EXPECT_EQ(groupedNumber(1234567), "1,234,567");
}

// Runs the chest window against the advertisement service twice: once closed early, once watched
// to the end with extra taps. Coins, hook calls and the number of advertisements shown are counted
// over both rounds, so a payment or hook call in the wrong round would upset the totals. Between
// the rounds it also checks that the house advertisement draws its labels.
TEST_F(LobbyTest, TheChestPaysOnceForAWatchedAdAndNothingForOneClosedEarly) {
    startAds();
    engine::MobileAds& sdk = engine.service<engine::MobileAds>();
    const ChestRow* chest = GameTableManager::instance().chestTable()->getRow(2);
    int resumes = 0, resets = 0;
    // Stands in for what the game would do after the chest; only the calls are counted.
    ChestWindowHooks::resume = [&] { ++resumes; };
    ChestWindowHooks::reset = [&] { ++resets; };
    const int coins = items().getCount(kCoin);

    SCOPED_TRACE("step 1: an advertisement closed early pays nothing and keeps the window");
    auto* w = WindowHelper::openChestWindow<UIChestWindow>(chest);
    ASSERT_NE(w, nullptr);
    driver.seconds(0.6);
    // Closed early: no reward, the window stays.
    button(w, "ButtonWatchAd")->press();
    driver.seconds(1);
    ASSERT_TRUE(sdk.isShowing());
    SCOPED_TRACE("step 2: the house advertisement draws its words");
    // The house advertisement carries its words (glyphs of the interface's atlas, over the
    // interface's own).
    auto glyphIndices = [&] {
        // Rebuilds the screen layer and adds up the indices of the batches that have an image, as
        // a measure of how much text is drawn.
        auto& layer = engine.service<engine::ScreenLayer>();
        layer.build();
        size_t n = 0;
        for (const engine::ScreenBatch& b : layer.mesh.batches)
            if (b.image) n += b.indexCount;
        return n;
    };
    // Taken with the advertisement already up and no frame run in between, so the difference is
    // due to the labels alone.
    const size_t without = glyphIndices();
    engine::MobileAds::setLabels({eFont::SpoqaHanSansKR_R, "Close", "Ad"});
    // "Close", "Ad" and the seconds left: at least six glyphs more.
    EXPECT_GE(glyphIndices(), without + 6 * 6);
    // The labels are static, so they are cleared for whatever runs next.
    engine::MobileAds::setLabels({});
    SCOPED_TRACE("step 3: closed early, the window stays and the coins are as they were");
    // Only about a second has passed, less than the advertisement needs to earn its reward.
    sdk.closeShowingAd();
    driver.seconds(0.5);
    EXPECT_TRUE(ui().isOpenedByPath(eWindow::ChestWindow));
    EXPECT_EQ(items().getCount(kCoin), coins);
    // The first advertisement is used up, so the second round has to wait until another is loaded.
    ASSERT_TRUE(driver.until([&] { return GameAdsManager::instance()->isRewardLoaded(); }, 300));

    SCOPED_TRACE("step 4: watched to the end with taps on every button: paid once");
    // Watched to the end, with taps on every button meanwhile: paid once.
    button(w, "ButtonWatchAd")->press();
    // The advertisement is already under way: a second press must not start another, and the close
    // button must not shut the chest beneath it.
    button(w, "ButtonWatchAd")->press();
    button(w, "ButtonClose")->press();
    // Waits the configured length and 0.3 seconds more, so that the reward is earned before the
    // advertisement is closed.
    driver.seconds(sdk.config().rewardedSeconds + 0.3);
    sdk.closeShowingAd();
    driver.seconds(1.5);
    EXPECT_FALSE(ui().isOpenedByPath(eWindow::ChestWindow));
    // One reset and no resume in all: the early close called neither hook, and the paid round
    // called only reset.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(resumes, 0);
    const int gained = items().getCount(kCoin) - coins;
    // The chest pays an amount within the row's range, so the gain is checked against both ends. A
    // double payment would pass the upper end only if both amounts were small.
    EXPECT_GE(gained, chest->minCount());
    EXPECT_LE(gained, chest->maxCount());
    // One for each round; the extra press started none.
    EXPECT_EQ(sdk.adsShown(), 2);
    // The hooks hold references to this test's counters, so they are cleared before those go out
    // of scope.
    ChestWindowHooks::resume = nullptr;
    ChestWindowHooks::reset = nullptr;
}

TEST_F(LobbyTest, ThePauseWindowStopsGameTimeAndQuitAsksFirst) {
    auto& time = engine.time();
    auto* w = WindowHelper::openPauseWindow<UIPauseWindow>();
    ASSERT_NE(w, nullptr);
    // Already stopped when the open call returns, with no frame run in between.
    EXPECT_EQ(time.timeScale(), 0);
    const double before = time.time();
    driver.seconds(1);
    // The driver ran a second of frames, yet the scaled time has not moved at all.
    EXPECT_DOUBLE_EQ(time.time(), before);
    // Quit asks; "no" leaves the pause window up and the time still.
    button(w, "ButtonQuit")->press();
    driver.seconds(0.5);
    auto* question = ui().getWindowByPath<UIMessageWindow>(eWindow::MessageWindow);
    ASSERT_NE(question, nullptr);
    // Compares the words, so another message window in the same place would not pass.
    EXPECT_EQ(question->descText()->text, StringHelper::get(eString::MsgAskPause));
    question->onClickNo();
    driver.seconds(0.5);
    EXPECT_TRUE(ui().isOpenedByPath(eWindow::PauseWindow));
    EXPECT_EQ(time.timeScale(), 0);
    button(w, "ButtonContinue")->press();
    driver.seconds(0.5);
    EXPECT_FALSE(ui().isOpenedByPath(eWindow::PauseWindow));
    EXPECT_EQ(time.timeScale(), 1);
    // Game time runs on from where it stood, which shows that the scale of 1 has taken effect.
    EXPECT_GT(time.time(), before);
}

TEST_F(LobbyTest, OptionSwitchesStoreTheirStateAndDrawTheChosenSide) {
    auto* w = WindowHelper::openOptionWindow<UIOptionWindow>();
    ASSERT_NE(w, nullptr);
    driver.seconds(0.5);
    button(w, "ButtonBgmOff")->press();
    auto* settings = DBHelper::getDB<UserSettingDB>(eDB::Setting);
    // Read straight after the press: the switch is stored at once, without waiting for a frame or
    // for the window to close.
    EXPECT_FALSE(settings->isActiveBgm());
    // The chosen side is drawn opaque and the other at half alpha, so both are checked.
    EXPECT_FLOAT_EQ(testsupport::findNamed<engine::Image>(w->gameObject(), "ButtonBgmOff")->color.a, 1);
    EXPECT_FLOAT_EQ(testsupport::findNamed<engine::Image>(w->gameObject(), "ButtonBgmOn")->color.a, 0.5f);
    button(w, "ButtonSEOff")->press();
    // Off and then on again, so the check below needs the second press to have worked.
    button(w, "ButtonSEOn")->press();
    EXPECT_TRUE(settings->isActiveSE());
    EXPECT_FALSE(testsupport::findNamed(w->gameObject(), "Vibration")->activeSelf());

    // Offline, the cloud buttons only say so.
    button(w, "ButtonSave")->press();
    driver.frame();
    // The fixture leaves the network unreachable, so the save button ends in this message.
    EXPECT_EQ(toastText(), StringHelper::get(eString::MsgNotConnectNetWork));
}

TEST_F(LobbyTest, ACloudLoadOfABadBlobChangesNoRecordAndSaysSo) {
    items().setCount(kCoin, 4321);
    // The whole set of records as the cloud would store it, so a change to any stored record is
    // noticed and not just one to the coins.
    const std::vector<uint8_t> before = UserDatabaseCloud::getCloudData(*UserDatabaseManager::instance());
    // The download itself reports success; it is the four bytes that cannot be read as records, so
    // the refusal has to come from checking the data.
    applyCloudLoad(eSocialResult::Success, {0x01, 0x02, 0x03, 0x04});
    driver.frames(5);
    EXPECT_EQ(toastText(), StringHelper::get(eString::MsgNotLoadData));
    EXPECT_EQ(items().getCount(kCoin), 4321);
    EXPECT_EQ(UserDatabaseCloud::getCloudData(*UserDatabaseManager::instance()), before);
    // A load that fails must not leave the scene loading screen up.
    EXPECT_FALSE(GameUILoadingManager::instance()->contains(eUILoading::Scene));
}

} // namespace tidalo::test
