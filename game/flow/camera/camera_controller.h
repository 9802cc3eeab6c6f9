#pragma once

#include <string_view>

#include "core/state_machine.h"
#include "engine/camera/boundaries_extension.h"
#include "engine/camera/camera_rig_2d.h"
#include "engine/camera/shake_extension.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/flow/camera/box_blur.h"

namespace tidalo {

// Shake presets the game asks the camera for.
struct eCameraShake {
    static constexpr const char* SmallExplosion = "SmallExplosion";
};

// Puts the play scene's camera rig into one configuration per camera state, switches the blur and
// plays shakes. It has no engine hooks of its own: the run controller drives it after the player
// and the run machine, so the rig always moves after everything it follows (see lateUpdate).
class CameraController : public engine::Component {
public:
    enum class eState : int { None = 0, Intro = 1, Lobby = 2, Start = 3, Play = 4, Die = 5 };

    static constexpr float kFollowSmoothness = 0.1f;
    static constexpr float kDieFollowSmoothness = 0.35f;
    // Look-ahead in the fish's direction of travel, on a wide screen. A narrow (portrait) view is
    // less than twice as wide as that, so there the look-ahead is capped at a share of the half view
    // width: the fish stays on screen, a fifth of the way in from the left edge.
    static constexpr float kPlayOffsetX = 9.5f;
    static constexpr float kPlayViewSize = 6.5f;
    static constexpr float kMaxLookAheadShare = 0.6f;
    // The look-ahead for a view `halfWidth` world units wide on each side of its centre.
    static float playLookAhead(float halfWidth);

    CameraController();

    // --- editor references ---
    // Takes the rig over: it is stepped from lateUpdate only, and its position now is prevCamPos.
    void setCameraRig(engine::CameraRig2D* rig);
    engine::CameraRig2D* cameraRig() const { return m_cameraRig.get(); }
    void setBoxBlur(BoxBlur* blur) { m_boxBlur = blur; }
    BoxBlur* boxBlur() const { return m_boxBlur.get(); }
    void setShake(engine::ShakeExtension* shake) { m_shake = shake; }

    // --- what the states follow, handed over by the run controller ---
    void setCameraDummy(engine::Transform* dummy) { m_cameraDummy = dummy; }
    void setCameraLobbyPoint(engine::Transform* point) { m_cameraLobbyPoint = point; }
    void setIntroVcam(engine::Transform* vcam) { m_introVcam = vcam; }
    void setPlayer(engine::Transform* player) { m_player = player; }
    engine::Transform* player() const { return m_player.get(); }

    void setState(eState state, const varnik::Args& args = {});
    eState getCurState() const { return static_cast<eState>(m_stateFunc.curType()); }
    varnik::StateFunction& stateFunc() { return m_stateFunc; }

    void setBlur(bool active);
    bool isBlur() const;
    void shake(std::string_view presetName);
    void centerOnTargets();

    void fixedUpdate() { m_stateFunc.fixedUpdate(); }
    void update() { m_stateFunc.update(); }
    // Moves the rig by this frame's step (real time when the rig ignores the time scale), then the
    // state's after-frame hook.
    void lateUpdate();

    engine::Vec3 prevCamPos() const { return m_prevCamPos; }

private:
    void stateNoneBegin(const varnik::Args& args);
    void stateIntroBegin(const varnik::Args& args);
    void stateLobbyBegin(const varnik::Args& args);
    void stateStartBegin(const varnik::Args& args);
    void statePlayBegin(const varnik::Args& args);
    void stateDieBegin(const varnik::Args& args);

    // Found on the rig on first use, so a state set before the first frame still reaches it.
    engine::BoundariesExtension* numericBoundaries();
    void setUseBoundaries(bool use);
    // Drops every target and follows `target` alone with influence 1, no transition, no offset.
    bool followOnly(engine::Transform* target, const char* stateName);
    void setFollow(engine::Vec2 offset, float smoothness);

    engine::Ref<engine::CameraRig2D> m_cameraRig;
    engine::Ref<BoxBlur> m_boxBlur;
    engine::Ref<engine::ShakeExtension> m_shake;
    engine::Ref<engine::BoundariesExtension> m_numericBoundaries;
    varnik::StateFunction m_stateFunc;
    engine::Vec3 m_prevCamPos;

    engine::Ref<engine::Transform> m_cameraDummy;
    engine::Ref<engine::Transform> m_cameraLobbyPoint;
    engine::Ref<engine::Transform> m_introVcam;
    engine::Ref<engine::Transform> m_player;
};

} // namespace tidalo
