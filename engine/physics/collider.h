#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class PhysicsWorld;

enum class ColliderShape { Circle, Box, Capsule };

// A shape in the x–y plane attached to an object. It joins the body of the nearest Rigidbody on
// its object or above it; without one it is a static shape that follows its transform. Settings
// take effect at the next physics step or query.
class Collider : public Component {
public:
    ColliderShape shape() const { return m_shape; }
    bool isTrigger() const { return m_isTrigger; }
    void setTrigger(bool trigger) { change(m_isTrigger, trigger); }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { change(m_enabled, enabled); }
    // Centre of the shape in the object's local space.
    Vec2 offset() const { return m_offset; }
    void setOffset(Vec2 offset) { change(m_offset, offset); }
    float friction() const { return m_friction; }
    void setFriction(float friction) { change(m_friction, friction); }
    float bounciness() const { return m_bounciness; }
    void setBounciness(float bounciness) { change(m_bounciness, bounciness); }

    // Whether the world has to rebuild the shape; cleared by the world.
    bool shapeDirty() const { return m_dirty; }
    void clearShapeDirty() { m_dirty = false; }

protected:
    explicit Collider(ColliderShape shape);
    template <class T> void change(T& field, T value) {
        if (field == value) return;
        field = value;
        m_dirty = true;
        Transform::noteChange();
    }

private:
    ColliderShape m_shape;
    bool m_isTrigger = false;
    bool m_enabled = true;
    bool m_dirty = true;
    Vec2 m_offset;
    float m_friction = 0.0f;
    float m_bounciness = 0.0f;
};

class CircleCollider : public Collider {
public:
    CircleCollider() : Collider(ColliderShape::Circle) {}
    explicit CircleCollider(float radius) : Collider(ColliderShape::Circle), m_radius(radius) {}
    float radius() const { return m_radius; }
    void setRadius(float radius) { change(m_radius, radius); }

private:
    float m_radius = 0.5f;
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    explicit BoxCollider(Vec2 size) : Collider(ColliderShape::Box), m_size(size) {}
    // Full width and height before the object's scale.
    Vec2 size() const { return m_size; }
    void setSize(Vec2 size) { change(m_size, size); }

private:
    Vec2 m_size{1, 1};
};

// A rounded bar along the local x axis (horizontal) or y axis (vertical): `size` is the full
// extent including the round caps; the caps' radius is half the smaller side.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    explicit CapsuleCollider(Vec2 size) : Collider(ColliderShape::Capsule), m_size(size) {}
    Vec2 size() const { return m_size; }
    void setSize(Vec2 size) { change(m_size, size); }

private:
    Vec2 m_size{1, 2};
};

} // namespace engine
