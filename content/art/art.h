#pragma once

#include <string_view>

#include "engine/math.h"

namespace engine {
class GameObject;
class Transform;
class SkeletonAnimation;
struct SkeletonData;
} // namespace engine

namespace tidalo {
enum class eItem : int;
}

// The looks of the world: which sprites, meshes and animated parts every template shows. The
// template recipes build their objects and colliders and call one of these to dress them; nothing
// here changes what an object does in the game.
namespace tidalo::content::art {

// Sprites live under resources/Art; the paths are resource paths without extension.
inline constexpr const char* kArt = "Art/";

// Drawing order of the playable strip (all at depth 0): terrain behind the field objects, the fish
// in front of them, the water's front edge and the effects above.
struct Order {
    static constexpr int kDecorBack = -30;
    static constexpr int kTerrain = -20;
    static constexpr int kTerrainRim = -19;
    static constexpr int kDecorFront = -10;
    static constexpr int kObject = 0;
    static constexpr int kFish = 20;
    static constexpr int kAura = 40;
    static constexpr int kWater = 50;
    static constexpr int kEffect = 60;
};

// --- fish (fish_looks.cpp)

// Adds the bones the fish's drawn parts hang on (fins, sail, body segments) and places the tail
// joint where the fish's art has it. `fish` is the template name ("Fish_01" ... "Fish_06").
void addFishBones(std::string_view fish, engine::SkeletonData& data);
// Dresses the fish's model object (the figure's object) with its body, tail and fins on their
// bones and the swim cycle that swings them.
void buildFishLook(std::string_view fish, engine::GameObject& model, engine::SkeletonAnimation& figure);

// --- items and hazards (object_looks.cpp); `model` is the object's visual child

void buildItemLook(eItem item, engine::GameObject& model);
void buildBlowFishLook(engine::GameObject& model, engine::SkeletonAnimation& figure);
void buildSpineLook(engine::GameObject& model);
void buildMarlinLook(engine::GameObject& model);
void buildCrowLook(engine::GameObject& model);
void buildMineLook(engine::GameObject& model);
void buildGuardLook(engine::GameObject& model);
void buildSeaUrchinLook(engine::GameObject& model);

// --- terrain, water and backdrops (terrain_looks.cpp, backdrop_looks.cpp)

// A box of solid ground in a field's frame, as the field recipes place them.
struct GroundBox {
    float x, y, width, height;
};
// Dresses a ground object (sea floor, rock, cave roof) of the field `field` with a rounded mesh in
// the zone's colours; `seed` varies the shape between rocks.
void buildGroundLook(std::string_view field, engine::GameObject& ground, GroundBox box, bool seaFloor,
                     int seed);
// The plants, corals and lights of a field, placed on its floor and rocks.
void buildFieldDecor(std::string_view field, engine::GameObject& root, const GroundBox* rocks, int rockCount,
                     float floorTop, float width);
// The water surface of a field: a moving wave band exactly `width` wide (translucent bands of
// neighbouring fields must not overlap; their waves meet at the same height on the shared edge).
void buildWaterLook(std::string_view field, engine::GameObject& water, float width);
// One block of a parallax strip (`strip` "ParallaxFar" or "ParallaxNear", `index` its place in the
// cycle), drawn over `width` × `height` from the block's origin.
void buildParallaxLook(std::string_view strip, int index, engine::GameObject& block, float width,
                       float height);

// --- effects (effect_looks.cpp)

// Dresses the visual of a pooled world effect (splash, auras, bursts) by its pool name.
void buildEffectLook(std::string_view effect, engine::GameObject& visual, float duration);

} // namespace tidalo::content::art
