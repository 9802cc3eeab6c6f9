/*
 * Offers coins for watching an advertisement after a run, then leaves to the lobby or to a retry.
 * The amount and the destination come in with the create data; the frame stays invisible until the
 * opening event is over and then slides and fades in. A rewarded advertisement opens a toast whose
 * callback closes the window, while back closes it directly. The flags for reward, pending
 * advertisement and closing keep each of these steps from running twice in one opening.
 */
#include "game/ui/windows/ui_result_ads_window.h"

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
#include "game/ads/game_ads_policy.h"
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
#include "game/ui/windows/item_icon_sprite.h"
#include "game/ui/windows/leave_through_circle_fade.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using namespace window_support;

void UIResultAdsWindow::initialize(varnik::UIWindowCreateData* createData) {
    // Flags left over from an earlier opening would make onAdsReward and onClose return at once.
    m_rewarded = m_closing = m_adPending = false;
    UIGameWindow::initialize(createData);
    if (auto* data = dynamic_cast<UIResultAdsWindowCreateData*>(createData)) {
        m_rewardCount = data->rewardCount;
        m_isRetry = data->isRetry;
    }
    setText(m_textReward, count(m_rewardCount));
    StringHelper::getInto(m_descText, eString::ResultAdsDesc, count(m_rewardCount));
    setText(m_textDesc, m_descText);
    // Invisible until onOpenEventDone fades it in; otherwise the frame would be seen at rest
    // before it jumps aside for the slide.
    if (engine::RectTransform* frame = windowTransform())
        if (auto* group = frame->gameObject().getComponent<engine::CanvasGroup>()) group->setAlpha(0);
}

void UIResultAdsWindow::onOpenEventDone() {
    UIGameWindow::onOpenEventDone();
    engine::RectTransform* frame = windowTransform();
    if (!frame) return;
    engine::TweenManager& tweens = engine::TweenManager::current();
    // Starts 540 units off along x; OutBack carries it slightly past 0 before it settles.
    frame->setAnchoredPosition({540, 0});
    tweens.anchorPosition(*frame, {0, 0}, 1).setEase(engine::Ease::OutBack).setUpdate(true);
    // Fades from the current alpha, which initialize set to 0, and is done halfway through the
    // one-second slide.
    if (auto* group = frame->gameObject().getComponent<engine::CanvasGroup>()) {
        // Guarded by the group's object: the group outlives every call.
        tweens.fade(&group->gameObject(), group->alpha, 1, 0.5f, [group](float a) { group->setAlpha(a); })
            .setUpdate(true);
    }
}

void UIResultAdsWindow::onAdsReward() {
    if (m_rewarded || m_closing) return;
    if (m_adPending) return;
    m_adPending = true;
    // The callback may come after the window is gone; the Ref then gives null and nothing more
    // happens.
    engine::Ref<UIResultAdsWindow> self(this);
    ResultAdsOffer::watch(m_rewardCount, [self](bool rewarded) {
        UIResultAdsWindow* w = self.get();
        // Cleared whatever the outcome, so an advertisement that ends without a reward leaves the
        // offer open for another try.
        if (w) w->m_adPending = false;
        if (!rewarded || !w || w->m_rewarded || w->m_closing) return;
        w->m_rewarded = true;
        const ItemTable* itemTable = tables().itemTable();
        const ItemRow* coin = itemTable ? itemTable->getRow(kCoinItemId) : nullptr;
        // The callback adds no coins itself; it only shows the amount that was given to watch. A
        // missing coin row leaves the icon name empty.
        WindowHelper::openImageToastWindow(
            count(w->m_rewardCount), coin ? itemIconSprite(coin->iconName()) : std::string(),
            [self] {
                if (UIResultAdsWindow* win = self.get()) win->onClose();
            },
            1.5f);
        GameSoundManager::playSE(eResource::SE_Disappear, 0, 0, false, 1, 3);
    });
}

// Both back and the toast's callback end here, and only the first call starts the fade to the next
// state.
void UIResultAdsWindow::onClose() {
    if (m_closing) return;
    m_closing = true;
    leaveThroughCircleFade(*this, m_isRetry ? eState::Retry : eState::Lobby);
}

} // namespace tidalo
