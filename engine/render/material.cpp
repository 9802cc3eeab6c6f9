/*
 * Turns slot names into small numbers through one list shared by every material, and keeps each
 * material's colours and floats as short unsorted lists of number and value pairs searched from
 * the front. Named calls translate the name and pass on to the numbered ones. Writes register a
 * new name, while reads only look it up, so asking for a name nobody has written adds nothing.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace engine {

namespace {

// Every slot name met so far; its place is its number. A handful of names, kept for good.
std::vector<std::string>& slotNames() {
    // Built on the first call, so slot numbers can be requested even while other files' globals
    // are being initialised.
    static std::vector<std::string> names;
    return names;
}

// Slots is deduced as const or not, so getters and writers share this search.
template <class Slots> auto findSlot(Slots& slots, Material::SlotId id) {
    return std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.first == id; });
}

template <class Slots, class Value> void writeSlot(Slots& slots, Material::SlotId id, Value value) {
    auto it = findSlot(slots, id);
    if (it == slots.end())
        slots.emplace_back(id, value);
    else
        it->second = value;
}

} // namespace

Material::SlotId Material::knownSlotId(std::string_view name) {
    const auto& names = slotNames();
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? kUnknownSlot : static_cast<SlotId>(it - names.begin());
}

Material::SlotId Material::slotId(std::string_view name) {
    const SlotId known = knownSlotId(name);
    if (known != kUnknownSlot) return known;
    slotNames().emplace_back(name);
    // The number is the index just appended: with two names known, a third gets 2. Removing or
    // reordering names would break numbers already handed out.
    return static_cast<SlotId>(slotNames().size() - 1);
}

void Material::setColor(SlotId slot, Color value) {
    writeSlot(m_colors, slot, value);
    // Moves even when the value written equals the old one.
    ++m_version;
}

Color Material::getColor(SlotId slot, Color fallback) const {
    auto it = findSlot(m_colors, slot);
    return it == m_colors.end() ? fallback : it->second;
}

bool Material::hasColor(SlotId slot) const {
    return findSlot(m_colors, slot) != m_colors.end();
}

void Material::setFloat(SlotId slot, float value) {
    writeSlot(m_floats, slot, value);
    ++m_version;
}

float Material::getFloat(SlotId slot, float fallback) const {
    auto it = findSlot(m_floats, slot);
    return it == m_floats.end() ? fallback : it->second;
}

bool Material::hasFloat(SlotId slot) const {
    return findSlot(m_floats, slot) != m_floats.end();
}

void Material::setColor(std::string_view slot, Color value) {
    setColor(slotId(slot), value);
}

Color Material::getColor(std::string_view slot, Color fallback) const {
    // An unregistered name becomes kUnknownSlot, which matches no stored slot, so the fallback
    // comes back.
    return getColor(knownSlotId(slot), fallback);
}

bool Material::hasColor(std::string_view slot) const {
    return hasColor(knownSlotId(slot));
}

void Material::setFloat(std::string_view slot, float value) {
    setFloat(slotId(slot), value);
}

float Material::getFloat(std::string_view slot, float fallback) const {
    return getFloat(knownSlotId(slot), fallback);
}

bool Material::hasFloat(std::string_view slot) const {
    return hasFloat(knownSlotId(slot));
}

} // namespace engine
