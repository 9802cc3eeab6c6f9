#pragma once

#include <vector>

#include "engine/camera/camera.h"
#include "engine/camera/camera_rig_extension.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

enum class CameraEase { Linear, EaseIn, EaseOut, EaseInOut };
// Maps progress t in [0, 1] through the easing curve (quadratic).
float applyCameraEase(CameraEase ease, float t);

// One followed transform. Influences fade from where they were to their goal over the transition.
struct CameraTarget {
    Ref<Transform> transform;
    Vec2 offset;
    Vec2 influence;     // current horizontal, vertical
    Vec2 influenceFrom; // at the start of the transition
    Vec2 influenceGoal;
    float transitionTime = 0;
    float transitionElapsed = 0;
    bool removing = false; // dropped once its influence has faded out
};

enum class CameraRigUpdate { LateUpdate, Manual };

// Moves the camera of its own object in the x-y plane after weighted targets, with follow offsets
// and per-axis smoothing, and sets how much of the world the camera shows. By default it steps in
// lateUpdate, after the targets have moved; in Manual mode the owner calls `step`.
//
// The position the rig keeps (`position()`) is where the camera would stand without shake; the
// transform gets that plus the extensions' displacements. z is left alone, except that a
// perspective camera is moved along z to show the requested view size on the focus plane.
class CameraRig2D : public Behaviour {
public:
    CameraRig2D();
    ~CameraRig2D() override;

    void awake() override;
    void lateUpdate() override;

    // --- camera ---
    Camera* gameCamera();
    void setGameCamera(Camera* camera) { m_camera = camera; }

    // --- targets ---
    // Influence 1 on an axis pulls the camera fully onto the target; several targets share the
    // camera by weight. With a transition time the influence grows from 0 over that many seconds.
    void addTarget(Transform& target, float influenceH = 1, float influenceV = 1, float transitionTime = 0,
                   Vec2 offset = {});
    // Fades the target's influence out over `transitionTime`, then drops it.
    void removeTarget(const Transform& target, float transitionTime = 0);
    void removeAllTargets();
    void adjustTargetInfluence(const Transform& target, float influenceH, float influenceV,
                               float transitionTime = 0);
    const std::vector<CameraTarget>& targets() const { return m_targets; }
    // Weighted centre of the targets plus their offsets (the follow offset not included); the
    // current position when no target has influence.
    Vec2 targetsMidPoint() const;

    // --- following ---
    Vec2 followOffset() const { return m_followOffset; }
    void setFollowOffset(Vec2 offset) { m_followOffset = offset; }
    void setOffsetX(float x) { m_followOffset.x = x; }
    void setOffsetY(float y) { m_followOffset.y = y; }
    // Seconds in which the camera closes about two thirds of its distance to where it heads; 0
    // follows without lag.
    float horizontalFollowSmoothness() const { return m_smoothness.x; }
    float verticalFollowSmoothness() const { return m_smoothness.y; }
    void setHorizontalFollowSmoothness(float seconds);
    void setVerticalFollowSmoothness(float seconds);

    // --- view size: half the view's height in world units on the focus plane ---
    float viewSize() const;
    // Changes the view size to `size` over `duration` seconds along `ease`; at once for duration 0.
    void setViewSize(float size, float duration = 0, CameraEase ease = CameraEase::EaseInOut);
    bool isZooming() const { return m_zoomElapsed < m_zoomDuration; }
    // Full width and height of the view on the focus plane.
    Vec2 screenSizeInWorldCoords() const;
    // The plane (z) a perspective camera sizes its view on.
    float focusPlaneZ() const { return m_focusPlaneZ; }
    void setFocusPlaneZ(float z) { m_focusPlaneZ = z; }

    // --- moving ---
    void setUpdateMode(CameraRigUpdate mode) { m_updateMode = mode; }
    CameraRigUpdate updateMode() const { return m_updateMode; }
    // When set the rig runs on real time, so it keeps moving while the game is paused.
    void setIgnoreTimeScale(bool ignore) { m_ignoreTimeScale = ignore; }
    bool ignoreTimeScale() const { return m_ignoreTimeScale; }
    // This frame's time step as the rig counts it (unscaled when it ignores the time scale).
    float frameDeltaTime() const;
    // One move by `deltaTime` seconds.
    void step(float deltaTime);
    // Puts the camera at `position` at once, with no smoothing carried over and no boundaries.
    void moveCameraInstantlyToPosition(Vec2 position);
    // Snaps onto the weighted targets (offsets and boundaries applied).
    void centerOnTargets();
    // Moves the camera and everything the rig and its extensions remember by `delta`, for when the
    // whole world is moved: nothing following the rig sees a jump.
    void shiftWorld(Vec2 delta);

    Vec2 position() const { return m_position; }
    // Position before the latest move.
    Vec2 previousPosition() const { return m_previousPosition; }
    // Half the width and height of the view on the focus plane.
    Vec2 viewHalfExtents() const;

    // --- extensions ---
    void addExtension(CameraRigExtension& extension);
    void removeExtension(const CameraRigExtension& extension);
    // Registers an attached (or attaches a new) extension for the post-move pass. Repeats are ignored.
    void addPostMover(CameraRigExtension& extension);
    void removePostMover(const CameraRigExtension& extension);
    template <class T> T* findExtension() const {
        for (const Slot& slot : m_extensions)
            if (auto* found = dynamic_cast<T*>(slot.extension.get())) return found;
        return nullptr;
    }

private:
    struct Slot {
        Ref<CameraRigExtension> extension;
        bool postMover = false;
    };

    void syncFromTransform();
    void updateTargets(float deltaTime);
    void updateZoom(float deltaTime);
    void applyViewSize(float size);
    Vec2 limit(Vec2 desired);
    void placeCamera(float deltaTime);
    void runPostMovers(float deltaTime);
    void tidyExtensions();
    Slot* findSlot(const CameraRigExtension& extension);

    Ref<Camera> m_camera;
    std::vector<CameraTarget> m_targets;
    std::vector<Slot> m_extensions;
    Vec2 m_followOffset;
    Vec2 m_smoothness{0.1f, 0.1f};
    Vec2 m_position;
    Vec2 m_previousPosition;
    Vec2 m_displacement; // applied on top of m_position in the transform
    float m_focusPlaneZ = 0;
    float m_zoomFrom = 0, m_zoomTo = 0, m_zoomDuration = 0, m_zoomElapsed = 0;
    CameraEase m_zoomEase = CameraEase::EaseInOut;
    CameraRigUpdate m_updateMode = CameraRigUpdate::LateUpdate;
    bool m_ignoreTimeScale = false;
};

} // namespace engine
