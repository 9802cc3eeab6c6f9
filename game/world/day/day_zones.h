#pragma once

#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/object.h"
#include "game/world/day/day.h"

namespace tidalo {

class DayController;
class Map;

// Picks the Day of the zone the camera is in: each zone names the start of its field templates'
// names ("Field_Reef"); when the camera enters a field of another zone, the day controller hands
// over to that zone's Day over `blendSeconds`. Fields of no listed zone keep the current Day.
class DayZones : public engine::Behaviour {
public:
    // Which day is shown is only looks: sessions that draw nothing keep the first one.
    DayZones() { setLookOnly(true); }

    struct Zone {
        std::string fieldPrefix;
        engine::Ref<Day> day;
    };

    engine::Ref<DayController> controller;
    engine::Ref<Map> map;
    engine::Ref<engine::Transform> camera;
    std::vector<Zone> zones;
    float blendSeconds = 4;

    // The Day of the zone whose fields hold world x `x`, or none.
    Day* dayAt(float x) const;
    void update() override;
};

} // namespace tidalo
