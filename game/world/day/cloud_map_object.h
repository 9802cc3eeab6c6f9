#pragma once

#include "engine/handle.h"
#include "engine/object.h"

namespace tidalo {

// A cloud (or anything that drifts the same way) that moves from a start marker towards an end
// marker and jumps back to the start once it has passed the end.
class CloudMapObject : public engine::Behaviour {
public:
    CloudMapObject() { setLookOnly(true); }
    float moveSpeed = 10; // units per second
    engine::Ref<engine::Transform> m_transformCloud;
    engine::Ref<engine::Transform> m_transformStart;
    engine::Ref<engine::Transform> m_transformEnd;
    engine::Vec3 m_startPos; // kept with the configuration; not read
    engine::Vec3 m_endPos;   // kept with the configuration; not read

    void update() override;
    // One step of `dt` seconds.
    void step(float dt);
};

} // namespace tidalo
