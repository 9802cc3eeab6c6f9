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
// its first write and later writes change it in place, so steady writers never allocate. Slots are
// kept by a number made once from the name: paths that read every draw keep the number and compare
// integers, while the named calls remain for code that writes now and then.
class Material {
public:
    using SlotId = uint32_t;
    // The number of a slot name, the same for every material; made on the name's first use.
    static SlotId slotId(std::string_view name);

    explicit Material(std::string shader = "Sprite") : m_shader(std::move(shader)) {}

    // The drawing program this material asks for ("Sprite", "Gradient", "Additive", ...).
    const std::string& shader() const { return m_shader; }

    void setColor(std::string_view slot, Color value);
    Color getColor(std::string_view slot, Color fallback = Color::white()) const;
    bool hasColor(std::string_view slot) const;
    void setColor(SlotId slot, Color value);
    Color getColor(SlotId slot, Color fallback = Color::white()) const;
    bool hasColor(SlotId slot) const;

    void setFloat(std::string_view slot, float value);
    float getFloat(std::string_view slot, float fallback = 0) const;
    bool hasFloat(std::string_view slot) const;
    void setFloat(SlotId slot, float value);
    float getFloat(SlotId slot, float fallback = 0) const;
    bool hasFloat(SlotId slot) const;

    // Grows on every write: renderers re-read the slots only when it moved.
    uint64_t version() const { return m_version; }

private:
    std::string m_shader;
    // A name never used by any material has no number yet, so no material holds it.
    static constexpr SlotId kUnknownSlot = ~SlotId{0};
    static SlotId knownSlotId(std::string_view name);

    std::vector<std::pair<SlotId, Color>> m_colors;
    std::vector<std::pair<SlotId, float>> m_floats;
    uint64_t m_version = 0;
};

} // namespace engine
