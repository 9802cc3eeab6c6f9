/*
 * Enters a collider in the current physics world as it is constructed.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics_world.h"

namespace engine {

Collider::Collider(ColliderShape shape) : m_shape(shape) {
    PhysicsWorld::current().registerCollider(*this);
}

} // namespace engine
