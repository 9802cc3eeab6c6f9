#pragma once

#include <vector>

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/render/renderers.h"
#include "game/world/day/gradient.h"

namespace tidalo {

class DayController;

// Colours scenery that has a look of its own over the day (clouds: white at noon, warm at the ends
// of the day, slate by night) from a gradient over the day position, after the frame.
class DayColor : public engine::Behaviour {
public:
    engine::Ref<DayController> controller;
    ColorGradient gradient;
    std::vector<engine::Ref<engine::Renderer>> renderers;

    void lateUpdate() override;
};

} // namespace tidalo
