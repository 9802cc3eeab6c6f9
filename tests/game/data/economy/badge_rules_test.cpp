/*
 * Checks when a fish is worth a badge: an unowned one when the coins cover its price, an owned one
 * when they cover its next level. A list of fish earns one as soon as a single entry does.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/data/economy/badge_rules.h"

namespace tidalo {
namespace {

using BadgeRules::FishOffer;

TEST(BadgeRulesTest, AFishCountsOnlyForWhatTheBalanceBuysNowAndUpgradesOnlyOnceOwned) {
    // The values are the id, whether it is owned, its price, whether a next level exists and what
    // that costs.
    const FishOffer ownedWithLevel{1, true, 0, true, 80};
    const FishOffer ownedAtLastLevel{1, true, 0, false, 0};
    // 100 coins would cover the upgrade at 80 but not the price of 550, so nothing counts yet.
    const FishOffer forSale{2, false, 550, true, 80};
    const FishOffer unknown{};
    struct Case {
        const char* what;
        FishOffer fish;
        int64_t coins;
        bool buy, upgrade;
    };
    for (const Case& c : {
             Case{"owned, next level affordable", ownedWithLevel, 80, false, true},
             Case{"owned, next level a coin short", ownedWithLevel, 79, false, false},
             Case{"owned, at its last level", ownedAtLastLevel, 99999, false, false},
             Case{"not owned: its cheap upgrade does not count", forSale, 100, false, false},
             Case{"not owned, price covered exactly", forSale, 550, true, false},
             Case{"no such fish", unknown, 99999, false, false},
         }) {
        EXPECT_EQ(BadgeRules::canBuy(c.fish, c.coins), c.buy) << c.what;
        EXPECT_EQ(BadgeRules::canUpgrade(c.fish, c.coins), c.upgrade) << c.what;
        EXPECT_EQ(BadgeRules::canActOn(c.fish, c.coins), c.buy || c.upgrade) << c.what;
    }
    const std::vector<FishOffer> lobby{ownedAtLastLevel, forSale};
    EXPECT_FALSE(BadgeRules::anyToActOn(lobby, 100)) << "the second fish's upgrade is not for sale";
    EXPECT_TRUE(BadgeRules::anyToActOn(lobby, 550));
    // An empty list has nothing to offer, however many coins there are.
    EXPECT_FALSE(BadgeRules::anyToActOn({}, 99999));
}

} // namespace
} // namespace tidalo
