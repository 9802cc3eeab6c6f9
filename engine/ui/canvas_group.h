#pragma once

#include "engine/object.h"

namespace engine {

// Group alpha of an interface subtree: fades everything below it and can switch off its input.
// Groups multiply down the hierarchy; a group that does not block raycasts (or is not
// interactable) makes its whole subtree so, unless a group below ignores its parents.
class CanvasGroup : public Component {
public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup&) = delete;
    CanvasGroup& operator=(const CanvasGroup&) = delete;

    // Read freely; written through the setters, which tell the interface layout.
    const float& alpha = m_alpha;
    const bool& interactable = m_interactable;
    const bool& blocksRaycasts = m_blocksRaycasts;
    const bool& ignoreParentGroups = m_ignoreParentGroups;

    void setAlpha(float value) { assign(m_alpha, value); }
    // Read when input arrives, so it marks nothing.
    void setInteractable(bool value) { m_interactable = value; }
    void setBlocksRaycasts(bool blocks) { assign(m_blocksRaycasts, blocks); }
    void setIgnoreParentGroups(bool ignore) { assign(m_ignoreParentGroups, ignore); }

    // Whether the groups above `object` (and its own) let it take input.
    static bool allowsInteraction(const GameObject& object);

private:
    template <class T> void assign(T& field, T value) {
        if (field == value) return;
        field = value;
        transform().markLayoutChanged();
    }
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

} // namespace engine
