// Sections:
//   the template's parts
//   the listed rows
//   rows and pages
//   opening and tabs
//   buying

#include "game/ui/windows/ui_shop_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/console.h"
#include "core/text_format.h"
#include "core/time/time_manager.h"
#include "engine/tween/ease.h"
#include "game/ads/e_analytics.h"
#include "game/ads/game_ads_manager.h"
#include "game/ads/game_analytics.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/probability_helper.h"
#include "game/data/economy/shop_rules.h"
#include "game/data/localization/e_string.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_info_db.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/ui_msgs.h"
#include "game/sound/e_resource.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_game_window_event.h"
#include "game/ui/ui_sprites.h"
#include "game/ui/ui_strings.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/lobby_rewards.h"
#include "game/ui/windows/ui_acquire_toast_window.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace window_support;

// ---------------------------------------------------------------- the template's parts

void UIShopWindow::setPage(eShopType type, GameObject& root, engine::Button& tab) {
    // The type's value is the index of its page, so it must lie in 0 to 2, the range used by the
    // loops over pages.
    Page& page = m_pages[static_cast<int>(type)];
    page.root = &root;
    page.tabButton = &tab;
    page.tabImage = tab.gameObject().getComponent<engine::Image>();
    engine::Ref<UIShopWindow> self(this);
    // Each call adds another listener, so a tab should be set up once. The Ref turns a click that
    // outlives the window into nothing.
    tab.onClick.addListener([self, type] {
        if (UIShopWindow* w = self.get()) w->setTab(type);
    });
    m_listed.reserve(16);
    m_granted.reserve(8);
}

// ---------------------------------------------------------------- the listed rows

void UIShopWindow::collectListed(eShopType type, std::vector<int32_t>& out) const {
    // Emptied before the table is looked up, so a missing table gives an empty list and not the
    // old one.
    out.clear();
    const ShopTable* shop = tables().shopTable();
    if (!shop) return;
    // Read once for the whole pass, so all rows are judged by the same state. The ids keep the
    // table's order, which becomes the order on the page.
    const bool noAds = LobbyRewards::isNoAds();
    for (const ShopRow& row : shop->rows())
        if (row.shopType() == type && LobbyRewards::isShopRowListed(row, noAds)) out.push_back(row.id());
}

// Gives the value stored by the last fillPage, not a fresh look at the balance. A row that was
// made but is not listed now counts as absent and gives an empty optional.
std::optional<bool> UIShopWindow::showsAffordable(int32_t shopId) const {
    for (const Page& page : m_pages)
        for (const Row& r : page.rows)
            if (r.shopId == shopId && r.listed) return r.affordable;
    return std::nullopt;
}

std::vector<int32_t> UIShopWindow::listedRows(eShopType type) const {
    std::vector<int32_t> out;
    collectListed(type, out);
    return out;
}

// ---------------------------------------------------------------- rows and pages

UIShopWindow::Row* UIShopWindow::rowFor(int pageIndex, int32_t shopId) {
    // Finds the row made for this shop id or makes it now. Treat the returned pointer as good only
    // until the next row is added to the page, since a growing container may move its rows.
    Page& page = m_pages[pageIndex];
    for (Row& r : page.rows)
        if (r.shopId == shopId) return &r;
    GameObject* root = page.root.get();
    // Null tells the caller that this page cannot make rows at all.
    if (!root || !m_makeRow) return nullptr;
    // A row is made for a shop row the first time it is listed and named after it for good, so
    // refills never rename (nor allocate).
    Row row = m_makeRow(root->transform(), shopId);
    row.shopId = shopId;
    if (engine::Button* buy = row.buy.get()) {
        // The listener keeps the shop id and not the Row, whose address can change as the page
        // grows.
        engine::Ref<UIShopWindow> self(this);
        buy->onClick.addListener([self, shopId] {
            if (UIShopWindow* w = self.get()) w->onClickRow(shopId);
        });
    }
    page.rows.push_back(std::move(row));
    return &page.rows.back();
}

// Brings one page up to date in three passes: all rows are unmarked, the listed ones are found or
// made, marked and written, and the cards of those left unmarked are hidden.
void UIShopWindow::fillPage(eShopType type) {
    const int pageIndex = static_cast<int>(type);
    Page& page = m_pages[pageIndex];
    if (!page.root) return;
    const ShopTable* shop = tables().shopTable();
    const RewardTable* rewards = tables().rewardTable();
    if (shop)
        collectListed(type, m_listed);
    else
        m_listed.clear();
    for (Row& r : page.rows)
        r.listed = false;
    const UserItemDB* wallet = items();
    // Without item records the balance counts as 0.
    const int64_t coins = wallet ? wallet->getCount(kCoinItemId) : 0;
    for (size_t i = 0; i < m_listed.size(); ++i) {
        const int32_t id = m_listed[i];
        Row* made = rowFor(pageIndex, id);
        // What stopped this row, a missing root or row maker, would stop the later ones too.
        if (!made) break;
        Row& r = *made;
        // Marked even when the card is gone, so showsAffordable can still find the row.
        r.listed = true;
        GameObject* card = r.card.get();
        if (!card) continue;
        // Placed and ordered as the list goes.
        card->setActive(true);
        card->transform().setAsLastSibling();
        // Row 0 sits at kRowTop and row 2 at kRowTop - 2 * kRowStep, so the cards run downwards
        // without gaps for unlisted rows.
        uib::place(*card, {0.5f, 1}, {0, kRowTop - kRowStep * static_cast<float>(i)}, kRowSize);
        // The shop table exists here: without it m_listed is empty and the loop does not run. The
        // id came from the same table.
        const ShopRow* row = shop->getRow(id);
        const RewardRow* reward = rewards ? rewards->getRow(row->rewardId()) : nullptr;
        if (engine::Image* icon = r.icon.get()) uib::setSprite(*icon, row->spriteName());
        setText(r.title.get(), StringHelper::get(row->titleId()));
        // Emptied first, so a row without a description, or without its reward, clears the text.
        m_buffer.clear();
        if (row->descId() > 0 && reward) {
            const bool counted =
                reward->rewardType() == eRewardType::Coin || reward->rewardType() == eRewardType::Item;
            if (counted) {
                // The number needs a buffer of its own, because formatInto writes m_buffer while
                // it reads the number.
                m_number.clear();
                uib::appendGrouped(m_number, reward->maxCount());
                varnik::formatInto(m_buffer, StringHelper::get(row->descId()), m_number);
            } else {
                m_buffer.assign(StringHelper::get(row->descId()));
            }
        }
        setText(r.desc.get(), m_buffer);
        showOwned(*row, r);
        const bool byAd = row->priceType() == ePriceType::Ads;
        // A price the balance does not cover is greyed (its text dark on the grey).
        r.affordable = ShopRules::isAffordable(*row, coins);
        if (engine::Image* bg = r.buyImage.get())
            bg->color = byAd ? uib::kTeal : (r.affordable ? uib::kCoral : uib::kGrey);
        if (engine::Text* price = r.price.get()) price->color = r.affordable ? Color::white() : uib::kInk;
        // An advertisement row has no coin icon beside its text, so it uses another inset.
        if (engine::RectTransform* rt = r.priceRect.get())
            rt->setOffsetMin(byAd ? kPriceInsetAd : kPriceInsetCoin);
        if (GameObject* coin = r.coin.get()) coin->setActive(!byAd);
        if (byAd) {
            setText(r.price.get(), str(eUIString::Free));
        } else {
            m_buffer.clear();
            uib::appendGrouped(m_buffer, row->coinPrice());
            setText(r.price.get(), m_buffer);
        }
    }
    // Hidden and kept, so that rowFor finds them again if they are listed later.
    for (Row& r : page.rows)
        if (!r.listed)
            if (GameObject* card = r.card.get()) card->setActive(false);
}

void UIShopWindow::showOwned(const ShopRow& row, Row& r) {
    // What the player holds of the row's first item that is not coins, against its cap; the pill
    // is hidden for rows that hold nothing countable.
    const UserItemDB* db = items();
    bool shown = false;
    // m_rowGrants is scratch space, refilled for each row and read only when grantsOf succeeds.
    if (db && ShopRules::grantsOf(row, {tables().rewardTable(), tables().rewardPackageTable()}, m_rowGrants))
        for (const RewardGrant& g : m_rowGrants) {
            // If a row grants coins and then an item of which the player holds 3 with a cap of 10,
            // the coins are passed over and the pill reads "3/10". The amount granted does not
            // appear, and further items are left out.
            if (g.kind != RewardGrant::eKind::Item || g.itemId == kCoinItemId) continue;
            m_owned.clear();
            uib::appendGrouped(m_owned, db->getCount(g.itemId));
            m_owned.append("/");
            uib::appendGrouped(m_owned, db->getMaxCount(g.itemId));
            setText(r.owned.get(), m_owned);
            shown = true;
            break;
        }
    // Set on each call, so a pill shown before goes away when nothing countable is found.
    if (engine::GameObject* pill = r.ownedPill.get()) pill->setActive(shown);
}

void UIShopWindow::refreshBalance() {
    auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
    m_buffer.clear();
    uib::appendGrouped(m_buffer, items ? items->getCount(kCoinItemId) : 0);
    setText(m_textCoins.get(), m_buffer);
}

// ---------------------------------------------------------------- opening and tabs

void UIShopWindow::initialize(varnik::UIWindowCreateData* createData) {
    // Opened again from memory it starts over as a fresh one would.
    m_adPending = false;
    // The pages are filled right below, so a rebuild asked for earlier is no longer needed.
    m_dirty = false;
    refreshBalance();
    for (int i = 0; i < 3; ++i)
        fillPage(static_cast<eShopType>(i));
    UIGameWindow::initialize(createData);
    // The NoAds page comes first until no-ads is owned; after that its page is gone and Item takes
    // its place.
    setTab(LobbyRewards::isNoAds() ? eShopType::Item : eShopType::NoAds);
    // setTab only switches pages and colours; the NoAds tab button itself is shown or hidden here.
    refreshByNoAds();
}

void UIShopWindow::prebuild() {
    UIGameWindow::prebuild();
    const ShopTable* shop = tables().shopTable();
    if (!shop) return;
    // Makes a row for each shop row with a page, listed at present or not, so one that becomes
    // listed later need not be made in play.
    for (const ShopRow& row : shop->rows()) {
        const int pageIndex = static_cast<int>(row.shopType());
        // A type outside 0 to 2 has no page, and indexing m_pages with it would read out of range.
        if (pageIndex < 0 || pageIndex >= 3) continue;
        rowFor(pageIndex, row.id());
    }
    // Filled once: the rows' texts and icons get their room and sprites now, so the first
    // opening in play only writes over them.
    refreshBalance();
    for (int i = 0; i < 3; ++i)
        fillPage(static_cast<eShopType>(i));
    // The fill switched the listed cards on; they are hidden until initialize fills the pages
    // again.
    for (Page& page : m_pages)
        for (Row& r : page.rows)
            if (GameObject* card = r.card.get()) card->setActive(false);
}

// Switches what is visible without refilling anything. The choice is remembered so that lateUpdate
// can restore it after a rebuild.
void UIShopWindow::setTab(eShopType type) {
    m_tab = type;
    for (int i = 0; i < 3; ++i) {
        const bool on = i == static_cast<int>(type);
        if (GameObject* page = m_pages[i].root.get()) page->setActive(on);
        if (engine::Image* img = m_pages[i].tabImage.get()) img->color = on ? uib::kCoral : uib::kTeal;
    }
}

void UIShopWindow::refreshWindow() {
    // Rebuilt after the frame's input: a row's button may be the one being pressed.
    m_dirty = true;
}

void UIShopWindow::lateUpdate() {
    if (!m_dirty) return;
    // Several requests in one frame end in a single rebuild. Clearing the flag before the work
    // keeps a request made during the rebuild for the next frame.
    m_dirty = false;
    refreshBalance();
    for (int i = 0; i < 3; ++i)
        fillPage(static_cast<eShopType>(i));
    // Restores the tab first; refreshByNoAds may then move it from NoAds to Item if no-ads was
    // gained in the meantime.
    setTab(m_tab);
    refreshByNoAds();
}

// Once no-ads is owned, the tab button and its page go away, and a window standing on that page
// moves to Item. Otherwise the button is shown and the current tab stays.
void UIShopWindow::refreshByNoAds() {
    const bool noAds = LobbyRewards::isNoAds();
    Page& page = m_pages[static_cast<int>(eShopType::NoAds)];
    if (engine::Button* tab = page.tabButton.get()) tab->gameObject().setActive(!noAds);
    if (noAds) {
        if (GameObject* root = page.root.get()) root->setActive(false);
        if (m_tab == eShopType::NoAds) setTab(eShopType::Item);
    }
}

// ---------------------------------------------------------------- buying

void UIShopWindow::onClickRow(int32_t shopId) {
    const ShopTable* shop = tables().shopTable();
    const ShopRow* row = shop ? shop->getRow(shopId) : nullptr;
    // Checked at the press, since what is listed may have changed after the card was drawn. While
    // an advertisement is pending, coin purchases are held back too.
    if (!row || m_adPending || !LobbyRewards::isShopRowListed(*row, LobbyRewards::isNoAds())) return;
    // Nothing is charged, and no advertisement shown, for what the records cannot hold.
    if (LobbyRewards::checkShopRowRoom(*row) == ePurchaseResult::NoRoom) {
        refuseNoRoom();
        return;
    }
    if (row->priceType() == ePriceType::Ads) {
        GameAdsManager* ads = GameAdsManager::instance();
        if (!ads) return;
        // Set before showAds, because the callback clears it; if the callback came before showAds
        // returned, setting it afterwards would leave the shop locked.
        m_adPending = true;
        engine::Ref<UIShopWindow> self(this);
        const auto placement = static_cast<eAdsSystem>(row->adsSystemId());
        ads->showAds(placement, [self, shopId](bool rewarded) {
            UIShopWindow* w = self.get();
            if (!w) return;
            // Cleared before the result is looked at, so an advertisement without a reward does
            // not leave the rows dead.
            w->m_adPending = false;
            const ShopRow* r = tables().shopTable()->getRow(shopId);
            if (!rewarded || !r) return;
            // There was room before the advertisement, but the counts may have changed while it
            // ran, so the grant can still be refused.
            if (LobbyRewards::acquireShopRow(*r, w->m_granted) == ePurchaseResult::NoRoom) {
                refuseNoRoom();
                return;
            }
            w->acquired(*r, w->m_granted);
        });
        return;
    }
    std::vector<RewardGrant>& granted = m_granted;
    // Only Done goes on to the toast and the rebuild. The other results leave the window as it is,
    // and Unavailable does so without a message.
    switch (LobbyRewards::buyShopRow(*row, granted)) {
    case ePurchaseResult::Done:
        break;
    case ePurchaseResult::NoRoom:
        refuseNoRoom();
        return;
    case ePurchaseResult::NotEnoughCoin:
        refuseNotEnoughCoin();
        return;
    case ePurchaseResult::Unavailable:
        return;
    }
    acquired(*row, granted);
}

// Both ways of buying end here once the grants are made. The rebuild it asks for brings the
// balance, the owned counts and the greyed prices up to date; an empty list of grants ends it
// before the toast and the rebuild.
void UIShopWindow::acquired(const ShopRow& row, const std::vector<RewardGrant>& grants) {
    if (grants.empty()) return;
    openAcquireToast(grants);
    const bool noAdsNow = std::any_of(grants.begin(), grants.end(), [](const RewardGrant& g) {
        return g.kind == RewardGrant::eKind::NoAds;
    });
    (void)row;
    if (noAdsNow) {
        // Without a bus the two messages are dropped, but the rebuild requested below still runs
        // refreshByNoAds, which leaves the NoAds page once no-ads is in effect.
        if (GameMsgManager* bus = GameMsgManager::instance()) {
            bus->addMsg(MsgUIRefreshShopWindowByNoAds());
            bus->addMsg(MsgUISetShopWindowTab(eShopType::Item));
        }
    }
    refreshWindow();
}

} // namespace tidalo
