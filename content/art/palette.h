#pragma once

#include <string_view>

#include "engine/math.h"

namespace tidalo::content::art {

enum class Zone { Shallows, Reef, Kelp, Trench };

// The colours of one zone of the field cycle.
struct ZonePalette {
    engine::Color groundRim, groundTop, groundBottom; // sea floor
    engine::Color rockRim, rockTop, rockBottom;       // rocks and cave roofs
    engine::Color waterTop;                           // the surface band
};

// A colour from a hex value 0xRRGGBB.
constexpr engine::Color hex(unsigned rgb, float alpha = 1) {
    return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
            static_cast<float>(rgb & 255) / 255.0f, alpha};
}

// The zone a field template belongs to, from its name ("Field_Reef_A" is Reef).
Zone zoneOf(std::string_view field);
const ZonePalette& paletteOf(Zone zone);

} // namespace tidalo::content::art
