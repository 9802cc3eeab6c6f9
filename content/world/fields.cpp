#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/world/world.h"
#include "engine/object.h"
#include "engine/physics/collider.h"
#include "engine/resources.h"
#include "game/data/tables/world_tables.h"
#include "game/flow/scene_names.h"
#include "game/world/map/playable_field.h"
#include "game/world/map/surfaces.h"

namespace tidalo::content {

namespace {

// A piece of solid ground: a box in the field's frame.
struct Rock {
    float x, y, width, height;
};

// The look and the ground of one field template.
struct FieldLook {
    const char* name;
    // Rocks and ledges on top of the flat floor; caves are gaps between a ceiling rock and the floor.
    std::vector<Rock> rocks;
};

const float kW = WorldLayout::kFieldWidth;
const float kFloor = WorldLayout::kSeaFloorY;

const std::vector<FieldLook>& fieldLooks() {
    static const std::vector<FieldLook> looks = {
        // Shallows: open water, low dunes.
        {"Field_Shallows_A", {{-20, kFloor + 0.5f, 14, 1}, {22, kFloor + 0.6f, 16, 1.2f}}},
        {"Field_Shallows_B", {{0, kFloor + 0.8f, 20, 1.6f}}},
        // Reef: coral heads rise from the floor.
        {"Field_Reef_A", {{-25, kFloor + 1.5f, 6, 3}, {10, kFloor + 1.2f, 8, 2.4f}, {30, kFloor + 2, 5, 4}}},
        {"Field_Reef_B", {{-10, kFloor + 2, 7, 4}, {20, kFloor + 1, 10, 2}}},
        // Kelp: a cave roof over a narrow lane.
        {"Field_Kelp_A", {{-5, -3.5f, 18, 1.5f}, {-28, kFloor + 1.5f, 8, 3}, {25, kFloor + 1.8f, 9, 3.6f}}},
        {"Field_Kelp_B", {{15, -3.2f, 16, 1.4f}, {-15, kFloor + 2.2f, 10, 4.4f}}},
        // Trench: steep walls and a deep cave.
        {"Field_Trench_A", {{-30, kFloor + 2.5f, 8, 5}, {0, -2.8f, 22, 1.2f}, {32, kFloor + 3, 6, 6}}},
        {"Field_Trench_B", {{-18, kFloor + 3, 9, 6}, {12, -3, 14, 1.2f}, {30, kFloor + 2, 8, 4}}},
    };
    return looks;
}

void addGround(engine::Transform& parent, const char* name, Rock rock, const FieldLook& look, int seed) {
    engine::GameObject& ground = engine::GameObject::create(name, &parent);
    ground.setTag(eTag::Terrain);
    ground.transform().setLocalPosition({rock.x, rock.y, 0});
    ground.addComponent<engine::BoxCollider>(engine::Vec2{rock.width, rock.height});
    ground.addComponent<TerrainSurface>();
    art::buildGroundLook(look.name, ground, {rock.x, rock.y, rock.width, rock.height}, seed == 0, seed);
}

engine::GameObject& buildField(const FieldLook& look, engine::Transform* parent) {
    engine::GameObject& root = engine::GameObject::create(look.name, parent);
    auto& field = root.addComponent<PlayableField>();
    field.setBounds({-kW / 2, kFloor, kW, -kFloor});

    engine::GameObject& water = engine::GameObject::create("WaterSurface", &root.transform());
    water.transform().setLocalPosition({0, WorldLayout::kWaterY, 0});
    water.addComponent<engine::BoxCollider>(engine::Vec2{kW, 0.4f}).setTrigger(true);
    water.addComponent<WaterSurface>();
    art::buildWaterLook(look.name, water, kW);

    // The floor reaches a little past both edges so that neighbouring fields leave no seam.
    addGround(root.transform(), "SeaFloor", {0, kFloor - 1, kW + 0.5f, 2}, look, 0);
    int seed = 0;
    std::vector<art::GroundBox> boxes;
    for (const Rock& rock : look.rocks) {
        addGround(root.transform(), "Rock", rock, look, ++seed);
        boxes.push_back({rock.x, rock.y, rock.width, rock.height});
    }
    art::buildFieldDecor(look.name, root, boxes.data(), static_cast<int>(boxes.size()), kFloor, kW);
    return root;
}

} // namespace

void registerFieldTemplates() {
    for (const FieldLook& look : fieldLooks()) {
        const std::string path = PlayableFieldRow::getFieldFullPath(look.name);
        engine::Resources::registerTemplate(path, [&look](engine::Transform* parent) -> engine::GameObject& {
            return buildField(look, parent);
        });
    }
}

} // namespace tidalo::content
