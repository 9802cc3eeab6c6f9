/*
 * Checks which texts the two number parsers accept. Apart from white space at the ends, the whole
 * text has to be a number; otherwise the result is empty, not a value read from the first part.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/data/number_parse.h"

using varnik::parseInvariantFloat;
using varnik::parseInvariantInt;

TEST(NumberParse, IntegersTakeWhiteSpaceAndASignButDigitsOnly) {
    EXPECT_EQ(parseInvariantInt("3"), 3);
    EXPECT_EQ(parseInvariantInt("  -42\t"), -42);
    EXPECT_EQ(parseInvariantInt("+7"), 7);
    // Both ends of the 32-bit range are accepted, and one step past the upper end is refused
    // instead of wrapping to a negative number.
    EXPECT_EQ(parseInvariantInt("2147483647"), 2147483647);
    EXPECT_EQ(parseInvariantInt("-2147483648"), INT32_MIN);
    EXPECT_FALSE(parseInvariantInt("2147483648"));
    EXPECT_FALSE(parseInvariantInt("2.5"));
    EXPECT_FALSE(parseInvariantInt("1.5"));
    EXPECT_FALSE(parseInvariantInt("1e3"));
    EXPECT_FALSE(parseInvariantInt(""));
    EXPECT_FALSE(parseInvariantInt("-"));
    EXPECT_FALSE(parseInvariantInt("1 2"));
    EXPECT_FALSE(parseInvariantInt("0x10"));
}

TEST(NumberParse, FloatsTakeDecimalPointAndExponent) {
    EXPECT_FLOAT_EQ(*parseInvariantFloat("1.5"), 1.5f);
    EXPECT_FLOAT_EQ(*parseInvariantFloat("3"), 3.0f);
    EXPECT_FLOAT_EQ(*parseInvariantFloat(" -0.35 "), -0.35f);
    EXPECT_FLOAT_EQ(*parseInvariantFloat(".5"), 0.5f);
    EXPECT_FLOAT_EQ(*parseInvariantFloat("5."), 5.0f);
    EXPECT_FLOAT_EQ(*parseInvariantFloat("+2.5e2"), 250.0f);
    EXPECT_FLOAT_EQ(*parseInvariantFloat("1E-2"), 0.01f);
    // A float that is too large becomes infinity, where the integer parser refuses. 1e400 is
    // beyond even a double, which ends near 1.8e308.
    EXPECT_TRUE(std::isinf(*parseInvariantFloat("1e400")));
    EXPECT_TRUE(std::isinf(*parseInvariantFloat("Infinity")));
    EXPECT_TRUE(std::isnan(*parseInvariantFloat("NaN")));
    // The comma is neither a decimal sign nor a separator that is skipped.
    EXPECT_FALSE(parseInvariantFloat("1,5"));
    EXPECT_FALSE(parseInvariantFloat("abc"));
    EXPECT_FALSE(parseInvariantFloat("."));
    EXPECT_FALSE(parseInvariantFloat("1e"));
    EXPECT_FALSE(parseInvariantFloat(""));
}
