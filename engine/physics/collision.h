#pragma once

#include <array>

#include "engine/math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vec3 point;
    // Points away from the other collider, towards the object receiving the callback.
    Vec3 normal;
    float separation = 0;
};

// What a solid contact looks like from one of its two objects; `collider`, `gameObject` and
// `rigidbody` are the other side's (rigidbody may be none). Valid during the callback only.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    // Velocity of the receiving body relative to the other one.
    Vec3 relativeVelocity;
    int contactCount = 0;
    std::array<ContactPoint, 4> contacts{};

    const ContactPoint& contact(int index) const { return contacts[static_cast<size_t>(index)]; }
};

// First (or every) shape met by a ray or a circle cast.
struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    // Surface normal at the hit, facing the caster.
    Vec3 normal;
    float distance = 0;
    // Share of the cast length at which the hit happened (0..1).
    float fraction = 0;
    explicit operator bool() const { return collider != nullptr; }
};

inline constexpr int kAllLayers = ~0;

} // namespace engine
