/*
 * Reads the clock's day position once per frame and gives every live renderer the same gradient
 * colour, alpha included.
 */
#include "game/world/day/day_color.h"

#include "game/world/day/day_controller.h"

namespace tidalo {

void DayColor::lateUpdate() {
    const DayController* day = controller.get();
    if (!day) return;
    const engine::Color c = gradient.evaluate(day->dayEvaluate());
    for (const engine::Ref<engine::Renderer>& ref : renderers)
        if (engine::Renderer* r = ref.get()) r->color = c;
}

} // namespace tidalo
