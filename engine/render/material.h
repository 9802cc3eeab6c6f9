#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace engine {

// Named colour and value slots ("_Color", "_Color1", "_Color2", "_FogColor", "_Power", ...) that a
// renderer reads when it draws. The day cycle and effects write them every frame: a slot is added on
// its first write and later writes change it in place, so steady writers never allocate.
class Material {
public:
    explicit Material(std::string shader = "Sprite") : m_shader(std::move(shader)) {}

    // The drawing program this material asks for ("Sprite", "Gradient", "Additive", ...).
    const std::string& shader() const { return m_shader; }

    void setColor(std::string_view slot, Color value);
    Color getColor(std::string_view slot, Color fallback = Color::white()) const;
    bool hasColor(std::string_view slot) const;

    void setFloat(std::string_view slot, float value);
    float getFloat(std::string_view slot, float fallback = 0) const;
    bool hasFloat(std::string_view slot) const;

    // Grows on every write: renderers re-read the slots only when it moved.
    uint64_t version() const { return m_version; }

private:
    std::string m_shader;
    std::vector<std::pair<std::string, Color>> m_colors;
    std::vector<std::pair<std::string, float>> m_floats;
    uint64_t m_version = 0;
};

} // namespace engine
