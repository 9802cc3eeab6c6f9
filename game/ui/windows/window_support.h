/*
 * Joins the windows to the game's singletons through inline wrappers that add null checks, number
 * formatting or an enum cast and otherwise pass the call on. Those that go through the message bus
 * or the ads manager do nothing when it has no instance. The only state held here is the set of
 * analytics names.
 */
#pragma once

// Small helpers the window classes share: record and table lookups, text setting, the run-state
// message and the refusals every window gives the same way.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "core/text_format.h"
#include "engine/object.h"
#include "engine/tween/ease.h"
#include "engine/ui/text.h"
#include "game/ads/e_analytics.h"
#include "game/ads/game_ads_manager.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/localization/e_string.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/data/version/extension_helper.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/msg/ui_msgs.h"
#include "game/flow/run/run_game_state_machine.h"
#include "game/sound/e_resource.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/ui_strings.h"
#include "game/ui/window_helper.h"

namespace tidalo::window_support {

using eState = RunGameStateMachine::eState;
constexpr int kCoin = 1;
constexpr int32_t kCoinItemId = kCoin;

inline void postState(eState state) {
    if (GameMsgManager* bus = GameMsgManager::instance()) bus->addMsg(MsgSetRunGameState(state, {}));
}

inline std::string count(int value) {
    return ExtensionHelper::intComma(value);
}

inline void setText(const engine::Ref<engine::Text>& text, std::string_view value) {
    GameTextExtension::setText(text.get(), value);
}

inline void setText(engine::Text* t, std::string_view value) {
    GameTextExtension::setText(t, value);
}

inline void showObject(const engine::Ref<engine::GameObject>& o, bool active) {
    // Calls setActive only when the object's own flag differs, so a window can refresh repeatedly
    // without switching objects that are already right. An empty reference is skipped.
    if (engine::GameObject* obj = o.get(); obj && obj->activeSelf() != active) obj->setActive(active);
}

inline UserItemDB* items() {
    return DBHelper::getDB<UserItemDB>(eDB::Item);
}
inline UserPlayerDB* players() {
    return DBHelper::getDB<UserPlayerDB>(eDB::Player);
}
inline GameTableManager& tables() {
    return GameTableManager::instance();
}

inline const std::string& str(eUIString id) {
    return StringHelper::get(static_cast<int>(id));
}

// The refusal every purchase without the coins gets.
inline void refuseNotEnoughCoin() {
    WindowHelper::openToastWindow(StringHelper::get(eString::MsgNotEnoughCoin), nullptr, 1);
    GameSoundManager::playSE(eResource::SE_Fail, 0, 0, false, 1, 3);
}

inline void showAds(eAdsSystem kind, std::function<void(bool)> callback) {
    // Without an ads manager the callback is dropped uncalled, so a caller waiting for true or
    // false gets neither.
    if (GameAdsManager* ads = GameAdsManager::instance()) ads->showAds(kind, std::move(callback));
}

inline void askYesNo(const std::string& desc, std::function<void()> yes, std::function<void()> no = nullptr) {
    if (GameMsgManager* bus = GameMsgManager::instance())
        bus->addMsg(MsgYesNoMessageWindow(desc, std::move(yes), std::move(no)));
}

// Analytics names, made once instead of at every call.
struct AnalyticsNames {
    std::string eventButtonRevive{"EventButtonRevive"}, reviveButton{"ReviveButton"};
    std::string eventAds{"EventAds"}, adsReward{"AdsReward"};
};
inline const AnalyticsNames& analyticsNames() {
    // Built on the first call and kept until the program exits, so callers may hold the reference.
    static const AnalyticsNames names;
    return names;
}

inline std::string percent(float fraction) {
    // lround rounds halves away from zero: 0.125 becomes 12.5 and shows as 13%. Nothing is
    // clamped, so 1.5 shows as 150%.
    return varnik::format("{0}%", static_cast<int>(std::lround(fraction * 100)));
}

// Eased share of `elapsed` after `delay` over `duration`.
inline float share(float elapsed, float delay, float duration, engine::Ease ease) {
    // Tested before the duration, so a zero-length tween still waits out its delay: 0 up to and at
    // the delay, 1 after it.
    if (elapsed <= delay) return 0;
    if (duration <= 0) return 1;
    // Only the upper end needs a clamp, since the delay test has ruled out negative progress. With
    // delay 0.5 and duration 2, an elapsed 1.5 eases 0.5 and an elapsed 4 eases 1.
    return engine::evaluateEase(ease, std::min(1.0f, (elapsed - delay) / duration));
}

} // namespace tidalo::window_support
