#include "engine/camera/camera_rig_extension.h"

#include "engine/camera/camera_rig_2d.h"

namespace engine {

CameraRig2D* CameraRigExtension::rig() const {
    return m_rig.get();
}

void CameraRigExtension::awake() {
    if (m_rig) return;
    // A rig added later takes this extension in from its own awake.
    if (auto* found = gameObject().getComponent<CameraRig2D>()) attachTo(*found);
}

void CameraRigExtension::attachTo(CameraRig2D& rig) {
    if (CameraRig2D* previous = m_rig.get(); previous && previous != &rig) previous->removeExtension(*this);
    m_rig = &rig;
    rig.addExtension(*this);
}

} // namespace engine
