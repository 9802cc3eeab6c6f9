#pragma once

#include <string_view>
#include <vector>

#include "engine/animation/skeleton_animation.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace engine {

// Swings bones of a figure back and forth over a cycle: every swing turns its bone to
//   rest + amplitude × strength × sin(2π (cycle + phase))
// degrees, where `cycle` runs from 0 to 1 once per beat. While the figure's track 0 plays a looping
// animation (a fish's "Move") the cycle is that animation's position, so the beat keeps the
// animation's length and pauses with it; otherwise the cycle runs on its own clock at `period`
// seconds per beat. Swings with phases that grow along a chain of bones make a body undulate.
// Swings are added at set-up; a frame writes bone rotations and allocates nothing.
class SwimCycle : public Behaviour {
public:
    struct Swing {
        int bone = -1;
        float rest = 0;      // degrees
        float amplitude = 0; // degrees
        float phase = 0;     // fraction of a cycle
    };

    void setFigure(SkeletonAnimation* figure);
    SkeletonAnimation* figure() const { return m_figure.get(); }
    // Adds a swing of `bone` around its rest rotation (the skeleton data's rotation plus
    // `restOffset`); false when the figure has no such bone.
    bool addSwing(std::string_view bone, float amplitude, float phase = 0, float restOffset = 0);
    const std::vector<Swing>& swings() const { return m_swings; }

    float period = 0.6f; // seconds per beat on the cycle's own clock
    float strength = 1;  // scales every amplitude (0 holds the bones at rest)
    bool followTrack = true;
    bool unscaledTime = false;

    // Where the beat stands now, 0..1.
    float cycle() const;
    // Writes the bone rotations for a cycle position.
    void pose(float cycle);
    // Advances the own clock by `dt` and poses the figure.
    void advance(float dt);

    void update() override;

private:
    Ref<SkeletonAnimation> m_figure;
    std::vector<Swing> m_swings;
    float m_clock = 0;
};

} // namespace engine
