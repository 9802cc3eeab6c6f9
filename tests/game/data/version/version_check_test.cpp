/*
 * Runs the store version check against a loopback server that serves made-up store pages, then
 * tests the page parser, the opening of addresses and the number formatting. For a check, run()
 * points the store address in the settings at the server, starts the checker and drives frames
 * until the callback answers. Offers are counted in Preferences with the version text as the key,
 * so the fixture clears them around each test. Settings, preferences and reachability are global
 * and outlive a test unless they are put back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/backends/headless/headless_backend.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "engine/services/url_opener.h"
#include "game/data/version/android_version_checker.h"
#include "game/data/version/application_helper.h"
#include "game/data/version/extension_helper.h"
#include "game/flow/settings.h"
#include "tests/engine/services/loopback_server.h"

using namespace tidalo;

namespace {
// Copies the shape the parser relies on: the label, then the value marker twice in nested spans,
// then the version up to the next tag. The surrounding text must not end up in the result.
std::string listing(const std::string& version) {
    return "<html><div>Other</div><div class=\"hAyfc\"><div class=\"BgcNfc\">Current Version</div>"
           "<span class=\"htlgb\"><div class=\"IQ1z0d\"><span class=\"htlgb\">" +
           version + "</span></div></span></div><div>Requires Android</div></html>";
}

struct VersionCheck : ::testing::Test {
    engine::Engine engine;
    // Declared after engine because it is built from it; members are constructed in declaration
    // order.
    engine::FrameDriver driver{engine};
    AndroidVersionChecker* checker = nullptr;
    std::string savedUrl;

    void SetUp() override {
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        // Without a network the checker answers at once, so the server tests need this switched
        // on.
        engine::Platform::setInternetReachable(true);
        engine::Preferences::instance().deleteAll();
        savedUrl = GameSettings::get().app.storeListingUrl;
        checker = &engine::GameObject::create("Checker").addComponent<AndroidVersionChecker>();
    }
    void TearDown() override {
        GameSettings::get().app.storeListingUrl = savedUrl;
        engine::Preferences::instance().deleteAll();
        engine::Platform::setInternetReachable(false);
    }
    // One check against `server`; the answer, or none when no answer came within `maxFrames`.
    std::optional<std::pair<bool, std::string>> run(const testsupport::LoopbackServer& server,
                                                    float timeOut = 5, int maxFrames = 2000) {
        GameSettings::get().app.storeListingUrl = server.url("/store/apps/details?id={0}&hl=en");
        std::optional<std::pair<bool, std::string>> answer;
        int calls = 0;
        // The callback writes to locals of this function, so maxFrames has to outlast timeOut for
        // the answer to arrive before they go out of scope.
        checker->check(3, timeOut, [&](bool need, const std::string& v) {
            answer = {need, v};
            ++calls;
        });
        // Frames are virtual time; the transfer runs in real time, so let each frame take a little.
        driver.until(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return answer.has_value();
            },
            maxFrames);
        // The extra frames give a wrong second answer time to arrive. No answer at all is allowed
        // here and left to the caller's assertion.
        driver.frames(3);
        EXPECT_LE(calls, 1);
        return answer;
    }
};
} // namespace

TEST_F(VersionCheck, OffersANewStoreVersionAtMostCountTimes) {
    testsupport::LoopbackServer store(listing("2.0.0"));
    // The first argument of check() is the limit, 3: these rounds use it up, and the fourth gets
    // no offer and an empty version.
    for (int i = 0; i < 3; ++i) {
        auto answer = run(store);
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->first) << "start-up " << i;
        EXPECT_EQ(answer->second, "2.0.0");
    }
    auto fourth = run(store);
    ASSERT_TRUE(fourth);
    EXPECT_FALSE(fourth->first);
    EXPECT_EQ(fourth->second, "");
    // The fourth check still fetched the page, so the limit is applied after the version is known
    // and not before the request.
    EXPECT_EQ(store.requests(), 4);

    // A new store version starts its own count.
    testsupport::LoopbackServer newer(listing("2.1.0"));
    auto answer = run(newer);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->first);
    EXPECT_EQ(engine::Preferences::instance().getInt("2.1.0"), 1);
}

TEST_F(VersionCheck, SameVersionGivesNoOfferButIsCounted) {
    // The blanks around the version must not make it look new, yet the count below is stored under
    // the text exactly as the page had it, blanks included.
    testsupport::LoopbackServer store(listing(" " + engine::Platform::applicationVersion() + "\n"));
    auto answer = run(store);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->first);
    EXPECT_EQ(engine::Preferences::instance().getInt(" " + engine::Platform::applicationVersion() + "\n"), 1);
}

TEST_F(VersionCheck, BadPagesErrorsAndSilenceGiveNoOffer) {
    // The first page has a value marker but no label before it; the second is a good page whose
    // 404 status alone must rule it out.
    testsupport::LoopbackServer noMarker("<html><span class=\"htlgb\">9.9.9</span></html>");
    testsupport::LoopbackServer notFound(listing("9.9.9"), 404);
    for (auto* server : {&noMarker, &notFound}) {
        auto answer = run(*server);
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->first);
    }
    // A failed check must not use up one of the offers for that version.
    EXPECT_FALSE(engine::Preferences::instance().hasKey("9.9.9"));

    // A store that never answers: the time-out (virtual time) ends the wait.
    testsupport::LoopbackServer silent("", 200, true);
    auto answer = run(silent, 0.5f, 600);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->first);

    // No network: answered at once, nothing requested.
    engine::Platform::setInternetReachable(false);
    bool called = false;
    // The flag becomes true only if the callback ran and offered nothing. No frame is driven
    // before it is read, so the answer has to come from inside check().
    checker->check(3, 2, [&](bool need, const std::string&) { called = !need; });
    EXPECT_TRUE(called);
}

TEST(StoreVersionParse, CutsBetweenTheMarkers) {
    struct Case {
        std::string page;
        std::optional<std::string> version;
    };
    // An empty version between the markers is an empty string, while nullopt means the page could
    // not be cut. The second value marker must be followed directly by a quote and a closing
    // bracket, and the version then runs up to the next opening bracket, so a page that stops
    // before either has no version.
    const Case cases[] = {
        {listing("1.2.3"), "1.2.3"},
        {listing(""), ""},
        {"no markers at all", std::nullopt},
        {"Current Version <span>1.0</span>", std::nullopt},
        {"Current Version <span class=\"htlgb\">1.0</span>", std::nullopt},
        // The second value marker lies beyond the 100-character window.
        {"Current Version htlgb" + std::string(120, 'x') + "htlgb\">1.0<", std::nullopt},
        // The version sits after a second "Current Version", outside the second piece.
        {"Current Version Current Version <a class=\"htlgb\"><b class=\"htlgb\">1.0</b>", std::nullopt},
        // Page ends inside the window.
        {"Current Version htlgb htlgb\">4.5<", "4.5"},
        {"Current Version htlgb htlgb", std::nullopt},
        {"Current Version htlgb htlgb\"<a>", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AndroidVersionChecker::parseStoreVersion(c.page), c.version) << c.page;
}

TEST(ApplicationHelperTest, OpensStorePageAndAddressesThroughTheOpener) {
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    engine::UrlOpener::setDryRun(true);
    const std::string saved = GameSettings::get().app.storeListingUrl;
    GameSettings::get().app.storeListingUrl = "https://store.example.org/details?id={0}";
    EXPECT_TRUE(ApplicationHelper::openMarket(engine::Platform::applicationIdentifier()));
    EXPECT_EQ(engine::UrlOpener::lastRequest(), "https://store.example.org/details?id=com.tidalo.game");
    // Cleared so that the empty request below proves the refused calls recorded nothing; the
    // address opened above would otherwise still be there.
    engine::UrlOpener::clearLastRequest();
    // An identifier with such characters would add a parameter to the store address, so it is
    // refused.
    EXPECT_FALSE(ApplicationHelper::openMarket("x&y=1"));
    EXPECT_FALSE(ApplicationHelper::openUrl("file:///etc/passwd"));
    EXPECT_EQ(engine::UrlOpener::lastRequest(), "");
    GameSettings::get().app.storeListingUrl = saved;
    engine::UrlOpener::setDryRun(false);
}

TEST(ExtensionHelperTest, FormatsNumbers) {
    EXPECT_EQ(ExtensionHelper::intComma(1234567), "1,234,567");
    EXPECT_EQ(ExtensionHelper::intComma(-1000), "-1,000");
    EXPECT_EQ(ExtensionHelper::intComma(999), "999");
    // The smallest value has no positive counterpart in its own type, so negating it before
    // grouping the digits would overflow.
    EXPECT_EQ(ExtensionHelper::intComma(INT32_MIN), "-2,147,483,648");
    EXPECT_EQ(ExtensionHelper::longComma(INT64_MIN), "-9,223,372,036,854,775,808");
    EXPECT_EQ(ExtensionHelper::shortComma(-32768), "-32,768");
    EXPECT_EQ(ExtensionHelper::doubleCommma(1234.565), "1,234.57");
    // Rounds to zero, and the minus sign has to go with it.
    EXPECT_EQ(ExtensionHelper::doubleCommma(-0.004), "0.00");
    EXPECT_EQ(ExtensionHelper::floatCommma(1000000.0f), "1,000,000.00");
}
