/*
 * Ties a list of fish tiles to one info panel through a single selected index. Callers may choose
 * by fish id or by position, and both end in the same index.
 */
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
#include "game/ui/windows/ui_player_layout_group_item.h"
#include "game/ui/windows/ui_player_select_info_panel.h"

namespace tidalo {

class UIPlayerSelectWindow : public UIGameWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    void select(int playerId);
    void selectIndex(int index);
    void selectFirst() { selectIndex(0); }
    // An empty list gives -1 here, which selectIndex ignores.
    void selectLast() { selectIndex(static_cast<int>(m_items.size()) - 1); }
    void reselect() {}
    void refresh() override;
    // The lock and price of every fish tile.
    void refreshItems();
    int selectedIndex() const { return m_selectedIndex; }

    // The order matters, since the selected index is a position in this list. Entries may be empty
    // and are checked at each use.
    std::vector<engine::Ref<UIPlayerLayoutGroupItem>> m_items;
    engine::Ref<UIPlayerSelectInfoPanel> m_infoPanel;

protected:
    void Dispose(bool disposing) override;

private:
    // -1 means that no tile is chosen.
    int m_selectedIndex = -1;
};

} // namespace tidalo
