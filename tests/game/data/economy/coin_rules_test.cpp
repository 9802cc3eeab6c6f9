/*
 * Pins the score-to-coin conversion at its edges: 0 pays nothing, 1 already pays one coin, and 11
 * pays two because 1.1 is rounded up.
 */
#include <gtest/gtest.h>

#include "game/data/economy/coin_rules.h"

namespace tidalo {
namespace {

TEST(CoinRulesTest, ARunPaysATenthOfItsTotalScoreRoundedUpAndTheAdMultipliesIt) {
    struct Case {
        int64_t totalScore;
        int32_t coins;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{10, 1}, Case{11, 2}, Case{1234, 124}, Case{3000, 300}})
        EXPECT_EQ(CoinRules::resultCoins(c.totalScore), c.coins) << c.totalScore;
    EXPECT_EQ(CoinRules::multipliedCoins(124, 2), 248);
    EXPECT_EQ(CoinRules::multipliedCoins(124, 1), 124);
}

} // namespace
} // namespace tidalo
