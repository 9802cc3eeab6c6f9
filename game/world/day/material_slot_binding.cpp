/*
 * Copies material slots each late update into the fields of the renderer found once in awake, so
 * that it picks up what was written earlier in the frame. Without a renderer or a material,
 * nothing changes.
 */
#include "game/world/day/material_slot_binding.h"

namespace tidalo {

namespace {
engine::Color times(engine::Color a, engine::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
} // namespace

void MaterialSlotBinding::awake() {
    m_renderer = gameObject().getComponent<engine::Renderer>();
    m_gradient = dynamic_cast<engine::GradientRenderer*>(m_renderer.get());
}

void MaterialSlotBinding::lateUpdate() {
    carry();
}

void MaterialSlotBinding::carry() {
    engine::Renderer* renderer = m_renderer.get();
    const engine::Material* m = material.get();
    if (!renderer || !m) return;
    if (colorSlot && m->hasColor(colorSlot)) renderer->color = times(m->getColor(colorSlot), tint);
    if (engine::GradientRenderer* gradient = m_gradient.get(); gradient && gradient == renderer) {
        if (topSlot && m->hasColor(topSlot)) gradient->top = times(m->getColor(topSlot), tint);
        if (bottomSlot && m->hasColor(bottomSlot)) gradient->bottom = times(m->getColor(bottomSlot), tint);
    }
    // Runs after the colour slot because it replaces that alpha: value 0.5, scale 0.8 and bias 0.1
    // give 0.5, then times tint.a.
    if (powerSlot && m->hasFloat(powerSlot))
        renderer->color.a = engine::clamp01(powerBias + m->getFloat(powerSlot) * powerScale) * tint.a;
}

} // namespace tidalo
