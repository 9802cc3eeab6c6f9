// Sections:
//   showing a fish
//   buying, equipping, upgrading

#include "game/ui/windows/ui_player_select_info_panel.h"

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
#include "game/data/economy/badge_rules.h"
#include "game/data/economy/system_random.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/purchase_transaction.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/data/version/extension_helper.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/ui_build.h"
#include "game/ui/window_create_data.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/ui_player_select_window.h"
#include "game/ui/windows/ui_run_game_window.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using namespace window_support;

// ---------------------------------------------------------------- showing a fish

void UIPlayerSelectInfoPanel::refresh() {
    // An id of 0 means that no fish has been set yet, so the panel is left as it is.
    if (m_playerId <= 0) return;
    // The markers get the fish id before refreshUI, which ends by applying them. In the other
    // order they would be applied with the previous fish's id.
    if (UIMarker* m = m_buyMarker.get()) m->setData(eMarkerType::EachBuyPlayer, {m_playerId});
    if (UIMarker* m = m_upgradeMarker.get()) m->setData(eMarkerType::EachUpgradePlayer, {m_playerId});
    refreshUI();
    refreshSkeleton();
}

void UIPlayerSelectInfoPanel::refreshUI() {
    // Everything that depends on the fish's state is hidden first, and the steps below show only
    // what applies. An early return therefore cannot leave a button of the previous fish on
    // screen.
    for (auto* o : {&m_objBuyButton, &m_objEquipButton, &m_objEquippedPanel, &m_objUpgradeButton,
                    &m_objMaxUpgradePanel, &m_objUpgradeActivePanel, &m_objUpgradeLockPanel})
        showObject(*o, false);
    // The next-level panel and its two texts are switched together, so a fish at its last level
    // shows none of them.
    auto showNext = [&](bool on) {
        if (engine::RectTransform* next = m_rectNextLevelPanel.get()) next->gameObject().setActive(on);
        if (engine::Text* t = m_textNextAbilityLevel.get()) t->gameObject().setActive(on);
        if (engine::Text* t = m_textNextAbilityValue.get()) t->gameObject().setActive(on);
    };
    showNext(false);
    const UserPlayerDB* db = players();
    const PlayerTable* playerTable = tables().playerTable();
    const PlayerRow* row = playerTable ? playerTable->getRow(m_playerId) : nullptr;
    if (!db || !row) return;
    const bool owned = db->isAcquired(m_playerId);
    if (owned) {
        showObject(m_objUpgradeActivePanel, true);
        // An owned fish shows either the equipped panel or the equip button, never both.
        showObject(db->curPlayerId() == m_playerId ? m_objEquippedPanel : m_objEquipButton, true);
    } else {
        showObject(m_objBuyButton, true);
        showObject(m_objUpgradeLockPanel, true);
    }
    // Stays 0 when the table or the fish's track is missing, so a fish without a record still gets
    // a distance.
    float best = 0;
    if (const AchieveTrackTable* tracks = tables().achieveTrackTable())
        if (const auto* track =
                db->getAchieveTrack(m_playerId, tracks->getTrackId(eAchieve::DistanceAchieved)))
            best = track->curAchieveValue;
    // The cast drops the fraction: a stored 812.9 is passed on as 812.
    setText(m_textBestRecord, UIRunGameWindow::distanceText(static_cast<int>(best)));
    setText(m_textBuyCost, count(row->purchasePrice()));
    setText(m_textPlayerName, StringHelper::get(row->nameId()));
    const PlayerAbilityTable* abilities = tables().playerAbilityTable();
    // Looked up for a fish that is not owned as well, so its ability can be read before buying.
    const PlayerAbilityRow* ability = abilities ? abilities->getRow(db->getAbilityId(m_playerId)) : nullptr;
    if (!ability) return;
    setText(m_textAbilityName, StringHelper::get(ability->nameId()));
    setText(m_textAbilityDesc, StringHelper::get(ability->descId()));
    setText(m_textAbilityLevel, StringHelper::get(eString::Lv, ability->level()));
    setText(m_textCurAbilityLevel, StringHelper::get(eString::Lv, ability->level()));
    setText(m_textCurAbilityValue, percent(ability->abilityValue()));
    // The table needs no second null check, since a non-null ability can only have come from it.
    const PlayerAbilityRow* next = abilities->getRow(ability->nextId());
    engine::RectTransform* cur = m_rectCurLevelPanel.get();
    // Either sign ends the ladder: the record says the ability is at its maximum, or no row
    // follows. The current-level panel then moves to x = 0, as no next-level panel stands beside
    // it, and keeps its y.
    if (db->isMaxAbility(m_playerId) || !next) {
        if (cur) cur->setAnchoredPosition({0, cur->anchoredPosition.y});
        setText(m_textUpgradeCost, count(ability->upgradeCost()));
        showObject(m_objMaxUpgradePanel, true);
    } else {
        // Undoes the x = 0 left by a fish at its last level, because the same panel serves every
        // fish.
        if (cur) cur->setAnchoredPosition(m_defaultCurLevelPanelPos);
        // The price of an upgrade is on the row being reached, not on the current one. onUpgrade
        // passes that same next row to the coin rules.
        setText(m_textUpgradeCost, count(next->upgradeCost()));
        setText(m_textNextAbilityValue, percent(next->abilityValue()));
        setText(m_textNextAbilityLevel, StringHelper::get(eString::Lv, next->level()));
        setText(m_textButtonNextAbilityLevel, StringHelper::get(eString::Lv, next->level()));
        showNext(true);
        // A fish not owned shows what the next level gives but no upgrade button; the lock panel
        // shown above takes its place.
        if (owned) showObject(m_objUpgradeButton, true);
    }
    refreshLevelBlock(ability->level());
    refreshAffordable(*db, *row);
    applyMarkers();
}

void UIPlayerSelectInfoPanel::refreshAffordable(const UserPlayerDB& db, const PlayerRow& row) {
    // A price the coins do not cover is greyed, its text dark on the grey.
    const UserItemDB* wallet = items();
    const int64_t coins = wallet ? wallet->getCount(kCoinItemId) : 0;
    // Both checks use one offer and one coin count. The offer comes from the same rule as the
    // tile's, so panel and tile agree on the price.
    const BadgeRules::FishOffer offer =
        BadgeRules::offerOf(db, tables().playerTable(), tables().playerAbilityTable(), row.id());
    // The button and its label are handled apart: a button without an Image keeps its look while
    // its label still changes colour.
    auto paint = [](const engine::Ref<engine::GameObject>& button, const engine::Ref<engine::Text>& label,
                    bool affordable, engine::Color on) {
        if (engine::GameObject* b = button.get())
            if (auto* img = b->getComponent<engine::Image>()) img->color = affordable ? on : uib::kGrey;
        if (engine::Text* t = label.get()) t->color = affordable ? engine::Color::white() : uib::kInk;
    };
    // Both flags are stored even if the button concerned is hidden, so upgradeAffordable alone
    // does not mean that an upgrade button is showing.
    m_buyAffordable = BadgeRules::canBuy(offer, coins);
    m_upgradeAffordable = BadgeRules::canUpgrade(offer, coins);
    paint(m_objBuyButton, m_textBuyCost, m_buyAffordable, uib::kCoral);
    paint(m_objUpgradeButton, m_textUpgradeCost, m_upgradeAffordable, uib::kTeal);
    // This label also belongs to the upgrade price but is not part of the pair given to paint, so
    // it follows the same rule here.
    if (engine::Text* t = m_textButtonNextAbilityLevel.get())
        t->color = m_upgradeAffordable ? engine::Color::white() : uib::kInk;
}

void UIPlayerSelectInfoPanel::applyMarkers() {
    if (UIMarker* m = m_buyMarker.get()) m->apply();
    if (UIMarker* m = m_upgradeMarker.get()) m->apply();
    // Buying or upgrading this fish can change what the shared badges should show, so they are
    // applied again along with the panel's own two.
    if (UIMarkerManager* markers = UIMarkerManager::instance()) {
        markers->apply(eMarkerType::EachPlayer);
        markers->apply(eMarkerType::PlayerAll);
    }
}

void UIPlayerSelectInfoPanel::refreshLevelBlock(int level) {
    // Blocks with an index below the level are opaque and the rest half transparent. At level 3,
    // blocks 0, 1 and 2 get alpha 1 and block 3 onwards 0.5; a level above the number of blocks
    // lights them all.
    for (size_t k = 0; k < m_levelBlocks.size(); ++k)
        if (engine::Image* block = m_levelBlocks[k].get())
            block->color = engine::Color{1, 1, 1, static_cast<int>(k) < level ? 1.0f : 0.5f};
}

void UIPlayerSelectInfoPanel::refreshSkeleton() {
    // Dropped before the area is checked, so that without an area the reference is empty and does
    // not keep naming the previous fish's figure.
    m_skeleton.reset();
    engine::RectTransform* area = m_rectSkeletonArea.get();
    if (!area) return;
    m_skeleton = m_figures.show(*area, m_playerId);
}

// ---------------------------------------------------------------- buying, equipping, upgrading

void UIPlayerSelectInfoPanel::onBuy() {
    UserPlayerDB* db = players();
    UserItemDB* coins = items();
    const PlayerTable* table = tables().playerTable();
    const PlayerRow* row = table ? table->getRow(m_playerId) : nullptr;
    if (!db || !coins || !row) return;
    // Paid and owned are stored as one: a crash never leaves the price spent without the fish.
    ePurchaseResult bought = ePurchaseResult::Unavailable;
    // There are two results to check: run tells whether the transaction went through, and bought
    // tells what the coin rules decided inside it. bought is looked at only after run succeeds.
    if (!PurchaseTransaction::run([&] { bought = CoinRules::buyPlayer(*coins, *db, *row); })) return;
    // A shortage gets its own response here, and the next line then leaves for every result but
    // Done, this one included.
    if (bought == ePurchaseResult::NotEnoughCoin) refuseNotEnoughCoin();
    if (bought != ePurchaseResult::Done) return;
    // The window's refresh covers the other tiles too, whose prices may now be out of reach.
    if (GameUIManager* ui = GameUIManager::instance())
        if (auto* w = ui->getWindowByPath<UIPlayerSelectWindow>(eWindow::PlayerSelectWindow)) w->refresh();
    WindowHelper::openToastWindow(StringHelper::get(eString::MsgPurchaseComplete), nullptr, 1);
    // Called here as well, so the panel changes from the buy button to the equip button even when
    // the window is not found.
    refreshUI();
}

void UIPlayerSelectInfoPanel::onEquip() {
    UserPlayerDB* db = players();
    // A fish that is not owned or is already equipped stops here, so a repeated press neither
    // reloads the run's fish nor shows the toast again.
    if (!db || !db->isAcquired(m_playerId) || db->curPlayerId() == m_playerId) return;
    // The record changes before refresh, which reads curPlayerId to choose between the equip
    // button and the equipped panel.
    db->equip(m_playerId);
    if (RunGame* run = currentRunGame()) run->loadPlayer(m_playerId);
    refresh();
    if (GameMsgManager* bus = GameMsgManager::instance()) bus->addMsg(MsgRefreshStartFieldId());
    WindowHelper::openToastWindow(StringHelper::get(eString::MsgEquipped), nullptr, 1);
}

void UIPlayerSelectInfoPanel::onUpgrade() {
    UserPlayerDB* db = players();
    UserItemDB* coins = items();
    const PlayerAbilityTable* abilities = tables().playerAbilityTable();
    if (!db || !coins || !abilities) return;
    const PlayerAbilityRow* ability = abilities->getRow(db->getAbilityId(m_playerId));
    // next is null when no row follows the current one. It is handed on as it is, and any result
    // but Done stops below.
    const PlayerAbilityRow* next = ability ? abilities->getRow(ability->nextId()) : nullptr;
    // Starts as Unavailable, so a result that is never set cannot pass for a completed upgrade.
    ePurchaseResult upgraded = ePurchaseResult::Unavailable;
    if (!PurchaseTransaction::run(
            [&] { upgraded = CoinRules::upgradePlayer(*coins, *db, m_playerId, next); }))
        return;
    if (upgraded == ePurchaseResult::NotEnoughCoin) refuseNotEnoughCoin();
    if (upgraded != ePurchaseResult::Done) return;
    // The record now names another ability row, so level, value, cost and next level are all read
    // again.
    refresh();
    // The coins spent may leave a locked fish's price out of reach.
    if (GameUIManager* ui = GameUIManager::instance())
        if (auto* w = ui->getWindowByPath<UIPlayerSelectWindow>(eWindow::PlayerSelectWindow))
            w->refreshItems();
    GameSoundManager::playSE(eResource::SE_Upgrade, 0, 0, false, 1, 3);
}

} // namespace tidalo
