#pragma once

namespace engine {
class Transform;
}

namespace tidalo {
class RunGame;
}

namespace tidalo::content {

// Sizes shared by the field templates and their layouts.
struct WorldLayout {
    static constexpr float kFieldWidth = 80;
    static constexpr float kWaterY = 0;
    static constexpr float kSeaFloorY = -12;
    static constexpr float kParallaxBlockWidth = 60;
};

// Folder of the field-object templates (the pool names are their file names).
inline constexpr const char* kFieldObjectFolder = "FieldObject/";

// Registers the playable field templates ("PlayableField/…"), the field objects and their pools,
// the blowfish skeleton and the parallax block templates.
void registerWorld();

// Builds the play scene's map under `root` (playable strip and parallax strips) and hands it to
// `run`.
void buildMap(engine::Transform& root, RunGame& run);

} // namespace tidalo::content
