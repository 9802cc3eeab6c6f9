/*
 * Implements the reward toast, the shop, the chest and the achievement windows of the lobby, with
 * the reward rules they share. LobbyRewards decides what is listed and changes the player's
 * records; the windows call it, then show the grants it returns through openAcquireToast().
 * build() makes the fixed widgets, and initialize() fills them from the tables, the records and
 * the create data. Shop pages and the achievement list are not rebuilt within a click: a refresh
 * sets a flag, and lateUpdate() does the work. The animations count unscaled time, so they also
 * move while game time is stopped.
 */
#include "game/ui/ui_lobby_windows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/console.h"
#include "core/time/time_manager.h"
#include "engine/tween/ease.h"
#include "game/ads/e_analytics.h"
#include "game/ads/game_ads_manager.h"
#include "game/ads/game_analytics.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/probability_helper.h"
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
#include "game/ui/ui_sprites.h"
#include "game/ui/ui_strings.h"
#include "game/ui/window_helper.h"

namespace tidalo {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// Item id of the coins: its count in the item records is the balance shown in the shop, and
// buyShopRow() spends from it.
constexpr int32_t kCoinItemId = 1;

GameTableManager& tables() {
    return GameTableManager::instance();
}

const std::string& str(eUIString id) {
    return StringHelper::get(static_cast<int>(id));
}

void setText(engine::Text* t, std::string_view value) {
    GameTextExtension::setText(t, value);
}

// Eased share of `elapsed` after `delay` over `duration`.
float share(float elapsed, float delay, float duration, engine::Ease ease) {
    // Up to and including the delay the share is 0, even with a zero duration. With a delay of 0.1
    // and a duration of 0.5, an elapsed 0.35 gives 0.5 before easing; from 0.6 on it stays at the
    // eased end.
    if (elapsed <= delay) return 0;
    if (duration <= 0) return 1;
    return engine::evaluateEase(ease, std::min(1.0f, (elapsed - delay) / duration));
}

// Children are copied first: destroying one changes the list.
void clearChildren(engine::Transform& parent) {
    const std::vector<engine::Transform*> children = parent.children();
    for (engine::Transform* child : children)
        GameObject::destroy(&child->gameObject());
}

} // namespace

// Puts a comma where the number of digits still to come is a multiple of three: for 1234567 that
// is before index 1 (six left) and index 4 (three left), giving 1,234,567. The sign is left out of
// the count and put in front, so -1234 gives -1,234.
std::string groupedNumber(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[static_cast<size_t>(i)];
    }
    return value < 0 ? "-" + out : out;
}

// Expects a percentage, not a share of one: 33.333 gives 33.3%, while 0.5 gives 0.5%.
std::string percentText(float rate) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f%%", static_cast<double>(rate));
    return buffer;
}

// ---------------------------------------------------------------- rewards

bool LobbyRewards::isNoAds() {
    if (GameAdsManager::forcedNoAds()) return true;
    if (auto* info = DBHelper::getDB<UserInfoDB>(eDB::Info)) return info->isNoAds();
    return false;
}

// Inactive rows are never listed. Once ads are removed, rows paid by watching an ad disappear, and
// so does whatever would grant the removal again, alone or inside a package. A row without a
// reward row stays listed, as nothing shows that it would.
bool LobbyRewards::isShopRowListed(const ShopRow& row, bool noAds) {
    if (!row.active()) return false;
    if (!noAds) return true;
    if (row.priceType() == ePriceType::Ads) return false;
    const RewardRow* reward =
        tables().rewardTable() ? tables().rewardTable()->getRow(row.rewardId()) : nullptr;
    if (!reward) return true;
    if (reward->rewardType() == eRewardType::NoAds) return false;
    // A package names its contents indirectly, so it is expanded into its single grants to find a
    // NoAds one among them.
    if (reward->rewardType() == eRewardType::Package)
        for (const RewardGrant& g :
             rewardGrants(*reward, tables().rewardTable(), tables().rewardPackageTable()))
            if (g.kind == RewardGrant::eKind::NoAds) return false;
    return true;
}

std::vector<RewardGrant> LobbyRewards::acquireShopRow(const ShopRow& row) {
    const RewardRow* reward =
        tables().rewardTable() ? tables().rewardTable()->getRow(row.rewardId()) : nullptr;
    if (!reward) {
        varnik::Console::error("Shop row {0} names no reward row {1}", row.id(), row.rewardId());
        return {};
    }
    RewardReceiver receiver;
    receiver.acquireItem = [](int32_t itemId, int32_t count) {
        if (auto* items = DBHelper::getDB<UserItemDB>(eDB::Item)) items->acquire(itemId, count);
    };
    // The ads manager is preferred once it is initialised; before that, the flag is written
    // straight to the player's record, where isNoAds() reads it.
    receiver.setNoAds = [] {
        if (GameAdsManager* ads = GameAdsManager::instance(); ads && ads->initialized())
            ads->noAds();
        else if (auto* info = DBHelper::getDB<UserInfoDB>(eDB::Info))
            info->setNoAds(true);
    };
    return grantReward(*reward, tables().rewardTable(), tables().rewardPackageTable(), receiver);
}

// Sells only rows priced in coins. On false, no coins are taken and `granted` is unchanged: the
// item records are missing, the row has another price type or the balance is too low.
bool LobbyRewards::buyShopRow(const ShopRow& row, std::vector<RewardGrant>& granted) {
    auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
    if (!items || row.priceType() != ePriceType::Coin || !items->isEnough(kCoinItemId, row.coinPrice()))
        return false;
    items->use(kCoinItemId, row.coinPrice());
    granted = acquireShopRow(row);
    return true;
}

// Adds the item to the records and returns a grant that only describes it for display. The count
// is taken as given, so the caller draws it once and the record and the toast use the same number.
RewardGrant LobbyRewards::grantChest(const ChestRow& chest, int32_t count) {
    if (auto* items = DBHelper::getDB<UserItemDB>(eDB::Item)) items->acquire(chest.itemLinkId(), count);
    RewardGrant g;
    g.itemId = chest.itemLinkId();
    g.count = count;
    if (const ItemRow* item =
            tables().itemTable() ? tables().itemTable()->getRow(chest.itemLinkId()) : nullptr)
        g.spriteName = item->iconName();
    return g;
}

std::optional<RewardGrant> LobbyRewards::collectAchieve(int32_t playerId, int32_t trackId,
                                                        int32_t achieveId) {
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    const AchieveRow* row = tables().achieveTable() ? tables().achieveTable()->getRow(achieveId) : nullptr;
    // Nothing is changed unless the records and the achievement row exist and canReward() agrees;
    // the caller reads nullopt as nothing collected.
    if (!players || !row || !players->canReward(playerId, trackId, achieveId)) return std::nullopt;
    // Marked first: a second touch in the same frame finds it rewarded.
    players->reward(playerId, trackId, achieveId);
    if (auto* items = DBHelper::getDB<UserItemDB>(eDB::Item))
        items->acquire(row->itemLinkId(), row->rewardValue());
    RewardGrant g;
    g.itemId = row->itemLinkId();
    g.count = row->rewardValue();
    if (const ItemRow* item =
            tables().itemTable() ? tables().itemTable()->getRow(row->itemLinkId()) : nullptr)
        g.spriteName = item->iconName();
    return g;
}

// ---------------------------------------------------------------- acquire toast

void openAcquireToast(const std::vector<RewardGrant>& grants, const std::string& titleName) {
    auto data = std::make_shared<UIAcquireToastWindowCreateData>();
    data->titleName = titleName;
    for (const RewardGrant& g : grants) {
        data->spriteNames.push_back(g.spriteName);
        data->counts.push_back(g.count);
    }
    data->closeDelay = 1.5f;
    GameSoundManager::playSE(eResource::SE_Disappear, 0, 0, false, 1, 3);
    GameUIManager* ui = GameUIManager::instance();
    if (!ui) return;
    // The closure shares ownership of the data, so the data lives on while an old toast is still
    // closing.
    auto open = [data] {
        WindowHelper::open<UIAcquireToastWindow>(eWindow::AcquireToastWindow, data, [](auto&) {});
    };
    // A toast still up gives way to the new one, which opens once it has gone.
    if (auto* old = ui->getWindowByPath<UIAcquireToastWindow>(eWindow::AcquireToastWindow))
        old->onClose(open, 0);
    else
        open();
}

void UIAcquireToastWindow::build(engine::Transform* frame) {
    m_textTitle = &uib::label(frame, "Title", {0.5f, 1}, {0, -60}, {760, 80}, uib::kHeading, Color::white());
    GameObject& row = uib::node("Items", frame);
    uib::place(row, {0.5f, 0}, {0, 150}, {760, 200});
    m_layoutGroup = row.rectTransform();
}

// Lays out one entry per sprite name, then lets the base start the toast. Without create data of
// the right type, no entries are made.
void UIAcquireToastWindow::initialize(varnik::UIWindowCreateData* createData) {
    auto* data = dynamic_cast<UIAcquireToastWindowCreateData*>(createData);
    if (data) {
        setText(m_textTitle.get(), data->titleName);
        // Without a title the row sits at 200 instead of the 150 from build().
        if (data->titleName.empty())
            if (engine::RectTransform* row = m_layoutGroup.get()) row->anchoredPosition = {0, 200};
        if (engine::RectTransform* row = m_layoutGroup.get()) {
            const int n = static_cast<int>(data->spriteNames.size());
            m_itemCount = n;
            const float step = 220;
            for (int i = 0; i < n; ++i) {
                GameObject& content = uib::node("Item", &row->transform());
                // Centres the entries around the middle: three stand at -220, 0 and 220, two at
                // -110 and 110.
                uib::place(content, {0.5f, 0.5f}, {(static_cast<float>(i) - (n - 1) * 0.5f) * step, 0},
                           {200, 200});
                auto& group = content.addComponent<engine::CanvasGroup>();
                // Transparent from the start, so an entry stays invisible until coShow() has
                // passed its delay.
                group.alpha = 0;
                uib::icon(&content.transform(), "Icon", {0.5f, 0.5f}, {0, 30}, {130, 130},
                          UISprites::path(data->spriteNames[static_cast<size_t>(i)]));
                const int count =
                    i < static_cast<int>(data->counts.size()) ? data->counts[static_cast<size_t>(i)] : 0;
                auto& t = uib::label(&content.transform(), "Count", {0.5f, 0}, {0, 10}, {220, 64},
                                     uib::kHeading, uib::kGold);
                t.outlineWidth = 4;
                setText(&t, "x" + groupedNumber(count));
                // Each entry starts 0.15 s after the one before it: at 0.1, 0.25, 0.4 s and so on.
                startRoutine(coShow(&group, content.rectTransform(), 0.1f + 0.15f * static_cast<float>(i)));
            }
        }
    }
    UIToastWindow::initialize(createData);
}

// Fades one entry in over 0.5 s while it rises 30 units to its place in 0.35 s, both counted from
// the delay. With a delay of 0.25, it has arrived at 0.6 s and is opaque at 0.75 s.
engine::Routine UIAcquireToastWindow::coShow(engine::Ref<engine::CanvasGroup> content,
                                             engine::Ref<engine::RectTransform> rt, float delay) {
    // The laid-out position is the target, so the entry must be placed before this routine starts.
    const Vec2 end = rt ? rt->anchoredPosition : Vec2{0, 0};
    float elapsed = 0;
    while (elapsed < delay + 0.5f) {
        co_await engine::nextFrame();
        elapsed += static_cast<float>(varnik::clampedUnscaledDeltaTime());
        if (engine::CanvasGroup* g = content.get())
            g->alpha = share(elapsed, delay, 0.5f, engine::Ease::OutQuad);
        if (engine::RectTransform* r = rt.get())
            r->anchoredPosition = {end.x,
                                   end.y - 30 * (1 - share(elapsed, delay, 0.35f, engine::Ease::OutQuad))};
    }
}

// ---------------------------------------------------------------- shop

void UIShopWindow::build(engine::Transform* frame) {
    setText(&uib::label(frame, "Title", {0.5f, 1}, {0, -100}, {700, 100}, uib::kTitle, uib::kInk),
            str(eUIString::Shop));
    engine::Ref<UIShopWindow> self(this);
    uib::closeButton(frame).onClick.addListener([self] {
        if (UIShopWindow* w = self.get()) w->onClose();
    });
    // The coin balance, in a pill at the bottom.
    GameObject& balance = uib::node("Balance", frame);
    uib::place(balance, {0.5f, 0}, {0, 78}, {420, 96});
    uib::image(balance, uib::kCard, 50).raycastTarget = false;
    uib::icon(&balance.transform(), "Coin", {0, 0.5f}, {60, 0}, {72, 72}, UISprites::path("icon_coin"));
    m_textCoins = &uib::label(&balance.transform(), "Count", {0.5f, 0.5f}, {30, 0}, {300, 80}, uib::kHeading,
                              uib::kInk);
    // Names, labels and pages follow the values of eShopType, because the index is cast to it
    // below and setTab() and fillPage() use it to find the page.
    const char* names[3] = {"ButtonTabNoAds", "ButtonTabCoin", "ButtonTabItem"};
    const eUIString labels[3] = {eUIString::NoAds, eUIString::Coins, eUIString::Items};
    for (int i = 0; i < 3; ++i) {
        engine::Text* label = nullptr;
        engine::Button& tab = uib::button(frame, names[i], uib::kTeal, {0.5f, 1},
                                          {(static_cast<float>(i) - 1) * 300, -250}, {280, 120}, &label, 44);
        setText(label, str(labels[i]));
        const auto type = static_cast<eShopType>(i);
        tab.onClick.addListener([self, type] {
            if (UIShopWindow* w = self.get()) w->setTab(type);
        });
        GameObject& page = uib::node("Page", frame);
        auto* rt = page.rectTransform();
        // The page stretches with the frame, leaving 40 units at the sides, 140 below for the
        // balance and 330 above for title and tabs.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->setOffsetMin({40, 140});
        rt->setOffsetMax({-40, -330});
        m_pages[i].root = &page;
        m_pages[i].tabButton = &tab;
        m_pages[i].tabImage = tab.gameObject().getComponent<engine::Image>();
    }
}

std::vector<int32_t> UIShopWindow::listedRows(eShopType type) const {
    std::vector<int32_t> out;
    const ShopTable* shop = tables().shopTable();
    if (!shop) return out;
    const bool noAds = LobbyRewards::isNoAds();
    for (const ShopRow& row : shop->rows())
        if (row.shopType() == type && LobbyRewards::isShopRowListed(row, noAds)) out.push_back(row.id());
    return out;
}

// Rebuilds a page from nothing. This destroys the buttons on it, so after opening it is called
// from lateUpdate() and not from a click handler.
void UIShopWindow::fillPage(eShopType type) {
    GameObject* page = m_pages[static_cast<int>(type)].root.get();
    if (!page) return;
    // Cleared before the table check, so a page without a table is left empty instead of stale.
    clearChildren(page->transform());
    const ShopTable* shop = tables().shopTable();
    const RewardTable* rewards = tables().rewardTable();
    if (!shop) return;
    engine::Ref<UIShopWindow> self(this);
    // y is where the next card starts, and the card is placed half its height lower. The first
    // goes to -10 - 102 = -112, the second to -232 - 102 = -334: a height of 204 and a gap of 18.
    float y = -10;
    for (int32_t id : listedRows(type)) {
        const ShopRow* row = shop->getRow(id);
        const RewardRow* reward = rewards ? rewards->getRow(row->rewardId()) : nullptr;
        GameObject& card = uib::node("Row", &page->transform());
        uib::place(card, {0.5f, 1}, {0, y - 102}, {880, 204});
        uib::image(card, uib::kCard, 28).raycastTarget = false;
        GameObject& iconBg = uib::node("IconBg", &card.transform());
        uib::place(iconBg, {0, 0.5f}, {110, 0}, {180, 180});
        uib::image(iconBg, Color{0.8f, 0.93f, 0.95f, 1}, 90).raycastTarget = false;
        uib::icon(&iconBg.transform(), "Icon", {0.5f, 0.5f}, {0, 0}, {140, 140},
                  UISprites::path(row->spriteName()));
        setText(&uib::label(&card.transform(), "Title", {0, 1}, {420, -60}, {400, 64}, 48, uib::kInk,
                            engine::TextAnchor::MiddleLeft),
                StringHelper::get(row->titleId()));
        std::string desc;
        if (row->descId() > 0 && reward) {
            // Coin and item rewards put their maximum count into the description; the text of
            // other rewards is used as it is.
            const bool counted =
                reward->rewardType() == eRewardType::Coin || reward->rewardType() == eRewardType::Item;
            desc = counted ? StringHelper::get(row->descId(), groupedNumber(reward->maxCount()))
                           : StringHelper::get(row->descId());
        }
        auto& descText = uib::label(&card.transform(), "Desc", {0, 0}, {420, 70}, {400, 100}, uib::kSmall,
                                    Color{0.3f, 0.42f, 0.47f, 1}, engine::TextAnchor::MiddleLeft);
        descText.resizeTextMinSize = 22;
        setText(&descText, desc);
        engine::Text* price = nullptr;
        const bool byAd = row->priceType() == ePriceType::Ads;
        const std::string name = "ButtonBuy" + std::to_string(id);
        engine::Button& buy = uib::button(&card.transform(), name.c_str(), byAd ? uib::kTeal : uib::kCoral,
                                          {1, 0.5f}, {-130, 0}, {220, 140}, &price, 44);
        if (byAd) {
            setText(price, str(eUIString::Free));
        } else {
            price->gameObject().rectTransform()->setOffsetMin({64, 12});
            uib::icon(&buy.transform(), "Coin", {0, 0.5f}, {46, 0}, {56, 56}, UISprites::path("icon_coin"));
            setText(price, groupedNumber(row->coinPrice()));
        }
        // Captures the id, not the row or the button: onClickRow() looks the row up again and
        // checks it anew.
        buy.onClick.addListener([self, id] {
            if (UIShopWindow* w = self.get()) w->onClickRow(id);
        });
        y -= 222;
    }
}

void UIShopWindow::refreshBalance() {
    auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
    setText(m_textCoins.get(), groupedNumber(items ? items->getCount(kCoinItemId) : 0));
}

// Pages are filled before the base call, which starts the opening transition, so the window does
// not fade in empty. The tab is chosen afterwards; once ads are removed, the NoAds tab is passed
// over and refreshByNoAds() hides its button.
void UIShopWindow::initialize(varnik::UIWindowCreateData* createData) {
    refreshBalance();
    for (int i = 0; i < 3; ++i)
        fillPage(static_cast<eShopType>(i));
    UIGameWindow::initialize(createData);
    setTab(LobbyRewards::isNoAds() ? eShopType::Item : eShopType::NoAds);
    refreshByNoAds();
}

// Shows the page of this type and hides the other two; the tab colours follow. It may be called
// again with the current tab, which lateUpdate() does after a rebuild.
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
    // The flag is cleared first, so a refresh asked for during the rebuild is kept for the next
    // lateUpdate().
    m_dirty = false;
    refreshBalance();
    for (int i = 0; i < 3; ++i)
        fillPage(static_cast<eShopType>(i));
    // Restores the tab that was open; refreshByNoAds() must come after it, as it moves the window
    // off the NoAds tab when that page is no longer offered.
    setTab(m_tab);
    refreshByNoAds();
}

void UIShopWindow::refreshByNoAds() {
    const bool noAds = LobbyRewards::isNoAds();
    Page& page = m_pages[static_cast<int>(eShopType::NoAds)];
    if (engine::Button* tab = page.tabButton.get()) tab->gameObject().setActive(!noAds);
    if (noAds) {
        if (GameObject* root = page.root.get()) root->setActive(false);
        if (m_tab == eShopType::NoAds) setTab(eShopType::Item);
    }
}

void UIShopWindow::onClickRow(int32_t shopId) {
    const ShopTable* shop = tables().shopTable();
    const ShopRow* row = shop ? shop->getRow(shopId) : nullptr;
    // The row is checked again because its button may be older than the records: pages are rebuilt
    // only in lateUpdate(). While an ad is pending, further clicks are ignored, purchases with
    // coins included.
    if (!row || m_adPending || !LobbyRewards::isShopRowListed(*row, LobbyRewards::isNoAds())) return;
    if (row->priceType() == ePriceType::Ads) {
        GameAdsManager* ads = GameAdsManager::instance();
        if (!ads) return;
        // Set before showAds(), so that a callback arriving at once would still find it set and
        // clear it.
        m_adPending = true;
        engine::Ref<UIShopWindow> self(this);
        const auto placement = static_cast<eAdsSystem>(row->adsSystemId());
        ads->showAds(placement, [self, shopId](bool rewarded) {
            UIShopWindow* w = self.get();
            if (!w) return;
            w->m_adPending = false;
            const ShopRow* r = tables().shopTable()->getRow(shopId);
            if (rewarded && r) w->acquired(*r, LobbyRewards::acquireShopRow(*r));
        });
        return;
    }
    std::vector<RewardGrant> granted;
    if (!LobbyRewards::buyShopRow(*row, granted)) {
        WindowHelper::openToastWindow(StringHelper::get(eString::MsgNotEnoughCoin), nullptr, 1);
        GameSoundManager::playSE(eResource::SE_Fail, 0, 0, false, 1, 3);
        return;
    }
    acquired(*row, granted);
}

// Shared end of ad and coin rows. An empty list means nothing was granted, so neither a toast nor
// a refresh follows.
void UIShopWindow::acquired(const ShopRow& row, const std::vector<RewardGrant>& grants) {
    if (grants.empty()) return;
    openAcquireToast(grants);
    const bool noAdsNow = std::any_of(grants.begin(), grants.end(), [](const RewardGrant& g) {
        return g.kind == RewardGrant::eKind::NoAds;
    });
    (void)row;
    // An acquired ad removal changes which rows and tabs are offered, so messages ask for the
    // NoAds refresh and for the item tab.
    if (noAdsNow) {
        if (GameMsgManager* bus = GameMsgManager::instance()) {
            bus->addMsg(MsgUIRefreshShopWindowByNoAds());
            bus->addMsg(MsgUISetShopWindowTab(eShopType::Item));
        }
    }
    refreshWindow();
}

// ---------------------------------------------------------------- chest

void UIChestWindow::build(engine::Transform* frame) {
    m_textChestName = &uib::label(frame, "Title", {0.5f, 1}, {0, -110}, {700, 100}, uib::kTitle, uib::kInk);
    engine::Ref<UIChestWindow> self(this);
    uib::closeButton(frame).onClick.addListener([self] {
        if (UIChestWindow* w = self.get()) w->onClose();
    });
    GameObject& glow = uib::node("Glow", frame);
    uib::place(glow, {0.5f, 0.5f}, {0, 90}, {520, 520});
    uib::image(glow, Color{1, 0.86f, 0.45f, 0.35f}, 260).raycastTarget = false;
    m_imgChestIcon = &uib::icon(frame, "Icon", {0.5f, 0.5f}, {0, 100}, {460, 384}, {});
    m_textCount = &uib::label(frame, "Count", {0.5f, 0.5f}, {0, -170}, {700, 80}, uib::kHeading, uib::kInk);
    engine::Text* label = nullptr;
    engine::Button& watch =
        uib::button(frame, "ButtonWatchAd", uib::kCoral, {0.5f, 0}, {0, 150}, {640, 150}, &label);
    setText(label, str(eUIString::WatchAdToOpen));
    watch.onClick.addListener([self] {
        if (UIChestWindow* w = self.get()) w->onAds();
    });
}

// The chest row is kept as a plain pointer and is still used by the close callback in onAds(), so
// the row must outlive the window.
void UIChestWindow::initialize(varnik::UIWindowCreateData* createData) {
    if (auto* data = dynamic_cast<UIChestWindowCreateData*>(createData)) m_chestRow = data->chestRow;
    if (const ChestRow* chest = m_chestRow) {
        setText(m_textChestName.get(), StringHelper::get(chest->nameId()));
        if (engine::Image* img = m_imgChestIcon.get()) img->sprite = UISprites::path(chest->iconName());
        // Equal limits give one number; limits of 1000 and 2500 give 1,000 ~ 2,500, shown after
        // the item name and an x.
        const std::string range =
            chest->minCount() == chest->maxCount()
                ? groupedNumber(chest->minCount())
                : groupedNumber(chest->minCount()) + " ~ " + groupedNumber(chest->maxCount());
        std::string itemName;
        if (const ItemRow* item =
                tables().itemTable() ? tables().itemTable()->getRow(chest->itemLinkId()) : nullptr)
            itemName = StringHelper::get(item->nameId());
        setText(m_textCount.get(), itemName + " x" + range);
    } else {
        // The window still opens, but onAds() does nothing without a row, so no chest can be
        // opened from it.
        varnik::Console::error("UIChestWindow: opened without a chest row");
    }
    // Counterpart of the hooks at the end: closing by onClose() calls resume, and a rewarded ad
    // calls reset instead. Each hook is optional.
    if (ChestWindowHooks::pause) ChestWindowHooks::pause();
    UIGameWindow::initialize(createData);
    startRoutine(coPop());
}

// Scales the frame from 0.8 to 1 in 0.5 s. OutBack goes past 1 before it settles, so the frame is
// briefly larger than its final size.
engine::Routine UIChestWindow::coPop() {
    float elapsed = 0;
    engine::RectTransform* frame = windowTransform();
    if (frame) frame->setLocalScale({0.8f, 0.8f, 1});
    while (elapsed < 0.5f) {
        co_await engine::nextFrame();
        elapsed += static_cast<float>(varnik::clampedUnscaledDeltaTime());
        const float s = 0.8f + 0.2f * share(elapsed, 0, 0.5f, engine::Ease::OutBack);
        if (engine::RectTransform* f = windowTransform()) f->setLocalScale({s, s, 1});
    }
}

// Opens the chest for one watched ad. The flags keep it to one grant: m_adPending stops a second
// ad while one runs, and m_granted and m_closing stop another try after the reward.
void UIChestWindow::onAds() {
    if (m_adPending || m_granted || m_closing || !m_chestRow) return;
    GameAdsManager* ads = GameAdsManager::instance();
    if (!ads) return;
    m_adPending = true;
    engine::Ref<UIChestWindow> self(this);
    ads->showAds(eAdsSystem::OpenChest, [self](bool rewarded) {
        UIChestWindow* w = self.get();
        if (!w) return;
        w->m_adPending = false;
        // An ad that was not rewarded leaves the window open for another try.
        if (!rewarded || w->m_granted) return;
        w->m_granted = true;
        w->m_closing = true;
        const ChestRow* chest = w->m_chestRow;
        if (ChestWindowHooks::reset) ChestWindowHooks::reset();
        GameAnalytics::logEvent(eAnalyticsEvent::EventAds, eAnalyticsParameter::AdsReward,
                                chest->type() == eChest::PlayCount ? eAnalyticsParameterValue::AdsSilverChest
                                                                   : eAnalyticsParameterValue::AdsGoldChest);
        // Calls the base overload by name. The window's own onClose() would return at once, since
        // m_closing is already set, and it resumes where this path has reset.
        w->UIGameWindow::onClose(
            [chest] {
                // The item is added only here, in the callback handed to the close, and the toast
                // follows it. The callback uses the chest row and nothing of the window.
                const RewardGrant g = LobbyRewards::grantChest(*chest, chest->getRandCount());
                std::string title;
                if (const ItemRow* item =
                        tables().itemTable() ? tables().itemTable()->getRow(chest->itemLinkId()) : nullptr;
                    item && item->nameId() > 0)
                    title = StringHelper::get(item->nameId());
                openAcquireToast({g}, title);
            },
            0);
    });
}

void UIChestWindow::onClose() {
    // Refused while an ad is pending, since the ad's callback needs the window to hand out the
    // chest, and refused while closing so that resume is called once.
    if (m_closing || m_adPending) return;
    m_closing = true;
    if (ChestWindowHooks::resume) ChestWindowHooks::resume();
    UIGameWindow::onClose();
}

// ---------------------------------------------------------------- achievements

void UIAchieveWindow::build(engine::Transform* frame) {
    setText(&uib::label(frame, "Title", {0.5f, 1}, {0, -100}, {700, 100}, uib::kTitle, uib::kInk),
            str(eUIString::Achievements));
    engine::Ref<UIAchieveWindow> self(this);
    uib::closeButton(frame).onClick.addListener([self] {
        if (UIAchieveWindow* w = self.get()) w->onClose();
    });
    GameObject& fish = uib::node("Fish", frame);
    uib::place(fish, {0.5f, 1}, {0, -260}, {900, 150});
    m_fishRow = fish.rectTransform();
    GameObject& tabs = uib::node("Tabs", frame);
    uib::place(tabs, {0.5f, 1}, {0, -420}, {900, 130});
    m_tabRow = tabs.rectTransform();
    m_textBestRecordTitle = &uib::label(frame, "BestTitle", {0, 1}, {260, -530}, {440, 60}, uib::kBody,
                                        uib::kInk, engine::TextAnchor::MiddleLeft);
    m_textBestRecordValue = &uib::label(frame, "BestValue", {1, 1}, {-260, -530}, {440, 60}, uib::kHeading,
                                        uib::kCoral, engine::TextAnchor::MiddleRight);
    GameObject& list = uib::node("List", frame);
    auto* rt = list.rectTransform();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    // coAnimateList() uses the same insets as the resting place of the list, so the two must be
    // changed together.
    rt->setOffsetMin({40, 40});
    rt->setOffsetMax({-40, -580});
    m_list = rt;
    m_listGroup = &list.addComponent<engine::CanvasGroup>();
}

// Builds the player and track buttons from the tables, opens the window and then makes the first
// selection. m_fish and m_tabs keep each id with its image so that a selection can recolour them.
// Without a table, its buttons are left out.
void UIAchieveWindow::initialize(varnik::UIWindowCreateData* createData) {
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    const PlayerTable* fishTable = tables().playerTable();
    const AchieveTrackTable* tracks = tables().achieveTrackTable();
    engine::Ref<UIAchieveWindow> self(this);
    if (fishTable && m_fishRow) {
        const int n = fishTable->rowCount();
        int i = 0;
        for (const PlayerRow& row : fishTable->rows()) {
            const int32_t id = row.id();
            const std::string name = "ButtonFish" + std::to_string(id);
            // Centred around the middle in steps of 148: five buttons stand at -296, -148, 0, 148
            // and 296.
            engine::Button& b = uib::button(&m_fishRow->transform(), name.c_str(), uib::kCard, {0.5f, 0.5f},
                                            {(static_cast<float>(i) - (n - 1) * 0.5f) * 148, 0}, {136, 136});
            uib::icon(&b.transform(), "Icon", {0.5f, 0.5f}, {0, 0}, {112, 80},
                      UISprites::path(row.iconName()));
            // The lock is a mark only; the listener below is added either way, so the achievements
            // of a player not yet acquired can be looked at.
            if (players && !players->isAcquired(id))
                uib::icon(&b.transform(), "Lock", {1, 0}, {-26, 26}, {48, 48}, "Art/UI/Achieve/Lock");
            b.onClick.addListener([self, id] {
                if (UIAchieveWindow* w = self.get()) w->selectPlayer(id);
            });
            m_fish.push_back({id, b.gameObject().getComponent<engine::Image>()});
            ++i;
        }
    }
    if (tracks && m_tabRow) {
        const int n = tracks->rowCount();
        int i = 0;
        for (const AchieveTrackRow& row : tracks->rows()) {
            const int32_t id = row.id();
            const std::string name = "ButtonTrack" + std::to_string(id);
            engine::Text* label = nullptr;
            engine::Button& b =
                uib::button(&m_tabRow->transform(), name.c_str(), uib::kTeal, {0.5f, 0.5f},
                            {(static_cast<float>(i) - (n - 1) * 0.5f) * 300, 0}, {284, 124}, &label, 34);
            label->gameObject().rectTransform()->setOffsetMin({12, 46});
            setText(label, StringHelper::get(row.nameId()));
            auto& rate =
                uib::label(&b.transform(), "Rate", {0.5f, 0}, {0, 34}, {260, 50}, uib::kBody, Color::white());
            b.onClick.addListener([self, id] {
                if (UIAchieveWindow* w = self.get()) w->selectTrack(id);
            });
            m_tabs.push_back({id, b.gameObject().getComponent<engine::Image>(), &rate});
            ++i;
        }
    }
    UIGameWindow::initialize(createData);
    // Must come before selectPlayer(), whose refreshes compare with m_trackId and later build the
    // list of that track.
    m_trackId = m_tabs.empty() ? 0 : m_tabs.front().trackId;
    selectPlayer(players ? players->curPlayerId() : (m_fish.empty() ? 0 : m_fish.front().playerId));
}

void UIAchieveWindow::selectPlayer(int32_t playerId) {
    m_playerId = playerId;
    for (Fish& f : m_fish)
        if (engine::Image* img = f.ring.get()) img->color = f.playerId == playerId ? uib::kGold : uib::kCard;
    for (const Tab& t : m_tabs)
        refreshAchieveTrackRate(t.trackId);
    refreshAchieveLayoutGroup();
    startRoutine(coAnimateList());
}

void UIAchieveWindow::selectTrack(int32_t trackId) {
    m_trackId = trackId;
    refreshAchieveLayoutGroup();
    refreshAchieveTrackRate(trackId);
    startRoutine(coAnimateList());
}

// Looks the tab up by id; an id without a tab changes nothing. The rate is that of the player now
// selected, or 0 without records.
void UIAchieveWindow::refreshAchieveTrackRate(int achieveTrackId) {
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    for (const Tab& t : m_tabs) {
        if (t.trackId != achieveTrackId) continue;
        const bool selected = t.trackId == m_trackId;
        if (engine::Image* img = t.panel.get()) img->color = selected ? uib::kCoral : uib::kTeal;
        const float rate = players ? players->getAchieveTrackCompleteRate(m_playerId, t.trackId) : 0;
        setText(t.rate.get(), percentText(rate));
    }
}

// Puts the entries still to be collected before the collected ones and keeps the order within each
// group: if 1 and 3 of 1 to 4 are collected, the result is 2, 4, 1, 3.
std::vector<int32_t> UIAchieveWindow::orderedAchieves(int32_t playerId, int32_t trackId) {
    std::vector<int32_t> open, done;
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    if (!players || !players->getAchieveTrack(playerId, trackId)) return {};
    for (const auto& [id, achieve] : players->getAchieveEnumerator(playerId, trackId))
        (achieve.rewarded ? done : open).push_back(id);
    open.insert(open.end(), done.begin(), done.end());
    return open;
}

void UIAchieveWindow::refreshAchieveLayoutGroup() {
    // Rebuilt after the frame's input: an entry's button may be the one being pressed.
    m_listDirty = true;
}

void UIAchieveWindow::lateUpdate() {
    if (!m_listDirty) return;
    m_listDirty = false;
    buildList();
}

// Replaces all entries with those of the selected player and track. Clearing comes before the
// checks, so missing records or tables leave an empty list rather than the entries of an earlier
// selection.
void UIAchieveWindow::buildList() {
    engine::RectTransform* list = m_list.get();
    if (!list) return;
    clearChildren(list->transform());
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    const AchieveTrackRow* track =
        tables().achieveTrackTable() ? tables().achieveTrackTable()->getRow(m_trackId) : nullptr;
    const bool distance = track && track->achieveType() == eAchieve::DistanceAchieved;
    if (track) setText(m_textBestRecordTitle.get(), StringHelper::get(track->nameId()));
    if (const auto* t = players ? players->getAchieveTrack(m_playerId, m_trackId) : nullptr)
        setText(m_textBestRecordValue.get(),
                groupedNumber(static_cast<int64_t>(t->curAchieveValue)) + (distance ? "m" : ""));
    const AchieveTable* achieves = tables().achieveTable();
    if (!players || !achieves) return;
    engine::Ref<UIAchieveWindow> self(this);
    // The first entry is placed at -8 - 68 = -76, the next at -156 - 68 = -224: a height of 136
    // and a gap of 12.
    float y = -8;
    for (int32_t id : orderedAchieves(m_playerId, m_trackId)) {
        const AchieveRow* row = achieves->getRow(id);
        // Skipped before y moves, so a missing row leaves no gap.
        if (!row) continue;
        // Three states follow from these two values: collected entries are dimmed and have no
        // button, ready ones have a coral button, and the rest have a grey one with a lock.
        const bool rewarded = players->isRewarded(m_playerId, m_trackId, id);
        const bool can = players->canReward(m_playerId, m_trackId, id);
        GameObject& card = uib::node("Achieve", &list->transform());
        uib::place(card, {0.5f, 1}, {0, y - 68}, {900, 136});
        uib::image(card, rewarded ? Color{0.88f, 0.92f, 0.93f, 1} : uib::kCard, 26).raycastTarget = false;
        auto& group = card.addComponent<engine::CanvasGroup>();
        group.alpha = rewarded ? 0.5f : 1;
        uib::icon(&card.transform(), "Trophy", {0, 0.5f}, {80, 0}, {100, 100}, "Art/UI/Achieve/Trophy");
        setText(&uib::label(&card.transform(), "Title", {0, 0.5f}, {380, 26}, {420, 60}, uib::kBody,
                            uib::kInk, engine::TextAnchor::MiddleLeft),
                StringHelper::get(row->titleLinkId()));
        setText(&uib::label(&card.transform(), "Value", {0, 0.5f}, {380, -34}, {420, 50}, uib::kSmall,
                            Color{0.3f, 0.42f, 0.47f, 1}, engine::TextAnchor::MiddleLeft),
                groupedNumber(row->achieveArg()) + (distance ? "m" : ""));
        if (!rewarded) {
            engine::Text* label = nullptr;
            const std::string name = "ButtonCollect" + std::to_string(id);
            engine::Button& b = uib::button(&card.transform(), name.c_str(), can ? uib::kCoral : uib::kGrey,
                                            {1, 0.5f}, {-130, 0}, {220, 120}, &label, 40);
            label->gameObject().rectTransform()->setOffsetMin({60, 12});
            std::string sprite;
            if (const ItemRow* item =
                    tables().itemTable() ? tables().itemTable()->getRow(row->itemLinkId()) : nullptr)
                sprite = item->iconName();
            uib::icon(&b.transform(), "Reward", {0, 0.5f}, {44, 0}, {52, 52}, UISprites::path(sprite));
            setText(label, groupedNumber(row->rewardValue()));
            if (!can) label->color = uib::kInk;
            if (!can) uib::icon(&b.transform(), "Lock", {1, 1}, {-16, -16}, {48, 48}, "Art/UI/Achieve/Lock");
            // The locked button also answers a touch; collectAchieve() then refuses, because
            // canReward() is false.
            b.onClick.addListener([self, id] {
                if (UIAchieveWindow* w = self.get()) w->onClickAchieve(id);
            });
        }
        y -= 148;
    }
}

// Collects, announces and shows one reward. A second touch before the list is rebuilt gets nullopt
// from collectAchieve() and stops here.
void UIAchieveWindow::onClickAchieve(int32_t achieveId) {
    std::optional<RewardGrant> g = LobbyRewards::collectAchieve(m_playerId, m_trackId, achieveId);
    if (!g) return;
    if (GameMsgManager* bus = GameMsgManager::instance()) {
        bus->addMsg(MsgUIRefreshAchieveTrackRate(m_trackId));
        bus->addMsg(MsgUIRefreshAchieveLayoutGroup());
    }
    openAcquireToast({*g});
    refreshAchieveTrackRate(m_trackId);
    refreshAchieveLayoutGroup();
}

// Fades the list in over 0.85 s while it slides up 25 units in 0.5 s. It moves the list itself,
// not its entries, so buildList() can replace them while it runs.
engine::Routine UIAchieveWindow::coAnimateList() {
    engine::RectTransform* list = m_list.get();
    if (!list) co_return;
    float elapsed = 0;
    while (elapsed < 0.85f) {
        co_await engine::nextFrame();
        elapsed += static_cast<float>(varnik::clampedUnscaledDeltaTime());
        if (engine::CanvasGroup* g = m_listGroup.get())
            g->alpha = share(elapsed, 0, 0.85f, engine::Ease::OutQuad);
        if (engine::RectTransform* rt = m_list.get()) {
            // Both offsets get the same dy, so the list moves without changing size: from 15 and
            // -605 at the start to 40 and -580 at the end.
            const float dy = -25 * (1 - share(elapsed, 0, 0.5f, engine::Ease::OutQuad));
            rt->setOffsetMin({40, 40 + dy});
            rt->setOffsetMax({-40, -580 + dy});
        }
    }
}

} // namespace tidalo
