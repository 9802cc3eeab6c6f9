/*
 * Attaches UI transforms to a parent and normalises their placement there, optionally stretching
 * them over it.
 */
#include "core/ui/ui_manager.h"

namespace varnik {

void UGUIHelper::setParent(engine::Transform* parent, engine::Transform& child, bool isFullScreen,
                           bool resetLocalPosition, bool resetLocalScale, bool resetLocalRotation) {
    // Reparenting comes first, so that the resets below are relative to the new parent.
    child.setParent(parent, true);
    if (resetLocalPosition) child.setLocalPosition(engine::Vec3::zero());
    if (resetLocalScale) child.setLocalScale(engine::Vec3::one());
    if (resetLocalRotation) child.setLocalRotation(engine::Quat::identity());
    if (isFullScreen) setFullScreen(child.gameObject());
}

void UGUIHelper::setFullScreen(engine::GameObject& object) {
    // An object without a RectTransform is left as it is.
    if (engine::RectTransform* rt = object.rectTransform()) {
        // Anchors on the parent's opposite corners with zero offsets make the rectangle match the
        // parent's.
        rt->setAnchorMin({0, 0});
        rt->setAnchorMax({1, 1});
        rt->setOffsetMin({0, 0});
        rt->setOffsetMax({0, 0});
    }
}

void UGUIHelper::setFront(engine::Transform* parent, engine::Transform& child) {
    child.setParent(parent, false);
    child.setAsLastSibling();
    child.setLocalPosition(engine::Vec3::zero());
    child.setLocalScale(engine::Vec3::one());
}

} // namespace varnik
