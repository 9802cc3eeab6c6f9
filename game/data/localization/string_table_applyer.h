#pragma once

#include "engine/object.h"

namespace tidalo {

// Placed on a scene text with the string id set in the template: when first started it shows
// that string through the text setters.
class UIStringTableApplyer : public engine::Behaviour {
public:
    explicit UIStringTableApplyer(int stringId = 0) : m_stringId(stringId) {}
    void start() override;
    int stringId() const { return m_stringId; }
    void setStringId(int stringId) { m_stringId = stringId; }

private:
    int m_stringId = 0;
};

// The same for a text drawn in the world.
class TextMeshStringTableApplyer : public engine::Behaviour {
public:
    explicit TextMeshStringTableApplyer(int stringId = 0) : m_stringId(stringId) {}
    void start() override;
    int stringId() const { return m_stringId; }
    void setStringId(int stringId) { m_stringId = stringId; }

private:
    int m_stringId = 0;
};

} // namespace tidalo
