/*
 * Finds the field under the camera's x, matches its name to a zone, and asks the day controller
 * for a hand-over when that zone's Day is not already current.
 */
#include "game/world/day/day_zones.h"

#include "game/world/day/day_controller.h"
#include "game/world/map/map.h"
#include "game/world/map/playable_field_controller.h"

namespace tidalo {

Day* DayZones::dayAt(float x) const {
    const Map* m = map.get();
    const PlayableFieldController* fields = m ? m->playableFieldController() : nullptr;
    if (!fields) return nullptr;
    for (const engine::Ref<Field>& ref : fields->activeFields()) {
        const Field* field = ref.get();
        if (!field) continue;
        const float left = field->getLeftPos().x, right = field->getRightPos().x;
        // Both edges count as inside, so on a shared border the first field in the list wins.
        if (x < left || x > right) continue;
        const std::string& name = field->gameObject().name();
        // The first matching prefix wins, so a longer prefix must stand before a shorter one that
        // it begins with.
        for (const Zone& zone : zones)
            if (name.compare(0, zone.fieldPrefix.size(), zone.fieldPrefix) == 0) return zone.day.get();
        return nullptr;
    }
    return nullptr;
}

void DayZones::update() {
    DayController* day = controller.get();
    const engine::Transform* eye = camera.get();
    if (!day || !eye) return;
    if (Day* zoneDay = dayAt(eye->position().x); zoneDay && zoneDay != day->day())
        day->changeDay(zoneDay, blendSeconds);
}

} // namespace tidalo
