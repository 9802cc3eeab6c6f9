/*
 * Follows status effects on a fish from application to end: how long they last, what they attach
 * or change, and what ends them early. Effects are applied through the fish or directly on its
 * controller, time moves in frames of 0.1 s, and effect() looks up the live one of a kind. The
 * controller holds one effect of a kind at a time and ignores a second while the first is live.
 * Some effects act back on it: Death, or a poison that runs out, kills the fish, and dying clears
 * the controller that is still at work.
 */
#include <gtest/gtest.h>

#include "game/world/pool/game_base_pool.h"
#include "tests/game/player/fish_fixture.h"

using namespace tidalo;
using tidalo::test::FishTest;

namespace {
struct StatusEffectTest : FishTest {
    // One frame update of the effects per frame of 0.1 s.
    void frames(int n) { driver.frames(n, 0.1); }
    // The default category None keeps BuffTimeUp from lengthening the duration, so tests get the
    // length they ask for.
    void apply(eStatusEffect effect, float duration,
               eStatusEffectCategory category = eStatusEffectCategory::None) {
        fish->applyStatusEffect(category, effect, duration);
    }
    // The effect belongs to the controller; look it up again after frames(), as it may have ended
    // meanwhile.
    const StatusEffect* effect(eStatusEffect kind) { return fish->statusEffectController().find(kind); }
};
} // namespace

TEST_F(StatusEffectTest, SecondApplicationNeitherRefreshesNorStacks) {
    apply(eStatusEffect::Shield, 1);
    frames(4);
    ASSERT_TRUE(fish->containStatusEffect(eStatusEffect::Shield));
    // About 0.6 s after four frames. A refresh would make it 10 and stacking 10.6.
    const float left = effect(eStatusEffect::Shield)->remainTime();
    apply(eStatusEffect::Shield, 10);
    EXPECT_FLOAT_EQ(effect(eStatusEffect::Shield)->remainTime(), left);
    EXPECT_EQ(fish->statusEffectController().count(), 1);
    // Eleven frames in all, 1.1 s: past the first length and far short of the second.
    frames(7);
    EXPECT_FALSE(fish->containStatusEffect(eStatusEffect::Shield));
    // None is no effect, so nothing is added whatever the duration.
    apply(eStatusEffect::None, 3);
    EXPECT_EQ(fish->statusEffectController().count(), 0);
}

TEST_F(StatusEffectTest, ShieldAttachesPooledVisualsAndGivesThemBack) {
    apply(eStatusEffect::Shield, 1);
    // The lookup returns the base type; the attached visuals are known only to the kind the fish's
    // controller makes.
    auto* shield = static_cast<const PlayerStatusEffect*>(effect(eStatusEffect::Shield));
    ASSERT_EQ(shield->attachedCount(), 2);
    // Fetched while the effect is live; the pooled object outlasts it, so its parent can still be
    // checked afterwards.
    GameBasePool* aura = shield->attached(0);
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->transform().parent(), &fish->cachedTransform());
    frames(12);
    EXPECT_FALSE(fish->containStatusEffect(eStatusEffect::Shield));
    EXPECT_NE(aura->transform().parent(), &fish->cachedTransform()) << "returned to its pool";
}

TEST_F(StatusEffectTest, PoisonKillsUnlessRemoved) {
    struct Case {
        const char* name;
        // Takes the fixture as an argument, so the lambdas in the table need not capture anything.
        std::function<void(StatusEffectTest&)> cure;
        bool dies;
    };
    const Case cases[] = {
        {"runs out", [](StatusEffectTest&) {}, true},
        {"RemovePoison", [](StatusEffectTest& t) { t.apply(eStatusEffect::RemovePoison, 0); }, false},
        {"remove", [](StatusEffectTest& t) { t.fish->removeStatusEffect(eStatusEffect::Poison); }, false},
    };
    for (const Case& c : cases) {
        // The first case leaves the fish dead and hidden; this and Move give the next one a living
        // fish.
        fish->reset();
        fish->setState(ePlayerState::Move);
        apply(eStatusEffect::Poison, 1, eStatusEffectCategory::Debuff);
        frames(5);
        c.cure(*this);
        // 13 frames in all, 1.3 s, so a poison of 1 s that was not cured has killed by now.
        frames(8);
        EXPECT_EQ(fish->getState() == ePlayerState::Die, c.dies) << c.name;
        EXPECT_EQ(fish->gameObject().activeSelf(), !c.dies) << c.name;
        EXPECT_FALSE(fish->containStatusEffect(eStatusEffect::Poison)) << c.name;
    }
}

// A value of 0.5 makes 4 s into 6 s for the category Buff; Item and None keep their 4 s, and a
// Buff of zero length stays at zero.
TEST_F(StatusEffectTest, BuffTimeUpLengthensOnlyPositiveBuffs) {
    fish->setAbilityType(eAbility::BuffTimeUp);
    fish->setAbilityValue(0.5f);
    struct Case {
        eStatusEffect effect;
        eStatusEffectCategory category;
        float duration, expected;
    };
    const Case cases[] = {
        {eStatusEffect::GemAutoGet, eStatusEffectCategory::Buff, 4, 6},
        {eStatusEffect::Shield, eStatusEffectCategory::Item, 4, 4},
        {eStatusEffect::Invincibility, eStatusEffectCategory::None, 4, 4},
        {eStatusEffect::InvincibilityGallop, eStatusEffectCategory::Buff, 0, 0},
    };
    // The four kinds differ, so none is ignored as a repeat, and with no frame in between even the
    // zero-length one can still be looked up.
    for (const Case& c : cases) {
        apply(c.effect, c.duration, c.category);
        ASSERT_NE(effect(c.effect), nullptr);
        EXPECT_FLOAT_EQ(effect(c.effect)->duration(), c.expected) << static_cast<int>(c.effect);
    }
}

TEST_F(StatusEffectTest, GallopHoldsTheSpeedAndRestoresIt) {
    apply(eStatusEffect::InvincibilityGallop, 1, eStatusEffectCategory::Buff);
    EXPECT_FLOAT_EQ(fish->curSpeed(), 13 * 1.3f) << "at once";
    frames(1);
    EXPECT_FLOAT_EQ(fish->curMaxSpeed(), 13 * 1.3f);
    // Undoes the gallop's maximum from outside; the next update has to set 16.9 again, which it
    // would not if the speed were set only at the start.
    fish->setCurMaxSpeed(13);
    fish->setCurSpeed(fish->curSpeed() * 0.5f); // the water surface
    frames(1);
    EXPECT_FLOAT_EQ(fish->curMaxSpeed(), 13 * 1.3f) << "held every frame";
    // Twelve frames in all, past the 1 s of the gallop. Both speeds must end at 13, although the
    // current one was halved to 8.45 on the way.
    frames(10);
    EXPECT_FALSE(fish->containStatusEffect(eStatusEffect::InvincibilityGallop));
    EXPECT_FLOAT_EQ(fish->curMaxSpeed(), 13);
    EXPECT_FLOAT_EQ(fish->curSpeed(), 13);
}

// Zero length does not mean no effect: it begins, attaches its visuals and lives until the next
// update. Hits converted by ShieldActive depend on this.
TEST_F(StatusEffectTest, ZeroDurationRunsBeginAtOnceAndEndsAtNextUpdate) {
    apply(eStatusEffect::Shield, 0);
    ASSERT_TRUE(fish->containStatusEffect(eStatusEffect::Shield));
    auto* shield = static_cast<const PlayerStatusEffect*>(effect(eStatusEffect::Shield));
    ASSERT_EQ(shield->attachedCount(), 2) << "a zero-length shield still shows its visuals";
    GameBasePool* aura = shield->attached(0);
    ASSERT_NE(aura, nullptr);
    frames(1);
    EXPECT_FALSE(fish->containStatusEffect(eStatusEffect::Shield));
    // A zero-length effect leaves its visuals to end by themselves: not given back with the effect.
    EXPECT_TRUE(aura->gameObject().activeSelf());
    EXPECT_EQ(aura->transform().parent(), &fish->cachedTransform());
}

TEST_F(StatusEffectTest, DeathOutlivesTheResetItCausesAndEffectsEndingOthersKeepThePass) {
    fish->setState(ePlayerState::Move);
    apply(eStatusEffect::Shield, 5);
    apply(eStatusEffect::GemAutoGet, 5);
    // Kills the fish from within apply, and that death clears the controller. The other two
    // effects go, but Death itself must still be there when the call returns.
    apply(eStatusEffect::Death, 0.5f);
    EXPECT_EQ(fish->getState(), ePlayerState::Die);
    EXPECT_FALSE(fish->containStatusEffect(eStatusEffect::Shield));
    EXPECT_TRUE(fish->containStatusEffect(eStatusEffect::Death));
    apply(eStatusEffect::Death, 0.5f); // ignored while the first is live
    frames(6);
    EXPECT_FALSE(fish->containStatusEffect(eStatusEffect::Death));

    // Poison ends first in the pass and its death resets the controller mid-pass.
    fish->reset();
    fish->setState(ePlayerState::Move);
    // All three are due in the same update. Applied first, the poison ends first, and its kill
    // empties the list while the other two are still waiting for their turn; none may be left
    // over.
    apply(eStatusEffect::Poison, 0.1f, eStatusEffectCategory::Debuff);
    apply(eStatusEffect::Invincibility, 0.1f);
    apply(eStatusEffect::GemAutoGet, 0.1f);
    frames(2);
    EXPECT_EQ(fish->getState(), ePlayerState::Die);
    EXPECT_EQ(fish->statusEffectController().count(), 0);
}

TEST_F(StatusEffectTest, CreateDataOfTheWrongKindMakesNothing) {
    // The base type of create data, without what the fish's controller needs to build a player
    // effect.
    StatusEffectCreateData plain;
    plain.effect = eStatusEffect::Shield;
    plain.duration = 1;
    fish->statusEffectController().apply(plain);
    EXPECT_FALSE(fish->containStatusEffect(eStatusEffect::Shield));
    // Null must be taken quietly; a crash is the failure this would show.
    fish->statusEffectController().apply(nullptr);
    fish->removeStatusEffect(eStatusEffect::Poison); // not live: nothing

    // The base controller makes plain effects that simply run out.
    StatusEffectController base;
    base.apply(plain);
    EXPECT_TRUE(base.contain(eStatusEffect::Shield));
    frames(1); // the frame step the effects count with: 0.1 s
    // Nine updates use up 0.9 of the 1 s, and the tenth ends it.
    for (int i = 0; i < 9; ++i)
        base.update();
    EXPECT_TRUE(base.contain(eStatusEffect::Shield));
    base.update();
    EXPECT_FALSE(base.contain(eStatusEffect::Shield));
}
