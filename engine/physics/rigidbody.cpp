/*
 * Registers a body with the current physics world on construction and sorts forces into an
 * accumulated 2D force or an immediate velocity change.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_world.h"

namespace engine {

Rigidbody::Rigidbody() {
    PhysicsWorld::current().registerRigidbody(*this);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        m_force = m_force + Vec2{force.x, force.y};
        break;
    case ForceMode::Acceleration:
        // Scaled by mass: 3 on a body of mass 2 adds a force of 6.
        m_force = m_force + Vec2{force.x, force.y} * m_mass;
        break;
    case ForceMode::Impulse:
        // setMass() keeps the mass at 1e-6 or more, so this division stays finite.
        m_velocity += force / m_mass;
        break;
    case ForceMode::VelocityChange:
        m_velocity += force;
        break;
    }
}

Vec3 Rigidbody::position() const {
    return transform().position();
}
void Rigidbody::setPosition(Vec3 world) {
    transform().setPosition(world);
}
Quat Rigidbody::rotation() const {
    return transform().rotation();
}
void Rigidbody::setRotation(Quat world) {
    transform().setRotation(world);
}

} // namespace engine
