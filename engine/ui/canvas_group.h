#pragma once

#include "engine/object.h"

namespace engine {

// Group alpha of an interface subtree: fades everything below it and can switch off its input.
// Groups multiply down the hierarchy; a group that does not block raycasts (or is not
// interactable) makes its whole subtree so, unless a group below ignores its parents.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether the groups above `object` (and its own) let it take input.
    static bool allowsInteraction(const GameObject& object);
};

} // namespace engine
