/*
 * Exercises how a figure plays animations on numbered tracks, and how it answers for its bones and
 * for unknown names. The fixture registers a small skeleton once, then gives each test a fresh
 * figure whose listeners append a text per event, completion or end to a shared log. Tests start
 * animations, step the headless driver by 0.1 s a frame, and compare the log with what the elapsed
 * time should have crossed. Callbacks set on a single entry run beside the figure's own listeners.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/log.h"

using namespace engine;

namespace {

class SkeletonTest : public testing::Test {
protected:
    Engine engine;
    FrameDriver drive{engine};
    GameObject& figureObject = GameObject::create("blowfish");
    SkeletonAnimation* figure = nullptr;
    std::vector<std::string> log;

    static void SetUpTestSuite() {
        SkeletonData data;
        data.name = "test/blowfish";
        data.bounds = {-1, -1, 2, 3};
        data.addAnimation("Idle", 1.0f, true).addEvent("Blink", 0.25f);
        // Start is added after Launch although it comes first in time; the tests expect events in
        // order of time, Start at 0 and Launch at 0.3 s.
        data.addAnimation("Launch", 0.5f).addEvent("Launch", 0.3f, 4).addEvent("Start", 0.0f);
        data.addBone("body", "", {1, 0}, 90);
        data.addBone("head", "body", {2, 0});
        SkeletonDataRegistry::add(std::move(data));
    }

    void SetUp() override {
        figure = &figureObject.addComponent<SkeletonAnimation>("test/blowfish");
        figure->addEventListener([this](TrackEntry& e, const AnimationEvent& ev) {
            log.push_back(std::string(e.name()) + ":" + ev.name);
        });
        figure->addCompleteListener(
            [this](TrackEntry& e) { log.push_back(std::string(e.name()) + " complete"); });
        figure->addEndListener([this](TrackEntry& e) { log.push_back(std::string(e.name()) + " end"); });
    }
};

TEST_F(SkeletonTest, LoopingAnimationRepeatsEventsAndCompletions) {
    TrackEntry* idle = figure->setAnimation(0, "Idle", true);
    ASSERT_NE(idle, nullptr);
    int completions = 0;
    idle->onComplete = [&](TrackEntry&) { ++completions; };
    // At 0.2 s the Blink at 0.25 s is not yet crossed; the third frame reaches 0.3 s and fires it.
    drive.frames(2, 0.1);
    EXPECT_TRUE(log.empty());
    drive.frame(0.1);
    EXPECT_EQ(log, std::vector<std::string>{"Idle:Blink"});
    drive.frames(22, 0.1); // to 2.5 s
    // Up to 2.5 s there are loop ends at 1 and 2 s and Blinks at 0.25, 1.25 and 2.25 s. The
    // animation time is the part within the current loop, 2.5 - 2 = 0.5.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Idle:Blink"), 3);
    EXPECT_NEAR(figure->current(0)->animationTime(), 0.5f, 1e-4f);
}

TEST_F(SkeletonTest, QueuedAnimationFollowsTheLaunchAndEventsCarryTheirValues) {
    int launchValue = 0;
    TrackEntry* launch = figure->setAnimation(0, "Launch", false);
    launch->onEvent = [&](TrackEntry&, const AnimationEvent& ev) {
        if (ev.name == "Launch") launchValue = ev.intValue;
    };
    // Delay 0 behind a one-shot means starting when that one ends, here at 0.5 s. Its completion
    // is reported before its end.
    figure->addAnimation(0, "Idle", true, 0);
    drive.frame(0.1);
    EXPECT_EQ(log, std::vector<std::string>{"Launch:Start"});
    drive.frames(3, 0.1);
    EXPECT_EQ(launchValue, 4);
    drive.frame(0.1);
    const std::vector<std::string> expected{"Launch:Start", "Launch:Launch", "Launch complete", "Launch end"};
    EXPECT_EQ(log, expected);
    ASSERT_NE(figure->current(0), nullptr);
    EXPECT_EQ(figure->current(0)->name(), "Idle");
    drive.frames(3, 0.1);
    EXPECT_EQ(log.back(), "Idle:Blink") << "Idle started at 0.5 s; its event at +0.25";
}

TEST_F(SkeletonTest, DelaysClearingAndMixingOut) {
    figure->addAnimation(1, "Idle", true, 0.3f); // empty track: starts after the delay
    drive.frames(2, 0.1);
    // A waiting entry is already the track's current one, but its time has not risen above 0.
    // After 0.6 s in all it has played for 0.6 - 0.3 = 0.3 s.
    EXPECT_FALSE(figure->current(1)->trackTime() > 0);
    drive.frames(4, 0.1);
    EXPECT_NEAR(figure->current(1)->trackTime(), 0.3f, 1e-4f);

    figure->setAnimation(0, "Idle", true);
    // Idle ends within this call, before a frame runs, but the track stays occupied for the 0.2 s
    // mix, which is two frames.
    figure->setEmptyAnimation(0, 0.2f);
    EXPECT_EQ(log.back(), "Idle end");
    drive.frame(0.1);
    EXPECT_NE(figure->current(0), nullptr) << "still mixing out";
    drive.frame(0.1);
    EXPECT_EQ(figure->current(0), nullptr);

    figure->setAnimation(0, "Launch", false);
    // A mix of 0 empties both tracks within the call. The ten frames below cover 1 s, well past
    // the Launch event at 0.3 s.
    figure->setEmptyAnimations(0);
    EXPECT_EQ(figure->current(0), nullptr);
    EXPECT_EQ(figure->current(1), nullptr);
    drive.frames(10, 0.1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Launch:Launch"), 0) << "a cleared track fires nothing";
}

TEST_F(SkeletonTest, TimeScalesAndUnscaledFigures) {
    figure->setAnimation(0, "Idle", true);
    figure->timeScale = 2;
    engine.time().setTimeScale(0.5);
    drive.frames(5, 0.1);
    // Five frames make 0.5 s, times 0.5 for the engine and 2 for the figure, so the track moves
    // 0.5 s.
    EXPECT_NEAR(figure->current(0)->trackTime(), 0.5f, 1e-4f);
    engine.time().setTimeScale(0);
    drive.frames(5, 0.1);
    EXPECT_NEAR(figure->current(0)->trackTime(), 0.5f, 1e-4f);
    // Unscaled time drops the engine's scale but keeps the figure's own: 0.5 + 0.5 * 2 = 1.5.
    figure->unscaledTime = true;
    drive.frames(5, 0.1);
    EXPECT_NEAR(figure->current(0)->trackTime(), 1.5f, 1e-4f);
}

TEST_F(SkeletonTest, ReplayingFromACompletionCallbackIsSafe) {
    // As flocks do: each completion starts the animation again.
    int plays = 0;
    figure->addCompleteListener([&](TrackEntry&) {
        ++plays;
        // This replaces the very entry whose completion is being reported, so the track has to
        // bear a change of its current entry in the middle of an update.
        figure->setAnimation(0, "Launch", false);
    });
    figure->setAnimation(0, "Launch", false);
    drive.frames(30, 0.1); // 3 s: a play every 0.5 s (plus the frame it starts in)
    EXPECT_GE(plays, 4);
    EXPECT_LE(plays, 6);
}

TEST_F(SkeletonTest, BonesAndBoundsGoThroughTheTransform) {
    SkeletonBone head = figure->findBone("head");
    ASSERT_TRUE(head);
    EXPECT_EQ(head.name(), "head");
    // body at (1, 0) turned 90°: head (2, 0) in body space is (0, 2) from it.
    EXPECT_NEAR(head.skeletonPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(head.skeletonPosition().y, 2.0f, 1e-5f);
    figureObject.transform().setPosition({10, 5, 0});
    figureObject.transform().setLocalScale({2, 2, 1});
    // The scale applies before the move: 10 + 2 * 1 = 12 and 5 + 2 * 2 = 9. The bounds below stay
    // in skeleton units and ignore both.
    const Vec3 world = head.worldPosition();
    EXPECT_NEAR(world.x, 12.0f, 1e-4f);
    EXPECT_NEAR(world.y, 9.0f, 1e-4f);
    EXPECT_EQ(figure->bounds(), (Rect{-1, -1, 2, 3}));
    EXPECT_FALSE(figure->findBone("tail"));
    GameObject::destroy(&figureObject);
    EXPECT_FALSE(head) << "the bone handle reads as none with its figure gone";
    EXPECT_EQ(head.worldPosition(), Vec3{});
}

TEST_F(SkeletonTest, UnknownNamesAreLoggedNotFatal) {
    std::vector<std::string> errors;
    // The sink writes to a local list, so the previous one must be back before the test returns.
    // EXPECT, unlike ASSERT, carries on to that line after a failure.
    auto previous = Log::setSink([&](LogKind kind, std::string_view text) {
        if (kind == LogKind::Error) errors.emplace_back(text);
    });
    EXPECT_EQ(figure->setAnimation(0, "Swim", true), nullptr);
    EXPECT_EQ(figure->addAnimation(0, "Swim", true), nullptr);
    EXPECT_FALSE(figure->setSkeletonData("test/none"));
    Log::setSink(previous);
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_NE(figure->skeletonData(), nullptr) << "the old skeleton stays";
}

TEST_F(SkeletonTest, StartingAnimationPlaysWhenTheFigureStarts) {
    GameObject& flock = GameObject::create("flock");
    auto& s = flock.addComponent<SkeletonAnimation>("test/blowfish");
    // The name is set before the first frame, in which the figure starts and plays it without a
    // call to setAnimation.
    s.animationName = "Idle";
    drive.frame(0.1);
    ASSERT_NE(s.current(0), nullptr);
    EXPECT_EQ(s.current(0)->name(), "Idle");
    EXPECT_TRUE(s.current(0)->loop());
}

} // namespace
