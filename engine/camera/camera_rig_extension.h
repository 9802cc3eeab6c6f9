#pragma once

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class CameraRig2D;

// Base of the pieces that plug into a CameraRig2D living on the same object. On awake an extension
// attaches itself to that rig; the rig then consults it on every move, in ascending
// `postMoveOrder()`:
//   1. limitPosition: may pull the position the rig heads for (boundaries),
//   2. displacement: may add an offset to the rendered position only (shake),
//   3. postMove: runs after the camera has moved, for extensions registered as post-movers.
// Disabled extensions are skipped; destroyed ones drop out of the rig.
class CameraRigExtension : public Behaviour {
public:
    void awake() override;

    // The rig this extension is attached to, or none.
    CameraRig2D* rig() const;
    // Attaches to `rig` explicitly (for an extension that does not sit on the rig's object).
    void attachTo(CameraRig2D& rig);

    virtual int postMoveOrder() const { return m_postMoveOrder; }
    virtual void setPostMoveOrder(int order) { m_postMoveOrder = order; }

    // Runs after every rig move once registered with CameraRig2D::addPostMover; `deltaTime` is the
    // step's time (0 for instant moves).
    virtual void postMove(float /*deltaTime*/) {}
    // Returns the position (x, y) the rig may head for, given the one it wants.
    virtual Vec2 limitPosition(Vec2 desired) { return desired; }
    // Advances by `deltaTime` and returns an offset for the rendered position.
    virtual Vec2 displacement(float /*deltaTime*/) { return {}; }
    // The world was moved by `delta`; shift any world coordinates kept here.
    virtual void onWorldShift(Vec2 /*delta*/) {}

private:
    Ref<CameraRig2D> m_rig;
    int m_postMoveOrder = 0;
};

} // namespace engine
