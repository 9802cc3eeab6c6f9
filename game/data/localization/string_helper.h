#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/text_format.h"
#include "engine/math.h"
#include "game/data/localization/e_string.h"

namespace tidalo {

// Texts of the string table in the current language.
class StringHelper {
public:
    // Empty when the id is missing (or no string table is loaded).
    static const std::string& get(int stringId);
    static const std::string& get(eString stringId) { return get(static_cast<int>(stringId)); }
    // The text used as a format: {0}, {1}, ... are replaced by the arguments in order.
    static std::string get(int stringId, const std::vector<std::string>& args);
    static std::string get(eString stringId, const std::vector<std::string>& args) {
        return get(static_cast<int>(stringId), args);
    }
    // The same with the arguments given one by one (numbers, texts, ...).
    template <class A, class... Rest>
    static std::string get(int stringId, const A& first, const Rest&... rest) {
        return varnik::format(get(stringId), first, rest...);
    }
    template <class A, class... Rest>
    static std::string get(eString stringId, const A& first, const Rest&... rest) {
        return get(static_cast<int>(stringId), first, rest...);
    }
    // The formatted text written over `out` (texts and numbers as arguments), keeping its room.
    template <class... Args> static void getInto(std::string& out, int stringId, const Args&... args) {
        varnik::formatInto(out, get(stringId), args...);
    }
    template <class... Args> static void getInto(std::string& out, eString stringId, const Args&... args) {
        getInto(out, static_cast<int>(stringId), args...);
    }

    // "<color=#RRGGBB>text</color>"; the hex form takes the six digits without '#'.
    static std::string getRichColorText(std::string_view hexColor, std::string_view text);
    static std::string getRichColorText(const engine::Color& color, std::string_view text);
    // "<size=N>text</size>".
    static std::string getRichSizeText(int size, std::string_view text);
    // Six upper-case hexadecimal digits of the colour's red, green and blue.
    static std::string toHexRGB(const engine::Color& color);
};

} // namespace tidalo
