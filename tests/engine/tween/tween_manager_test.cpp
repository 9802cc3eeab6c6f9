/*
 * Checks the easing curves and the tween manager by stepping a headless engine with fixed frame
 * times, so that values can be worked out by hand. A tween is started on the current manager,
 * given options by chained calls, and then advanced by frames until it completes, is killed or
 * loses its target. The manager keeps its tweens in pooled records, while a Tween is a light
 * handle that must go inert once its record is freed or reused. Several tests therefore keep old
 * handles and check that they can no longer touch a newer tween.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/tween/tween_manager.h"

using namespace engine;

namespace {

TEST(Ease, EveryCurveRunsFromZeroToOneWithItsShape) {
    for (int i = 0; i < kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_NEAR(evaluateEase(ease, 0), 0.0f, 1e-6f) << i;
        EXPECT_NEAR(evaluateEase(ease, 1), 1.0f, 1e-6f) << i;
        // Progress beyond the end is clamped, so a long frame cannot carry a value past its
        // target.
        EXPECT_NEAR(evaluateEase(ease, 2), 1.0f, 1e-6f) << "clamped " << i;
    }
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Worked points: InOutQuad at 0.25 is 2 × 0.25² = 0.125, and at 0.75 it mirrors to 1 - 0.125 =
    // 0.875. InExpo at 0.5 is 2 to the power -5, or 0.03125.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},    {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutCirc, 0.5f, 0.8660254f},  {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-5f) << int(c.ease);
    EXPECT_LT(evaluateEase(Ease::InBack, 0.2f), 0.0f) << "back curves overshoot";
    EXPECT_GT(evaluateEase(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_GT(evaluateEase(Ease::OutElastic, 0.1f), 1.0f);
}

// The engine comes first because the driver refers to it and TweenManager::current() is expected
// to be the manager of that engine.
class TweenTest : public testing::Test {
protected:
    Engine engine;
    FrameDriver drive{engine};
    TweenManager& tweens = TweenManager::current();
};

TEST_F(TweenTest, ScaleTweenCompletesOnTimeAndCallsBack) {
    GameObject& item = GameObject::create("item");
    int completed = 0;
    Tween t = tweens.scale(item.transform(), Vec3::zero(), 0.25f).setEase(Ease::Linear).onComplete([&] {
        ++completed;
        item.setActive(false);
    });
    drive.frames(2, 0.05);
    // Two frames of 0.05 are 0.1 of 0.25 seconds, or 40 percent, so the scale has gone from 1 to
    // 0.6.
    EXPECT_NEAR(item.transform().localScale().x, 0.6f, 1e-5f);
    drive.frames(2, 0.05);
    EXPECT_TRUE(t.isActive());
    EXPECT_EQ(completed, 0);
    // The fifth frame brings the total to 0.25. Floating-point rounding of the sum must not push
    // completion into a sixth frame.
    drive.frame(0.05);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(item.transform().localScale(), Vec3::zero());
    EXPECT_FALSE(item.activeSelf());
    EXPECT_FALSE(t.isActive());
    // Further frames must not complete the tween again.
    drive.frames(5, 0.05);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsTakenThen) {
    GameObject& o = GameObject::create("o");
    int started = 0;
    tweens.moveLocalX(o.transform(), 10, 1).setDelay(0.5f).onStart([&] { ++started; });
    // Four frames make 0.4 seconds, just short of the delay of 0.5.
    drive.frames(4, 0.1);
    o.transform().setLocalPosition({2, 7, 0}); // moved during the delay
    EXPECT_EQ(started, 0);
    drive.frame(0.1);
    EXPECT_EQ(started, 1);
    // The start value is the 2 set during the delay, not the 0 that held when the tween was made.
    // No tween time has passed yet in the frame that starts it.
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 2.0f);
    drive.frames(5, 0.1);
    // Half of the one second has run, so x is 2 + (10 - 2) × 0.5 = 6. The y of 7 is kept, as the
    // tween moves x alone.
    EXPECT_NEAR(o.transform().localPosition().x, 2 + 8 * 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(o.transform().localPosition().y, 7.0f);
    drive.frames(6, 0.1);
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 10.0f);
    EXPECT_EQ(started, 1);
}

TEST_F(TweenTest, LoopsRestartYoyoAndEndless) {
    std::vector<float> restart, yoyo;
    int restartDone = 0, yoyoDone = 0, endlessDone = 0;
    tweens.value(0, 1, 1, [&](float v) { restart.push_back(v); })
        .setLoops(2, LoopType::Restart)
        .onComplete([&] { ++restartDone; });
    tweens.value(0, 1, 1, [&](float v) { yoyo.push_back(v); }).setLoops(2, LoopType::Yoyo).onComplete([&] {
        ++yoyoDone;
    });
    Tween endless =
        tweens.value(0, 1, 1, [](float) {}).setLoops(-1, LoopType::Yoyo).onComplete([&] { ++endlessDone; });
    drive.frames(8, 0.25);
    // Eight frames of 0.25 cover two loops of one second. At the fourth frame Restart already
    // shows the start of its second loop, 0, while Yoyo shows the turning point, 1. The last frame
    // gives the end value of the final loop: 1 for Restart and 0 for Yoyo.
    const std::vector<float> restartExpected{0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    const std::vector<float> yoyoExpected{0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    EXPECT_EQ(restart, restartExpected);
    EXPECT_EQ(yoyo, yoyoExpected);
    EXPECT_EQ(restartDone, 1);
    EXPECT_EQ(yoyoDone, 1);
    // Another 25 seconds: a loop count of -1 must neither end nor call onComplete.
    drive.frames(100, 0.25);
    EXPECT_TRUE(endless.isActive());
    EXPECT_EQ(endlessDone, 0);
    EXPECT_EQ(tweens.activeCount(), 1);
}

TEST_F(TweenTest, RealTimeTweensRunWhileTimeStands) {
    float scaled = 0, real = 0;
    tweens.value(0, 1, 1, [&](float v) { scaled = v; });
    tweens.value(0, 1, 1, [&](float v) { real = v; }).setUpdate(true);
    engine.time().setTimeScale(0);
    drive.frames(5, 0.1);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_NEAR(real, 0.5f, 1e-5f);
    engine.time().setTimeScale(2);
    // The frame of 0.1 counts double for the scaled tween, taking it from 0 to 0.2. The real-time
    // one gains a plain 0.1 on its 0.5.
    drive.frame(0.1);
    EXPECT_NEAR(scaled, 0.2f, 1e-5f);
    EXPECT_NEAR(real, 0.6f, 1e-5f);
}

TEST_F(TweenTest, KillByTargetWithAndWithoutCompleting) {
    GameObject& panel = GameObject::create("panel");
    GameObject& other = GameObject::create("other");
    float alpha = 1, fill = 0, untouched = 0;
    int completions = 0;
    tweens.fade(&panel, 1, 0, 1, [&](float a) { alpha = a; }).onComplete([&] { ++completions; });
    tweens.fill(&panel, 0, 1, 1, [&](float f) { fill = f; }).onComplete([&] { ++completions; });
    tweens.volume(&other, 0, 1, 1, [&](float v) { untouched = v; });
    drive.frame(0.25);
    // Passing true jumps both tweens to their end values and runs their onComplete. The tween on
    // the other object is neither counted nor stopped.
    EXPECT_EQ(tweens.killTweensOf(&panel, true), 2);
    EXPECT_FLOAT_EQ(alpha, 0.0f);
    EXPECT_FLOAT_EQ(fill, 1.0f);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(tweens.activeCount(), 1);

    Color colour;
    // Fades from opaque white to black with alpha 0, so half the time gives an alpha of 0.5.
    tweens.colour(&panel, Color::white(), Color::black(0), 1, [&](Color c) { colour = c; }).onComplete([&] {
        ++completions;
    });
    drive.frames(2, 0.25);
    EXPECT_NEAR(colour.a, 0.5f, 1e-5f);
    EXPECT_EQ(tweens.killTweensOf(&panel), 1);
    drive.frames(2, 0.25);
    EXPECT_NEAR(colour.a, 0.5f, 1e-5f) << "killed without completing: left where it was";
    EXPECT_EQ(completions, 2);
    // Five frames of 0.25 have run since it started, more than its one second, so it has reached
    // the end.
    EXPECT_FLOAT_EQ(untouched, 1.0f) << "the other target's tween ran on";
}

TEST_F(TweenTest, TweensStopWithTheirDestroyedTarget) {
    GameObject& model = GameObject::create("model");
    int completions = 0;
    Tween bob = tweens.moveLocalY(model.transform(), 0.5f, 2).setLoops(-1, LoopType::Yoyo).onComplete([&] {
        ++completions;
    });
    GameObject& image = GameObject::create("image");
    float alpha = 0;
    Tween fade = tweens.fade(&image, 0, 1, 1, [&](float a) { alpha = a; });
    drive.frames(2, 0.25);
    // The position tween has a transform as its target and the fade has the object itself, so both
    // ways of naming a target are covered.
    GameObject::destroy(&model);
    GameObject::destroy(&image);
    drive.frames(6, 0.25);
    EXPECT_FALSE(bob.isActive());
    EXPECT_FALSE(fade.isActive());
    // Two frames had brought alpha to 0.5, and it stays there: losing the target stops a tween
    // without jumping to its end.
    EXPECT_NEAR(alpha, 0.5f, 1e-5f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    GameObject& o = GameObject::create("o");
    std::vector<int> order;
    Tween second;
    tweens.value(0, 1, 0.2f, [](float) {}).onComplete([&] {
        order.push_back(1);
        // Reuses the record just freed: it must be advanced once per frame, from the next one.
        second = tweens.scale(o.transform(), {2, 2, 2}, 0.2f).onComplete([&] { order.push_back(2); });
    });
    Tween victim = tweens.value(0, 1, 10, [](float) {});
    // Kills a different tween from inside a callback, while the manager is in the middle of
    // advancing its tweens.
    tweens.value(0, 1, 0.1f, [](float) {}).onComplete([&] { victim.kill(); });
    drive.frames(2, 0.1);
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_FALSE(victim.isActive());
    drive.frame(0.1);
    // The new tween began during the second frame and has had one frame of its own: half of 0.2
    // seconds, so 1.5 on the way from 1 to 2. Advancing it in the frame that made it would give 2
    // here.
    EXPECT_NEAR(o.transform().localScale().x, 1.5f, 1e-5f);
    drive.frame(0.1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(o.transform().localScale(), (Vec3{2, 2, 2}));
}

// Callbacks keep what they capture inside the pooled record: handles there read as none once
// their object is gone, and a tween that stops with its target lets its captures go at once.
TEST_F(TweenTest, CallbacksWithCapturedHandlesSurviveTheirObjects) {
    GameObject& mover = GameObject::create("mover");
    GameObject& other = GameObject::create("other");
    Ref<GameObject> otherRef(&other);
    bool sawOther = true;
    tweens.moveLocalX(mover.transform(), 1, 0.2f).onComplete([otherRef, &sawOther] {
        sawOther = otherRef.get() != nullptr;
    });
    GameObject& doomed = GameObject::create("doomed");
    auto held = std::make_shared<int>(0);
    int doomedCompletions = 0;
    Tween onDoomed =
        tweens.scale(doomed.transform(), Vec3::zero(), 0.2f).onComplete([held, &doomedCompletions] {
            ++doomedCompletions;
        });
    GameObject& killedAfter = GameObject::create("killedAfter");
    int killedCompletions = 0;
    Tween late =
        tweens.scale(killedAfter.transform(), Vec3::zero(), 1).onComplete([held, &killedCompletions] {
            ++killedCompletions;
        });
    // One reference is the local variable, and each of the two callbacks holds a copy.
    EXPECT_EQ(held.use_count(), 3);

    drive.frame(0.05);
    GameObject::destroy(&other);
    GameObject::destroy(&doomed);
    GameObject::destroy(&killedAfter);
    late.kill(true); // completing a tween whose target is gone calls nothing
    // The total of 0.35 seconds outlasts the mover's 0.2, so its callback runs after the captured
    // object has gone.
    drive.frames(6, 0.05);
    EXPECT_FALSE(sawOther) << "the handle read as none after its object went";
    EXPECT_EQ(doomedCompletions, 0);
    EXPECT_EQ(killedCompletions, 0);
    EXPECT_FALSE(onDoomed.isActive());
    EXPECT_EQ(held.use_count(), 1) << "a stopped tween's captures are let go, not kept in the pool";
}

// Many tweens one after another, a few at a time, run on the records made first; a handle of a
// finished tween stays inert when its record serves a new tween.
TEST_F(TweenTest, RecordsAreReusedAcrossManyTweensAndOldHandlesStayInert) {
    GameObject& o = GameObject::create("o");
    // Taken before the first tween is made, so equality at the end means that 500 rounds needed no
    // records beyond those already there.
    const size_t records = tweens.recordCount();
    Tween first;
    int completed = 0;
    float last = 0;
    for (int round = 0; round < 500; ++round) {
        Tween a = tweens.value(0, 1, 0.05f, [&](float v) { last = v; }).onComplete([&] { ++completed; });
        tweens.moveLocalX(o.transform(), static_cast<float>(round), 0.05f).onComplete([&] { ++completed; });
        // Counts its start and not its end, so each round adds three in all: two completions and
        // one start, 1500 over 500 rounds.
        tweens.value(Vec3::zero(), Vec3::one(), 0.1f, [](Vec3) {}).onStart([&] { ++completed; });
        if (round == 0) first = a;
        // Two frames make 0.1 seconds, the length of the longest tween, so a round's records are
        // free again before the next round.
        drive.frames(2, 0.05);
    }
    EXPECT_EQ(completed, 1500);
    EXPECT_FLOAT_EQ(last, 1.0f);
    EXPECT_EQ(tweens.activeCount(), 0);
    EXPECT_EQ(tweens.recordCount(), records) << "finished records serve the next tweens";

    Tween current = tweens.value(0, 1, 1, [](float) {});
    EXPECT_FALSE(first.isActive());
    // The calls on the old handle must do nothing, although its record has since served hundreds
    // of other tweens.
    first.kill(true);
    first.setDelay(5);
    EXPECT_TRUE(current.isActive()) << "a stale handle does not reach the record's new tween";
    drive.frame(0.5);
    EXPECT_TRUE(current.isActive());
}

TEST(TweenLifetime, HandlesOfAnEarlierEngineAreInert) {
    // Declared outside the block so that the handle outlives the engine and the manager it came
    // from.
    Tween old;
    {
        Engine engine;
        old = TweenManager::current().value(0, 1, 1, [](float) {});
        EXPECT_TRUE(old.isActive());
    }
    Engine engine;
    // Made by the same call as the old one and likewise first in its engine, so a handle that held
    // no more than a position in the pool could mistake one for the other.
    Tween fresh = TweenManager::current().value(0, 1, 1, [](float) {});
    EXPECT_TRUE(fresh.isActive());
    EXPECT_FALSE(old.isActive());
    // Killing through the old handle must not reach into the new manager and complete the fresh
    // tween.
    old.kill(true);
    EXPECT_TRUE(fresh.isActive());
}

} // namespace
