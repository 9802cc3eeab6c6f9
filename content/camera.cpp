/*
 * Builds the camera side of the play scene under one root and hands the pieces to the run. The
 * main camera is a stack of components on one object, tied together by a controller. The intro is
 * a hidden object whose timeline fires signals, one of which starts a tween that lowers the
 * intro's camera point to the lobby. Blur, boundaries, intro and start path all begin switched
 * off, so building the scene starts none of them.
 */
#include "content/camera.h"

#include "engine/camera/boundaries_extension.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_rig_2d.h"
#include "engine/camera/shake_extension.h"
#include "engine/tween/tween_manager.h"
#include "game/flow/camera/box_blur.h"
#include "game/flow/camera/camera_controller.h"
#include "game/flow/camera/follow_layer_extension.h"
#include "game/flow/camera/intro_cut_scene.h"
#include "game/flow/camera/intro_timeline.h"
#include "game/flow/camera/path_animation.h"
#include "game/flow/run/run_game.h"

namespace tidalo::content {

namespace {

using Layout = PlayCameraLayout;

// Used both to schedule the signal and to bind its handler; the two have to use the same name or
// the descent would not start.
constexpr const char* kIntroDescend = "Descend";

CameraController& buildMainCamera(engine::Transform& root) {
    engine::GameObject& object = engine::GameObject::create("MainCamera", &root);
    object.setTag(engine::Camera::kMainCameraTag);
    auto& camera = object.addComponent<engine::Camera>();
    camera.setFieldOfView(Layout::kFieldOfView);
    // Rig first: the extensions attach to it as they are added.
    auto& rig = object.addComponent<engine::CameraRig2D>();
    rig.setViewSize(Layout::kLobbyViewSize);
    auto& boundaries = object.addComponent<engine::BoundariesExtension>();
    boundaries.setBottomBoundary(Layout::kSeaFloorY);
    // The sea floor limit is stored but not yet applied, so it takes effect only once boundaries
    // are turned on.
    boundaries.setUseBoundaries(false);
    auto& shake = object.addComponent<engine::ShakeExtension>();
    shake.addPreset({eCameraShake::SmallExplosion, {0.25f, 0.25f}, 0.35f, 22.0f, 2.0f});
    // The scenery pins its sky and screen-space layers here.
    object.addComponent<FollowLayerExtension>();
    auto& blur = object.addComponent<BoxBlur>();
    blur.setEnabled(false);
    // Comes last because it is given pointers to the rig, blur and shake built above.
    auto& controller = object.addComponent<CameraController>();
    controller.setCameraRig(&rig);
    controller.setBoxBlur(&blur);
    controller.setShake(&shake);
    return controller;
}

IntroCutScene& buildIntro(engine::Transform& root) {
    // Hidden until the run's intro state shows it, which starts its timeline.
    engine::GameObject& object = engine::GameObject::create("IntroCutScene", &root);
    object.setActive(false);
    engine::GameObject& introMap = engine::GameObject::create("IntroMap", &object.transform());
    // The map has its own inactive flag, so showing the cut scene object does not reveal it as
    // well.
    introMap.setActive(false);
    // A bare transform without a camera component: it only marks where the intro's view should be.
    engine::GameObject& vcamObject = engine::GameObject::create("IntroVCam", &object.transform());
    engine::Transform& vcam = vcamObject.transform();
    vcam.setPosition(Layout::kIntroVcamStart);

    auto& intro = object.addComponent<IntroCutScene>();
    intro.setIntroMap(&introMap);
    intro.setVcam(&vcam);

    auto& timeline = object.addComponent<IntroTimeline>();
    timeline.addSignal(0, eIntroSignal::Start);
    timeline.addSignal(0, kIntroDescend);
    timeline.addSignal(Layout::kIntroChangeMapTime, eIntroSignal::ChangeMap);
    timeline.addSignal(Layout::kIntroEndTime, eIntroSignal::End);
    intro.bindTimeline(timeline);
    // The camera comes down from the sky onto the lobby by the time the map changes.
    const engine::Ref<engine::Transform> vcamRef(&vcam);
    // The handler runs long after this function has returned, so it holds a Ref and checks it
    // instead of keeping a plain reference to a transform that may be gone.
    timeline.bind(kIntroDescend, [vcamRef] {
        engine::Transform* t = vcamRef.get();
        if (!t) return;
        // Starting from the sky each time lets the intro be played again after an earlier descent
        // left the point at the lobby. The tween then covers y = 14 to 0.5 in 2 seconds, ending as
        // ChangeMap is due and one second before End.
        t->setPosition(Layout::kIntroVcamStart);
        engine::TweenManager::current()
            .move(*t, Layout::kLobbyPoint, Layout::kIntroChangeMapTime)
            .setEase(engine::Ease::InOutSine)
            .setTarget(t);
    });
    return intro;
}

PathAnimation& buildStartPath(engine::Transform& root) {
    engine::GameObject& object = engine::GameObject::create("StartPathAnimation", &root);
    engine::GameObject& dummy = engine::GameObject::create("PathDummy", &object.transform());
    auto& ani = dummy.addComponent<PathAnimator>();
    // The keys trace a hump 6 units long in 1.5 seconds, peaking at 1.5 halfway. The clip is
    // stored under kPlayState, the name PathAnimation itself defines.
    ani.setClip(PathAnimation::kPlayState, {{0, {0, 0, 0}}, {0.75f, {3, 1.5f, 0}}, {1.5f, {6, 0, 0}}});
    ani.setEnabled(false);
    auto& path = object.addComponent<PathAnimation>();
    path.setCarrier(&dummy.transform(), &ani);
    return path;
}

} // namespace

// The lobby point and the dummy start at the same place but are separate objects, so moving the
// dummy leaves the lobby point where it is. The run receives pointers to objects that live in the
// tree under root.
void buildPlayCamera(engine::Transform& root, RunGame& run) {
    engine::GameObject& lobbyPoint = engine::GameObject::create("CameraLobbyPoint", &root);
    lobbyPoint.transform().setPosition(Layout::kLobbyPoint);
    engine::GameObject& dummy = engine::GameObject::create("CameraDummy", &root);
    dummy.transform().setPosition(Layout::kLobbyPoint);

    run.setCameraController(&buildMainCamera(root));
    run.setCameraLobbyPoint(&lobbyPoint.transform());
    run.setCameraDummy(&dummy.transform());
    run.setIntroCutScene(&buildIntro(root));
    run.setStartPathAnimation(&buildStartPath(root));
}

} // namespace tidalo::content
