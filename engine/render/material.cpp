#include "engine/render/material.h"

#include <algorithm>

namespace engine {

namespace {

template <class Slots> auto findSlot(Slots& slots, std::string_view name) {
    return std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.first == name; });
}

} // namespace

void Material::setColor(std::string_view slot, Color value) {
    auto it = findSlot(m_colors, slot);
    if (it == m_colors.end())
        m_colors.emplace_back(std::string(slot), value);
    else
        it->second = value;
    ++m_version;
}

Color Material::getColor(std::string_view slot, Color fallback) const {
    auto it = findSlot(m_colors, slot);
    return it == m_colors.end() ? fallback : it->second;
}

bool Material::hasColor(std::string_view slot) const {
    return findSlot(m_colors, slot) != m_colors.end();
}

void Material::setFloat(std::string_view slot, float value) {
    auto it = findSlot(m_floats, slot);
    if (it == m_floats.end())
        m_floats.emplace_back(std::string(slot), value);
    else
        it->second = value;
    ++m_version;
}

float Material::getFloat(std::string_view slot, float fallback) const {
    auto it = findSlot(m_floats, slot);
    return it == m_floats.end() ? fallback : it->second;
}

bool Material::hasFloat(std::string_view slot) const {
    return findSlot(m_floats, slot) != m_floats.end();
}

} // namespace engine
