/*
 * Shows one goal with its title, its progress and a mark that becomes a tick once the goal can be
 * rewarded. setup comes first, as it finds the ids the other methods use and returns a reused item
 * to its starting look. refresh then writes the texts from the current fish's track, and
 * checkAndTweenCompleteColor swaps the mark and starts the colour change.
 */
#include "game/ui/windows/ui_result_achieve_item.h"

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

void UIResultAchieveItem::setup(int achieveId) {
    m_achieveId = achieveId;
    const AchieveTable* achieves = tables().achieveTable();
    const AchieveRow* row = achieves ? achieves->getRow(achieveId) : nullptr;
    // Each lookup feeds the next: the goal's row gives the track id, and the track's row gives the
    // type. A missing table or row gives 0 and setup carries on.
    m_trackId = row ? row->achieveTrackId() : 0;
    const AchieveTrackTable* tracks = tables().achieveTrackTable();
    const AchieveTrackRow* track = tracks ? tracks->getRow(m_trackId) : nullptr;
    m_achieveType = track ? static_cast<int>(track->achieveType()) : 0;
    // A reused item starts as a new one: no tween left running, the template's colours back.
    engine::TweenManager& tweens = engine::TweenManager::current();
    engine::Text* name = m_textAchieveName.get();
    engine::Text* value = m_textAchieveValue.get();
    // The template's colours and texts are taken once, before anything here has changed them.
    // Taken again on a reused item, they could be the finished colours and texts of an earlier
    // goal.
    if (!m_coloursTaken) {
        m_coloursTaken = true;
        if (name) m_nameColor = name->color;
        if (value) m_valueColor = value->color;
        if (name) m_nameText = name->text;
        if (value) m_valueText = value->text;
    }
    // Its texts come with the first refresh, a frame after the window opens.
    if (name) name->text.assign(m_nameText);
    if (value) value->text.assign(m_valueText);
    // The colour tweens are started on each graphic's game object, so they are stopped by that
    // same object. This comes before the colours are set, or a running tween would write over
    // them.
    for (engine::Graphic* g : {static_cast<engine::Graphic*>(m_imgCheckMark.get()),
                               static_cast<engine::Graphic*>(name), static_cast<engine::Graphic*>(value)})
        if (g) tweens.killTweensOf(&g->gameObject());
    if (name) name->color = m_nameColor;
    if (value) value->color = m_valueColor;
    // An item left partly faded or moved goes back to alpha 1 and position 0, with its tweens
    // stopped first so they cannot shift it again.
    if (engine::CanvasGroup* group = m_cvTweenPanel.get()) {
        tweens.killTweensOf(&group->gameObject());
        group->setAlpha(1);
    }
    if (engine::RectTransform* panel = m_rectTweenPanel.get()) {
        tweens.killTweensOf(panel);
        panel->setAnchoredPosition({0, 0});
    }
    if (engine::Image* mark = m_imgCheckMark.get()) {
        // The ring carries its own grey; the tick is for done goals only.
        mark->color = engine::Color::white();
        if (mark->sprite != kGoalSprite) mark->sprite = kGoalSprite;
    }
}

bool UIResultAchieveItem::showsTick() const {
    const engine::Image* mark = m_imgCheckMark.get();
    // The mark's parents must be active too, so a tick inside a hidden panel does not count.
    return mark && mark->gameObject().activeInHierarchy() && mark->sprite == kDoneSprite;
}

void UIResultAchieveItem::refresh() {
    const AchieveTable* achieves = tables().achieveTable();
    const AchieveRow* row = achieves ? achieves->getRow(m_achieveId) : nullptr;
    const UserPlayerDB* db = players();
    // Without a row or a player record, the texts restored by setup stay.
    if (!row || !db) return;
    StringHelper::getInto(m_title, row->titleLinkId(), row->achieveArg());
    setText(m_textAchieveName, m_title);
    const auto* track = db->getAchieveTrack(db->curPlayerId(), m_trackId);
    // A goal the fish has no track for yet counts as 0.
    const float value = track ? track->curAchieveValue : 0;
    // "{value}m/{goal}m" for distances, "{value}/{goal}" otherwise; the value is written as a
    // stream writes a float (six significant digits).
    char buffer[64];
    // Each part is written where the last one ended. A distance of 812.9 with a goal of 1000 gives
    // "812m/1000m", and a plain 12.5 with a goal of 20 gives "12.5/20".
    char* end = buffer;
    char* const last = buffer + sizeof buffer;
    const bool distance = m_achieveType == static_cast<int>(eAchieve::DistanceAchieved);
    if (distance)
        end = std::to_chars(end, last, static_cast<int>(value)).ptr;
    else
        end = std::to_chars(end, last, value, std::chars_format::general, 6).ptr;
    if (distance) *end++ = 'm';
    *end++ = '/';
    // One byte is held back so that the closing 'm' still fits.
    end = std::to_chars(end, last - 1, row->achieveArg()).ptr;
    if (distance) *end++ = 'm';
    setText(m_textAchieveValue, std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

bool UIResultAchieveItem::checkAndTweenCompleteColor(float delay) {
    const UserPlayerDB* db = players();
    // Asked for the equipped fish only. On false nothing has been changed, so the item keeps its
    // ring and colours.
    if (!db || !db->canReward(db->curPlayerId(), m_trackId, m_achieveId)) return false;
    engine::TweenManager& tweens = engine::TweenManager::current();
    if (engine::Image* mark = m_imgCheckMark.get()) {
        mark->sprite = kDoneSprite;
        // Set before tint runs, because tint takes the present colour as the start of its tween.
        // The texts start from the colours they already have.
        mark->color = m_colorMarkDisable;
    }
    auto tint = [&](engine::Graphic* g) {
        if (!g) return;
        // Guarded by the graphic's object: the graphic outlives every call.
        tweens
            .colour(&g->gameObject(), g->color, m_colorMarkEnable, 0.35f,
                    [g](engine::Color c) { g->color = c; })
            .setDelay(delay)
            .setUpdate(true);
    };
    tint(m_imgCheckMark.get());
    tint(m_textAchieveName.get());
    tint(m_textAchieveValue.get());
    // Reports the state of the goal, so it is true even if some of the graphics are missing and
    // had nothing to tint.
    return true;
}

} // namespace tidalo
