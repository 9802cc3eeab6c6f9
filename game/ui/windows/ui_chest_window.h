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

// Hooks of the drifting chest while its window is up (the chest delivery sets them): stop it,
// let it go on, and take it away once its reward is paid.
struct ChestWindowHooks {
    static inline std::function<void()> pause, resume, reset;
};

// The chest offer: watch a rewarded advertisement and the chest's drawn count is yours.
class UIChestWindow : public UIGameWindow {
public:
    using UIGameWindow::onClose;
    void initialize(varnik::UIWindowCreateData* createData) override;
    void onAds();
    void onClose() override;
    void back() override { onClose(); }
    void onTouchBlockToClose() override { onClose(); }
    const ChestRow* chestRow() const { return m_chestRow; }
    bool granted() const { return m_granted; }
    engine::Ref<engine::Text> m_textChestName;
    engine::Ref<engine::Image> m_imgChestIcon;
    engine::Ref<engine::Text> m_textCount;

private:
    engine::Routine coPop();
    std::string m_buffer;
    const ChestRow* m_chestRow = nullptr;
    bool m_adPending = false;
    bool m_granted = false;
    bool m_closing = false;
};

} // namespace tidalo
