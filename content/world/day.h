#pragma once

#include <memory>
#include <vector>

namespace engine {
class Transform;
class Material;
} // namespace engine

namespace tidalo {
class ColorGradient;
class PlayScene;
class RunGame;
class Day;
} // namespace tidalo

namespace tidalo::content {

// Depths (world z) of the scenery layers, back to front; the playable plane is at 0.
struct DayLayout {
    static constexpr float kSkyDepth = 90;      // sky, sun and moon, stars, clouds, water backdrop
    static constexpr float kRidgeDepth = 62;    // near seamounts and cave walls
    static constexpr float kFlockFarDepth = 50; // a far school of fish
    static constexpr float kBirdDepth = 44;     // gulls over the water
    static constexpr float kFlockNearDepth = 30;
    static constexpr float kRayDepth = 12; // light rays under the surface
    static constexpr float kDaySec = 600;
};

// The materials one look of the day colours; every zone's Day shares them.
struct DayMaterials {
    std::shared_ptr<engine::Material> sky, waterBack;
    std::vector<std::shared_ptr<engine::Material>> lightRays, oceanBacks, caveBacks;
};

// The zones of the field cycle, each with its own water; their Days share one sky.
enum class DayZone { Shallows, Reef, Kelp, Trench };

// The colour of the clouds over the day.
ColorGradient cloudGradient();

// Fills `day` with the gradients and curves of `zone` and hands it the materials.
void fillDay(Day& day, DayZone zone, const DayMaterials& materials);

// Builds the day cycle and the scenery of the play scene under `root`: the day controller with one
// Day per zone, the sky, sun and moon, stars, clouds, birds, fish flocks, seamounts and light rays;
// hands the controller to `scene`.
void buildDay(engine::Transform& root, PlayScene& scene, RunGame& run);

} // namespace tidalo::content
