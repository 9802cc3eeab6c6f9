#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// Scene-wide lighting and fog, an engine service (`Engine::service<RenderSettings>()`). Fog is
// linear in the distance from the camera: none before `fogStartDistance`, all fog colour at
// `fogEndDistance`.
struct RenderSettings {
    Color ambientLight{0.8f, 0.8f, 0.8f, 1};
    bool fog = false;
    Color fogColor{0.5f, 0.7f, 0.85f, 1};
    float fogStartDistance = 0;
    float fogEndDistance = 300;
};

// A light of the scene. The renderer tints lit materials by the colour × intensity of the brightest
// enabled directional light, plus the ambient light.
class Light : public Behaviour {
public:
    enum class Type { Directional, Point };
    Type type = Type::Directional;
    Color color = Color::white();
    float intensity = 1;
};

} // namespace engine
