#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// A coloured (optionally sprite-filled) rectangle of the interface layer. `raycastTarget` images
// catch the pointer.
class Image : public Component {
public:
    Color color = Color::white();
    std::string sprite;
    float fillAmount = 1;
    bool raycastTarget = true;
};

} // namespace engine
