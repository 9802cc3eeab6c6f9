#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/data/economy/economy_rules.h"
#include "game/data/economy/economy_tables.h"
#include "game/ui/ui_game_window.h"
#include "game/ui/ui_message_window.h"
#include "game/ui/window_contracts.h"
#include "game/ui/window_create_data.h"

namespace tidalo {

// The acquire toast: icons and counts that pop in one after another; closes by itself.
// Its entries are kept between openings: the spare ones are hidden. Laid out by its template
// (content/ui), which also makes the entries.
class UIAcquireToastWindow : public UIToastWindow {
public:
    struct Item {
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::CanvasGroup> group;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> count;
    };
    // Where the entries go: a row of entries this far apart, raised when there is no title.
    static constexpr float kEntryStep = 220;
    static constexpr engine::Vec2 kEntrySize{200, 200};
    static constexpr float kRowY = 150, kRowYWithoutTitle = 200;

    void initialize(varnik::UIWindowCreateData* createData) override;
    // While it sleeps: the entries of the largest usual grant and the kept create data, so the
    // first toasts make nothing mid-run.
    void prebuild() override;
    // Entries made ahead; a grant of more makes the rest when it is shown.
    static constexpr int kItemsAhead = 4;
    engine::Ref<engine::Text> m_textTitle;
    engine::Ref<engine::RectTransform> m_layoutGroup;
    // Makes one entry under the row.
    std::function<Item(engine::Transform& row)> m_makeItem;
    int itemCount() const { return m_itemCount; }
    // The entry objects made so far (shown or not).
    int keptItemCount() const { return static_cast<int>(m_items.size()); }

private:
    engine::Routine coShow(int index, engine::Vec2 end, float delay);
    std::vector<Item> m_items;
    std::string m_buffer;
    int m_itemCount = 0;
};

// Opens the acquire toast for granted entries (1.5 s), with the disappear sound. The toast is
// kept between openings.
void openAcquireToast(std::span<const RewardGrant> grants, std::string_view titleName = {});
// Makes the create data the toasts are opened with (each with room for a few entries) now.
void prepareAcquireToasts();
void openAcquireToast(const std::vector<RewardGrant>& grants, const std::string& titleName = {});
void openAcquireToast(const RewardGrant& grant, std::string_view titleName = {});

} // namespace tidalo
