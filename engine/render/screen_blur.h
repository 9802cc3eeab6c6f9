#pragma once

#include "engine/object.h"

namespace engine {

// A full-screen blur on a camera: while `active`, everything drawn up to and including that
// camera is copied down to `width` × `height`, blurred `iterations` times and drawn back before
// the interface layer. The game's blur effect keeps these values up to date.
class ScreenBlur : public Component {
public:
    bool active = false;
    int width = 1;
    int height = 1;
    int iterations = 0;
};

} // namespace engine
