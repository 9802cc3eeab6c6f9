#pragma once

#include <memory>

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"

namespace tidalo {

// Carries the slots the day cycle writes into a material over to the renderer on the same object,
// after the frame: a colour slot becomes the renderer's colour, a top and a bottom slot become a
// gradient's ends, and a value slot ("_Power" of a glow) becomes the renderer's opacity. Slots the
// material does not hold yet leave the renderer as it is.
class MaterialSlotBinding : public engine::Behaviour {
public:
    MaterialSlotBinding() { setLookOnly(true); }
    std::shared_ptr<engine::Material> material;
    const char* colorSlot = nullptr;  // -> Renderer::color (rgb and alpha)
    const char* topSlot = nullptr;    // -> GradientRenderer::top
    const char* bottomSlot = nullptr; // -> GradientRenderer::bottom
    const char* powerSlot = nullptr;  // -> Renderer::color alpha, as bias + value × scale in [0, 1]
    float powerScale = 1;
    float powerBias = 0;
    engine::Color tint = engine::Color::white(); // multiplies whatever is carried over

    void awake() override;
    void lateUpdate() override;
    // Copies the slots now.
    void carry();

private:
    engine::Ref<engine::Renderer> m_renderer;
    engine::Ref<engine::GradientRenderer> m_gradient; // the same renderer, when it is a gradient
};

} // namespace tidalo
