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
// Its entries are kept between openings: the spare ones are hidden.
class UIAcquireToastWindow : public UIToastWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    void build(engine::Transform* frame);
    int itemCount() const { return m_itemCount; }
    // The entry objects made so far (shown or not).
    int keptItemCount() const { return static_cast<int>(m_items.size()); }

private:
    engine::Ref<engine::Text> m_textTitle;
    engine::Ref<engine::RectTransform> m_layoutGroup;

    struct Item {
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::CanvasGroup> group;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> count;
    };
    engine::Routine coShow(int index, engine::Vec2 end, float delay);
    std::vector<Item> m_items;
    std::string m_buffer;
    int m_itemCount = 0;
};

// Opens the acquire toast for granted entries (1.5 s), with the disappear sound. The toast is
// kept between openings.
void openAcquireToast(std::span<const RewardGrant> grants, std::string_view titleName = {});
void openAcquireToast(const std::vector<RewardGrant>& grants, const std::string& titleName = {});
void openAcquireToast(const RewardGrant& grant, std::string_view titleName = {});

} // namespace tidalo
