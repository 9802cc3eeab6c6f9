#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/bone_follower.h"
#include "engine/animation/oscillator.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/animation/swim_cycle.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/renderers.h"
#include "tests/support/log_capture.h"

using namespace engine;

namespace {

// Folds an angle read as 0 to 360 into the range above -180 up to 180, so that expectations can
// carry a sign: 330 becomes -30, 195 becomes -165, and 180 itself stays.
float zAngle(const Transform& t, bool world) {
    float a = (world ? t.eulerAngles() : t.localEulerAngles()).z;
    return a > 180 ? a - 360 : a;
}

// A fish figure: body at the origin, a two-segment tail behind it, a fin below.
class BonePartsTest : public testing::Test {
protected:
    // Members are built in the order written, so the engine exists before the driver that refers
    // to it and before the fish object is created.
    Engine engine;
    FrameDriver drive{engine};
    GameObject& fishObject = GameObject::create("fish");
    SkeletonAnimation* figure = nullptr;

    static void SetUpTestSuite() {
        SkeletonData data;
        data.name = "test/parts";
        data.addBone("body", "", {0, 0});
        data.addBone("tail", "body", {-0.5f, 0});
        data.addBone("tailTip", "tail", {-0.4f, 0});
        data.addBone("fin", "body", {0.1f, -0.2f}, -30);
        data.addAnimation("Move", 1.0f, true);
        SkeletonDataRegistry::add(std::move(data));
    }

    void SetUp() override { figure = &fishObject.addComponent<SkeletonAnimation>("test/parts"); }

    // With the fish's transform as parent, the part's local pose reads directly in figure space;
    // with a null parent the pose has to go through the world.
    GameObject& part(const char* bone, Transform* parent) {
        GameObject& p = GameObject::create(bone, parent);
        EXPECT_TRUE(p.addComponent<BoneFollower>().setBone(figure, bone));
        return p;
    }
};

TEST_F(BonePartsTest, PartsFollowTheirBonesThroughTheChainOfRotations) {
    GameObject& tip = part("tailTip", &fishObject.transform());
    GameObject& fin = part("fin", &fishObject.transform());
    const int tail = figure->skeletonData()->findBone("tail");

    // At rest the parts sit on their bones; the fin keeps its set-up angle.
    drive.frame();
    EXPECT_NEAR(tip.transform().localPosition().x, -0.9f, 1e-5f);
    EXPECT_NEAR(tip.transform().localPosition().y, 0, 1e-5f);
    EXPECT_NEAR(zAngle(fin.transform(), false), -30, 1e-3f);

    // Bending the tail swings the tip around the tail bone and turns it with it; the fin stays.
    figure->setBoneRotation(tail, 90);
    drive.frame();
    // The tail bone stays at (-0.5, 0), and the tip's offset (-0.4, 0) turned by 90° becomes (0,
    // -0.4).
    EXPECT_NEAR(tip.transform().localPosition().x, -0.5f, 1e-5f);
    EXPECT_NEAR(tip.transform().localPosition().y, -0.4f, 1e-5f);
    EXPECT_NEAR(zAngle(tip.transform(), false), 90, 1e-3f);
    EXPECT_NEAR(zAngle(fin.transform(), false), -30, 1e-3f);
    EXPECT_FLOAT_EQ(figure->boneSkeletonRotation(figure->skeletonData()->findBone("tailTip")), 90);
}

TEST_F(BonePartsTest, APartOutsideTheFigureFollowsThroughTheWorldTransformWithItsOffset) {
    fishObject.transform().setPosition({10, 5, 0});
    fishObject.transform().setEulerAngles({0, 0, 180});
    GameObject& loose = part("tail", nullptr);
    auto* follower = loose.getComponent<BoneFollower>();
    // The offset adds to the tail's place: -0.5 - 0.1 = -0.6 in the figure, which the half turn
    // makes +0.6, so x is 10.6. The angle is 180 + 0 + 15 = 195, read as -165.
    follower->offset = {-0.1f, 0};
    follower->rotationOffset = 15;
    drive.frame();
    const Vec3 p = loose.transform().position();
    EXPECT_NEAR(p.x, 10.6f, 1e-4f);
    EXPECT_NEAR(p.y, 5, 1e-4f);
    EXPECT_NEAR(zAngle(loose.transform(), true), -165, 1e-2f);

    // With the rotation not followed, only the offset angle and the figure's turn apply.
    follower->followRotation = false;
    // Followed, the body's 40 would pass down to the tail and give 235; ignored, the sum stays
    // 195. The position is not compared, because the tail itself swings round with the body.
    figure->setBoneRotation(figure->skeletonData()->findBone("body"), 40);
    drive.frame();
    EXPECT_NEAR(zAngle(loose.transform(), true), -165, 1e-2f);
}

TEST_F(BonePartsTest, UnknownBonesAndFiguresAreReportedAndLeaveThePartAlone) {
    testsupport::LogCapture logs;
    GameObject& p = GameObject::create("stray", &fishObject.transform());
    p.transform().setLocalPosition({3, 3, 0});
    auto& follower = p.addComponent<BoneFollower>();
    EXPECT_FALSE(follower.setBone(figure, "nose"));
    EXPECT_FALSE(follower.setBone(nullptr, "tail"));
    EXPECT_FALSE(follower.attached());
    drive.frame();
    EXPECT_EQ(p.transform().localPosition(), (Vec3{3, 3, 0}));
    EXPECT_TRUE(logs.contains("nose"));

    SwimCycle& swim = fishObject.addComponent<SwimCycle>();
    swim.setFigure(figure);
    EXPECT_FALSE(swim.addSwing("fluke", 10));
    EXPECT_TRUE(swim.swings().empty());

    // A figure destroyed under its part leaves the part where it was.
    follower.setBone(figure, "tail");
    // This destroys the component and not the fish object, so the fixture's figure pointer must
    // not be used from here on. The follower lets go without another call to setBone.
    GameObject::destroy(figure);
    drive.frame();
    EXPECT_FALSE(follower.attached());
}

// In a session that draws nothing, a part that only shows stays put, but one that carries a
// collider (on itself or below it) keeps following its bone: the game reads where it is.
TEST_F(BonePartsTest, WithoutLooksOnlyPartsThatCarryCollidersFollow) {
    engine.setLooksStepped(false);
    GameObject& drawn = part("tailTip", &fishObject.transform());
    GameObject& solid = part("tailTip", &fishObject.transform());
    GameObject::create("mouth", &solid.transform()).addComponent<CircleCollider>();
    drive.frame();
    const int tail = figure->skeletonData()->findBone("tail");
    figure->setBoneRotation(tail, 90);
    drive.frame();
    EXPECT_NEAR(drawn.transform().localPosition().x, -0.9f, 1e-5f);
    EXPECT_NEAR(solid.transform().localPosition().x, -0.5f, 1e-5f);
    EXPECT_NEAR(solid.transform().localPosition().y, -0.4f, 1e-5f);
}

TEST_F(BonePartsTest, SwimCycleBeatsWithTheLoopingTrackAndUndulatesAlongTheChain) {
    GameObject& tip = part("tailTip", &fishObject.transform());
    SwimCycle& swim = fishObject.addComponent<SwimCycle>();
    swim.setFigure(figure);
    // After the bone come the swing in degrees, the phase as a fraction of a cycle and an offset
    // to the rest angle.
    ASSERT_TRUE(swim.addSwing("tail", 20));
    ASSERT_TRUE(swim.addSwing("tailTip", 10, 0.25f));
    ASSERT_TRUE(swim.addSwing("fin", 5, 0, 10));
    const int tail = figure->skeletonData()->findBone("tail");
    const int tipBone = figure->skeletonData()->findBone("tailTip");
    const int fin = figure->skeletonData()->findBone("fin");
    figure->setAnimation(0, "Move", true);

    struct Case {
        double at;       // seconds into the Move loop of 1 s
        float tail, tip; // expected bone rotations
    };
    // The phase is added to the loop's fraction: at 0.5 s the tip is at 0.5 + 0.25 = 0.75 of a
    // cycle, where the sine is -1, hence -10. 1.25 s lies in the second loop and must match 0.25
    // s.
    const Case cases[] = {{0.25, 20, 0}, {0.5, 0, -10}, {0.75, -20, 0}, {1.25, 20, 0}};
    double now = 0;
    for (const Case& c : cases) {
        // The table's times count from the start, so drive just the difference: 0.25 s for the
        // first three cases, 0.5 s for the last.
        drive.seconds(c.at - now, 0.05);
        now = c.at;
        EXPECT_NEAR(figure->boneRotation(tail), c.tail, 0.05f) << "at " << c.at;
        EXPECT_NEAR(figure->boneRotation(tipBone), c.tip, 0.05f) << "at " << c.at;
        // The fin swings around its set-up angle moved by the rest offset.
        EXPECT_NEAR(figure->boneRotation(fin), -20 + 5 * std::sin(2 * kPi * static_cast<float>(c.at)), 0.05f);
        // The part drawn on the tip shows the same frame's pose.
        EXPECT_NEAR(zAngle(tip.transform(), false), c.tail + c.tip, 0.05f) << "at " << c.at;
    }

    // A paused figure pauses the beat.
    figure->timeScale = 0;
    // Five frames of 0.05 s are a quarter loop and would bring the tail from 20 to 0 if the track
    // still ran.
    drive.frames(5, 0.05);
    EXPECT_NEAR(figure->boneRotation(tail), 20, 0.05f);

    // Strength 0 holds every bone at rest.
    swim.strength = 0;
    // The pose is still written while the figure is paused, so one frame shows the change. The
    // fin's rest includes its offset: -30 + 10 = -20.
    drive.frame(0.05);
    EXPECT_NEAR(figure->boneRotation(tail), 0, 1e-5f);
    EXPECT_NEAR(figure->boneRotation(fin), -20, 1e-5f);
}

TEST_F(BonePartsTest, WithoutALoopingTrackTheCycleRunsOnItsOwnPeriod) {
    SwimCycle& swim = fishObject.addComponent<SwimCycle>();
    swim.setFigure(figure);
    swim.period = 0.4f;
    ASSERT_TRUE(swim.addSwing("tail", 30));
    const int tail = figure->skeletonData()->findBone("tail");
    // With advance called directly the cycle's time is just the sum: 0.1 of 0.4 s is a quarter
    // (30), 0.3 s three quarters (-30), 0.4 s a whole turn (0).
    swim.advance(0.1f);
    EXPECT_NEAR(figure->boneRotation(tail), 30, 1e-3f);
    swim.advance(0.2f);
    EXPECT_NEAR(figure->boneRotation(tail), -30, 1e-3f);
    // A one-shot animation on track 0 does not drive the beat.
    figure->setAnimation(0, "Move", false);
    swim.advance(0.1f);
    EXPECT_NEAR(figure->boneRotation(tail), 0, 1e-3f);
}

TEST(OscillatorTest, SwaysAroundItsRestPoseAndPulsesColours) {
    Engine engine;
    FrameDriver drive{engine};
    GameObject& kelp = GameObject::create("kelp");
    kelp.transform().setLocalPosition({2, 1, 0});
    kelp.transform().setLocalEulerAngles({0, 0, 10});
    auto& sway = kelp.addComponent<Oscillator>();
    sway.period = 2;
    sway.angle = 8;
    sway.move = {0, 0.5f, 0};
    sway.scale = {0.1f, 0, 0};
    drive.seconds(0.5, 0.05); // a quarter period: the top of the sine
    // At the top each amplitude adds to the pose the object started with: 10 + 8 = 18 degrees, y 1
    // + 0.5, x scale 1 + 0.1. At the bottom the angle is 10 - 8 = 2, while x keeps 2 because its
    // amplitude is 0.
    EXPECT_NEAR(kelp.transform().localEulerAngles().z, 18, 1e-3f);
    EXPECT_NEAR(kelp.transform().localPosition().y, 1.5f, 1e-5f);
    EXPECT_NEAR(kelp.transform().localScale().x, 1.1f, 1e-5f);
    drive.seconds(1.0, 0.05); // three quarters: the bottom
    EXPECT_NEAR(kelp.transform().localEulerAngles().z, 2, 1e-3f);
    EXPECT_NEAR(kelp.transform().localPosition().x, 2, 1e-5f);

    GameObject& mine = GameObject::create("mine");
    auto& light = mine.addComponent<SpriteRenderer>();
    auto& blink = mine.addComponent<ColorPulse>();
    blink.setTarget(&light);
    blink.shape = ColorPulse::Shape::Blink;
    blink.period = 1;
    // Blink shows the second colour for the first quarter of the period and the first colour for
    // the rest. The calls add up to 0.1, 0.4 and 1.05 s; the last wraps to 0.05 and is lit again.
    blink.duty = 0.25f;
    blink.from = Color::black(0);
    blink.to = {1, 0.2f, 0.2f, 1};
    blink.advance(0.1f);
    EXPECT_EQ(light.color, (Color{1, 0.2f, 0.2f, 1}));
    blink.advance(0.3f);
    EXPECT_EQ(light.color, Color::black(0));
    blink.advance(0.65f);
    EXPECT_EQ(light.color, (Color{1, 0.2f, 0.2f, 1}));
}

} // namespace
