#pragma once

#include <span>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/flow/run/run_game.h"
#include "game/ui/ui_game_window.h"
#include "game/ui/ui_marker.h"
#include "game/ui/window_contracts.h"

namespace tidalo {

// Builds a fish's figure from its drawn parts under `parent`, fitted into `area` (canvas units).
engine::GameObject* buildFishFigure(engine::Transform& parent, int playerId, engine::Vec2 area);

// The figures an area has shown, one per fish: showing a fish again shows its figure again, at
// rest and starting its swim, and hides the others.
class FishFigureShelf {
public:
    engine::GameObject* show(engine::RectTransform& area, int playerId);
    // Builds the figure of `playerId` now, hidden, unless the shelf holds it already.
    void prepare(engine::RectTransform& area, int playerId);
    void hideAll();

private:
    engine::GameObject* build(engine::RectTransform& area, int playerId);
    struct Entry {
        int playerId = 0;
        engine::Ref<engine::GameObject> figure;
        engine::Vec3 restPosition;
    };
    std::vector<Entry> m_entries;
};

} // namespace tidalo
