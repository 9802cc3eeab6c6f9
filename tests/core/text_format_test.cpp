/*
 * Compares formatInto() with format() over the same arguments, reusing one string so that each
 * result overwrites the last.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text_format.h"

namespace {

// formatInto writes what format() makes, over a kept string.
TEST(TextFormat, FormatIntoWritesWhatFormatMakes) {
    std::string out = "left over from before, and long enough to need the heap";
    const auto same = [&](std::string_view pattern, const auto&... args) {
        varnik::formatInto(out, pattern, args...);
        EXPECT_EQ(out, varnik::format(pattern, args...)) << pattern;
    };
    same("{0}m/{1}m", 1234, 5000);
    same("x{0}", 2);
    same("{1} before {0}", std::string("text"), "literal");
    same("{0} {1} {2} {3}", 0.1f, 1e-7, 123456789.0, -2.5f);
    same("{0}{0}", true);
    // With two arguments, index 2 has no value; the other placeholders are malformed.
    same("{2} {x} {} {0", 7, 8);
    same("no placeholders");
    same("{0}", std::string_view("view"));
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int.
    same("{0} {1}", -2147483647 - 1, 18446744073709551615ull);
}

} // namespace
