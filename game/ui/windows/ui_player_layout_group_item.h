/*
 * Describes a fish tile that is driven from outside: its owner sets the fish id, then calls for
 * the selected look or for the lock and price. The tile stores no selected flag, as the select
 * window keeps the chosen index.
 */
#pragma once

#include <span>
#include <string>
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

// One fish of the list.
class UIPlayerLayoutGroupItem : public engine::Behaviour {
public:
    // Set this before refreshOwned, which looks up the offer by it. The window also finds a tile
    // by this id.
    int m_playerId = 0;
    engine::Ref<engine::Image> m_imgIcon, m_imgPanel;
    engine::Ref<engine::GameObject> m_objOutline;
    engine::Color m_selectColor{1.0f, 0.94f, 0.86f, 1};
    engine::Color m_unselectColor{1, 1, 1, 1};
    engine::Ref<UIMarker> m_marker;
    // A fish not owned shows a lock and its price, the price greyed while the coins fall short.
    engine::Ref<engine::GameObject> m_objLock;
    engine::Ref<engine::Image> m_imgPricePill, m_imgLock;
    engine::Ref<engine::Text> m_textPrice;
    engine::Color m_priceColor{1.0f, 0.42f, 0.357f, 1};
    engine::Color m_priceShortColor{0.722f, 0.769f, 0.8f, 1};
    engine::Color m_priceTextColor{1, 1, 1, 1};
    engine::Color m_priceShortTextColor{0.08f, 0.22f, 0.27f, 1};
    void setSelected(bool selected);
    void refreshOwned();
    bool showsLock() const;
    // The result of the last refreshOwned that found the fish not owned. A refresh of an owned
    // fish leaves it unchanged.
    bool priceAffordable() const { return m_affordable; }

private:
    std::string m_priceText;
    bool m_affordable = false;
};

} // namespace tidalo
