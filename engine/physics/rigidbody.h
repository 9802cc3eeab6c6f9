#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

enum class ForceMode {
    Force,          // mass × distance / s², spread over the step
    Acceleration,   // distance / s², spread over the step, mass ignored
    Impulse,        // mass × distance / s, at once
    VelocityChange, // distance / s, at once, mass ignored
};

// Makes its object a simulated body in the x–y plane. The values here are the body's state: the
// world copies them into the simulation before each step and back after it, so reading and
// writing them is cheap and safe at any time. z components are kept but not simulated.
class Rigidbody : public Component {
public:
    Rigidbody();

    Vec3 velocity() const { return m_velocity; }
    void setVelocity(Vec3 v) { m_velocity = v; }
    // Radians per second; only z is simulated.
    Vec3 angularVelocity() const { return {0, 0, m_angularVelocity}; }
    void setAngularVelocity(Vec3 w) { m_angularVelocity = w.z; }
    // Upper bound of |angular velocity|, applied before every step.
    float maxAngularVelocity() const { return m_maxAngularVelocity; }
    void setMaxAngularVelocity(float w) { m_maxAngularVelocity = w < 0 ? 0 : w; }

    // A kinematic body is placed by its transform only: neither velocity, gravity nor contacts
    // move it, but it still meets triggers and other bodies.
    bool isKinematic() const { return m_kinematic; }
    void setKinematic(bool kinematic) {
        if (kinematic != m_kinematic) Transform::noteChange();
        m_kinematic = kinematic;
    }
    bool useGravity() const { return m_useGravity; }
    void setUseGravity(bool use) { m_useGravity = use; }
    float gravityScale() const { return m_gravityScale; }
    void setGravityScale(float scale) { m_gravityScale = scale; }
    float mass() const { return m_mass; }
    void setMass(float mass) { m_mass = mass > 1e-6f ? mass : 1e-6f; }
    float drag() const { return m_drag; }
    void setDrag(float drag) { m_drag = drag < 0 ? 0 : drag; }
    float angularDrag() const { return m_angularDrag; }
    void setAngularDrag(float drag) { m_angularDrag = drag < 0 ? 0 : drag; }
    bool freezeRotation() const { return m_freezeRotation; }
    void setFreezeRotation(bool freeze) { m_freezeRotation = freeze; }

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // Moves the object (and the body at the next step) to a world position / z rotation.
    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);

    // Internal: the force accumulated for the next step (world use).
    Vec2 takeForce() {
        const Vec2 f = m_force;
        m_force = {};
        return f;
    }

private:
    friend class PhysicsWorld;
    Vec3 m_velocity;
    float m_angularVelocity = 0;
    float m_maxAngularVelocity = 7.0f;
    bool m_kinematic = false;
    bool m_useGravity = true;
    float m_gravityScale = 1.0f;
    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_freezeRotation = false;
    Vec2 m_force;
};

} // namespace engine
