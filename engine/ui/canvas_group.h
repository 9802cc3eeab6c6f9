#pragma once

#include "engine/object.h"

namespace engine {

// Group alpha of an interface subtree: fades everything below it and can switch off its input.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

} // namespace engine
