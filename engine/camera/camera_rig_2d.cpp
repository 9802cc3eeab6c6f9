/*
 * Moves a camera after weighted targets, with smoothing, zoom and a chain of extensions. A step
 * reads the transform back, advances influences and zoom, limits the goal, closes part of the way
 * to it, writes the transform and then runs the post movers. Snaps and world shifts share the same
 * placement with a time step of 0. m_position is the centre without the extensions' displacement,
 * so that the offset is not taken for a move to follow.
 */
#include "engine/camera/camera_rig_2d.h"

#include <cmath>
#include <string>

#include "engine/camera/camera_rig_extension.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace {

// Fraction of the remaining distance closed in `dt` seconds, independent of the frame rate.
float followFraction(float dt, float smoothness) {
    // No smoothing means arriving at once, and it also keeps 0 out of the division below.
    if (smoothness <= 0) return 1;
    // With a smoothness of 0.5, a step of 0.1 s closes 1 - exp(-0.2), about 18% of the way; two
    // steps of 0.05 s close the same.
    return 1 - std::exp(-dt / smoothness);
}

// Influence-weighted centre on one axis: the camera is pulled towards each target by its weight;
// when weights add up to more than 1 they share the pull.
float weightedAxis(float current, float weightedSum, float totalWeight) {
    if (totalWeight <= 0) return current;
    // From 0, one target at 10 with weight 0.5 gives 5; targets at 10 and 20 with weight 1 each
    // give 30 / 2 = 15. The pull is relative to the current position, so repeated steps still
    // approach the weighted mean, only more slowly when the weights are small.
    return current + (weightedSum - current * totalWeight) / std::max(1.0f, totalWeight);
}

} // namespace

float applyCameraEase(CameraEase ease, float t) {
    t = clamp01(t);
    switch (ease) {
    case CameraEase::Linear:
        return t;
    case CameraEase::EaseIn:
        return t * t;
    case CameraEase::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case CameraEase::EaseInOut:
        // Both halves meet at t = 0.5, where each gives 0.5.
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    // Reached only with a value outside the enumerators.
    return t;
}

CameraRig2D::CameraRig2D() {
    // Room for the usual handful so that setting up a camera state does not grow the lists.
    m_targets.reserve(8);
    m_extensions.reserve(8);
}

CameraRig2D::~CameraRig2D() = default;

void CameraRig2D::awake() {
    // Fills m_camera, which the const viewSize and viewHalfExtents read without looking for a
    // camera themselves.
    gameCamera();
    syncFromTransform();
    m_previousPosition = m_position;
    // Extensions added before the rig could not find it; take them in now.
    for (const auto& component : gameObject().components())
        if (auto* extension = dynamic_cast<CameraRigExtension*>(component.get());
            extension && extension->isAlive() && !extension->rig())
            extension->attachTo(*this);
}

void CameraRig2D::lateUpdate() {
    if (m_updateMode == CameraRigUpdate::LateUpdate) step(frameDeltaTime());
}

Camera* CameraRig2D::gameCamera() {
    if (!m_camera) m_camera = gameObject().getComponent<Camera>();
    return m_camera.get();
}

// --- targets ---

void CameraRig2D::addTarget(Transform& target, float influenceH, float influenceV, float transitionTime,
                            Vec2 offset) {
    CameraTarget entry;
    entry.transform = &target;
    entry.offset = offset;
    entry.influenceGoal = {influenceH, influenceV};
    entry.transitionTime = std::max(0.0f, transitionTime);
    // A target with a transition starts without influence, and updateTargets raises it. One
    // without a transition needs its full influence now, because updateTargets passes over it.
    entry.influence = entry.transitionTime > 0 ? Vec2{} : entry.influenceGoal;
    // Duplicates are not checked: a transform added twice has two entries, and both pull.
    m_targets.push_back(entry);
}

void CameraRig2D::adjustTargetInfluence(const Transform& target, float influenceH, float influenceV,
                                        float transitionTime) {
    for (CameraTarget& entry : m_targets) {
        if (entry.transform.get() != &target) continue;
        // Starting from the present influence lets a new fade replace a running one without a
        // jump.
        entry.influenceFrom = entry.influence;
        entry.influenceGoal = {influenceH, influenceV};
        entry.transitionTime = std::max(0.0f, transitionTime);
        entry.transitionElapsed = 0;
        if (entry.transitionTime == 0) entry.influence = entry.influenceGoal;
    }
}

void CameraRig2D::removeTarget(const Transform& target, float transitionTime) {
    if (transitionTime <= 0) {
        std::erase_if(m_targets, [&](const CameraTarget& t) { return t.transform.get() == &target; });
        return;
    }
    // This restarts the elapsed time, so updateTargets drops the entry only when the fade to 0 is
    // over.
    adjustTargetInfluence(target, 0, 0, transitionTime);
    for (CameraTarget& entry : m_targets)
        if (entry.transform.get() == &target) entry.removing = true;
}

void CameraRig2D::removeAllTargets() {
    m_targets.clear();
}

// The axes are weighed apart: a target with influence (1, 0) steers x and leaves y where the
// camera is.
Vec2 CameraRig2D::targetsMidPoint() const {
    Vec2 weightedSum, totalWeight;
    for (const CameraTarget& entry : m_targets) {
        const Transform* t = entry.transform.get();
        if (!t) continue;
        const Vec3 p = t->position();
        weightedSum = weightedSum + Vec2{(p.x + entry.offset.x) * entry.influence.x,
                                         (p.y + entry.offset.y) * entry.influence.y};
        totalWeight = totalWeight + entry.influence;
    }
    return {weightedAxis(m_position.x, weightedSum.x, totalWeight.x),
            weightedAxis(m_position.y, weightedSum.y, totalWeight.y)};
}

void CameraRig2D::updateTargets(float deltaTime) {
    std::erase_if(m_targets, [](const CameraTarget& t) { return !t.transform; });
    for (CameraTarget& entry : m_targets) {
        if (entry.transitionElapsed >= entry.transitionTime) continue;
        entry.transitionElapsed = std::min(entry.transitionTime, entry.transitionElapsed + deltaTime);
        // From influence 1 to 0 over 2 s, 0.5 s gives t = 0.25 and an influence of 0.75. Entries
        // without a transition were skipped above, so the divisor is not 0.
        const float t = entry.transitionElapsed / entry.transitionTime;
        entry.influence = entry.influenceFrom + (entry.influenceGoal - entry.influenceFrom) * t;
    }
    // Comes after the fades so that an entry leaves in the same step in which its fade ends.
    std::erase_if(m_targets, [](const CameraTarget& t) {
        return t.removing && t.transitionElapsed >= t.transitionTime;
    });
}

// --- following ---

void CameraRig2D::setHorizontalFollowSmoothness(float seconds) {
    m_smoothness.x = std::max(0.0f, seconds);
}
void CameraRig2D::setVerticalFollowSmoothness(float seconds) {
    m_smoothness.y = std::max(0.0f, seconds);
}

// --- view size ---

float CameraRig2D::viewSize() const {
    const Camera* camera = m_camera.get();
    if (!camera) return 0;
    if (camera->orthographic()) return camera->orthographicSize();
    // The size is half the view's height on the focus plane, with the camera on the lower z side
    // of it: plane 0 and camera z -10 give a distance of 10.
    const float distance = m_focusPlaneZ - camera->transform().position().z;
    return distance * std::tan(camera->fieldOfView() * 0.5f * kDeg2Rad);
}

void CameraRig2D::setViewSize(float size, float duration, CameraEase ease) {
    if (!(size > 0)) {
        Log::warning("CameraRig2D: view size must be positive, got " + std::to_string(size));
        return;
    }
    if (!gameCamera()) {
        Log::warning("CameraRig2D: no camera to size on " + gameObject().name());
        return;
    }
    // The zoom starts from the size in view now, so it can replace a running zoom without a jump.
    m_zoomFrom = viewSize();
    m_zoomTo = size;
    m_zoomEase = ease;
    m_zoomElapsed = 0;
    m_zoomDuration = std::max(0.0f, duration);
    if (m_zoomDuration == 0) applyViewSize(size);
}

void CameraRig2D::updateZoom(float deltaTime) {
    if (!isZooming()) return;
    m_zoomElapsed = std::min(m_zoomDuration, m_zoomElapsed + deltaTime);
    // Halfway through an EaseIn zoom from 5 to 9, t is 0.25 and the size is 6.
    const float t = applyCameraEase(m_zoomEase, m_zoomElapsed / m_zoomDuration);
    applyViewSize(m_zoomFrom + (m_zoomTo - m_zoomFrom) * t);
}

void CameraRig2D::applyViewSize(float size) {
    Camera* camera = gameCamera();
    if (!camera) return;
    if (camera->orthographic()) {
        camera->setOrthographicSize(size);
        return;
    }
    // A perspective camera zooms by moving along z; its field of view stays as set.
    Transform& t = camera->transform();
    Vec3 p = t.position();
    p.z = m_focusPlaneZ - camera->distanceForHalfHeight(size);
    t.setPosition(p);
}

Vec2 CameraRig2D::viewHalfExtents() const {
    const Camera* camera = m_camera.get();
    const float half = viewSize();
    return {half * (camera ? camera->aspect() : 1.0f), half};
}

Vec2 CameraRig2D::screenSizeInWorldCoords() const {
    return viewHalfExtents() * 2.0f;
}

// --- moving ---

float CameraRig2D::frameDeltaTime() const {
    const Time& time = Engine::current().time();
    return static_cast<float>(m_ignoreTimeScale ? time.unscaledDeltaTime() : time.deltaTime());
}

void CameraRig2D::syncFromTransform() {
    // Whoever moved the camera's transform since the last move wins.
    const Vec3 p = transform().position();
    // With the transform at 10.3 and a displacement of 0.3, the position is 10. Without the
    // subtraction the displacement would add up step after step.
    m_position = Vec2{p.x, p.y} - m_displacement;
}

void CameraRig2D::step(float deltaTime) {
    // A negative time would make the follow fraction negative and push the camera away from its
    // goal.
    deltaTime = std::max(0.0f, deltaTime);
    tidyExtensions();
    syncFromTransform();
    m_previousPosition = m_position;
    updateTargets(deltaTime);
    // The zoom must come before limit(), because limits such as the boundaries depend on
    // viewHalfExtents and would otherwise fit the previous view size.
    updateZoom(deltaTime);

    // The goal is limited, not the smoothed result, so a camera outside the limits glides back in
    // when smoothing is on.
    const Vec2 goal = limit(targetsMidPoint() + m_followOffset);
    m_position.x += (goal.x - m_position.x) * followFraction(deltaTime, m_smoothness.x);
    m_position.y += (goal.y - m_position.y) * followFraction(deltaTime, m_smoothness.y);

    placeCamera(deltaTime);
    runPostMovers(deltaTime);
}

// Takes the position as given, without limit(); centerOnTargets applies the limits before it calls
// this.
void CameraRig2D::moveCameraInstantlyToPosition(Vec2 position) {
    tidyExtensions();
    m_position = position;
    // Equal positions keep the snap from counting as movement.
    m_previousPosition = position;
    placeCamera(0);
    runPostMovers(0);
}

void CameraRig2D::centerOnTargets() {
    syncFromTransform();
    Vec2 weightedSum, totalWeight;
    for (const CameraTarget& entry : m_targets) {
        const Transform* t = entry.transform.get();
        if (!t) continue;
        const Vec3 p = t->position();
        // A snap lands where the targets' influences are heading, not where a fade stands now.
        weightedSum = weightedSum + Vec2{(p.x + entry.offset.x) * entry.influenceGoal.x,
                                         (p.y + entry.offset.y) * entry.influenceGoal.y};
        totalWeight = totalWeight + entry.influenceGoal;
    }
    // Unlike weightedAxis, this divides by the full weight: a lone target at 10 with influence 0.5
    // is centred at 10, not approached halfway. A target fading out has a goal of 0 and no say
    // here.
    const Vec2 mid{totalWeight.x > 0 ? weightedSum.x / totalWeight.x : m_position.x,
                   totalWeight.y > 0 ? weightedSum.y / totalWeight.y : m_position.y};
    moveCameraInstantlyToPosition(limit(mid + m_followOffset));
}

void CameraRig2D::shiftWorld(Vec2 delta) {
    tidyExtensions();
    syncFromTransform();
    // Disabled extensions are told too, so that world positions they hold still fit when they are
    // enabled again. This comes before the move, whose displacement and post move calls then see
    // shifted values.
    for (Slot& slot : m_extensions)
        if (CameraRigExtension* extension = slot.extension.get()) extension->onWorldShift(delta);
    moveCameraInstantlyToPosition(m_position + delta);
}

// Each extension receives the result of the one before it, so the last in the sorted order has the
// final say.
Vec2 CameraRig2D::limit(Vec2 desired) {
    for (Slot& slot : m_extensions) {
        CameraRigExtension* extension = slot.extension.get();
        if (extension && extension->isActiveAndEnabled()) desired = extension->limitPosition(desired);
    }
    return desired;
}

void CameraRig2D::placeCamera(float deltaTime) {
    // Rebuilt from nothing on each placement. It must equal what is written to the transform
    // below, since syncFromTransform takes it off again.
    m_displacement = {};
    for (Slot& slot : m_extensions) {
        CameraRigExtension* extension = slot.extension.get();
        if (extension && extension->isActiveAndEnabled())
            m_displacement = m_displacement + extension->displacement(deltaTime);
    }
    Transform& t = transform();
    // The depth is kept because the zoom of a perspective camera sets it.
    const float z = t.position().z;
    t.setPosition({m_position.x + m_displacement.x, m_position.y + m_displacement.y, z});
}

void CameraRig2D::runPostMovers(float deltaTime) {
    // An index, unlike an iterator, stays usable if postMove adds an extension and the vector
    // reallocates.
    for (size_t i = 0; i < m_extensions.size(); ++i) {
        if (!m_extensions[i].postMover) continue;
        CameraRigExtension* extension = m_extensions[i].extension.get();
        if (extension && extension->isActiveAndEnabled()) extension->postMove(deltaTime);
    }
}

// --- extensions ---

CameraRig2D::Slot* CameraRig2D::findSlot(const CameraRigExtension& extension) {
    for (Slot& slot : m_extensions)
        if (slot.extension.get() == &extension) return &slot;
    return nullptr;
}

void CameraRig2D::addExtension(CameraRigExtension& extension) {
    if (findSlot(extension)) return;
    // The slot is stored before attachTo, so if that registers the extension again, the check
    // above ends the call.
    m_extensions.push_back({&extension, false});
    if (extension.rig() != this) extension.attachTo(*this);
}

void CameraRig2D::removeExtension(const CameraRigExtension& extension) {
    std::erase_if(m_extensions, [&](const Slot& slot) { return slot.extension.get() == &extension; });
}

// A post mover is an ordinary extension with a flag, so it also limits and displaces, and goes on
// doing so after removePostMover.
void CameraRig2D::addPostMover(CameraRigExtension& extension) {
    addExtension(extension);
    if (Slot* slot = findSlot(extension)) slot->postMover = true;
}

void CameraRig2D::removePostMover(const CameraRigExtension& extension) {
    for (Slot& slot : m_extensions)
        if (slot.extension.get() == &extension) slot.postMover = false;
}

void CameraRig2D::tidyExtensions() {
    // Empty slots must go first, because the sort below uses the pointers unchecked.
    std::erase_if(m_extensions, [](const Slot& slot) { return !slot.extension; });
    // Orders may change at any time; an insertion sort keeps equal orders in registration order
    // and needs no memory.
    for (size_t i = 1; i < m_extensions.size(); ++i) {
        for (size_t j = i; j > 0; --j) {
            // Stopping at equal orders is what keeps the sort stable: orders 2, 1, 1 become 1, 1,
            // 2 with the two ones as they were registered.
            if (m_extensions[j - 1].extension->postMoveOrder() <= m_extensions[j].extension->postMoveOrder())
                break;
            std::swap(m_extensions[j - 1], m_extensions[j]);
        }
    }
}

} // namespace engine
