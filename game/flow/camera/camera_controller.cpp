/*
 * Drives the camera rig from a small state machine. The constructor registers one begin hook per
 * state, and setState() runs the hook, which picks the rig's target, offset, smoothness and, in
 * some states, its boundaries. lateUpdate() then steps the rig towards that target. Set the rig
 * before the first state: without one, the hooks' follow settings are dropped and not applied
 * later.
 */
#include "game/flow/camera/camera_controller.h"

#include <algorithm>

#include "core/console.h"
#include "game/flow/camera/motion_settings.h"

namespace tidalo {

CameraController::CameraController() {
    auto begin = [this](void (CameraController::*hook)(const varnik::Args&)) {
        // The case keeps this controller's address, so the controller must not move in memory
        // while its cases can still run.
        return varnik::StateFunctionCase([this, hook](const varnik::Args& args) { (this->*hook)(args); },
                                         nullptr, nullptr, nullptr, nullptr);
    };
    m_stateFunc.addCase(static_cast<int>(eState::None), begin(&CameraController::stateNoneBegin));
    m_stateFunc.addCase(static_cast<int>(eState::Intro), begin(&CameraController::stateIntroBegin));
    m_stateFunc.addCase(static_cast<int>(eState::Lobby), begin(&CameraController::stateLobbyBegin));
    m_stateFunc.addCase(static_cast<int>(eState::Start), begin(&CameraController::stateStartBegin));
    m_stateFunc.addCase(static_cast<int>(eState::Play), begin(&CameraController::statePlayBegin));
    m_stateFunc.addCase(static_cast<int>(eState::Die), begin(&CameraController::stateDieBegin));
}

void CameraController::setCameraRig(engine::CameraRig2D* rig) {
    m_cameraRig = rig;
    // The cached extension belongs to the previous rig; numericBoundaries() looks it up again on
    // the new one.
    m_numericBoundaries.reset();
    if (!rig) return;
    // In manual mode the rig is left for lateUpdate() to step.
    rig->setUpdateMode(engine::CameraRigUpdate::Manual);
    const engine::Vec2 p = rig->position();
    m_prevCamPos = {p.x, p.y, rig->transform().position().z};
    if (!m_shake) m_shake = rig->findExtension<engine::ShakeExtension>();
}

void CameraController::setState(eState state, const varnik::Args& args) {
    m_stateFunc.setCase(static_cast<int>(state), args);
}

void CameraController::setBlur(bool active) {
    // Toggling the component is enough: its onEnable() and onDisable() pass the state on to the
    // engine's blur.
    if (BoxBlur* blur = m_boxBlur.get()) blur->setEnabled(active);
}

bool CameraController::isBlur() const {
    const BoxBlur* blur = m_boxBlur.get();
    return blur && blur->enabled();
}

void CameraController::shake(std::string_view presetName) {
    // A player who asked for less motion gets no shakes.
    if (MotionSettings::reduced()) return;
    if (engine::ShakeExtension* shakeExtension = m_shake.get()) shakeExtension->shake(presetName);
}

void CameraController::centerOnTargets() {
    if (engine::CameraRig2D* rig = m_cameraRig.get()) rig->centerOnTargets();
}

void CameraController::lateUpdate() {
    if (engine::CameraRig2D* rig = m_cameraRig.get()) rig->step(rig->frameDeltaTime());
    m_stateFunc.lateUpdate();
}

engine::BoundariesExtension* CameraController::numericBoundaries() {
    // Only a successful search is cached, so a rig without the extension is searched again on each
    // call.
    if (!m_numericBoundaries)
        if (engine::CameraRig2D* rig = m_cameraRig.get())
            m_numericBoundaries = rig->findExtension<engine::BoundariesExtension>();
    return m_numericBoundaries.get();
}

void CameraController::setUseBoundaries(bool use) {
    if (engine::BoundariesExtension* boundaries = numericBoundaries()) boundaries->setUseBoundaries(use);
}

bool CameraController::followOnly(engine::Transform* target, const char* stateName) {
    engine::CameraRig2D* rig = m_cameraRig.get();
    if (!rig) return false;
    // Cleared before the target is checked, so a missing target leaves the rig following nothing
    // rather than the previous state's target.
    rig->removeAllTargets();
    if (!target) {
        varnik::Console::warning("CameraController: nothing to follow in state {0}", stateName);
        return false;
    }
    rig->addTarget(*target, 1, 1, 0, {});
    return true;
}

void CameraController::setFollow(engine::Vec2 offset, float smoothness) {
    engine::CameraRig2D* rig = m_cameraRig.get();
    if (!rig) return;
    rig->setOffsetX(offset.x);
    rig->setOffsetY(offset.y);
    rig->setHorizontalFollowSmoothness(smoothness);
    rig->setVerticalFollowSmoothness(smoothness);
}

void CameraController::stateNoneBegin(const varnik::Args&) {
    setUseBoundaries(false);
    followOnly(m_cameraDummy.get(), "None");
    setFollow({0, 0}, kFollowSmoothness);
    centerOnTargets();
}

void CameraController::stateIntroBegin(const varnik::Args&) {
    // Boundaries stay as the previous state left them.
    followOnly(m_introVcam.get(), "Intro");
    setFollow({0, 0}, kFollowSmoothness);
    centerOnTargets();
}

void CameraController::stateLobbyBegin(const varnik::Args&) {
    setUseBoundaries(false);
    engine::Transform* dummy = m_cameraDummy.get();
    // The dummy has to reach the lobby point before centerOnTargets() below, or the camera would
    // centre on its old place.
    if (dummy)
        if (const engine::Transform* point = m_cameraLobbyPoint.get()) dummy->setPosition(point->position());
    followOnly(dummy, "Lobby");
    setFollow({0, 0}, kFollowSmoothness);
    centerOnTargets();
}

// The run sets Play when it starts; this state keeps the lobby's settings exactly.
void CameraController::stateStartBegin(const varnik::Args&) {}

float CameraController::playLookAhead(float halfWidth) {
    // The share of the half width wins on narrow views, where the full offset would push the fish
    // too far towards the trailing edge.
    return std::min(kPlayOffsetX, kMaxLookAheadShare * halfWidth);
}

void CameraController::statePlayBegin(const varnik::Args&) {
    setUseBoundaries(true);
    followOnly(m_player.get(), "Play");
    float lookAhead = kPlayOffsetX;
    if (engine::CameraRig2D* rig = m_cameraRig.get()) {
        // Comes before the half extents are read, because the look-ahead is fitted to the play
        // view.
        rig->setViewSize(kPlayViewSize, 0, engine::CameraEase::EaseInOut);
        lookAhead = playLookAhead(rig->viewHalfExtents().x);
    }
    // No centerOnTargets() here, unlike in the lobby, so the camera glides over to the fish
    // instead of jumping.
    setFollow({lookAhead, 0}, kFollowSmoothness);
}

// Keeps following the (hidden) fish, slower and without the look-ahead.
void CameraController::stateDieBegin(const varnik::Args&) {
    // The target list is left alone, so the target of the state before stays in place.
    setUseBoundaries(false);
    setFollow({0, 0}, kDieFollowSmoothness);
}

} // namespace tidalo
