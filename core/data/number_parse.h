#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace varnik {

// Integer text in the invariant culture: optional leading and trailing white space, an optional
// sign, then decimal digits only; none when the text doesn't parse or leaves the int32 range.
std::optional<int32_t> parseInvariantInt(std::string_view text);

// Floating-point text in the invariant culture: optional white space around, an optional sign,
// digits with an optional decimal point (".5" and "5." included) and an optional exponent; also
// "Infinity" and "NaN". None when the text doesn't parse.
std::optional<float> parseInvariantFloat(std::string_view text);

// A double as a float; values beyond the float range become infinities (no undefined cast).
float toFloatClamped(double value);

} // namespace varnik
