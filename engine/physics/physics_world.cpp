/*
 * Runs 2D physics on a Box2D world and answers ray casts, circle casts and overlap tests against
 * it. Registered colliders and rigidbodies are held in slots, and a sync turns them into fixtures
 * and bodies before a step or query; a fixture carries its collider's slot index, which leads
 * Box2D's callbacks back to the engine's objects. A step syncs, simulates, copies poses and
 * velocities back to the objects, then calls behaviours for the contact pairs gathered on the way.
 * Change counters let a sync skip what stood still, so code that alters slots must bump the
 * matching counter.
 */
#include "engine/physics/physics_world.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/engine.h"
#include "engine/guarded.h"
#include "engine/log.h"

namespace engine {

namespace {

constexpr float kMinExtent = 0.01f; // shapes scaled below this leave the simulation
// The capsule needs the most: two round caps and the box between them.
constexpr int kMaxFixtures = 3;

b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
b2Vec2 toB2(Vec3 v) {
    return {v.x, v.y};
}
Vec3 fromB2(b2Vec2 v, float z = 0) {
    return {v.x, v.y, z};
}

// What the exact overlap test of a circle and a shape answers, when the shapes alone make it
// plain: the circle's centre well inside the shape, or the two well apart. Within a margin far
// wider than the exact test's rounding of the boundary, it is left to that test.
enum class Overlap { No, Yes, Unsure };
Overlap plainOverlap(const b2Shape& shape, const b2Transform& xf, b2Vec2 center, float radius) {
    // Grows with the coordinates, as float rounding does: a centre at (100, 50) gives 0.001 +
    // 0.0015 = 0.0025.
    const float margin = 1e-3f + 1e-5f * (std::fabs(center.x) + std::fabs(center.y));
    if (shape.GetType() == b2Shape::e_circle) {
        const auto& circle = static_cast<const b2CircleShape&>(shape);
        const b2Vec2 d = center - b2Mul(xf, circle.m_p);
        const float reach = radius + circle.m_radius;
        const float d2 = b2Dot(d, d);
        // Squares are compared to save the root; without the first test a negative difference
        // would turn positive when squared. Two circles of radius 0.5 near the origin answer Yes
        // below a distance of about 0.999, No above about 1.001, and Unsure between.
        if (reach > margin && d2 < (reach - margin) * (reach - margin)) return Overlap::Yes;
        if (d2 > (reach + margin) * (reach + margin)) return Overlap::No;
        return Overlap::Unsure;
    }
    if (shape.GetType() == b2Shape::e_polygon) {
        const auto& polygon = static_cast<const b2PolygonShape&>(shape);
        // The normals and vertices are stored in the body's frame, so the centre is brought there
        // instead of moving the polygon.
        const b2Vec2 local = b2MulT(xf, center);
        // The distance to a convex polygon is at least the largest distance to one side's line.
        float separation = -b2_maxFloat;
        for (int i = 0; i < polygon.m_count; ++i)
            separation = std::max(separation, b2Dot(polygon.m_normals[i], local - polygon.m_vertices[i]));
        // A negative separation means the centre lies behind all sides, by at least that depth.
        // Near a corner the value can be smaller than the true distance, which leads to Unsure and
        // not to a wrong No.
        if (separation < -margin) return Overlap::Yes;
        if (separation > radius + polygon.m_radius + margin) return Overlap::No;
        return Overlap::Unsure;
    }
    return Overlap::Unsure;
}

bool overlapsCircle(const b2Shape& shape, const b2Transform& xf, const b2CircleShape& circle,
                    const b2Transform& at) {
    // The exact test runs for what the quick one leaves open, which includes shapes other than
    // circles and polygons.
    const Overlap plain = plainOverlap(shape, xf, at.p, circle.m_radius);
    if (plain != Overlap::Unsure) return plain == Overlap::Yes;
    return b2TestOverlap(&circle, 0, &shape, 0, at, xf);
}

float zAngleRadians(const Transform& t) {
    const Quat q = t.rotation();
    // Rotation about z of a rotation that may also turn about x and y: the angle of the x axis.
    const Vec3 right = q * Vec3{1, 0, 0};
    // An x axis that points along z has no direction in the plane, and atan2 would turn rounding
    // noise into an angle.
    if (std::fabs(right.x) < 1e-6f && std::fabs(right.y) < 1e-6f) return t.eulerAngles().z * kDeg2Rad;
    return std::atan2(right.y, right.x);
}

// Calls `f` on every enabled behaviour of `object` while it stays active.
template <class F> void forEachBehaviour(GameObject& object, F&& f) {
    // Walked by index with the size read anew, so a callback that adds components does not upset
    // the loop.
    const auto& components = object.components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->isBehaviour() || !c->isAlive()) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (!b->isActiveAndEnabled()) continue;
        f(*b);
        if (!object.isAlive() || !object.activeInHierarchy()) return;
    }
}

// Handles the type orders Box2D has a function for. A circle first and a polygon second gives
// false, just like shapes that do not touch, so fillCollision asks again with the two swapped.
bool collide(const b2Fixture* a, const b2Fixture* b, b2Manifold& m) {
    const b2Shape* sa = a->GetShape();
    const b2Shape* sb = b->GetShape();
    const b2Transform& xa = a->GetBody()->GetTransform();
    const b2Transform& xb = b->GetBody()->GetTransform();
    const auto ta = sa->GetType(), tb = sb->GetType();
    if (ta == b2Shape::e_circle && tb == b2Shape::e_circle)
        b2CollideCircles(&m, static_cast<const b2CircleShape*>(sa), xa, static_cast<const b2CircleShape*>(sb),
                         xb);
    else if (ta == b2Shape::e_polygon && tb == b2Shape::e_circle)
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(sa), xa,
                                  static_cast<const b2CircleShape*>(sb), xb);
    else if (ta == b2Shape::e_polygon && tb == b2Shape::e_polygon)
        b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(sa), xa,
                          static_cast<const b2PolygonShape*>(sb), xb);
    else
        return false;
    return m.pointCount > 0;
}

} // namespace

// ---------------------------------------------------------------- slots

struct PhysicsWorld::BodySlot {
    Ref<GameObject> object;
    const GameObject* key = nullptr; // compared only while `object` is alive
    // Empty for a static body, which exists for its colliders alone.
    Ref<Rigidbody> rigidbody;
    b2Body* body = nullptr;
    // Colliders built on this body; a static body whose count falls to zero is released by
    // syncBody.
    int colliders = 0;
    // The state last applied to the fixtures, compared with the Rigidbody's to notice a switch.
    bool kinematic = false;
    // While false, syncBody places the body whatever the stamps say.
    bool wroteBack = false;
    // The pose the body and the transform last agreed on. It tells a move made by game code from
    // one that readBack made itself.
    Vec3 writtenPosition;
    Quat writtenRotation;
    uint64_t placedStamp = 0; // the transform's chain stamp when its placement was last read
    uint32_t version = 0;     // bumped when the body's kind changes; colliders rebuild on it
    bool used = false;
    bool watched = false; // its object's transform is watched (a static body of a live object)
    bool noted = false;   // on m_notedBodies
};

// One registered collider with the fixtures made for it. The slot outlives its collider and is
// handed on through m_freeColliders.
struct PhysicsWorld::ColliderSlot {
    Ref<Collider> collider;
    // Index into m_bodies, or -1 while no fixtures are built.
    int body = -1;
    // The two versions as they were at the build or last owner check; a difference later on means
    // the body was replaced or the owner has to be looked up again.
    uint32_t bodyVersion = 0;
    uint32_t structureVersion = 0;
    // Owned by the Box2D body, which destroys them when it is destroyed itself.
    b2Fixture* fixtures[kMaxFixtures] = {};
    int fixtureCount = 0;
    bool built = false;
    // The collider's own flag at build time, kept apart from the fixture's sensor flag, which a
    // kinematic body sets too.
    bool trigger = false;
    Vec3 builtScale;
    uint64_t scaleStamp = 0; // the transform's chain stamp when the scale was last compared
    // Raised whenever a new collider takes the slot, so pairs recorded for the former one can be
    // told apart.
    uint32_t generation = 0;
    bool used = false;
};

// Collider pairs in contact; several fixtures of two colliders make one pair.
struct PhysicsWorld::Pair {
    int a = -1, b = -1;
    uint32_t genA = 0, genB = 0;
    // Open fixture contacts between the two. A capsule lying on a box can hold three, and the pair
    // ends when the last one does.
    int touching = 0;
    bool trigger = false;
    // Holds until the pair has been through one dispatch. Together with `ended` it marks a contact
    // that began and ended within the same step.
    bool isNew = true;
    bool ended = false;
    b2Vec2 enterVelocity{0, 0}; // velocity of a relative to b when the contact began
};

// Passes on Box2D's contact calls. They arrive during the step, and ends also arrive when a
// fixture or body is destroyed or disabled during a sync.
class PhysicsWorld::ContactListener : public b2ContactListener {
public:
    explicit ContactListener(PhysicsWorld& world) : m_world(world) {}
    void BeginContact(b2Contact* contact) override { m_world.beginContact(contact); }
    void EndContact(b2Contact* contact) override { m_world.endContact(contact); }

private:
    PhysicsWorld& m_world;
};

// ---------------------------------------------------------------- lifetime

PhysicsWorld::PhysicsWorld()
    : m_world(std::make_unique<b2World>(b2Vec2{0, -9.81f})),
      m_listener(std::make_unique<ContactListener>(*this)) {
    // The world keeps a plain pointer, so the listener has to outlive it or be detached first.
    m_world->SetContactListener(m_listener.get());
    // Game code sets velocities every step; sleeping bodies would only make that fragile.
    m_world->SetAllowSleeping(false);
    // Starting room, not limits: the lists may grow past these sizes.
    m_bodies.reserve(128);
    m_colliders.reserve(256);
    m_freeColliders.reserve(256);
    m_builtColliders.reserve(256);
    m_movingColliders.reserve(256);
    m_simulatedBodies.reserve(128);
    // One entry per body at most, and never more than the notes a sync can find.
    m_notedBodies.reserve(256);
    m_pendingBodies.reserve(64);
    m_pairs.reserve(256);
    m_queryFixtures.reserve(128);
    // The hook captures `this`, so it may run only while this world exists.
    Engine::current().addFixedStepHook([this](double dt) { step(dt); });
}

PhysicsWorld::~PhysicsWorld() {
    // The listener refers to this object, so it is detached and the world dropped while the
    // members it would reach are still whole.
    m_world->SetContactListener(nullptr);
    m_world.reset();
}

PhysicsWorld& PhysicsWorld::current() {
    return Engine::current().service<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::find() {
    // For callers that may run when no engine exists: they get null then.
    return Engine::exists() ? Engine::current().findService<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    m_gravity = gravity;
    // Box2D takes x and y; the z part is kept in m_gravity alone.
    m_world->SetGravity(toB2(gravity));
}

int PhysicsWorld::bodyCount() const {
    return m_world->GetBodyCount();
}

void PhysicsWorld::registerCollider(Collider& collider) {
    // Takes a slot and nothing more; the fixtures follow in the next sync, when the collider's
    // settings and parents are read.
    int index;
    if (!m_freeColliders.empty()) {
        index = m_freeColliders.back();
        m_freeColliders.pop_back();
    } else {
        index = static_cast<int>(m_colliders.size());
        m_colliders.emplace_back();
    }
    ColliderSlot& slot = m_colliders[static_cast<size_t>(index)];
    // Carried across the reset of the slot: one last held at generation 4 comes back as 5, and a
    // pair noted with 4 no longer matches.
    const uint32_t generation = slot.generation + 1;
    slot = ColliderSlot{};
    slot.generation = generation;
    slot.collider = Ref<Collider>(&collider);
    slot.used = true;
    // Changes the sync key, which sends the next syncColliders through the full walk, where new
    // slots are built.
    ++m_colliderChanges;
}

void PhysicsWorld::registerRigidbody(Rigidbody& body) {
    // Queued until the next sync. A Rigidbody destroyed before then leaves an empty reference,
    // which processPendingBodies skips.
    m_pendingBodies.emplace_back(&body);
}

// ---------------------------------------------------------------- sync

int PhysicsWorld::bodySlotFor(GameObject& object) {
    // Finds the object's body or makes one in the lowest free slot, else at the end. This may grow
    // m_bodies, so references to body slots taken before the call must not be used after it.
    int freeIndex = -1;
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        BodySlot& s = m_bodies[i];
        if (!s.used) {
            if (freeIndex < 0) freeIndex = static_cast<int>(i);
            continue;
        }
        // A new object may sit at the address of a destroyed one, so the address counts only
        // together with a live reference.
        if (s.object && s.key == &object) return static_cast<int>(i);
    }
    if (freeIndex < 0) {
        freeIndex = static_cast<int>(m_bodies.size());
        m_bodies.emplace_back();
    }
    BodySlot& s = m_bodies[static_cast<size_t>(freeIndex)];
    ++m_bodyChanges;
    // The version goes on from the former body's, so a collider still built against that one sees
    // a mismatch and rebuilds.
    const uint32_t version = s.version + 1;
    s = BodySlot{};
    s.version = version;
    s.used = true;
    s.object = Ref<GameObject>(&object);
    s.key = &object;
    if (auto* rb = object.getComponent<Rigidbody>()) s.rigidbody = Ref<Rigidbody>(rb);
    s.kinematic = s.rigidbody && s.rigidbody->isKinematic();

    b2BodyDef def;
    // A kinematic Rigidbody is dynamic for Box2D as well; its sensor fixtures and the zero
    // velocity set in syncBody keep it from being moved.
    def.type = s.rigidbody ? b2_dynamicBody : b2_staticBody;
    const Transform& t = object.transform();
    def.position = toB2(t.position());
    def.angle = zAngleRadians(t);
    def.userData.pointer = static_cast<uintptr_t>(freeIndex);
    s.body = m_world->CreateBody(&def);
    // The body was just created at this pose, so it counts as written and the next syncBody has no
    // reason to place it again.
    s.writtenPosition = t.position();
    s.writtenRotation = t.rotation();
    s.wroteBack = true;
    return freeIndex;
}

void PhysicsWorld::releaseBody(int index) {
    BodySlot& s = m_bodies[static_cast<size_t>(index)];
    if (s.watched) {
        // A destroyed object took its watch with it when it left its parent.
        if (GameObject* object = s.object.get()) object->transform().unwatch();
        s.watched = false;
    }
    // Box2D destroys the fixtures along with the body and reports the end of their contacts, which
    // reaches endContact.
    if (s.body) m_world->DestroyBody(s.body);
    s.body = nullptr;
    s.used = false;
    s.object.reset();
    s.rigidbody.reset();
    // Colliders compare the version they stored with this one in the next full walk.
    ++s.version;
    ++m_bodyChanges;
}

void PhysicsWorld::processPendingBodies() {
    if (m_pendingBodies.empty()) return;
    for (const Ref<Rigidbody>& ref : m_pendingBodies) {
        Rigidbody* rb = ref.get();
        if (!rb) continue;
        const int index = bodySlotFor(rb->gameObject());
        BodySlot& s = m_bodies[static_cast<size_t>(index)];
        // The object already had a static body, made for its colliders. It turns dynamic, and the
        // raised version makes those colliders rebuild.
        if (s.rigidbody != rb) {
            s.rigidbody = Ref<Rigidbody>(rb);
            s.body->SetType(b2_dynamicBody);
            ++s.version;
            ++m_bodyChanges;
        }
    }
    m_pendingBodies.clear();
    // A new Rigidbody may also own colliders on objects below it, so the next full walk looks up
    // the owner of built colliders again.
    ++m_structureVersion;
}

void PhysicsWorld::destroyFixtures(ColliderSlot& slot) {
    if (slot.body >= 0) {
        BodySlot& b = m_bodies[static_cast<size_t>(slot.body)];
        // A released body has taken its fixtures with it, and the stored pointers must not be used
        // then.
        if (b.used && b.body)
            for (int i = 0; i < slot.fixtureCount; ++i)
                b.body->DestroyFixture(slot.fixtures[i]);
        if (b.used) --b.colliders;
    }
    slot.fixtureCount = 0;
    slot.body = -1;
    slot.built = false;
    // Part of the bodies' sync key: the full look it causes is where a static body left without
    // colliders is released.
    ++m_fixtureChanges;
}

// Puts a collider's shape on the body of the nearest Rigidbody, or on a static body of its own
// object. The slot must hold no fixtures, because new ones are appended from fixtureCount; callers
// run destroyFixtures first on a built slot. A shape scaled too small returns with `built` set and
// no fixtures, so it still counts on its body and is tried again when its scale changes.
void PhysicsWorld::buildFixtures(ColliderSlot& slot, Collider& collider) {
    GameObject& object = collider.gameObject();
    GameObject* owner = &object;
    if (Rigidbody* rb = object.getComponentInParent<Rigidbody>()) owner = &rb->gameObject();
    const int bodyIndex = bodySlotFor(*owner);
    BodySlot& b = m_bodies[static_cast<size_t>(bodyIndex)];
    slot.body = bodyIndex;
    slot.bodyVersion = b.version;
    slot.structureVersion = m_structureVersion;
    slot.built = true;
    slot.trigger = collider.isTrigger();
    ++b.colliders;
    ++m_fixtureChanges;
    collider.clearShapeDirty();

    const Transform& t = object.transform();
    const Vec3 scale = t.lossyScale();
    // The base that syncColliders compares later scales with.
    slot.builtScale = scale;
    const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
    // The shape's centre and angle in the body's frame (the body has no scale).
    // Measured against the owner's transform: the body itself may not have caught up with it yet.
    const Transform& ownerTransform = owner->transform();
    const Vec3 worldCentre = t.transformPoint({collider.offset().x, collider.offset().y, 0});
    const float ownerAngle = zAngleRadians(ownerTransform);
    // Takes off the owner's position, then its turn: with the owner at (2, 0) turned by 90
    // degrees, a centre at (2, 1) is off by (0, 1) and becomes (1, 0) in the body's frame.
    const b2Vec2 local = b2MulT(b2Rot(ownerAngle), toB2(worldCentre - ownerTransform.position()));
    const float angle = zAngleRadians(t) - ownerAngle;

    b2FixtureDef def;
    def.isSensor = collider.isTrigger() || b.kinematic;
    def.friction = collider.friction();
    def.restitution = collider.bounciness();
    // Yields a mass equal to the shape's area and an inertia to match; syncBody scales both to the
    // Rigidbody's mass.
    def.density = 1.0f;
    // The index comes from the slot's address, so the slot has to be an element of m_colliders.
    def.userData.pointer = static_cast<uintptr_t>(&slot - m_colliders.data());
    auto add = [&](const b2Shape& shape) {
        def.shape = &shape;
        // Box2D copies the shape, so the local shapes below may go out of scope.
        slot.fixtures[slot.fixtureCount++] = b.body->CreateFixture(&def);
    };
    const b2Rot rot(angle);
    switch (collider.shape()) {
    case ColliderShape::Circle: {
        // A circle cannot stretch, so the larger scale decides: radius 0.5 at scale (2, 1) becomes
        // 1.
        const float r = static_cast<CircleCollider&>(collider).radius() * std::max(sx, sy);
        if (r < kMinExtent) return;
        b2CircleShape circle;
        circle.m_p = local;
        circle.m_radius = r;
        add(circle);
        break;
    }
    case ColliderShape::Box: {
        const Vec2 size = static_cast<BoxCollider&>(collider).size();
        // Box2D wants half sizes: a 1 by 1 box at scale (2, 1) gives 1 and 0.5.
        const float hx = size.x * sx * 0.5f, hy = size.y * sy * 0.5f;
        if (hx < kMinExtent || hy < kMinExtent) return;
        b2PolygonShape box;
        box.SetAsBox(hx, hy, local, angle);
        add(box);
        break;
    }
    case ColliderShape::Capsule: {
        const Vec2 size = static_cast<CapsuleCollider&>(collider).size();
        const float w = size.x * sx, h = size.y * sy;
        // The default size (1, 2) at scale 1 gives r = 0.5 and half = 0.5: caps centred 0.5 above
        // and below the middle, and a height of 2 overall.
        const float r = std::min(w, h) * 0.5f;
        if (r < kMinExtent) return;
        const float half = std::max(w, h) * 0.5f - r; // centre to cap centre
        const b2Vec2 axis = w >= h ? b2Mul(rot, b2Vec2{1, 0}) : b2Mul(rot, b2Vec2{0, 1});
        b2CircleShape cap;
        cap.m_radius = r;
        cap.m_p = local + half * axis;
        add(cap);
        // With equal sides the capsule is a circle, which the first cap already covers; a middle
        // this thin is not built.
        if (half < kMinExtent) break;
        cap.m_p = local - half * axis;
        add(cap);
        b2PolygonShape middle;
        if (w >= h)
            middle.SetAsBox(half, r, local, angle);
        else
            middle.SetAsBox(r, half, local, angle);
        add(middle);
        break;
    }
    }
}

PhysicsWorld::ColliderSyncKey PhysicsWorld::colliderSyncKey() const {
    // Fixture changes are left out: a rebuild for a new scale is the bodies' concern and must not
    // cause a full walk here.
    return {Transform::structureChangeCount(), m_bodyChanges, m_colliderChanges, m_structureVersion};
}

void PhysicsWorld::syncColliders() {
    // A collider is made, dropped or moved to another body only after a change of activation,
    // components, shapes, parenting or bodies. With none since the last full look, only the built
    // ones can be stale, for a new scale; they are looked at in the order the full walk takes.
    if (m_collidersSynced && colliderSyncKey() == m_collidersSeen) {
        // The colliders of static bodies sit on watched transforms: unless one of those changed,
        // only the colliders that moving bodies carry are looked at.
        // A static body that moved itself is looked at too (its colliders share its transform).
        const uint64_t watched = Transform::watchedChangeCount();
        const bool staticMoved = watched != m_watchedSeenByColliders;
        const bool someNoted = !m_notedBodies.empty();
        // The full list is taken as soon as a static transform may have changed, since their
        // colliders are not in the moving list.
        const std::vector<int>& candidates = staticMoved || someNoted ? m_builtColliders : m_movingColliders;
        m_watchedSeenByColliders = watched;
        for (const int index : candidates) {
            ColliderSlot& slot = m_colliders[static_cast<size_t>(index)];
            Collider* c = slot.collider.get();
            if (!slot.used || !slot.built || !c) continue;
            // The full list was taken for the noted bodies alone here, so colliders on the other
            // watched bodies are passed over.
            if (!staticMoved && someNoted) {
                const BodySlot& b = m_bodies[static_cast<size_t>(slot.body)];
                if (b.watched && !b.noted) continue;
            }
            const uint64_t stamp = c->transform().chainStamp();
            if (stamp == slot.scaleStamp) continue;
            slot.scaleStamp = stamp;
            const Vec3 s = c->transform().lossyScale();
            // Compared with the scale at build time, so slow drift adds up until it counts. For a
            // shape built at 1, a scale of 1.000005 is ignored and 1.001 rebuilds it.
            if (std::fabs(s.x - slot.builtScale.x) <= 1e-5f && std::fabs(s.y - slot.builtScale.y) <= 1e-5f)
                continue;
            destroyFixtures(slot);
            buildFixtures(slot, *c);
        }
        return;
    }
    for (size_t i = 0; i < m_colliders.size(); ++i) {
        ColliderSlot& slot = m_colliders[i];
        if (!slot.used) continue;
        Collider* c = slot.collider.get();
        // The collider is gone: its fixtures go too and the slot becomes free, keeping its
        // generation for registerCollider to raise.
        if (!c) {
            destroyFixtures(slot);
            slot.used = false;
            slot.collider.reset();
            m_freeColliders.push_back(static_cast<int>(i));
            continue;
        }
        const bool active = c->enabled() && c->gameObject().activeInHierarchy();
        // An inactive collider keeps its slot but not its fixtures; they are built anew once it is
        // active again.
        if (!active) {
            if (slot.built) destroyFixtures(slot);
            continue;
        }
        if (slot.built) {
            const BodySlot& b = m_bodies[static_cast<size_t>(slot.body)];
            // The settings changed, or the body was released, lost its object, or became another
            // one.
            bool stale = c->shapeDirty() || !b.used || !b.object || b.version != slot.bodyVersion;
            if (!stale && slot.structureVersion != m_structureVersion) {
                // A body was added somewhere: this collider may now belong to it.
                const Rigidbody* rb = c->gameObject().getComponentInParent<Rigidbody>();
                const GameObject* owner = rb ? &rb->gameObject() : &c->gameObject();
                stale = owner != b.key;
                slot.structureVersion = m_structureVersion;
            }
            // Skipped when a rebuild is due anyway. The rebuild leaves the old stamp, which costs
            // one more comparison next time but no second rebuild.
            if (const uint64_t stamp = c->transform().chainStamp(); !stale && stamp != slot.scaleStamp) {
                slot.scaleStamp = stamp;
                const Vec3 s = c->transform().lossyScale();
                stale =
                    std::fabs(s.x - slot.builtScale.x) > 1e-5f || std::fabs(s.y - slot.builtScale.y) > 1e-5f;
            }
            if (!stale) continue;
            destroyFixtures(slot);
        }
        buildFixtures(slot, *c);
    }
    m_builtColliders.clear();
    m_movingColliders.clear();
    for (size_t i = 0; i < m_colliders.size(); ++i) {
        const ColliderSlot& slot = m_colliders[i];
        if (!slot.used || !slot.built) continue;
        m_builtColliders.push_back(static_cast<int>(i));
        // A static body's transform is watched once the bodies' look that follows has run.
        const BodySlot& b = m_bodies[static_cast<size_t>(slot.body)];
        if (!b.used || !b.object || b.rigidbody) m_movingColliders.push_back(static_cast<int>(i));
    }
    // Read after the walk: what it changed itself is looked at once more next time.
    m_collidersSeen = colliderSyncKey();
    m_collidersSynced = true;
    m_watchedSeenByColliders = Transform::watchedChangeCount();
}

PhysicsWorld::BodySyncKey PhysicsWorld::bodySyncKey() const {
    // Fixture changes count because losing its last collider releases a static body, and watched
    // changes because a static body has to follow its transform.
    return {Transform::structureChangeCount(), m_bodyChanges, m_colliderChanges, m_fixtureChanges,
            Transform::watchedChangeCount()};
}

void PhysicsWorld::refreshBodyLists() {
    // Lists the simulated bodies in slot order and brings the watches in line: a static body of a
    // live object is watched, a simulated one is not.
    m_simulatedBodies.clear();
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        BodySlot& s = m_bodies[i];
        if (!s.used) continue;
        GameObject* object = s.object.get();
        const bool simulated = s.rigidbody.get() != nullptr;
        if (simulated) m_simulatedBodies.push_back(static_cast<int>(i));
        const bool watch = object && !simulated;
        if (watch == s.watched) continue;
        if (object) {
            // The index handed over here comes back through takeWatchNotes when the transform
            // moves.
            if (watch)
                object->transform().watch(static_cast<int>(i));
            else
                object->transform().unwatch();
        }
        s.watched = watch;
    }
}

void PhysicsWorld::syncBodies() {
    // With nothing made, dropped, re-shaped or re-parented and no static transform moved, a static
    // body has nothing to take: only the simulated ones are visited, in the same order.
    if (m_bodiesSynced && bodySyncKey() == m_bodiesSeen) {
        // The simulated bodies and the static ones that moved, merged in slot order (the order of
        // the full walk, which the simulation's pair order follows).
        size_t n = 0;
        for (const int index : m_simulatedBodies) {
            for (; n < m_notedBodies.size() && m_notedBodies[n] < index; ++n)
                syncBody(static_cast<size_t>(m_notedBodies[n]));
            if (n < m_notedBodies.size() && m_notedBodies[n] == index) ++n;
            syncBody(static_cast<size_t>(index));
        }
        for (; n < m_notedBodies.size(); ++n)
            syncBody(static_cast<size_t>(m_notedBodies[n]));
        // The seen key stays as it was: a body released or changed in kind above bumps
        // m_bodyChanges, and the next sync takes the full walk.
        return;
    }
    for (size_t i = 0; i < m_bodies.size(); ++i)
        syncBody(i);
    refreshBodyLists();
    // Read after the walk and the new watches, so their own changes do not repeat it. The
    // colliders' key was read earlier, so body changes made here do send the next syncColliders
    // through its full walk.
    m_bodiesSeen = bodySyncKey();
    m_bodiesSynced = true;
}

// Brings one body in line with its object: release, activation, kind, kinematic state and
// placement, then the motion settings that only a Rigidbody has. Those come last because they
// build on the kind and fixtures settled before.
void PhysicsWorld::syncBody(size_t i) {
    BodySlot& s = m_bodies[i];
    if (!s.used) return;
    GameObject* object = s.object.get();
    Rigidbody* rb = s.rigidbody.get();
    // A static body without colliders serves nothing, while one with a Rigidbody stays even
    // without a shape, as it still moves.
    if (!object || (!rb && s.colliders <= 0)) {
        releaseBody(static_cast<int>(i));
        return;
    }
    b2Body* body = s.body;
    const bool active = object->activeInHierarchy();
    // Disabling takes the fixtures out of the simulation and ends their contacts. The remaining
    // settings wait until the object is active again.
    if (body->IsEnabled() != active) body->SetEnabled(active);
    if (!active) return;

    const b2BodyType type = rb ? b2_dynamicBody : b2_staticBody;
    // When the Rigidbody has been removed the body falls back to static, and the new version makes
    // its colliders look for their owner again.
    if (body->GetType() != type) {
        body->SetType(type);
        ++s.version;
        ++m_bodyChanges;
    }
    const bool kinematic = rb && rb->isKinematic();
    if (kinematic != s.kinematic) {
        // A kinematic body meets others only as a sensor, so contacts never move it.
        s.kinematic = kinematic;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            const auto& slot = m_colliders[static_cast<size_t>(f->GetUserData().pointer)];
            // A real trigger stays a sensor after the body stops being kinematic; the solid
            // colliders turn solid again.
            f->SetSensor(slot.trigger || kinematic);
        }
    }

    // Only transforms whose chain changed are read again; most bodies never move.
    const Transform& t = object->transform();
    const uint64_t stamp = t.chainStamp();
    if (!s.wroteBack || stamp != s.placedStamp) {
        s.placedStamp = stamp;
        const Vec3 position = t.position();
        const Quat rotation = t.rotation();
        // readBack changes the stamp too, but its pose equals the written one, so the body keeps
        // its own position and angle instead of taking back rounded ones.
        if (!s.wroteBack || !(position == s.writtenPosition) || !(rotation == s.writtenRotation)) {
            body->SetTransform(toB2(position), zAngleRadians(t));
            s.writtenPosition = position;
            s.writtenRotation = rotation;
            s.wroteBack = true;
        }
    }
    if (!rb) return;

    // A kinematic body moves through its transform alone. Pending force is taken and dropped, so
    // it does not act later when the body becomes simulated.
    if (kinematic) {
        body->SetLinearVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->SetGravityScale(0);
        rb->takeForce();
        return;
    }
    body->SetGravityScale(rb->useGravity() ? rb->gravityScale() : 0.0f);
    body->SetLinearDamping(rb->drag());
    body->SetAngularDamping(rb->angularDrag());
    // This makes Box2D compute the mass from the fixtures again, so it has to come before the mass
    // is corrected below.
    if (body->IsFixedRotation() != rb->freezeRotation()) body->SetFixedRotation(rb->freezeRotation());
    if (std::fabs(body->GetMass() - rb->mass()) > 1e-6f * rb->mass()) {
        b2MassData mass;
        body->GetMassData(&mass);
        // Inertia grows in step with mass: fixtures of area 2 give mass 2, so a Rigidbody of mass
        // 6 has ratio 3 and triples the inertia. Without mass from fixtures, half the mass stands
        // in.
        const float ratio = body->GetMass() > 0 ? rb->mass() / body->GetMass() : 0.0f;
        mass.I = ratio > 0 ? mass.I * ratio : rb->mass() * 0.5f;
        mass.mass = rb->mass();
        body->SetMassData(&mass);
    }
    // readBack stored the last step's result in the Rigidbody, so a velocity nobody touched simply
    // carries on, and one set by game code replaces it.
    body->SetLinearVelocity(toB2(rb->velocity()));
    const float maxW = rb->maxAngularVelocity();
    body->SetAngularVelocity(std::clamp(rb->angularVelocity().z, -maxW, maxW));
    // Taken here, so it is handed over once. If the sync was for a query, Box2D holds the force
    // until the next step.
    const Vec2 force = rb->takeForce();
    if (force.x != 0 || force.y != 0) body->ApplyForceToCenter(toB2(force), true);
}

void PhysicsWorld::readBack() {
    // Only bodies with a Rigidbody move; the step follows a sync, so the list is current.
    for (const int index : m_simulatedBodies) {
        BodySlot& s = m_bodies[static_cast<size_t>(index)];
        if (!s.used || !s.body || !s.body->IsEnabled()) continue;
        Rigidbody* rb = s.rigidbody.get();
        GameObject* object = s.object.get();
        // For a kinematic body the transform leads, so nothing is copied back.
        if (!rb || !object || s.kinematic) continue;
        Transform& t = object->transform();
        const b2Vec2 p = s.body->GetPosition();
        // Depth is not simulated, so the object's z is kept.
        Vec3 position = t.position();
        position.x = p.x;
        position.y = p.y;
        t.setPosition(position);
        const float angle = s.body->GetAngle();
        // Box2D's angle does not wrap, so the difference is taken modulo a full turn: a body at
        // 370 degrees matches a transform at 10, and the rotation is left alone.
        if (std::fabs(std::remainder(angle - zAngleRadians(t), 2 * kPi)) > 1e-6f) {
            // Only the z angle is simulated: the x and y turns of the object stay as they were.
            const Vec3 euler = t.eulerAngles();
            t.setRotation(Quat::euler(euler.x, euler.y, angle * kRad2Deg));
        }
        // Read back from the transform, not from the body, so rounding in the transform is not
        // mistaken for a move by game code at the next sync.
        s.writtenPosition = t.position();
        s.writtenRotation = t.rotation();
        const b2Vec2 v = s.body->GetLinearVelocity();
        rb->m_velocity = {v.x, v.y, rb->m_velocity.z};
        rb->m_angularVelocity = s.body->GetAngularVelocity();
    }
}

void PhysicsWorld::takeWatchNotes() {
    Transform::takeWatchNotes([this](int index) {
        // A note may name a slot that was released since, so the index and the slot's state are
        // checked first.
        if (index < 0 || static_cast<size_t>(index) >= m_bodies.size()) return;
        BodySlot& s = m_bodies[static_cast<size_t>(index)];
        // The flag keeps a body from being listed twice.
        if (!s.used || !s.watched || s.noted) return;
        s.noted = true;
        // Kept in slot order; the list is short.
        auto at = std::upper_bound(m_notedBodies.begin(), m_notedBodies.end(), index);
        m_notedBodies.insert(at, index);
    });
}

void PhysicsWorld::forgetNotedBodies() {
    // The notes serve both looks of one sync, so they are cleared after syncBodies and not between
    // the two.
    for (const int index : m_notedBodies)
        m_bodies[static_cast<size_t>(index)].noted = false;
    m_notedBodies.clear();
}

void PhysicsWorld::syncTransforms() {
    // Box2D's world is locked during its step, and destroying fixtures while callbacks run would
    // erase pairs from the list being walked. Queries made in a callback see the world as the step
    // left it.
    if (m_dispatching || m_inStep) return;
    // The order matters: pending bodies must exist before colliders look for their owner, and
    // colliders must be counted on their bodies before syncBodies decides which static ones to
    // release and sets the mass.
    processPendingBodies();
    takeWatchNotes();
    syncColliders();
    syncBodies();
    forgetNotedBodies();
}

void PhysicsWorld::syncForQuery() {
    if (m_syncedChanges == Transform::changeCount()) return;
    syncTransforms();
    // A sync that was refused is not recorded, so the first query afterwards still runs it.
    if (!m_dispatching && !m_inStep) m_syncedChanges = Transform::changeCount();
}

void PhysicsWorld::step(double dt) {
    syncTransforms();
    // Tells endContact to keep ended pairs for the exit callback.
    m_inStep = true;
    m_world->Step(static_cast<float>(dt), velocityIterations, positionIterations);
    m_inStep = false;
    readBack();
    // The world and the transforms agree now; queries need no refresh until something changes.
    m_syncedChanges = Transform::changeCount();
    // Comes last, so callbacks find the new poses and velocities; what they change is taken up by
    // the next sync.
    dispatchContacts();
}

// ---------------------------------------------------------------- contacts

void PhysicsWorld::beginContact(b2Contact* contact) {
    // Runs inside Box2D's step, where nothing may be created or destroyed, so it only records the
    // pair; dispatchContacts makes the calls afterwards.
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    const int a = static_cast<int>(fa->GetUserData().pointer);
    const int b = static_cast<int>(fb->GetUserData().pointer);
    const ColliderSlot& ca = m_colliders[static_cast<size_t>(a)];
    const ColliderSlot& cb = m_colliders[static_cast<size_t>(b)];
    const bool trigger = ca.trigger || cb.trigger;
    if (!trigger && (fa->IsSensor() || fb->IsSensor())) {
        // A kinematic body touching a solid: a collision only against a simulated body.
        if (fa->IsSensor() && fb->IsSensor()) return;
        const b2Fixture* solid = fa->IsSensor() ? fb : fa;
        if (solid->GetBody()->GetType() != b2_dynamicBody) return;
    }
    for (Pair& p : m_pairs) {
        // Another fixture contact of a known pair, in either order. If the pair ended earlier in
        // this step it simply goes on, with no exit or second enter.
        if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) {
            ++p.touching;
            p.ended = false;
            return;
        }
    }
    Pair pair;
    pair.a = a;
    pair.b = b;
    pair.genA = ca.generation;
    pair.genB = cb.generation;
    pair.touching = 1;
    pair.trigger = trigger;
    // Belongs to this order of a and b; fillCollision turns the sign for the other side.
    pair.enterVelocity = fa->GetBody()->GetLinearVelocity() - fb->GetBody()->GetLinearVelocity();
    m_pairs.push_back(pair);
}

void PhysicsWorld::endContact(b2Contact* contact) {
    const int a = static_cast<int>(contact->GetFixtureA()->GetUserData().pointer);
    const int b = static_cast<int>(contact->GetFixtureB()->GetUserData().pointer);
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        Pair& p = m_pairs[i];
        if (!((p.a == a && p.b == b) || (p.a == b && p.b == a))) continue;
        // Other fixtures of the two colliders still touch, so the pair lasts.
        if (--p.touching > 0) return;
        if (m_inStep) {
            p.ended = true;
        } else {
            // Removed bodies and shapes leave quietly.
            m_pairs.erase(m_pairs.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
}

// Describes the pair as one side sees it. The contact points are computed anew from the fixtures
// as they stand after the step, so an ended contact may have none. The other collider must be
// alive, which dispatchContacts checks first.
void PhysicsWorld::fillCollision(const Pair& pair, bool fromA, Collision& collision) const {
    const ColliderSlot& self = m_colliders[static_cast<size_t>(fromA ? pair.a : pair.b)];
    const ColliderSlot& other = m_colliders[static_cast<size_t>(fromA ? pair.b : pair.a)];
    Collider* otherCollider = other.collider.get();
    collision.collider = otherCollider;
    collision.gameObject = &otherCollider->gameObject();
    collision.rigidbody =
        other.body >= 0 ? m_bodies[static_cast<size_t>(other.body)].rigidbody.get() : nullptr;
    // One Collision object serves both sides in turn, so the first side's values are cleared.
    collision.contactCount = 0;
    collision.relativeVelocity = {};
    if (self.body < 0 || other.body < 0) return;
    const b2Body* selfBody = m_bodies[static_cast<size_t>(self.body)].body;
    const b2Body* otherBody = m_bodies[static_cast<size_t>(other.body)].body;
    // At the first contact the solver has already stopped the bodies: report the approach.
    b2Vec2 aToB = pair.enterVelocity;
    if (!pair.isNew) {
        const b2Body* bodyA = fromA ? selfBody : otherBody;
        const b2Body* bodyB = fromA ? otherBody : selfBody;
        aToB = bodyA->GetLinearVelocity() - bodyB->GetLinearVelocity();
    }
    // If a moves at 3 and b at 1 along x, a is told 2 and b is told -2.
    collision.relativeVelocity = fromB2(fromA ? aToB : -aToB);
    for (int i = 0; i < self.fixtureCount; ++i) {
        for (int j = 0; j < other.fixtureCount; ++j) {
            b2Fixture* first = other.fixtures[j];
            b2Fixture* second = self.fixtures[i];
            b2Manifold manifold;
            // Box2D's normal points from the first shape to the second; the receiver is second.
            float sign = 1;
            // A polygon on the receiving side and a circle on the other works only swapped. The
            // normal then runs from the receiver outwards and has to be turned round.
            if (!collide(first, second, manifold)) {
                if (!collide(second, first, manifold)) continue;
                std::swap(first, second);
                sign = -1;
            }
            b2WorldManifold world;
            world.Initialize(&manifold, first->GetBody()->GetTransform(), first->GetShape()->m_radius,
                             second->GetBody()->GetTransform(), second->GetShape()->m_radius);
            for (int k = 0; k < manifold.pointCount; ++k) {
                // The array is full; further points are dropped.
                if (collision.contactCount >= static_cast<int>(collision.contacts.size())) return;
                ContactPoint& cp = collision.contacts[static_cast<size_t>(collision.contactCount++)];
                cp.point = fromB2(world.points[k]);
                cp.normal = fromB2(sign * world.normal);
                cp.separation = world.separations[k];
            }
        }
    }
}

void PhysicsWorld::dispatchContacts() {
    if (m_pairs.empty()) return;
    // Holds back syncs until the loop is done, so the pairs and slots stay as the step left them.
    m_dispatching = true;
    const size_t count = m_pairs.size();
    for (size_t i = 0; i < count; ++i) {
        const Pair pair = m_pairs[i];
        const ColliderSlot& sa = m_colliders[static_cast<size_t>(pair.a)];
        const ColliderSlot& sb = m_colliders[static_cast<size_t>(pair.b)];
        // The slot has passed to another collider since the contact began.
        if (sa.generation != pair.genA || sb.generation != pair.genB) continue;
        Collider* a = sa.collider.get();
        Collider* b = sb.collider.get();
        if (!a || !b || !a->gameObject().activeInHierarchy() || !b->gameObject().activeInHierarchy())
            continue;
        GameObject& oa = a->gameObject();
        GameObject& ob = b->gameObject();
        // A new pair gets enter, a lasting one stay, an ended one exit. One that began and ended
        // in the same step takes two phases, enter and then exit, so no enter is left without its
        // exit.
        const int phases = pair.isNew && pair.ended ? 2 : 1;
        for (int phase = 0; phase < phases; ++phase) {
            const bool enter = pair.isNew && phase == 0;
            const bool exit = pair.ended && (phases == 1 || phase == 1);
            if (pair.trigger) {
                auto call = [&](Behaviour& h, Collider& other) {
                    guarded("trigger callback", [&] {
                        if (enter)
                            h.onTriggerEnter(other);
                        else if (exit)
                            h.onTriggerExit(other);
                        else
                            h.onTriggerStay(other);
                    });
                };
                forEachBehaviour(oa, [&](Behaviour& h) { call(h, *b); });
                // The first object's callbacks may have destroyed either collider or switched off
                // the second object.
                if (b->isAlive() && a->isAlive() && ob.activeInHierarchy())
                    forEachBehaviour(ob, [&](Behaviour& h) { call(h, *a); });
            } else {
                auto call = [&](Behaviour& h, const Collision& c) {
                    guarded("collision callback", [&] {
                        if (enter)
                            h.onCollisionEnter(c);
                        else if (exit)
                            h.onCollisionExit(c);
                        else
                            h.onCollisionStay(c);
                    });
                };
                Collision collision;
                fillCollision(pair, true, collision);
                forEachBehaviour(oa, [&](Behaviour& h) { call(h, collision); });
                if (b->isAlive() && a->isAlive() && ob.activeInHierarchy()) {
                    // Filled again for the second side, with normals and velocity turned its way.
                    fillCollision(pair, false, collision);
                    forEachBehaviour(ob, [&](Behaviour& h) { call(h, collision); });
                }
            }
            if (!a->isAlive() || !b->isAlive()) break;
        }
    }
    m_dispatching = false;
    // Comes after the calls, so an ended pair has had its exit; those that remain report stay from
    // the next step on.
    std::erase_if(m_pairs, [](const Pair& p) { return p.ended; });
    for (Pair& p : m_pairs)
        p.isNew = false;
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::accepts(b2Fixture* fixture, int layerMask, bool hitTriggers, Collider** out) const {
    // The live object is checked besides the slot, because during callbacks the world may still
    // hold fixtures of objects just destroyed or switched off.
    const ColliderSlot& slot = m_colliders[static_cast<size_t>(fixture->GetUserData().pointer)];
    Collider* c = slot.collider.get();
    if (!c || !c->enabled() || !c->gameObject().activeInHierarchy()) return false;
    if (!hitTriggers && slot.trigger) return false;
    const int layer = c->gameObject().layer();
    // Layer 3 needs bit 8 in the mask. A layer outside 0..31 has no bit, and the shift would be
    // undefined.
    if (layer < 0 || layer > 31 || (layerMask & (1 << layer)) == 0) return false;
    *out = c;
    return true;
}

bool PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit& hit, int layerMask,
                           bool hitTriggers) {
    hit = RaycastHit{};
    const float len = direction.length();
    // Without a direction or a length there is no ray, and the hit stays empty.
    if (len < 1e-6f || distance <= 0) return false;
    syncForQuery();
    const b2Vec2 dir{direction.x / len, direction.y / len};
    const b2Vec2 from = toB2(origin);
    const b2Vec2 to = from + distance * dir;
    struct Closest : b2RayCastCallback {
        const PhysicsWorld* world;
        int mask;
        bool triggers;
        RaycastHit* hit;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            Collider* c = nullptr;
            // -1 tells Box2D to go on as if the fixture were not there.
            if (!world->accepts(f, mask, triggers, &c)) return -1;
            hit->collider = c;
            hit->point = fromB2(p);
            hit->normal = fromB2(n);
            hit->fraction = fraction;
            // Shortens the ray to this hit, so later reports are nearer and the last one written
            // is the closest.
            return fraction;
        }
    } cb;
    cb.world = this;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    cb.hit = &hit;
    m_world->RayCast(&cb, from, to);
    // The direction has unit length, so a fraction of 0.25 on a cast of 8 is a distance of 2.
    // Without a hit both are 0.
    hit.distance = hit.fraction * distance;
    return hit.collider != nullptr;
}

int PhysicsWorld::raycastAll(Vec2 origin, Vec2 direction, float distance, std::vector<RaycastHit>& out,
                             int layerMask, bool hitTriggers) {
    out.clear();
    const float len = direction.length();
    if (len < 1e-6f || distance <= 0) return 0;
    syncForQuery();
    const b2Vec2 dir{direction.x / len, direction.y / len};
    const b2Vec2 from = toB2(origin);
    struct All : b2RayCastCallback {
        const PhysicsWorld* world;
        int mask;
        bool triggers;
        float distance;
        std::vector<RaycastHit>* out;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            Collider* c = nullptr;
            if (!world->accepts(f, mask, triggers, &c)) return -1;
            // A capsule has several fixtures, so a collider may be reported more than once; its
            // nearest hit is kept.
            for (RaycastHit& h : *out) {
                if (h.collider != c) continue;
                if (fraction < h.fraction) h = {c, fromB2(p), fromB2(n), fraction * distance, fraction};
                return 1;
            }
            out->push_back({c, fromB2(p), fromB2(n), fraction * distance, fraction});
            // 1 leaves the ray at full length, so shapes behind this one are reported too.
            return 1;
        }
    } cb;
    cb.world = this;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    cb.distance = distance;
    cb.out = &out;
    m_world->RayCast(&cb, from, from + distance * dir);
    // Box2D reports in the order of its tree, not by distance.
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& x, const RaycastHit& y) { return x.fraction < y.fraction; });
    return static_cast<int>(out.size());
}

void PhysicsWorld::gatherFixtures(const b2AABB& box) {
    struct Gather : b2QueryCallback {
        std::vector<b2Fixture*>* out;
        bool ReportFixture(b2Fixture* f) override {
            out->push_back(f);
            return true;
        }
    } gather;
    // The list is shared by the queries and holds until the next call. Its fixtures are
    // candidates: their bounds in Box2D's tree may be larger than the shapes, so callers test
    // exactly afterwards.
    m_queryFixtures.clear();
    gather.out = &m_queryFixtures;
    m_world->QueryAABB(&gather, box);
}

// Sweeps a circle and keeps the nearest hit in `closest`, one hit per collider in `all`, or both;
// either may be null. The result counts colliders when `all` is given and fixtures otherwise.
int PhysicsWorld::castCircle(Vec3 origin, float radius, Vec3 direction, float distance, int layerMask,
                             bool hitTriggers, RaycastHit* closest, std::vector<RaycastHit>* all) {
    const Vec2 dir2{direction.x, direction.y};
    const float len = dir2.length();
    if (len < 1e-6f || distance < 0 || radius <= 0) return 0;
    syncForQuery();
    const b2Vec2 dir{dir2.x / len, dir2.y / len};
    const b2Vec2 from = toB2(origin);
    const b2Vec2 to = from + distance * dir;

    // Bounds of the whole sweep: from (0, 0) to (4, 0) with radius 0.5 it spans (-0.5, -0.5) to
    // (4.5, 0.5).
    b2AABB box;
    box.lowerBound = b2Min(from, to) - b2Vec2{radius, radius};
    box.upperBound = b2Max(from, to) + b2Vec2{radius, radius};
    gatherFixtures(box);

    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform start;
    start.Set(from, 0);
    int hits = 0;
    for (b2Fixture* f : m_queryFixtures) {
        Collider* c = nullptr;
        if (!accepts(f, layerMask, hitTriggers, &c)) continue;
        const b2Transform& xf = f->GetBody()->GetTransform();
        // Shapes the circle already overlaps at its start are not hit.
        if (overlapsCircle(*f->GetShape(), xf, circle, start)) continue;
        b2ShapeCastInput input;
        input.proxyA.Set(f->GetShape(), 0);
        input.proxyB.Set(&circle, 0);
        input.transformA = xf;
        input.transformB = start;
        // Proxy B, the circle, does the moving, so the lambda in the output is the share of this
        // path covered at the touch.
        input.translationB = distance * dir;
        b2ShapeCastOutput output;
        if (!b2ShapeCast(&output, &input)) continue;
        b2Vec2 n = output.normal;
        // The reported normal has to face the caster, so one that points along the cast is turned
        // round.
        if (b2Dot(n, dir) > 0) n = -n;
        const RaycastHit hit{c, fromB2(output.point, origin.z), fromB2(n), output.lambda * distance,
                             output.lambda};
        if (all) {
            auto same =
                std::find_if(all->begin(), all->end(), [&](const RaycastHit& h) { return h.collider == c; });
            if (same == all->end())
                all->push_back(hit);
            else if (hit.fraction < same->fraction)
                *same = hit;
        }
        // An empty hit takes the first one found, so `closest` must arrive cleared.
        if (closest && (!*closest || hit.fraction < closest->fraction)) *closest = hit;
        ++hits;
    }
    if (all) {
        std::sort(all->begin(), all->end(),
                  [](const RaycastHit& x, const RaycastHit& y) { return x.fraction < y.fraction; });
        return static_cast<int>(all->size());
    }
    return hits;
}

bool PhysicsWorld::circleCast(Vec3 origin, float radius, Vec3 direction, float distance, RaycastHit& hit,
                              int layerMask, bool hitTriggers) {
    // castCircle treats what it finds here as the best hit so far, and leaves it untouched when
    // the input is refused.
    hit = RaycastHit{};
    castCircle(origin, radius, direction, distance, layerMask, hitTriggers, &hit, nullptr);
    return static_cast<bool>(hit);
}

int PhysicsWorld::circleCastAll(Vec3 origin, float radius, Vec3 direction, float distance,
                                std::vector<RaycastHit>& out, int layerMask, bool hitTriggers) {
    // castCircle merges into the list, so hits of an earlier cast would mix with the new ones.
    out.clear();
    return castCircle(origin, radius, direction, distance, layerMask, hitTriggers, nullptr, &out);
}

int PhysicsWorld::overlapCircle(Vec2 center, float radius, std::vector<Collider*>& out, int layerMask,
                                bool hitTriggers) {
    out.clear();
    if (radius <= 0) return 0;
    syncForQuery();
    b2AABB box;
    box.lowerBound = toB2(center) - b2Vec2{radius, radius};
    box.upperBound = toB2(center) + b2Vec2{radius, radius};
    gatherFixtures(box);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform at;
    at.Set(toB2(center), 0);
    for (b2Fixture* f : m_queryFixtures) {
        Collider* c = nullptr;
        if (!accepts(f, layerMask, hitTriggers, &c)) continue;
        // The bounding box has corners the circle does not reach, so the candidates are tested
        // against the circle itself.
        if (!overlapsCircle(*f->GetShape(), f->GetBody()->GetTransform(), circle, at)) continue;
        // A collider with several fixtures is listed once. The order follows Box2D's tree and says
        // nothing about distance.
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return static_cast<int>(out.size());
}

} // namespace engine
