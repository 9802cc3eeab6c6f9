/*
 * Tests guest and platform sign-in through the social manager, with a local saved-game service in
 * place of an online one and a headless engine to drive frames. The fixture sets reachability and
 * installs the service before the manager registers its platforms. Sign-in reports through a
 * callback: an attempt that really starts ends while frames are driven, whereas a refusal or an
 * existing sign-in answers inside the call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backends/headless/headless_backend.h"
#include "engine/platform.h"
#include "engine/services/saved_game_service.h"
#include "game/data/social/game_social_manager.h"

using namespace tidalo;
using ePlatform = varnik::SocialUser::ePlatform;

namespace {
struct Social : ::testing::Test {
    engine::Engine engine;
    // Built from engine, so it has to stay declared after it.
    engine::FrameDriver driver{engine};
    std::shared_ptr<engine::LocalSavedGameService> service =
        std::make_shared<engine::LocalSavedGameService>();
    GameSocialManager* manager = nullptr;

    void SetUp() override {
        engine::Platform::setInternetReachable(true);
        engine::SavedGameService::install(service);
        manager = GameSocialManager::instance();
        manager->initActivePlatforms();
    }
    void TearDown() override {
        // Both settings are process-wide and would otherwise leak into later tests.
        engine::SavedGameService::install(nullptr);
        engine::Platform::setInternetReachable(false);
    }
    GameSocialGoogle& google() { return *manager->getPlatform<GameSocialGoogle>(ePlatform::Google); }
};
} // namespace

TEST_F(Social, RegistersBothPlatformsUnderTheManager) {
    EXPECT_EQ(manager->activePlatforms(), (std::vector<ePlatform>{ePlatform::Google, ePlatform::FaceBook}));
    ASSERT_TRUE(manager->existPlatform(ePlatform::FaceBook));
    EXPECT_EQ(google().transform().parent(), &manager->transform());
    EXPECT_TRUE(manager->isInitialized(ePlatform::Google));
    // Line was never registered, so there is no user object for it and callers must expect null.
    EXPECT_EQ(manager->getUser(ePlatform::Line), nullptr);
    EXPECT_FALSE(manager->isAllLoggedIn());

    manager->loginGuest();
    EXPECT_EQ(manager->guest().id(), "guest");
    EXPECT_EQ(manager->guest().platform(), ePlatform::Guest);
}

TEST_F(Social, LoginOnUnknownPlatformFailsAtOnce) {
    // ok starts as true, so only a callback that really passes false satisfies the check.
    bool called = false, ok = true;
    manager->login(ePlatform::Twitter, [&](bool success, const std::string&) {
        called = true;
        ok = success;
    });
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
}

TEST_F(Social, FailedSignInLeavesAGuestWithAnEightDigitId) {
    service->setSignInAvailable(false);
    eSocialResult result = eSocialResult::Success;
    google().loginWork([&](eSocialResult r) { result = r; });
    // The attempt stays open until frames run, which is why the result is read only after them.
    EXPECT_TRUE(manager->isLogining());
    driver.frames(3);
    EXPECT_EQ(result, eSocialResult::Fail);
    EXPECT_FALSE(manager->isLogining());
    const varnik::SocialUser& user = google().user();
    EXPECT_EQ(user.name(), "Guest");
    // Checked before std::stoi, which throws on text without digits. The lower bound then rules
    // out a leading zero.
    ASSERT_EQ(user.id().size(), 8u);
    EXPECT_GE(std::stoi(user.id()), 10000000);
    EXPECT_EQ(user.platform(), ePlatform::Guest);
}

TEST_F(Social, SignInStep) {
    // A second request while the first runs is ignored; once signed in, it answers at once.
    int first = 0, second = 0;
    google().loginWork([&](eSocialResult r) { first = static_cast<int>(r); });
    google().loginWork([&](eSocialResult) { ++second; });
    driver.frames(3);
    EXPECT_EQ(first, static_cast<int>(eSocialResult::Success));
    // The callback of an ignored request is dropped, not queued: it has still not run after the
    // first request finished.
    EXPECT_EQ(second, 0);
    EXPECT_EQ(manager->getLoggedInPlatforms(), (std::vector<ePlatform>{ePlatform::Google}));
    EXPECT_EQ(google().user().platform(), ePlatform::Google);
    bool now = false;
    google().loginWork([&](eSocialResult r) { now = r == eSocialResult::Success; });
    EXPECT_TRUE(now);

    // Reachability is tested ahead of the signed-in shortcut, so the same user who just got
    // Success now gets InternetReachable.
    engine::Platform::setInternetReachable(false);
    eSocialResult offline = eSocialResult::Success;
    google().loginWork([&](eSocialResult r) { offline = r; });
    EXPECT_EQ(offline, eSocialResult::InternetReachable);
}
