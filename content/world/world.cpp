/*
 * Registers the world's templates and builds the play scene's map from them. registerWorld files a
 * factory for each parallax block under a path from blockPath, and buildMap loads the same paths,
 * so registerWorld comes first. Both walk the one static list in strips(); CalmParallax keeps a
 * pointer into that list while it fits a strip's drift to the reduced-motion switch.
 */
#include "content/world/world.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "game/flow/camera/motion_settings.h"
#include "game/flow/run/run_game.h"
#include "game/world/map/map.h"
#include "game/world/map/parallax_field_controller.h"
#include "game/world/map/playable_field_controller.h"

namespace tidalo::content {

// Defined in content/world/fields.cpp and not declared in world.h, so the two signatures must be
// kept the same by hand.
void registerFieldTemplates();
void registerFieldObjects();

namespace {

// One background strip: its blocks repeat in order and move by a share of the camera's motion.
struct ParallaxStrip {
    const char* name;
    engine::Vec3 position;
    float smoothnessX, smoothnessY;
    int blockCount; // the cycle's length; the looks differ per block
};

const std::vector<ParallaxStrip>& strips() {
    static const std::vector<ParallaxStrip> list = {
        // Far ridges drift slowly; near kelp a little faster.
        {"ParallaxFar", {0, -8, 40}, 0.15f, 0.05f, 3},
        {"ParallaxNear", {0, -9, 20}, 0.4f, 0.1f, 2},
    };
    return list;
}

// With "reduce motion" on, no strip drifts faster than the far ridges.
constexpr float kCalmSmoothnessX = 0.15f, kCalmSmoothnessY = 0.05f;

// Keeps a strip's drift in step with the player's "reduce motion" switch.
class CalmParallax : public engine::Behaviour {
public:
    // Starts m_applied as the opposite of the switch, so that update() gets past its equality test
    // and sets the smoothness at once.
    void setStrip(ParallaxFieldController& controller, const ParallaxStrip& strip) {
        m_controller = &controller;
        m_strip = &strip;
        m_applied = !MotionSettings::reduced();
        update();
    }
    // Each axis takes the smaller of the strip's own share and the calm limit: ParallaxNear drops
    // from 0.4 and 0.1 to 0.15 and 0.05, while ParallaxFar, already at the limits, keeps its
    // values.
    void update() override {
        const bool calm = MotionSettings::reduced();
        ParallaxFieldController* controller = m_controller.get();
        if (calm == m_applied || !controller || !m_strip) return;
        m_applied = calm;
        if (calm)
            controller->setSmoothness(std::min(m_strip->smoothnessX, kCalmSmoothnessX),
                                      std::min(m_strip->smoothnessY, kCalmSmoothnessY));
        else
            controller->setSmoothness(m_strip->smoothnessX, m_strip->smoothnessY);
    }

private:
    engine::Ref<ParallaxFieldController> m_controller;
    // Points into the static list of strips(), so it stays valid for as long as the component
    // lives.
    const ParallaxStrip* m_strip = nullptr;
    bool m_applied = false;
};

// Blocks count from 0 in code but from 1 in paths: index 0 of ParallaxFar gives
// "Parallax/ParallaxFar_1".
std::string blockPath(const ParallaxStrip& strip, size_t index) {
    return std::string("Parallax/") + strip.name + "_" + std::to_string(index + 1);
}

void registerParallaxBlocks() {
    for (const ParallaxStrip& strip : strips())
        for (size_t i = 0; i < static_cast<size_t>(strip.blockCount); ++i) {
            // Blocks get taller along the cycle: the three of ParallaxFar are 4, 5 and 6 units
            // high.
            const float height = 4.0f + static_cast<float>(i);
            const char* name = strip.name;
            const int index = static_cast<int>(i);
            // Captured by value, as the factory may run after this loop has ended; the name
            // pointer stays good because it points to a string literal.
            engine::Resources::registerTemplate(
                blockPath(strip, i), [name, index, height](engine::Transform* parent) -> engine::GameObject& {
                    engine::GameObject& block = engine::GameObject::create("ParallaxBlock", parent);
                    block.addComponent<ParallaxField>().setBounds(
                        {-WorldLayout::kParallaxBlockWidth / 2, 0, WorldLayout::kParallaxBlockWidth, height});
                    art::buildParallaxLook(name, index, block, WorldLayout::kParallaxBlockWidth, height);
                    return block;
                });
        }
}

} // namespace

void registerWorld() {
    registerFieldTemplates();
    registerFieldObjects();
    registerParallaxBlocks();
}

void buildMap(engine::Transform& root, RunGame& run) {
    engine::GameObject& object = engine::GameObject::create("Map", &root);
    Map& map = object.addComponent<Map>();
    engine::GameObject& playable = engine::GameObject::create("PlayableFieldController", &object.transform());
    map.setPlayableFieldController(&playable.addComponent<PlayableFieldController>());
    for (const ParallaxStrip& strip : strips()) {
        engine::GameObject& holder = engine::GameObject::create(strip.name, &object.transform());
        holder.transform().setLocalPosition(strip.position);
        auto& controller = holder.addComponent<ParallaxFieldController>();
        std::vector<const engine::Template*> blocks;
        for (size_t i = 0; i < static_cast<size_t>(strip.blockCount); ++i)
            blocks.push_back(engine::Resources::loadTemplate(blockPath(strip, i)));
        controller.setBlockPrefabs(std::move(blocks));
        // The strip's own shares go in first; setStrip then lowers them if reduced motion is
        // already on.
        controller.setSmoothness(strip.smoothnessX, strip.smoothnessY);
        holder.addComponent<CalmParallax>().setStrip(controller, strip);
    }
    // Handed over last, once every strip has its controller and blocks.
    run.setMap(&map);
}

} // namespace tidalo::content
