#pragma once

#include "engine/object.h"

namespace tidalo {

// The trigger along the water line (height 0): splashes, slows a fish falling in from the air,
// and plays the water sounds. Only the fish (tag "Player") counts.
class WaterSurface : public engine::Behaviour {
public:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

// Solid ground: the grinding sound while the fish touches it.
class TerrainSurface : public engine::Behaviour {
public:
    void onCollisionStay(const engine::Collision& collision) override;
    void onCollisionExit(const engine::Collision& collision) override;
};

} // namespace tidalo
