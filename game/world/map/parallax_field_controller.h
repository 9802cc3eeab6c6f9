#pragma once

#include <vector>

#include "game/world/map/field_controller.h"

namespace tidalo {

// Streams a background strip from a fixed cycle of block templates and moves its blocks by a
// fraction of the camera's motion.
class ParallaxFieldController : public FieldController {
public:
    // Every block of the cycle is made ahead of play, so the strip never copies a template
    // mid-run.
    void initialize() override;
    void reset() override;
    void createNextField() override;
    // The newest block's local position becomes (its world x − recyclePos.x, 0, 0), then the rebuild.
    void recycle(engine::Vec3 recyclePos) override;
    using FieldController::recycle;

    void moveFields(engine::Vec3 translation);

    // Scene configuration.
    void setBlockPrefabs(std::vector<const engine::Template*> blocks) { m_blockPrefabs = std::move(blocks); }
    void setSmoothness(float x, float y) {
        m_smoothnessX = x;
        m_smoothnessY = y;
    }
    int curPrefabIndex() const { return m_curPrefabIndex; }
    float smoothnessX() const { return m_smoothnessX; }
    float smoothnessY() const { return m_smoothnessY; }

private:
    std::vector<const engine::Template*> m_blockPrefabs;
    int m_curPrefabIndex = 0;
    float m_smoothnessX = 0;
    float m_smoothnessY = 0;
};

} // namespace tidalo
