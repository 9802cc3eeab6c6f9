// Sections:
//   swim
//   the shelf
//   building a figure

#include "game/ui/windows/fish_figure_shelf.h"

#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "core/ui/ui_loading.h"
#include "engine/tween/tween_manager.h"
#include "game/ads/e_analytics.h"
#include "game/ads/game_ads_manager.h"
#include "game/ads/game_analytics.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/system_random.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/data/version/extension_helper.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/window_create_data.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using namespace window_support;

// ---------------------------------------------------------------- swim

namespace {
// A gentle swim: the figure bobs in real time.
void swim(engine::GameObject& root, float scale) {
    // The tween loops without end, so naming root as its target matters: that is how killTweensOf
    // finds and stops it later.
    engine::TweenManager::current()
        .moveLocalY(root.transform(), 8 * scale, 0.9f)
        .setEase(engine::Ease::InOutSine)
        .setLoops(-1, engine::LoopType::Yoyo)
        .setUpdate(true)
        .setTarget(&root);
}
// Takes the smaller of the two ratios, so the figure keeps its proportions: an area of 500 by 165
// gives min(2, 1.5) = 1.5.
float figureScale(engine::Vec2 area) {
    return std::min(area.x / 250.0f, area.y / 110.0f);
}
} // namespace

// ---------------------------------------------------------------- the shelf

engine::GameObject* FishFigureShelf::show(engine::RectTransform& area, int playerId) {
    // The loop hides the other live figures and picks out the entry to show; entries whose figure
    // is gone are passed over.
    Entry* shown = nullptr;
    for (Entry& e : m_entries) {
        engine::GameObject* figure = e.figure.get();
        if (!figure) continue;
        if (e.playerId == playerId && !shown) {
            shown = &e;
            continue;
        }
        if (figure->activeSelf()) figure->setActive(false);
    }
    if (shown) {
        // Shown again as it was built: at rest, starting its swim over.
        engine::GameObject& figure = *shown->figure.get();
        // The old swim has to end before the position is reset, or it would go on moving the
        // figure beside the new one. Starting from the rest position also keeps the bob from
        // drifting with each showing.
        engine::TweenManager::current().killTweensOf(&figure);
        figure.transform().setLocalPosition(shown->restPosition);
        figure.setActive(true);
        figure.transform().setAsLastSibling();
        swim(figure, figureScale(area.sizeDelta));
        return &figure;
    }
    // No live figure of this fish is held, so one is built; it comes back active and already
    // swimming.
    return build(area, playerId);
}

void FishFigureShelf::prepare(engine::RectTransform& area, int playerId) {
    // An entry whose figure has been destroyed does not count as held, so the fish is built anew.
    // Figures already on show are left as they are.
    for (const Entry& e : m_entries)
        if (e.figure && e.playerId == playerId) return;
    if (engine::GameObject* built = build(area, playerId)) {
        // Its swim starts over when it is first shown.
        engine::TweenManager::current().killTweensOf(built);
        built->setActive(false);
    }
}

engine::GameObject* FishFigureShelf::build(engine::RectTransform& area, int playerId) {
    engine::GameObject* built = buildFishFigure(area.transform(), playerId, area.sizeDelta);
    // Nothing is recorded for a player id without a table row, so a later call tries again.
    if (!built) return nullptr;
    // A dead entry is taken over before the list grows.
    Entry* slot = nullptr;
    for (Entry& e : m_entries)
        if (!e.figure) slot = &e;
    // Growing the list may move its entries, so no Entry pointer may be kept across a call to
    // build; show calls it only when it has found none.
    if (!slot) slot = &m_entries.emplace_back();
    slot->playerId = playerId;
    slot->figure = built;
    // Read straight after building; show puts the figure back here before it starts another swim.
    slot->restPosition = built->transform().localPosition();
    return built;
}

// Hidden figures keep their entries for reuse. Their swim is not stopped here; show does that
// before starting a new one.
void FishFigureShelf::hideAll() {
    for (Entry& e : m_entries)
        if (engine::GameObject* figure = e.figure.get(); figure && figure->activeSelf())
            figure->setActive(false);
}

// ---------------------------------------------------------------- building a figure

engine::GameObject* buildFishFigure(engine::Transform& parent, int playerId, engine::Vec2 area) {
    // Looked up before any object is created, so an unknown player leaves nothing behind under
    // parent.
    const PlayerTable* table = tables().playerTable();
    const PlayerRow* row = table ? table->getRow(playerId) : nullptr;
    if (!row) return nullptr;
    // The drawn parts of each fish (art pixels, centre and size), back to front, by the number in
    // its icon name.
    struct FigurePart {
        // Serves both as the name of the part's object and as the last piece of its sprite path.
        const char* name;
        float x, y, w, h;
    };
    struct Figure {
        const char* folder;
        std::vector<FigurePart> parts;
    };
    // The order of the rows is the fish's number in its icon name, so moving a row changes which
    // fish is drawn. The parts of a row are created in the order listed.
    static const Figure kFigures[] = {
        {"Sprat", {{"Tail", -64, 0, 40, 44}, {"Body", 10, 0, 120, 44}, {"Fin", 0, -8, 26, 14}}},
        {"Wrasse", {{"Tail", -60, 0, 40, 52}, {"Body", 10, 0, 110, 70}, {"Fin", 0, -12, 30, 22}}},
        {"Moray",
         {{"Tail", -88, 0, 66, 36},
          {"Segment2", -40, 0, 66, 40},
          {"Segment1", 10, 0, 70, 44},
          {"Head", 70, 0, 100, 48}}},
        {"FlyingFish", {{"Tail", -66, 0, 44, 56}, {"Body", 10, 0, 120, 42}, {"Wing", 0, 6, 96, 44}}},
        {"Goldfin",
         {{"Veil", -84, 0, 60, 86},
          {"Tail", -52, 0, 52, 70},
          {"Body", 10, 0, 96, 66},
          {"Fin", 10, -10, 30, 20}}},
        {"Sailfish",
         {{"Sail", -10, 45, 96, 60},
          {"Tail", -100, 0, 44, 62},
          {"Body", 0, 0, 170, 44},
          {"Fin", 10, -8, 34, 14}}},
    };
    const std::string& icon = row->iconName();
    int index = 0;
    // Only the last two characters count: a name ending in "03" gives 3 - 1 = 2, the Moray. An
    // ending that does not start with a number reads as 0 and gives -1.
    if (icon.size() >= 2) index = std::atoi(icon.c_str() + icon.size() - 2) - 1;
    // Numbers outside the list, and names without one, fall back to the first figure. The 6 is the
    // number of rows in kFigures and has to change with it.
    if (index < 0 || index >= 6) index = 0;
    const Figure& figure = kFigures[index];
    const std::string folder = std::string("Art/Fish/") + figure.folder + "/";
    engine::GameObject& root = engine::GameObject::create("FishFigure", &parent, true);
    engine::RectTransform* rt = root.rectTransform();
    rt->setSizeDelta(area);
    const float scale = figureScale(area);
    for (const FigurePart& p : figure.parts) {
        engine::GameObject& o = engine::GameObject::create(p.name, &root.transform(), true);
        // Part positions are offsets from the root, scaled like the sizes: in an area of 500 by
        // 220 the scale is 2, so the Moray's head moves from x 70 to 140 and grows from 100 by 48
        // to 200 by 96.
        o.rectTransform()->setAnchoredPosition({p.x * scale, p.y * scale});
        o.rectTransform()->setSizeDelta({p.w * scale, p.h * scale});
        auto& img = o.addComponent<engine::Image>();
        img.sprite = folder + p.name;
        // The art takes no touches, so it does not get in the way of controls it overlaps.
        img.raycastTarget = false;
    }
    swim(root, scale);
    return &root;
}

} // namespace tidalo
