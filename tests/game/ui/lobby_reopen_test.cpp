/*
 * Checks that lobby windows and toasts kept in memory after closing come back with nothing left
 * over from their last use. The main test opens a window, plays in it, closes it and opens it
 * again, then destroys the kept one and builds a new one over the same records; text dumps of the
 * two must match line by line. The others cover the shop's rows, the reward toast's entries, a
 * window closed in mid-opening and a toast replaced at once. The fixture gives them user records
 * in a temporary folder and resets the static switches afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/preferences.h"
#include "engine/ui/canvas_group.h"
#include "game/ads/game_ads_manager.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/localization/local_manager.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/records/user_setting_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/settings.h"
#include "game/ui/windows/number_text.h"
#include "game/ui/windows/ui_achieve_window.h"
#include "game/ui/windows/ui_acquire_toast_window.h"
#include "game/ui/windows/ui_chest_window.h"
#include "game/ui/windows/ui_option_window.h"
#include "game/ui/windows/ui_pause_window.h"
#include "game/ui/windows/ui_shop_window.h"
#include "tests/game/ui/ui_fixture.h"
#include "tests/support/find_named.h"
#include "tests/support/temp_folder.h"

namespace tidalo::test {

namespace {

// The item id under which the item records count coins.
constexpr int32_t kCoin = 1;

// Windows kept in memory between openings: each opening must look and act as a fresh window
// would in the same state of the records.
struct LobbyReopenTest : UITest {
    testsupport::TempFolder dir{"reopen"};

    void SetUp() override {
        // The folder is set before the preferences and the user records are touched, so both work
        // in this test's own place.
        engine::Platform::setPersistentDataPath(dir);
        engine::Preferences::instance().reload();
        UITest::SetUp();
        // The tables live in a singleton that outlasts one test, so they are loaded only the first
        // time.
        if (!GameTableManager::instance().isLoaded()) GameTableManager::instance().loadAllSync();
        // The texts compared are the real ones.
        if (engine::Resources::loadText(LocalManager::kStringTablePath)) {
            // The settings are reloaded before the string manager starts. Where the string table
            // cannot be loaded both steps are skipped, and the tests run on without it.
            AESSettings::reload();
            LocalManager::instance()->initialize();
        }
        UserDatabaseManager* users = UserDatabaseManager::instance();
        users->initialize();
        users->saveAllDB();
        // Called for its effect alone; the returned instance is not needed here.
        GameMsgManager::instance();
        driver.frame();
    }
    void TearDown() override {
        // The forced flag and the chest hook are static, so without these resets they would carry
        // over into the next test.
        GameAdsManager::setForcedNoAds(false);
        ChestWindowHooks::pause = nullptr;
        UITest::TearDown();
        // Runs while the data path still points at the test's folder; the path is cleared after
        // it.
        engine::Preferences::instance().deleteAll();
        engine::Platform::setPersistentDataPath({});
        engine::Preferences::instance().reload();
    }
    static UserItemDB& items() { return *DBHelper::getDB<UserItemDB>(eDB::Item); }
    static UserPlayerDB& players() { return *DBHelper::getDB<UserPlayerDB>(eDB::Player); }
    // Creation data that asks for the window to stay in memory when closed. D lets a window with
    // its own data type, such as the chest's, set the same flag and fill in the rest.
    template <class D = UIGameWindowCreateData> static std::shared_ptr<D> kept() {
        auto d = std::make_shared<D>();
        d->isAlwaysOnMemory = true;
        return d;
    }
    // The active, usable button of that name in a window.
    static engine::Button* button(UIGameWindow* w, const std::string& name) {
        std::vector<engine::GameObject*> stack{&w->gameObject()};
        while (!stack.empty()) {
            engine::GameObject* o = stack.back();
            stack.pop_back();
            // Skips the whole branch under an inactive object, so a button on a hidden tab or row
            // is not found.
            if (!o->activeInHierarchy()) continue;
            // A button of the right name that is not interactable does not end the search.
            // Children are taken last first, so of two usable matches under one parent the later
            // one is returned.
            if (o->name() == name)
                if (auto* b = o->getComponent<engine::Button>(); b && b->isInteractable()) return b;
            for (engine::Transform* c : o->transform().children())
                stack.push_back(&c->gameObject());
        }
        return nullptr;
    }
    // The names of the active objects under `root` that start with `prefix`, in tree order.
    static std::vector<std::string> activeNames(engine::GameObject& root, const std::string& prefix) {
        std::vector<std::string> out;
        // A std::function because the lambda calls itself.
        std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
            if (!o.activeInHierarchy()) return;
            // Matches at position 0 only: "ButtonBuy21" passes for "ButtonBuy". The root is tested
            // as well, so it can be in its own result.
            if (o.name().rfind(prefix, 0) == 0) out.push_back(o.name());
            for (engine::Transform* c : o.transform().children())
                walk(c->gameObject());
        };
        walk(root);
        return out;
    }
    // Everything a player sees or touches of the window's shown objects, one line each.
    static std::vector<std::string> look(UIGameWindow* w) {
        std::vector<std::string> out;
        std::function<void(engine::GameObject&, const std::string&)> walk = [&](engine::GameObject& o,
                                                                                const std::string& path) {
            // Hidden objects are left out with all below them, so rows that a kept window merely
            // hides do not count as a difference. Testing activeSelf is enough, since the walk
            // only goes down through shown objects.
            if (!o.activeSelf()) return;
            const std::string here = path + "/" + o.name();
            char line[256];
            if (engine::RectTransform* rt = o.rectTransform()) {
                const engine::Vec3 s = o.transform().localScale();
                // Rounding to two decimals hides tiny float differences: 0.001 and 0.002 both
                // print as 0.00. The scale is taken from x alone, with three decimals.
                std::snprintf(line, sizeof line, "%s rect %.2f,%.2f %.2f,%.2f %.2f,%.2f-%.2f,%.2f scale %.3f",
                              here.c_str(), rt->anchoredPosition.x, rt->anchoredPosition.y, rt->sizeDelta.x,
                              rt->sizeDelta.y, rt->anchorMin.x, rt->anchorMin.y, rt->anchorMax.x,
                              rt->anchorMax.y, s.x);
                out.push_back(line);
            }
            if (auto* t = o.getComponent<engine::Text>()) {
                std::snprintf(line, sizeof line, "%s text [%s] %s %.2f,%.2f,%.2f,%.2f", here.c_str(),
                              t->text.c_str(), t->font.c_str(), t->color.r, t->color.g, t->color.b,
                              t->color.a);
                out.push_back(line);
            }
            if (auto* i = o.getComponent<engine::Image>()) {
                std::snprintf(line, sizeof line, "%s image %s %.2f,%.2f,%.2f,%.2f", here.c_str(),
                              i->sprite.c_str(), i->color.r, i->color.g, i->color.b, i->color.a);
                out.push_back(line);
            }
            if (auto* g = o.getComponent<engine::CanvasGroup>()) {
                std::snprintf(line, sizeof line, "%s group %.2f %d %d", here.c_str(), g->alpha,
                              g->interactable, g->blocksRaycasts);
                out.push_back(line);
            }
            if (auto* b = o.getComponent<engine::Button>())
                out.push_back(here + (b->isInteractable() ? " button on" : " button off"));
            for (engine::Transform* c : o.transform().children())
                walk(c->gameObject(), here);
        };
        walk(w->gameObject(), "");
        return out;
    }
};

// One window's part in the main test. The loop calls open with second false, then play, then open
// with second true twice: once for the kept window and once for the new one. Both compared
// openings thus get the same data, while the first may use other data to leave traces behind.
struct ReopenCase {
    const char* name;
    const char* path;
    // Opens the window (kept in memory); `second` is the opening compared with a fresh one.
    std::function<UIGameWindow*(LobbyReopenTest&, bool second)> open;
    // What a player does in it before it closes.
    std::function<void(LobbyReopenTest&, UIGameWindow*)> play;
};

} // namespace

TEST_F(LobbyReopenTest, AWindowOpenedAgainFromMemoryLooksAndActsAsAFreshOne) {
    const ChestRow* chest1 = GameTableManager::instance().chestTable()->getRow(1);
    const ChestRow* chest2 = GameTableManager::instance().chestTable()->getRow(2);
    ASSERT_NE(chest1, nullptr);
    ASSERT_NE(chest2, nullptr);
    const std::vector<ReopenCase> cases = {
        {"shop", eWindow::ShopWindow,
         [](LobbyReopenTest&, bool) { return WindowHelper::openShopWindow<UIShopWindow>(kept()); },
         [](LobbyReopenTest& t, UIGameWindow* w) {
             // Enough coins for the purchase below, so that play ends with a changed balance, a
             // bought row and a reward toast.
             items().setCount(kCoin, 5000);
             t.button(w, "ButtonTabCoin")->press();
             t.driver.frame();
             // The item tab has to be back in front, because button only finds shown rows and
             // ButtonBuy21 is one of this tab's.
             t.button(w, "ButtonTabItem")->press();
             t.button(w, "ButtonBuy21")->press();
             t.driver.frames(3);
         }},
        {"achievements", eWindow::AchieveWindow,
         [](LobbyReopenTest&, bool) { return WindowHelper::openAchieveWindow<UIAchieveWindow>(kept()); },
         [](LobbyReopenTest& t, UIGameWindow* w) {
             auto* a = static_cast<UIAchieveWindow*>(w);
             const int32_t fish = players().curPlayerId();
             // Puts the first track far enough along for its first listed step to be collected.
             players().setAchieveValue(fish, 1, 700);
             a->selectTrack(1);
             t.driver.frame();
             const int32_t first = UIAchieveWindow::orderedAchieves(fish, 1).front();
             t.button(w, "ButtonCollect" + std::to_string(first))->press();
             t.driver.frame();
             // Leaves another fish and another track chosen. A kept window that held on to this
             // selection would differ from a new one.
             a->selectPlayer(fish == 1 ? 2 : 1);
             a->selectTrack(2);
             t.driver.frames(2);
         }},
        {"options", eWindow::OptionWindow,
         [](LobbyReopenTest&, bool) { return WindowHelper::openOptionWindow<UIOptionWindow>(kept()); },
         [](LobbyReopenTest& t, UIGameWindow* w) {
             // Both switches are stored in the records, so the new window must show them off as
             // well.
             t.button(w, "ButtonBgmOff")->press();
             t.button(w, "ButtonSEOff")->press();
             t.button(w, "ButtonLanguage1")->press();
             t.driver.seconds(0.5);
             auto* question = t.ui().getWindowByPath<UIMessageWindow>(eWindow::MessageWindow);
             ASSERT_NE(question, nullptr);
             // Answering no keeps the language and avoids the reload that yes would start, which
             // would take the window away.
             question->onClickNo();
             t.driver.seconds(0.5);
         }},
        {"chest", eWindow::ChestWindow,
         [chest1, chest2](LobbyReopenTest&, bool second) {
             auto d = kept<UIChestWindowCreateData>();
             // The first opening shows row 1 and the compared ones row 2, so anything left of row
             // 1 shows up as a difference.
             d->chestRow = second ? chest2 : chest1;
             return WindowHelper::open<UIChestWindow>(eWindow::ChestWindow, d, [](auto&) {});
         },
         [](LobbyReopenTest&, UIGameWindow*) {}},
        {"pause", eWindow::PauseWindow,
         [](LobbyReopenTest&, bool) { return WindowHelper::openPauseWindow<UIPauseWindow>(kept()); },
         [](LobbyReopenTest& t, UIGameWindow* w) {
             t.button(w, "ButtonQuit")->press();
             t.driver.seconds(0.5);
             // No leaves the pause window open, as the loop closes it itself afterwards.
             t.ui().getWindowByPath<UIMessageWindow>(eWindow::MessageWindow)->onClickNo();
             t.driver.seconds(0.5);
         }},
    };
    for (const ReopenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each trace lasts to the end of the loop's turn, so a failure in a later phase prints the
        // earlier phases too; the phase it belongs to is the latest one.
        SCOPED_TRACE("first opening, played and closed");
        UIGameWindow* first = c.open(*this, false);
        ASSERT_NE(first, nullptr);
        driver.seconds(1);
        c.play(*this, first);
        // The toasts of what it paid have gone.
        driver.seconds(2.5);
        first->onClose();
        driver.seconds(1);
        // An ASSERT, because opening a window that never closed would prove nothing about
        // reopening.
        ASSERT_FALSE(ui().isOpenedByPath(c.path));

        SCOPED_TRACE("opened again from memory, then closed by its button");
        UIGameWindow* again = c.open(*this, true);
        // The same address shows that the window was kept; a rebuilt one would make the comparison
        // below pointless.
        ASSERT_EQ(again, first) << "opened again, not kept";
        driver.seconds(1);
        // Taken before the close button is pressed, since closing changes what the window shows.
        const std::vector<std::string> reopened = look(again);
        // It answers touches as a fresh one: the close button closes it.
        if (engine::Button* close = button(again, "ButtonClose"))
            close->press();
        else
            again->onClose();
        driver.seconds(1);
        EXPECT_FALSE(ui().isOpenedByPath(c.path));
        // Matters for the pause window, which sets the scale to 0 while open; checked after each
        // window all the same.
        EXPECT_EQ(engine.time().timeScale(), 1);

        SCOPED_TRACE("a window made anew, compared line by line");
        // A window made anew, in the same state of the records.
        ui().destroyAllAlwaysOnMemoryWindow();
        driver.frame();
        UIGameWindow* fresh = c.open(*this, true);
        ASSERT_NE(fresh, nullptr);
        driver.seconds(1);
        const std::vector<std::string> made = look(fresh);
        EXPECT_EQ(reopened.size(), made.size());
        // Compares the length both have and stops at the first difference: one extra line shifts
        // all that follow, and the rest would be noise.
        for (size_t i = 0; i < std::min(reopened.size(), made.size()); ++i)
            if (reopened[i] != made[i]) {
                ADD_FAILURE() << "reopened: " << reopened[i] << "\n   fresh: " << made[i];
                break;
            }
        fresh->onClose();
        driver.seconds(1);
    }
}

// Opens one kept shop with ads, without and with ads again, so that its rows have to shrink and
// then grow back. After each opening every tab's shown buy buttons must match the rows the window
// class lists for the flag, in the same order. A last opening buys from a refilled row to show
// that its button acts on the row now drawn.
TEST_F(LobbyReopenTest, AKeptShopListsExactlyTheRowsOfEachOpening) {
    auto listedNames = [](eShopType type) {
        std::vector<std::string> out;
        // A window object made only to ask which rows it would list. It follows the flag in force
        // at the moment of the call.
        for (int32_t id : UIShopWindow().listedRows(type))
            out.push_back("ButtonBuy" + std::to_string(id));
        return out;
    };
    UIShopWindow* kept = nullptr;
    // Many rows, few (the no-ads flag drops the advertised and no-ads rows), many again.
    for (bool noAds : {false, true, false}) {
        SCOPED_TRACE(noAds ? "no ads" : "ads");
        // Set before the opening, so that the window is filled under the new flag.
        GameAdsManager::setForcedNoAds(noAds);
        auto* shop = WindowHelper::openShopWindow<UIShopWindow>(LobbyReopenTest::kept());
        ASSERT_NE(shop, nullptr);
        if (kept) {
            EXPECT_EQ(shop, kept);
        }
        kept = shop;
        driver.seconds(0.6);
        for (eShopType type : {eShopType::NoAds, eShopType::Coin, eShopType::Item}) {
            // Called even for the tab that is gone; only the comparison is skipped then.
            shop->setTab(type);
            if (noAds && type == eShopType::NoAds) continue; // the tab is gone
            EXPECT_EQ(activeNames(shop->gameObject(), "ButtonBuy"), listedNames(type));
        }
        shop->onClose();
        driver.seconds(1);
    }
    // A refilled row buys what it shows now.
    items().setCount(kCoin, 1000);
    auto* shop = WindowHelper::openShopWindow<UIShopWindow>(LobbyReopenTest::kept());
    driver.seconds(0.6);
    shop->setTab(eShopType::Item);
    const ShopRow* row23 = GameTableManager::instance().shopTable()->getRow(23);
    button(shop, "ButtonBuy23")->press();
    driver.frames(2);
    // The price comes from the table, so the check holds whatever row 23 costs: with a price of
    // 400, 600 coins would be left.
    EXPECT_EQ(items().getCount(kCoin), 1000 - row23->coinPrice());
    // The coin rows are still held although the item tab is the one in view.
    EXPECT_GE(shop->keptRowCount(eShopType::Coin), 2);
}

TEST_F(LobbyReopenTest, AKeptAcquireToastShowsOnlyTheEntriesOfItsOpening) {
    // The count is the fourth value. Here it has four digits, so the label must read "x1,234" with
    // its separator.
    RewardGrant coin{RewardGrant::eKind::Item, 0, kCoin, 1234, "icon_coin"};
    RewardGrant shield{RewardGrant::eKind::Item, 0, 101, 2, "icon_shield"};
    RewardGrant rocket{RewardGrant::eKind::Item, 0, 102, 3, "icon_rocket"};
    UIAcquireToastWindow* kept = nullptr;
    // Three entries, one, two in another order, then none: the kept toast has to hide entries,
    // show them again, refill them and cope with an empty list.
    const std::vector<std::vector<RewardGrant>> openings = {
        {coin, shield, rocket}, {shield}, {rocket, coin}, {}};
    for (const std::vector<RewardGrant>& grants : openings) {
        openAcquireToast(grants, grants.size() == 1 ? "Shield" : "");
        // Long enough for the fades to finish and short enough for the toast to be still open. The
        // two seconds at the end of the turn carry it past its own closing.
        driver.seconds(0.9);
        auto* toast = ui().getWindowByPath<UIAcquireToastWindow>(eWindow::AcquireToastWindow);
        ASSERT_NE(toast, nullptr);
        if (kept) {
            EXPECT_EQ(toast, kept);
        }
        kept = toast;
        EXPECT_EQ(toast->itemCount(), static_cast<int>(grants.size()));
        engine::GameObject* row = testsupport::findNamed(toast->gameObject(), "Items");
        ASSERT_NE(row, nullptr);
        // The title is a sibling of the entries' row, hence the step up to the parent.
        const engine::Text* title =
            row->transform().parent()->find("Title")->gameObject().getComponent<engine::Text>();
        // "Items" starts with "Item" as well and the walk lists it ahead of its children, so the
        // first name has to go before entries are compared.
        std::vector<std::string> shown = activeNames(*row, "Item");
        shown.erase(shown.begin()); // the row itself
        EXPECT_EQ(shown, std::vector<std::string>(grants.size(), "Item"));
        EXPECT_EQ(title->text, grants.size() == 1 ? "Shield" : "");
        // A single entry, which comes with a title, puts the row at 150; no entry or several put
        // it at 200.
        EXPECT_FLOAT_EQ(row->rectTransform()->anchoredPosition.y, grants.size() == 1 ? 150 : 200);
        std::vector<std::string> counts;
        // Entries of a larger earlier opening stay as hidden children, so only active ones are
        // read.
        for (engine::Transform* item : row->transform().children())
            if (item->gameObject().activeSelf()) {
                auto* group = item->gameObject().getComponent<engine::CanvasGroup>();
                // An entry hidden in mid-fade and used again would show here with a lower alpha.
                EXPECT_FLOAT_EQ(group->alpha, 1);
                for (engine::Transform* c : item->children())
                    if (auto* t = c->gameObject().getComponent<engine::Text>()) counts.push_back(t->text);
            }
        std::vector<std::string> expected;
        for (const RewardGrant& g : grants)
            expected.push_back("x" + groupedNumber(g.count));
        // Compared in order: for rocket and coin the labels must read "x3", then "x1,234".
        EXPECT_EQ(counts, expected);
        driver.seconds(2);
        EXPECT_FALSE(ui().isOpenedByPath(eWindow::AcquireToastWindow));
    }
    // The largest opening had three entries; the smaller ones after it hid entries and neither
    // destroyed nor added any.
    EXPECT_EQ(kept->keptItemCount(), 3);
}

} // namespace tidalo::test

namespace tidalo::test {

// Closes each window one frame after it was opened, while it is still fading in, and opens it
// again from memory. The second opening must end fully opaque, with its screen block off, and must
// still close. This catches a fade that goes on from where it was cut, or a block left up by the
// opening that never finished.
TEST_F(LobbyReopenTest, AWindowClosedWhileItWasStillOpeningOpensAgainWhole) {
    const ChestRow* chest = GameTableManager::instance().chestTable()->getRow(1);
    const std::vector<std::pair<const char*, std::function<UIGameWindow*()>>> windows = {
        {eWindow::ShopWindow, [] { return WindowHelper::openShopWindow<UIShopWindow>(kept()); }},
        {eWindow::AchieveWindow, [] { return WindowHelper::openAchieveWindow<UIAchieveWindow>(kept()); }},
        {eWindow::OptionWindow, [] { return WindowHelper::openOptionWindow<UIOptionWindow>(kept()); }},
        {eWindow::PauseWindow, [] { return WindowHelper::openPauseWindow<UIPauseWindow>(kept()); }},
        {eWindow::ChestWindow,
         [chest] {
             auto d = kept<UIChestWindowCreateData>();
             d->chestRow = chest;
             return WindowHelper::open<UIChestWindow>(eWindow::ChestWindow, d, [](auto&) {});
         }},
    };
    for (const auto& [path, open] : windows) {
        SCOPED_TRACE(path);
        UIGameWindow* w = open();
        ASSERT_NE(w, nullptr);
        driver.frame();
        w->onClose(); // cuts its fade-in short
        driver.seconds(1);
        ASSERT_FALSE(ui().isOpenedByPath(path));
        // The same function is called twice, so the second opening gets equal data, and the same
        // pointer shows that the window was kept.
        ASSERT_EQ(open(), w);
        driver.seconds(1);
        EXPECT_FLOAT_EQ(alpha(w), 1);
        EXPECT_FALSE(w->screenBlock()->activeSelf());
        // Uses the close button where the window shows a usable one and closes directly otherwise.
        button(w, "ButtonClose") ? button(w, "ButtonClose")->press() : w->onClose();
        driver.seconds(1);
        EXPECT_FALSE(ui().isOpenedByPath(path));
    }
}

TEST_F(LobbyReopenTest, AToastThatGivesWayToTheNextOpensAgainWithTheNextEntriesAndGoes) {
    RewardGrant coin{RewardGrant::eKind::Item, 0, kCoin, 50, "icon_coin"};
    RewardGrant shield{RewardGrant::eKind::Item, 0, 101, 2, "icon_shield"};
    // Two rewards collected in one frame: the first toast gives way to the second.
    openAcquireToast(coin);
    // No frame runs between the two calls, so the second arrives before the first has been drawn.
    openAcquireToast(shield);
    driver.seconds(1);
    auto* toast = ui().getWindowByPath<UIAcquireToastWindow>(eWindow::AcquireToastWindow);
    ASSERT_NE(toast, nullptr);
    EXPECT_FLOAT_EQ(alpha(toast), 1);
    // One entry, not two: the second toast replaces the first instead of adding to it. The label
    // read below is the shield's count of 2, not the coin's 50.
    EXPECT_EQ(toast->itemCount(), 1);
    EXPECT_EQ(testsupport::findNamed(toast->gameObject(), "Items")
                  ->transform()
                  .children()[0]
                  ->children()[1]
                  ->gameObject()
                  .getComponent<engine::Text>()
                  ->text,
              "x2");
    driver.seconds(2.5);
    EXPECT_FALSE(ui().isOpenedByPath(eWindow::AcquireToastWindow));
    // The toast that gave way must not leave an entry in the navigation either.
    EXPECT_TRUE(ui().navigation().empty());
}

} // namespace tidalo::test
