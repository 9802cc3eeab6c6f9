/*
 * Fetches strings from LocalManager, fills in their arguments and wraps text in rich-text tags.
 * The overloads with arguments start from the plain get, so they share its fallback to an empty
 * string.
 */
#include "game/data/localization/string_helper.h"

#include <algorithm>
#include <cmath>

#include "game/data/localization/local_manager.h"

namespace tidalo {
namespace {
const std::string kEmpty;
} // namespace

const std::string& StringHelper::get(int stringId) {
    const LocalManager* manager = LocalManager::instance();
    // Both branches are const std::string lvalues, so the result is a reference and no text is
    // copied.
    return manager ? manager->getText(stringId) : kEmpty;
}

std::string StringHelper::get(int stringId, const std::vector<std::string>& args) {
    return varnik::formatIndexed(get(stringId), args);
}

std::string StringHelper::getRichColorText(std::string_view hexColor, std::string_view text) {
    return varnik::format("<color=#{0}>{1}</color>", hexColor, text);
}

std::string StringHelper::getRichColorText(const engine::Color& color, std::string_view text) {
    return getRichColorText(toHexRGB(color), text);
}

std::string StringHelper::getRichSizeText(int size, std::string_view text) {
    return varnik::format("<size={0}>{1}</size>", size, text);
}

std::string StringHelper::toHexRGB(const engine::Color& color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(6);
    for (float channel : {color.r, color.g, color.b}) {
        // Clamping keeps the value in 0 to 255, so both digit indexes stay within 0 to 15. A
        // channel of 0.5 gives 127.5, rounds to 128 and is written as "80".
        const int byte = static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 15]);
    }
    return out;
}

} // namespace tidalo
