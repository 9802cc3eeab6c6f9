#pragma once

#include <string>

#include "engine/object.h"
#include "engine/render/screen_blur.h"

namespace tidalo {

// Full-screen blur on the camera: the frame is drawn down-scaled and then run through the blur
// material a number of times. This keeps the settings and the on/off state, works out the sizes
// and passes, and hands them to the engine's screen blur on the same object, which the renderer
// reads.
class BoxBlur : public engine::Behaviour {
public:
    // What one blurred frame costs: the size of the intermediate images and how many times the
    // material is applied (0: the output is the down-scaled copy).
    struct Pass {
        int width = 0;
        int height = 0;
        int iterations = 0;
    };

    const std::string& blurMaterial() const { return m_blurMaterial; }
    void setBlurMaterial(std::string material) { m_blurMaterial = std::move(material); }
    int iterations() const { return m_iterations; }
    void setIterations(int iterations) { m_iterations = iterations; }
    // Power-of-two down-scaling shift: 1 renders at half width and height.
    int downRes() const { return m_downRes; }
    void setDownRes(int downRes) { m_downRes = downRes; }

    // The images a frame of `sourceWidth` × `sourceHeight` is blurred through. Out-of-range
    // settings are clamped so that no image is ever empty.
    Pass plan(int sourceWidth, int sourceHeight) const;

    void onEnable() override { publish(true); }
    void onDisable() override { publish(false); }
    void lateUpdate() override { publish(true); }

private:
    // Writes the on/off state and the plan for the current screen into the engine's blur.
    void publish(bool active);

    engine::Ref<engine::ScreenBlur> m_blur; // found (or made) once, not looked up every frame
    std::string m_blurMaterial = "Materials/BoxBlur";
    int m_iterations = 2;
    int m_downRes = 1;
};

} // namespace tidalo
