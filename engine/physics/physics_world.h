#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;
struct b2AABB;

namespace engine {

class Engine;

// The simulation of the current engine: one per Engine, made on first use, stepped by the engine's
// fixed step. Before a step every body takes its object's transform when game code moved it and
// its Rigidbody's values; after the step transforms and Rigidbodies take the result. Contact
// callbacks run after the step, when the simulation may be changed again.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine (made if needed); `find` never makes one.
    static PhysicsWorld& current();
    static PhysicsWorld* find();

    Vec3 gravity() const { return m_gravity; }
    void setGravity(Vec3 gravity);
    int velocityIterations = 8;
    int positionIterations = 3;

    // One simulation step of `dt` seconds (the engine's fixed step calls it).
    void step(double dt);
    // Brings bodies up to date with objects, colliders and transforms (queries do it first).
    void syncTransforms();

    // The closest shape along a ray from `origin`; false when none within `distance`.
    bool raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit& hit, int layerMask = kAllLayers,
                 bool hitTriggers = true);
    // Every shape along the ray, nearest first; returns the count. `out` is the caller's buffer.
    int raycastAll(Vec2 origin, Vec2 direction, float distance, std::vector<RaycastHit>& out,
                   int layerMask = kAllLayers, bool hitTriggers = true);
    // Sweeps a circle of `radius` from `origin` along `direction`. Shapes the circle already
    // overlaps at the origin are not hits, as with sphere casts.
    bool circleCast(Vec3 origin, float radius, Vec3 direction, float distance, RaycastHit& hit,
                    int layerMask = kAllLayers, bool hitTriggers = true);
    int circleCastAll(Vec3 origin, float radius, Vec3 direction, float distance, std::vector<RaycastHit>& out,
                      int layerMask = kAllLayers, bool hitTriggers = true);
    // Colliders overlapping a circle; returns the count.
    int overlapCircle(Vec2 center, float radius, std::vector<Collider*>& out, int layerMask = kAllLayers,
                      bool hitTriggers = true);

    // Bookkeeping for components (called from their constructors).
    void registerCollider(Collider& collider);
    void registerRigidbody(Rigidbody& body);

    // Live simulation bodies, for tests and diagnostics.
    int bodyCount() const;

private:
    class ContactListener;
    struct BodySlot;
    struct ColliderSlot;
    struct Pair;

    void processPendingBodies();
    void syncColliders();
    // Refreshes bodies and shapes for a query, unless nothing changed since the last refresh.
    void syncForQuery();
    void syncBodies();
    void syncBody(size_t index);
    // Static bodies take no part in the sync while nothing of theirs changed: the transforms of
    // live static bodies are watched, and the simulated bodies are listed on their own.
    void refreshBodyLists();
    // Static bodies whose own transform moved since the last sync (their watch notes).
    void takeWatchNotes();
    void forgetNotedBodies();
    void readBack();
    void dispatchContacts();
    void buildFixtures(ColliderSlot& slot, Collider& collider);
    void destroyFixtures(ColliderSlot& slot);
    int bodySlotFor(GameObject& object);
    void releaseBody(int index);
    bool accepts(b2Fixture* fixture, int layerMask, bool hitTriggers, Collider** out) const;
    void fillCollision(const Pair& pair, bool fromA, Collision& collision) const;
    void beginContact(b2Contact* contact);
    void endContact(b2Contact* contact);
    // Fixtures whose boxes overlap `box`, into m_queryFixtures (reused, so queries do not allocate).
    void gatherFixtures(const b2AABB& box);
    int castCircle(Vec3 origin, float radius, Vec3 direction, float distance, int layerMask, bool hitTriggers,
                   RaycastHit* closest, std::vector<RaycastHit>* all);

    uint64_t m_syncedChanges = ~0ull;
    std::unique_ptr<b2World> m_world;
    std::unique_ptr<ContactListener> m_listener;
    Vec3 m_gravity{0, -9.81f, 0};
    std::vector<BodySlot> m_bodies;
    std::vector<ColliderSlot> m_colliders;
    std::vector<int> m_freeColliders;
    std::vector<Ref<Rigidbody>> m_pendingBodies;
    std::vector<Pair> m_pairs;
    std::vector<b2Fixture*> m_queryFixtures;
    uint32_t m_structureVersion = 1;
    // What the colliders' last full look saw; while all of it stands still only a built collider's
    // scale can make it stale, and only the built ones are looked at.
    struct ColliderSyncKey {
        uint64_t structure = 0, bodies = 0, slots = 0;
        uint32_t structureVersion = 0;
        constexpr bool operator==(const ColliderSyncKey&) const = default;
    };
    ColliderSyncKey colliderSyncKey() const;
    ColliderSyncKey m_collidersSeen;
    bool m_collidersSynced = false;
    std::vector<int> m_builtColliders; // slots with fixtures after the last full look, in order
    // The built colliders that a moving body carries, in the same order: while no watched (static)
    // transform changed, only their scale can have changed.
    std::vector<int> m_movingColliders;
    uint64_t m_watchedSeenByColliders = 0;
    // What the bodies' last full look saw; while all of it stands still only the simulated bodies
    // need their values passed on, and the static ones are left alone.
    struct BodySyncKey {
        uint64_t structure = 0, bodies = 0, slots = 0, fixtures = 0, watched = 0;
        constexpr bool operator==(const BodySyncKey&) const = default;
    };
    BodySyncKey bodySyncKey() const;
    BodySyncKey m_bodiesSeen;
    bool m_bodiesSynced = false;
    std::vector<int> m_simulatedBodies; // slots with a Rigidbody after the last full look, in order
    uint64_t m_fixtureChanges = 0;      // fixtures made or destroyed
    std::vector<int> m_notedBodies;     // static bodies that moved themselves, by slot
    uint64_t m_bodyChanges = 0;         // bodies made, released or changed in kind
    uint64_t m_colliderChanges = 0;     // colliders registered
    bool m_inStep = false;
    bool m_dispatching = false;
};

} // namespace engine
