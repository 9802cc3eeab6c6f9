/*
 * Checks the 2D physics world through ordinary engine objects: bodies, colliders and behaviours
 * are put together, frames are driven, and transforms, velocities, contact callbacks and query
 * results are compared. The fixture gives each of its tests an engine and driver of its own and
 * sets the fixed delta to kStep, so a frame driven with kStep makes one simulation step. Positions
 * flow both ways: steps write to the transforms of moving bodies, and transforms changed by a test
 * are taken up by the world. Callbacks end up in ContactRecorder logs, while rays, circle casts
 * and overlaps are asked of the current PhysicsWorld directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"

using namespace engine;

namespace {

// Ten such frames make 0.2 s, which is where the 0.2f in the expected distances below comes from.
constexpr double kStep = 0.02; // one fixed step per frame

// Records every contact callback its object receives.
class ContactRecorder : public Behaviour {
public:
    // Entries hold the kind, the phase and the other object's tag, so two objects with the same
    // tag can't be told apart here.
    std::vector<std::string> log;
    // Copies, so that contact points and normals can be looked at after the callback has returned.
    // The object pointers inside are good only while those objects live.
    std::vector<Collision> enters;
    void onTriggerEnter(Collider& other) override {
        log.push_back("trigger enter " + other.gameObject().tag());
    }
    void onTriggerStay(Collider& other) override {
        log.push_back("trigger stay " + other.gameObject().tag());
    }
    void onTriggerExit(Collider& other) override {
        log.push_back("trigger exit " + other.gameObject().tag());
    }
    void onCollisionEnter(const Collision& c) override {
        log.push_back("collision enter " + c.gameObject->tag());
        enters.push_back(c);
    }
    void onCollisionStay(const Collision& c) override {
        log.push_back("collision stay " + c.gameObject->tag());
    }
    void onCollisionExit(const Collision& c) override {
        log.push_back("collision exit " + c.gameObject->tag());
    }
    // Compares whole entries. An event that never came and a misspelt text both give 0, so a check
    // for 0 depends on exact spelling.
    int count(const std::string& what) const {
        int n = 0;
        for (const auto& l : log)
            if (l == what) ++n;
        return n;
    }
};

class PhysicsTest : public testing::Test {
protected:
    // Declared before the driver because members are built in order: drive is bound to an engine
    // that already exists, and goes away before it.
    Engine engine;
    FrameDriver drive{engine};

    PhysicsTest() { engine.time().setFixedDeltaTime(kStep); }

    // Places the object before the caller adds a collider or body, so it enters the world at its
    // starting position.
    GameObject& object(const char* name, Vec3 position, const char* tag = "Untagged") {
        GameObject& o = GameObject::create(name);
        o.transform().setPosition(position);
        o.setTag(tag);
        return o;
    }
    // Gravity is off unless asked for, which keeps falling out of the tests about velocity, spin
    // and contacts.
    Rigidbody& body(GameObject& o, bool gravity = false) {
        auto& rb = o.addComponent<Rigidbody>();
        rb.setUseGravity(gravity);
        return rb;
    }
    // Makes the world if the engine has none yet, as the lifetime test at the end relies on.
    PhysicsWorld& world() { return PhysicsWorld::current(); }
};

TEST_F(PhysicsTest, GravityAcceleratesOnlyBodiesThatUseIt) {
    GameObject& falling = object("falling", {0, 0, 3});
    falling.addComponent<CircleCollider>(0.5f);
    Rigidbody& rb = body(falling, true);
    GameObject& floating = object("floating", {10, 0});
    floating.addComponent<CircleCollider>(0.5f);
    body(floating, false);

    drive.frames(50, kStep); // one second
    // Fifty steps of 0.02 s add up to -9.81. Each step moves the body by the velocity it has just
    // updated, so the fall is 9.81 · 0.51 = 5.003 units, not the 4.905 of the exact formula.
    EXPECT_NEAR(rb.velocity().y, -9.81f, 1e-3f);
    // Semi-implicit steps: y = -g dt² n(n+1)/2.
    EXPECT_NEAR(falling.transform().position().y, -9.81 * kStep * kStep * 50 * 51 / 2, 1e-3);
    EXPECT_FLOAT_EQ(falling.transform().position().z, 3.0f) << "z is not simulated";
    EXPECT_FLOAT_EQ(floating.transform().position().y, 0.0f);

    world().setGravity({0, 0});
    const float y = falling.transform().position().y;
    // Taking gravity away would leave the body falling at the speed it has, so the velocity is
    // zeroed too.
    rb.setVelocity({0, 0, 0});
    drive.frames(10, kStep);
    EXPECT_FLOAT_EQ(falling.transform().position().y, y);
}

TEST_F(PhysicsTest, VelocityMovesBodyAndKinematicBodyFollowsOnlyItsTransform) {
    GameObject& o = object("fish", {0, 0});
    o.addComponent<CircleCollider>(0.5f);
    Rigidbody& rb = body(o, true);
    // Gravity is on and a velocity is set next, so both would show in the position if the
    // kinematic flag did not hold them off.
    rb.setKinematic(true);
    rb.setVelocity({13, 0, 0});
    drive.frames(10, kStep);
    EXPECT_EQ(o.transform().position(), (Vec3{0, 0, 0})) << "kinematic: no velocity, no gravity";

    // Writing the transform is how a kinematic body is moved; the step after it must not put the
    // old position back.
    o.transform().setPosition({5, 1, 0});
    drive.frame(kStep);
    EXPECT_EQ(o.transform().position(), (Vec3{5, 1, 0}));

    rb.setKinematic(false);
    rb.setUseGravity(false);
    // Set again after the switch, so the result does not depend on whether the earlier velocity
    // was kept. 13 · 0.2 = 2.6 units then take x from 5 to 7.6.
    rb.setVelocity({13, 0, 0});
    drive.frames(10, kStep);
    EXPECT_NEAR(o.transform().position().x, 5 + 13 * 0.2f, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 13.0f, 1e-4f);

    // Moving the transform from game code teleports the body.
    o.transform().setPosition({-500, 1, 0});
    // The jump leaves the velocity alone: one step later the body is 13 · 0.02 = 0.26 further on,
    // at x = -499.74.
    drive.frame(kStep);
    EXPECT_NEAR(o.transform().position().x, -500 + 13 * kStep, 1e-3f);
}

TEST_F(PhysicsTest, AngularVelocityIsClampedAndWrittenAsZRotation) {
    GameObject& o = object("fish", {0, 0});
    o.addComponent<BoxCollider>(Vec2{2, 1});
    Rigidbody& rb = body(o);
    // Without drag, only the clamp can change the spin.
    rb.setAngularDrag(0);
    rb.setAngularVelocity({0, 0, -5});
    // The limit is lowered after the speed was set and still has to take effect: -5 becomes -2,
    // with its sign kept.
    rb.setMaxAngularVelocity(2);
    drive.frames(10, kStep);
    EXPECT_NEAR(rb.angularVelocity().z, -2.0f, 1e-4f);
    // 0.2 s at -2 rad/s is -0.4 rad, about -22.9 degrees. The angle reads back as a positive one,
    // so about 337.1 is expected.
    EXPECT_NEAR(o.transform().eulerAngles().z, 360.0f - 2 * 0.2f * kRad2Deg, 1e-2f);

    // A limit of zero has to stop the spin although the angular velocity itself is not set to
    // zero.
    rb.setMaxAngularVelocity(0);
    const float z = o.transform().eulerAngles().z;
    drive.frames(5, kStep);
    EXPECT_NEAR(o.transform().eulerAngles().z, z, 1e-3f);

    // A rotation written by game code (the nose clamp) is what the body continues from.
    o.transform().setEulerAngles({0, 0, 45});
    rb.setAngularVelocity({0, 0, 0});
    drive.frame(kStep);
    EXPECT_NEAR(o.transform().eulerAngles().z, 45.0f, 1e-3f);
}

TEST_F(PhysicsTest, TriggerEnterStayExitReachBothObjects) {
    GameObject& fish = object("fish", {-3, 0}, "Player");
    fish.addComponent<CircleCollider>(0.5f);
    Rigidbody& rb = body(fish);
    rb.setVelocity({10, 0, 0});
    auto& fishLog = fish.addComponent<ContactRecorder>();
    GameObject& gem = object("gem", {0, 0}, "Gem");
    gem.addComponent<BoxCollider>(Vec2{1, 1}).setTrigger(true);
    // The gem has no Rigidbody and still gets its callbacks, because the fish has one.
    auto& gemLog = gem.addComponent<ContactRecorder>();

    // At 0.2 units a step from x = -3, the circle reaches the box when its centre is at -1, about
    // step 10, and leaves it at 1, about step 20. Sixty steps carry it to x = 9, well past the
    // exit.
    drive.frames(60, kStep);
    EXPECT_EQ(fishLog.count("trigger enter Gem"), 1);
    EXPECT_EQ(fishLog.count("trigger exit Gem"), 1);
    EXPECT_GT(fishLog.count("trigger stay Gem"), 0);
    EXPECT_EQ(gemLog.count("trigger enter Player"), 1);
    EXPECT_EQ(gemLog.count("trigger exit Player"), 1);
    // First and last entry pin the order: no stay before the enter, none after the exit.
    EXPECT_EQ(gemLog.log.front(), "trigger enter Player");
    EXPECT_EQ(gemLog.log.back(), "trigger exit Player");
    EXPECT_EQ(fishLog.count("collision enter Gem"), 0);
    EXPECT_NEAR(rb.velocity().x, 10.0f, 1e-4f) << "a trigger does not push";
}

TEST_F(PhysicsTest, KinematicBodyMeetsTriggersButNotStaticSolids) {
    GameObject& mover = object("projectile", {-3, 0}, "Projectile");
    mover.addComponent<CircleCollider>(0.25f);
    body(mover).setKinematic(true);
    auto& log = mover.addComponent<ContactRecorder>();
    object("volume", {0, 0}, "Water").addComponent<BoxCollider>(Vec2{1, 1}).setTrigger(true);
    object("rock", {0, 3}, "Terrain").addComponent<BoxCollider>(Vec2{1, 1});

    for (int i = 0; i < 60; ++i) {
        // A kinematic body has to be carried by its transform. From x = -3 in steps of 0.1, its
        // circle meets the volume at about x = -0.75.
        mover.transform().translate({0.1f, 0, 0});
        drive.frame(kStep);
        // By now the mover is at x = 0.1, still in the water, so the jump itself has to cause the
        // trigger exit. It lands in the middle of the rock and even so may not report a collision.
        if (i == 30) mover.transform().setPosition({0, 3, 0}); // inside the rock
    }
    EXPECT_EQ(log.count("trigger enter Water"), 1);
    EXPECT_EQ(log.count("trigger exit Water"), 1);
    EXPECT_EQ(log.count("collision enter Terrain"), 0);
}

TEST_F(PhysicsTest, SolidContactReportsPointsNormalsAndStops) {
    GameObject& ball = object("ball", {0, 2}, "Player");
    ball.addComponent<CircleCollider>(0.5f);
    Rigidbody& rb = body(ball, true);
    auto& ballLog = ball.addComponent<ContactRecorder>();
    GameObject& ground = object("ground", {0, -0.5f}, "Terrain");
    ground.addComponent<BoxCollider>(Vec2{20, 1});
    auto& groundLog = ground.addComponent<ContactRecorder>();

    // The ball falls 1.5 units before its lower edge meets the ground's top at y = 0, which takes
    // roughly 28 steps. The rest let it settle and collect stay callbacks.
    drive.frames(100, kStep);
    // These two stop the test on failure, since front() below must not be called on an empty list.
    ASSERT_EQ(ballLog.count("collision enter Terrain"), 1);
    ASSERT_EQ(groundLog.count("collision enter Player"), 1);
    EXPECT_GT(ballLog.count("collision stay Terrain"), 10);
    const Collision& seenByBall = ballLog.enters.front();
    EXPECT_EQ(seenByBall.gameObject, &ground);
    ASSERT_GE(seenByBall.contactCount, 1);
    EXPECT_NEAR(seenByBall.contact(0).normal.y, 1.0f, 1e-3f) << "normal faces the receiver";
    EXPECT_NEAR(seenByBall.contact(0).point.y, 0.0f, 0.05f);
    // The callback has to carry the speed of the approach, about -5.4 after this fall; once the
    // contact is solved it would be close to zero.
    EXPECT_LT(seenByBall.relativeVelocity.y, -1.0f) << "the ball was falling onto the ground";
    // The ground gets the same contact from its own side, so its normal points down where the
    // ball's points up.
    EXPECT_NEAR(groundLog.enters.front().contact(0).normal.y, -1.0f, 1e-3f);
    // The rigidbody in a Collision belongs to the other object, here the ball.
    EXPECT_EQ(groundLog.enters.front().rigidbody, &rb);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f) << "resting on the ground";
}

TEST_F(PhysicsTest, DestroyedAndDeactivatedObjectsLeaveTheWorldAtOnce) {
    // Destroying the other object from inside the callback is safe.
    class DestroyOnTouch : public Behaviour {
    public:
        void onTriggerEnter(Collider& other) override { GameObject::destroy(&other.gameObject()); }
    };
    GameObject& fish = object("fish", {-2, 0});
    fish.addComponent<CircleCollider>(0.5f);
    body(fish).setVelocity({10, 0, 0});
    fish.addComponent<DestroyOnTouch>();
    GameObject& mine = object("mine", {0, 0});
    mine.addComponent<CircleCollider>(0.5f).setTrigger(true);
    // The callback destroys the mine while frames run, after which the plain reference may not be
    // used; only the handle can tell.
    const Ref<GameObject> mineRef(&mine);
    GameObject& wall = object("wall", {5, 0});
    wall.addComponent<BoxCollider>(Vec2{1, 10});

    RaycastHit hit;
    drive.frame(kStep);
    // Objects with only a collider count as well: the fish is the only one of the three with a
    // Rigidbody.
    ASSERT_EQ(world().bodyCount(), 3);
    // Two circles of radius 0.5 touch when their centres are 1 apart. From x = -2 at 0.2 units a
    // step that takes about five steps, so thirty is a generous limit.
    drive.until([&] { return !mineRef; }, 30, kStep);
    ASSERT_FALSE(mineRef);
    drive.frame(kStep);
    // The fish and the wall are left.
    EXPECT_EQ(world().bodyCount(), 2);

    // Deactivation hides the object from queries in the same frame and brings it back after.
    ASSERT_TRUE(world().raycast({10, 0}, {-1, 0}, 20, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &wall);
    wall.setActive(false);
    EXPECT_TRUE(!world().raycast({10, 0}, {-1, 0}, 4, hit));
    wall.setActive(true);
    EXPECT_TRUE(world().raycast({10, 0}, {-1, 0}, 20, hit));
    GameObject::destroy(&wall);
    EXPECT_TRUE(!world().raycast({10, 0}, {-1, 0}, 4, hit));
}

TEST_F(PhysicsTest, RaysAndCircleCasts) {
    // Along the ray from the origin, the trigger begins at x = 1.75, the box spans 4 to 6 and the
    // far box 8 to 10. The distances and hit orders below follow from these.
    GameObject& box = object("box", {5, 0});
    box.addComponent<BoxCollider>(Vec2{2, 2});
    GameObject& far = object("far", {9, 0});
    far.addComponent<BoxCollider>(Vec2{2, 2});
    far.setLayer(3);
    GameObject& trigger = object("trigger", {2, 0});
    trigger.addComponent<CircleCollider>(0.25f).setTrigger(true);

    RaycastHit hit;
    // The final false leaves triggers out, so the ray passes the circle in front and first meets
    // the box's left face at x = 4.
    ASSERT_TRUE(world().raycast({0, 0}, {1, 0}, 20, hit, kAllLayers, false));
    EXPECT_EQ(&hit.collider->gameObject(), &box);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_TRUE(world().raycast({0, 0}, {1, 0}, 20, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &trigger) << "triggers are hit unless asked not to";
    EXPECT_FALSE(world().raycast({0, 0}, {1, 0}, 3.9f, hit, kAllLayers, false)) << "too short";
    // The mask has one bit per layer. 1 << 3 lets through layer 3 alone, so the trigger and the
    // nearer box are passed over.
    ASSERT_TRUE(world().raycast({0, 0}, {1, 0}, 20, hit, 1 << 3));
    EXPECT_EQ(&hit.collider->gameObject(), &far) << "layer mask";

    std::vector<RaycastHit> hits;
    hits.reserve(8);
    // Hits come nearest first: the trigger leads and the far box is third.
    EXPECT_EQ(world().raycastAll({0, 0}, {1, 0}, 20, hits), 3);
    EXPECT_EQ(&hits[0].collider->gameObject(), &trigger);
    EXPECT_EQ(&hits[2].collider->gameObject(), &far);

    // A circle of radius 1 moving right touches the box's left face (x = 4) after 3 units.
    ASSERT_TRUE(world().circleCast({0, 0, 0}, 1, {1, 0, 0}, 10, hit, kAllLayers, false));
    EXPECT_EQ(&hit.collider->gameObject(), &box);
    EXPECT_NEAR(hit.distance, 3.0f, 0.02f);
    EXPECT_NEAR(hit.point.x, 4.0f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    // The circle needs 3 units to touch the box, so 2.9 falls just short.
    EXPECT_FALSE(world().circleCast({0, 0, 0}, 1, {1, 0, 0}, 2.9f, hit, kAllLayers, false));
    // At y = 3 the circle reaches down to y = 2, while the boxes end at y = 1.
    EXPECT_FALSE(world().circleCast({0, 3, 0}, 1, {1, 0, 0}, 10, hit)) << "passes above";
    EXPECT_FALSE(world().circleCast({4.5f, 0, 0}, 1, {1, 0, 0}, 0.1f, hit, kAllLayers, false))
        << "shapes overlapping at the start are not hits";
    // Triggers are not excluded in this call, so the trigger is first and the box moves to index
    // 1.
    EXPECT_EQ(world().circleCastAll({0, 0, 0}, 1, {1, 0, 0}, 10, hits), 3);
    EXPECT_EQ(&hits[1].collider->gameObject(), &box);
}

// Which shapes a circle overlaps where it starts, from deep inside to just clear of their edges
// (corners included), far from the origin and with a turned box: the cheap look at the shapes
// and the exact test must give the same answers.
TEST_F(PhysicsTest, ACircleOverlapsShapesRightUpToTheirEdges) {
    // At 1000 units from the origin neighbouring floats lie about 0.00006 apart, well below the
    // 0.005 margins used in the cases.
    GameObject& ball = object("ball", {1000, 5});
    ball.addComponent<CircleCollider>(1.0f);
    // Ten units from the ball, so a query around one target can't pick up the other and a count of
    // one leaves no doubt about which was found.
    GameObject& box = object("box", {1000, -5});
    box.transform().setEulerAngles({0, 0, 30});
    box.addComponent<BoxCollider>(Vec2{2, 2});
    constexpr float kRadius = 0.5f, kSkin = 0.01f; // the query's radius; a box's rounded edge
    struct Case {
        const char* what;
        GameObject* target;
        Vec2 offset; // from the target's centre, in its own axes
        bool overlaps;
    };
    // The ball's limit is 1 + 0.5 = 1.5 from its centre, so 1.495 overlaps and 1.505 does not. A
    // box side allows 1 + 0.01 + 0.5 = 1.51. At the corner, (1.3, 1.3) is 0.42 away and (1.4, 1.4)
    // is 0.57, against 0.51.
    const Case cases[] = {
        {"ball: centre inside", &ball, {0.2f, 0}, true},
        {"ball: just inside", &ball, {0, 1.45f}, true},
        {"ball: touching by a hair", &ball, {-1.495f, 0}, true},
        {"ball: apart by a hair", &ball, {1.505f, 0}, false},
        {"ball: clear", &ball, {1.1f, -1.1f}, false},
        {"box: centre inside", &box, {0.3f, -0.2f}, true},
        {"box: over its side", &box, {1 + kRadius - 0.05f, 0}, true},
        {"box: touching by a hair", &box, {0, -(1 + kSkin + kRadius - 0.005f)}, true},
        {"box: apart by a hair", &box, {1 + kSkin + kRadius + 0.005f, 0}, false},
        {"box: over its corner", &box, {1.3f, 1.3f}, true},
        {"box: clear of its corner", &box, {1.4f, 1.4f}, false},
        {"box: far", &box, {0, 3}, false},
    };
    std::vector<Collider*> found;
    found.reserve(4);
    for (const Case& c : cases) {
        const Transform& t = c.target->transform();
        // Offsets are given in the target's own axes, so they are turned with it first, by 30
        // degrees for the box. Without that, the side and corner cases would land somewhere else.
        const Vec3 at = t.position() + t.rotation() * Vec3{c.offset.x, c.offset.y, 0};
        world().overlapCircle({at.x, at.y}, kRadius, found);
        // One vector serves all cases and is not cleared here, so overlapCircle has to start it
        // afresh: the fourth case expects 0 right after three that found 1.
        EXPECT_EQ(found.size(), c.overlaps ? 1u : 0u) << c.what;
        // A cast from there away from the target hits it only when it starts clear of it.
        const Vec3 away = at - t.position();
        RaycastHit hit;
        EXPECT_FALSE(world().circleCast(at, kRadius, away, 0.5f, hit)) << c.what;
        // Towards it, a start inside is no hit, a start outside hits.
        EXPECT_EQ(world().circleCast(at, kRadius, Vec3{} - away, 3, hit), !c.overlaps) << c.what;
    }
}

TEST_F(PhysicsTest, ColliderFollowsItsObjectsScaleAndPosition) {
    GameObject& gem = object("gem", {3, 0});
    auto& circle = gem.addComponent<CircleCollider>(0.5f);
    circle.setTrigger(true);
    // No frame is driven in this test, so each query has to take up changed transforms and
    // collider settings by itself.
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({0, 0}, {1, 0}, 10, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);

    // The radius grows from 0.5 to 1 with the scale, so the near edge moves from 2.5 to 2.
    gem.transform().setLocalScale({2, 2, 2});
    ASSERT_TRUE(world().raycast({0, 0}, {1, 0}, 10, hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);

    // Scale zero leaves nothing to hit, yet the collider has to come back once the scale is 1
    // again.
    gem.transform().setLocalScale({0, 0, 0}); // a picked-up item shrinks away
    EXPECT_FALSE(world().raycast({0, 0}, {1, 0}, 10, hit));

    gem.transform().setLocalScale({1, 1, 1});
    gem.transform().setPosition({6, 0, 0});
    // The centre is now at 6 - 1 = 5, and less the radius of 0.5 that gives 4.5.
    circle.setOffset({-1, 0});
    ASSERT_TRUE(world().raycast({0, 0}, {1, 0}, 10, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // Only the collider is switched off; its object stays active.
    circle.setEnabled(false);
    EXPECT_FALSE(world().raycast({0, 0}, {1, 0}, 10, hit));
}

// Static bodies are passed over by a sync while nothing of theirs moved; every way of moving one
// must still reach the simulation: its own transform, a parent's, re-parenting, a scale, and a
// destroyed neighbour under the same parent.
TEST_F(PhysicsTest, StaticBodiesFollowEveryMoveOfTheirTransforms) {
    // Kept at y = -20, away from the ray that is cast along y = 0.
    GameObject& swimmer = object("swimmer", {0, -20});
    body(swimmer).setVelocity({1, 0, 0}); // something simulated moves every step
    GameObject& rail = object("rail", {0, 0});
    GameObject& post = GameObject::create("post", &rail.transform());
    post.transform().setLocalPosition({5, 0, 0});
    post.addComponent<BoxCollider>(Vec2{2, 2});
    // Lies above the ray and is never hit. It is there to be destroyed later, while post stays
    // under the same parent.
    GameObject& spare = GameObject::create("spare", &rail.transform());
    spare.transform().setLocalPosition({30, 5, 0});
    spare.addComponent<BoxCollider>(Vec2{1, 1});
    GameObject& carrier = object("carrier", {0, 40});

    // Runs one step, then measures from the origin to the near face of post. A miss gives -1,
    // which none of the expected distances can match.
    auto distance = [&] {
        drive.frames(1, kStep);
        RaycastHit hit;
        return world().raycast({0, 0}, {1, 0}, 50, hit) ? hit.distance : -1.0f;
    };
    EXPECT_NEAR(distance(), 4.0f, 1e-3f);
    EXPECT_NEAR(distance(), 4.0f, 1e-3f) << "nothing moved";

    post.transform().setLocalPosition({8, 0, 0});
    EXPECT_NEAR(distance(), 7.0f, 1e-3f) << "its own transform";
    // The rail's 2 and the post's local 8 put it at x = 10, and half its width of 2 comes off: 9.
    rail.transform().setPosition({2, 0, 0});
    EXPECT_NEAR(distance(), 9.0f, 1e-3f) << "its parent's transform";
    // Doubled, the box reaches 2 to each side of x = 10, so its near face is at 8.
    post.transform().setLocalScale({2, 2, 2});
    EXPECT_NEAR(distance(), 8.0f, 1e-3f) << "its scale";
    post.transform().setLocalScale({1, 1, 1});

    GameObject::destroy(&spare);
    EXPECT_NEAR(distance(), 9.0f, 1e-3f);
    // Destroying spare has changed the rail's children. post still has to follow the rail, to x =
    // 11, with its face at 10.
    rail.transform().setPosition({3, 0, 0});
    EXPECT_NEAR(distance(), 10.0f, 1e-3f) << "the parent still moves it once a neighbour is gone";

    post.transform().setParent(&carrier.transform(), false);
    // The local y of -40 cancels the carrier's 40 and puts post back on the ray, at x = 6.
    post.transform().setLocalPosition({6, -40, 0});
    EXPECT_NEAR(distance(), 5.0f, 1e-3f) << "re-parented";
    rail.transform().setPosition({-10, 0, 0});
    EXPECT_NEAR(distance(), 5.0f, 1e-3f) << "the old parent no longer moves it";
    // The carrier's 4 and the local 6 put post at x = 10, so the face is at 9.
    carrier.transform().setPosition({4, 40, 0});
    EXPECT_NEAR(distance(), 9.0f, 1e-3f) << "the new parent does";
}

TEST_F(PhysicsTest, CapsuleIsOneColliderForContacts) {
    GameObject& fish = object("fish", {-3, 0});
    fish.addComponent<CapsuleCollider>(Vec2{2, 0.6f});
    body(fish).setVelocity({10, 0, 0});
    auto& log = fish.addComponent<ContactRecorder>();
    object("gate", {0, 0}, "Gate").addComponent<BoxCollider>(Vec2{0.5f, 4}).setTrigger(true);
    // Twelve units of travel take the capsule from x = -3 right through the gate. However it is
    // built up inside, a second enter or exit would mean that its parts were reported one by one.
    drive.frames(60, kStep);
    EXPECT_EQ(log.count("trigger enter Gate"), 1);
    EXPECT_EQ(log.count("trigger exit Gate"), 1);
}

TEST(PhysicsWorldLifetime, EachEngineHasItsOwnWorld) {
    {
        // The inner scope ends this engine, with a body in its world, before the next one is made.
        Engine engine;
        GameObject::create("a").addComponent<CircleCollider>();
        // Brings the new collider into the world without a step, so the body can be counted at
        // once.
        PhysicsWorld::current().syncTransforms();
        EXPECT_EQ(PhysicsWorld::current().bodyCount(), 1);
        engine.step(0.02);
    }
    Engine engine;
    // find only looks, while current makes a world when there is none. It has to be asked first,
    // or it would find the world made by the next line.
    EXPECT_EQ(PhysicsWorld::find(), nullptr);
    EXPECT_EQ(PhysicsWorld::current().bodyCount(), 0);
    // A new world starts with this gravity, whatever an earlier engine's world was set to.
    EXPECT_FLOAT_EQ(PhysicsWorld::current().gravity().y, -9.81f);
}

} // namespace
