#pragma once

#include "engine/math.h"

namespace engine {
class Transform;
}

namespace tidalo {
class RunGame;
}

namespace tidalo::content {

// Where the play scene's camera and intro stand.
struct PlayCameraLayout {
    static constexpr engine::Vec3 kLobbyPoint{0, 0.5f, 0};
    // The lobby and intro show a closer view than a run does.
    static constexpr float kLobbyViewSize = 5;
    static constexpr float kFieldOfView = 40;
    static constexpr float kSeaFloorY = -12;
    // The intro's camera starts in the sky and comes down to the lobby.
    static constexpr engine::Vec3 kIntroVcamStart{0, 14, 0};
    static constexpr float kIntroChangeMapTime = 2.0f;
    static constexpr float kIntroEndTime = 3.0f;
};

// Builds the main camera (rig, boundaries, shake, pinned layers, blur, controller), the camera
// dummy and lobby point, the intro cut scene and the start path under `root`, and hands them to
// `run`.
void buildPlayCamera(engine::Transform& root, RunGame& run);

} // namespace tidalo::content
