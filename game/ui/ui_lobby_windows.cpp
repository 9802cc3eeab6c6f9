/*
 * Grants rewards and shows the windows around them: the shop, the ad chest, the achievements and
 * the toast that lists what was received. LobbyRewards changes the player's data and reports what
 * was granted; the windows call it on a click or after a rewarded ad and pass the result to
 * openAcquireToast. Fixed parts are made in build and filled in initialize, which also resets what
 * an earlier opening left, as a window can be opened again from memory. Shop and achievement lists
 * are rebuilt in lateUpdate behind a dirty flag, and their cards are kept and reused.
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
#include "game/ui/ui_game_window_event.h"
#include "game/ui/ui_sprites.h"
#include "game/ui/ui_strings.h"
#include "game/ui/window_helper.h"

namespace tidalo {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// Coins are an ordinary entry in the item database: the shop reads its balance and takes its
// prices under this id.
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
    // The time is capped, not the result, so an ease such as OutBack may still pass 1 on its way.
    // With delay 0.1 and duration 0.5, an elapsed time of 0.35 is half way, and from 0.6 on the
    // end value is returned. A zero duration jumps from 0 to 1 and never reaches the division.
    if (elapsed <= delay) return 0;
    if (duration <= 0) return 1;
    return engine::evaluateEase(ease, std::min(1.0f, (elapsed - delay) / duration));
}

} // namespace

// Returns a new string each time; the windows append to a kept buffer instead, which they can
// refill without a fresh string.
std::string groupedNumber(int64_t value) {
    std::string out;
    uib::appendGrouped(out, value);
    return out;
}

// The rate is already a percentage and is not multiplied: 62.5 gives "62.5%" and 0.5 gives "0.5%".
// A result too long for the buffer is cut at 31 characters.
std::string percentText(float rate) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f%%", static_cast<double>(rate));
    return buffer;
}

// ---------------------------------------------------------------- rewards

bool LobbyRewards::isNoAds() {
    // The forced setting wins over the saved one. Without user data the player counts as still
    // having ads.
    if (GameAdsManager::forcedNoAds()) return true;
    if (auto* info = DBHelper::getDB<UserInfoDB>(eDB::Info)) return info->isNoAds();
    return false;
}

// Decides what the shop shows, and onClickRow asks it again before a purchase. A player with ads
// sees every active row; one without ads loses the rows paid by watching an ad and those that
// would remove ads again.
bool LobbyRewards::isShopRowListed(const ShopRow& row, bool noAds) {
    if (!row.active()) return false;
    if (!noAds) return true;
    if (row.priceType() == ePriceType::Ads) return false;
    const RewardRow* reward =
        tables().rewardTable() ? tables().rewardTable()->getRow(row.rewardId()) : nullptr;
    // With no reward row there is nothing to say that it removes ads, so the row stays listed.
    if (!reward) return true;
    if (reward->rewardType() == eRewardType::NoAds) return false;
    // A package is left out as soon as one of its grants removes ads, whatever else it holds, so
    // its contents are unfolded and checked one by one.
    if (reward->rewardType() == eRewardType::Package)
        for (const RewardGrant& g :
             rewardGrants(*reward, tables().rewardTable(), tables().rewardPackageTable()))
            if (g.kind == RewardGrant::eKind::NoAds) return false;
    return true;
}

// For callers without a vector of their own; the overload below fills one that can be reused.
std::vector<RewardGrant> LobbyRewards::acquireShopRow(const ShopRow& row) {
    std::vector<RewardGrant> granted;
    acquireShopRow(row, granted);
    return granted;
}

// Gives the reward of a shop row without looking at its price: the caller has already taken the
// coins or seen the ad through. grantReward works out the grants, applies them through the
// receiver and lists them in granted.
void LobbyRewards::acquireShopRow(const ShopRow& row, std::vector<RewardGrant>& granted) {
    const RewardRow* reward =
        tables().rewardTable() ? tables().rewardTable()->getRow(row.rewardId()) : nullptr;
    if (!reward) {
        varnik::Console::error("Shop row {0} names no reward row {1}", row.id(), row.rewardId());
        // A reused vector may still hold the grants of an earlier purchase; emptied, it makes
        // acquired show no toast.
        granted.clear();
        return;
    }
    RewardReceiver receiver;
    receiver.acquireItem = [](int32_t itemId, int32_t count) {
        if (auto* items = DBHelper::getDB<UserItemDB>(eDB::Item)) items->acquire(itemId, count);
    };
    // The ads manager handles the change when it is initialized; before that the flag is written
    // straight to the user's data, where isNoAds reads it.
    receiver.setNoAds = [] {
        if (GameAdsManager* ads = GameAdsManager::instance(); ads && ads->initialized())
            ads->noAds();
        else if (auto* info = DBHelper::getDB<UserInfoDB>(eDB::Info))
            info->setNoAds(true);
    };
    grantReward(*reward, tables().rewardTable(), tables().rewardPackageTable(), receiver, granted);
}

// Handles coin prices only. It returns false, with nothing spent and granted untouched, when item
// data is missing, the price is of another type or the balance is too low.
bool LobbyRewards::buyShopRow(const ShopRow& row, std::vector<RewardGrant>& granted) {
    auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
    if (!items || row.priceType() != ePriceType::Coin || !items->isEnough(kCoinItemId, row.coinPrice()))
        return false;
    items->use(kCoinItemId, row.coinPrice());
    acquireShopRow(row, granted);
    return true;
}

// The caller chooses the count, so a random chest is rolled once and the same number is both
// stored and shown. Without an item row the grant simply has no sprite name set.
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

// Returns nothing when player data or the achievement's row is missing, or when canReward refuses.
// A returned grant therefore means that the achievement is now marked as rewarded.
std::optional<RewardGrant> LobbyRewards::collectAchieve(int32_t playerId, int32_t trackId,
                                                        int32_t achieveId) {
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    const AchieveRow* row = tables().achieveTable() ? tables().achieveTable()->getRow(achieveId) : nullptr;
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

namespace {

// The toast's create data, kept: one per toast waiting to open (a toast still up gives way
// first), reused round the ring.
UIAcquireToastWindowCreateData* keptToastData(std::shared_ptr<UIAcquireToastWindowCreateData>*& owner) {
    // The slots live as long as the program, so callbacks can carry a plain pointer to one. They
    // are handed out in turn, 0 to 7 and then 0 again: the ninth request reuses the data of the
    // first.
    static std::shared_ptr<UIAcquireToastWindowCreateData> ring[8];
    static int next = 0;
    owner = &ring[next];
    next = (next + 1) % 8;
    if (!*owner) *owner = std::make_shared<UIAcquireToastWindowCreateData>();
    // Everything a previous opening (or the window manager) left in it goes back to the default.
    UIAcquireToastWindowCreateData& d = **owner;
    d.prevWindow.reset();
    d.closeLastCallback = nullptr;
    d.closeCallback = nullptr;
    d.disposeCallback = nullptr;
    d.openEventDoneCallback = nullptr;
    d.isAlwaysOnMemory = true;
    return &d;
}

void openKeptToast(std::shared_ptr<UIAcquireToastWindowCreateData>* data) {
    WindowHelper::open<UIAcquireToastWindow>(eWindow::AcquireToastWindow, *data, [](auto&) {});
}

// The toast that gave way opens again on the next frame, not from inside its own closing.
engine::Routine coOpenKeptToast(std::shared_ptr<UIAcquireToastWindowCreateData>* data) {
    co_await engine::nextFrame();
    openKeptToast(data);
}

} // namespace

// Copies the grants and the title into a ring slot, so the caller's data need only last for this
// call. The toast opens at once, or after the one still showing has closed.
void openAcquireToast(std::span<const RewardGrant> grants, std::string_view titleName) {
    std::shared_ptr<UIAcquireToastWindowCreateData>* owner = nullptr;
    UIAcquireToastWindowCreateData* data = keptToastData(owner);
    data->titleName.assign(titleName);
    // Strings that survive the resize are assigned over, which lets them reuse the room they
    // already have.
    data->spriteNames.resize(grants.size());
    data->counts.resize(grants.size());
    for (size_t i = 0; i < grants.size(); ++i) {
        data->spriteNames[i].assign(grants[i].spriteName);
        data->counts[i] = grants[i].count;
    }
    data->closeDelay = 1.5f;
    GameSoundManager::playSE(eResource::SE_Disappear, 0, 0, false, 1, 3);
    GameUIManager* ui = GameUIManager::instance();
    // Without a manager there is nowhere to show a toast; the rewards themselves were granted
    // before this call.
    if (!ui) return;
    // A toast still up gives way to the new one, which opens once it has gone.
    if (auto* old = ui->getWindowByPath<UIAcquireToastWindow>(eWindow::AcquireToastWindow))
        old->onClose(
            [owner] {
                // Started on the manager, not on the old toast, which is just closing. The manager
                // is fetched again because this runs later than the code around it.
                if (GameUIManager* manager = GameUIManager::instance())
                    manager->startRoutine(coOpenKeptToast(owner));
            },
            0);
    else
        openKeptToast(owner);
}

void openAcquireToast(const std::vector<RewardGrant>& grants, const std::string& titleName) {
    openAcquireToast(std::span<const RewardGrant>(grants), std::string_view(titleName));
}

// The span covers the one grant for the length of the call only, as the name and count are copied.
void openAcquireToast(const RewardGrant& grant, std::string_view titleName) {
    openAcquireToast(std::span<const RewardGrant>(&grant, 1), titleName);
}

// Only the title and an empty row are made here; the number of items is not known until
// initialize.
void UIAcquireToastWindow::build(engine::Transform* frame) {
    m_textTitle = &uib::label(frame, "Title", {0.5f, 1}, {0, -60}, {760, 80}, uib::kHeading, Color::white());
    GameObject& row = uib::node("Items", frame);
    uib::place(row, {0.5f, 0}, {0, 150}, {760, 200});
    m_layoutGroup = row.rectTransform();
}

// Fills the row before the base opens the window and starts the item animations afterwards. Items
// made for an earlier toast are used again and new ones are added only when this toast needs more.
void UIAcquireToastWindow::initialize(varnik::UIWindowCreateData* createData) {
    auto* data = dynamic_cast<UIAcquireToastWindowCreateData*>(createData);
    if (data) {
        setText(m_textTitle.get(), data->titleName);
        if (engine::RectTransform* row = m_layoutGroup.get()) {
            // Without a title the row moves up by 50 into the free space.
            row->anchoredPosition = {0, data->titleName.empty() ? 200.0f : 150.0f};
            const int n = static_cast<int>(data->spriteNames.size());
            m_itemCount = n;
            const float step = 220;
            // m_items only grows: after a toast with three rewards, one with a single reward finds
            // three items and hides two.
            while (static_cast<int>(m_items.size()) < n) {
                GameObject& content = uib::node("Item", &row->transform());
                Item item;
                item.root = &content;
                item.group = &content.addComponent<engine::CanvasGroup>();
                item.icon = &uib::icon(&content.transform(), "Icon", {0.5f, 0.5f}, {0, 30}, {130, 130}, {});
                auto& t = uib::label(&content.transform(), "Count", {0.5f, 0}, {0, 10}, {220, 64},
                                     uib::kHeading, uib::kGold);
                t.outlineWidth = 4;
                item.count = &t;
                m_items.push_back(std::move(item));
            }
            for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
                Item& item = m_items[static_cast<size_t>(i)];
                GameObject* content = item.root.get();
                if (!content) continue;
                content->setActive(i < n);
                if (i >= n) continue;
                // Centres the row around 0: three items stand at -220, 0 and 220, two at -110 and
                // 110.
                const Vec2 at{(static_cast<float>(i) - (n - 1) * 0.5f) * step, 0};
                uib::place(*content, {0.5f, 0.5f}, at, {200, 200});
                // Hidden until coShow fades it in; otherwise later items would be seen waiting for
                // their turn.
                if (engine::CanvasGroup* g = item.group.get()) g->alpha = 0;
                if (engine::Image* icon = item.icon.get())
                    uib::setSprite(*icon, data->spriteNames[static_cast<size_t>(i)]);
                // A count list shorter than the sprite list shows 0 for the rest instead of
                // reading past its end.
                const int count =
                    i < static_cast<int>(data->counts.size()) ? data->counts[static_cast<size_t>(i)] : 0;
                m_buffer.assign("x");
                uib::appendGrouped(m_buffer, count);
                setText(item.count.get(), m_buffer);
            }
        }
    }
    UIToastWindow::initialize(createData);
    // Started once the window is up again (a kept window is hidden until its base opens it).
    for (int i = 0; data && i < m_itemCount; ++i)
        startRoutine(coShow(i, {(static_cast<float>(i) - (m_itemCount - 1) * 0.5f) * 220, 0},
                            0.1f + 0.15f * static_cast<float>(i)));
}

// Fades one item in over 0.5 s while it rises 30 units to its place in 0.35 s. initialize starts
// one routine per item with delays of 0.1, 0.25, 0.4 and so on, so they appear one after another.
// The loop lasts until delay + 0.5, the longer of the two movements.
engine::Routine UIAcquireToastWindow::coShow(int index, Vec2 end, float delay) {
    float elapsed = 0;
    while (elapsed < delay + 0.5f) {
        co_await engine::nextFrame();
        elapsed += static_cast<float>(varnik::clampedUnscaledDeltaTime());
        // Looked up again after each wait, since a reference held across frames could be left
        // behind when m_items grows.
        const Item& item = m_items[static_cast<size_t>(index)];
        if (engine::CanvasGroup* g = item.group.get())
            g->alpha = share(elapsed, delay, 0.5f, engine::Ease::OutQuad);
        if (GameObject* o = item.root.get())
            if (engine::RectTransform* r = o->rectTransform())
                r->anchoredPosition = {
                    // Starts at end.y - 30 and reaches end.y when the share is 1.
                    end.x, end.y - 30 * (1 - share(elapsed, delay, 0.35f, engine::Ease::OutQuad))};
    }
}

// ---------------------------------------------------------------- shop

void UIShopWindow::build(engine::Transform* frame) {
    // Makes the frame, tabs and three empty pages once; the cards are added by rowFor when a shop
    // row is first listed.
    setText(&uib::label(frame, "Title", {0.5f, 1}, {0, -100}, {700, 100}, uib::kTitle, uib::kInk),
            str(eUIString::Shop));
    // The listeners hold a reference they check at each click, not a bare this.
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
    // The loop index is cast to eShopType and also picks the page, so names and labels must stay
    // in the order of that enum.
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
        // The page stretches with the frame and leaves 140 units at the bottom for the balance and
        // 330 at the top for the title and tabs.
        GameObject& page = uib::node("Page", frame);
        auto* rt = page.rectTransform();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->setOffsetMin({40, 140});
        rt->setOffsetMax({-40, -330});
        m_pages[i].root = &page;
        m_pages[i].tabButton = &tab;
        m_pages[i].tabImage = tab.gameObject().getComponent<engine::Image>();
    }
    // Room made ahead, so ordinary refills and purchases need not grow these vectors.
    m_listed.reserve(16);
    m_granted.reserve(8);
}

// Collects ids in table order. The no-ads state is read once, so the whole list is judged by the
// same answer. Without a table the list comes back empty.
void UIShopWindow::collectListed(eShopType type, std::vector<int32_t>& out) const {
    out.clear();
    const ShopTable* shop = tables().shopTable();
    if (!shop) return;
    const bool noAds = LobbyRewards::isNoAds();
    for (const ShopRow& row : shop->rows())
        if (row.shopType() == type && LobbyRewards::isShopRowListed(row, noAds)) out.push_back(row.id());
}

std::vector<int32_t> UIShopWindow::listedRows(eShopType type) const {
    std::vector<int32_t> out;
    collectListed(type, out);
    return out;
}

// Finds the card of a shop row or makes it. Cards are matched by shop id, not by position, so a
// card keeps its name and click handler when the rows above it disappear. page.root must exist,
// which fillPage checks first.
UIShopWindow::Row& UIShopWindow::rowFor(int pageIndex, int32_t shopId) {
    Page& page = m_pages[pageIndex];
    for (Row& r : page.rows)
        if (r.shopId == shopId) return r;
    // A row is made for a shop row the first time it is listed and named after it for good, so
    // refills never rename (nor allocate).
    Row row;
    // Only what stays the same for this id is set here; texts, sprites, colours and positions are
    // filled in by fillPage each time.
    row.shopId = shopId;
    GameObject& card = uib::node("Row", &page.root->transform());
    uib::image(card, uib::kCard, 28).raycastTarget = false;
    GameObject& iconBg = uib::node("IconBg", &card.transform());
    uib::place(iconBg, {0, 0.5f}, {110, 0}, {180, 180});
    uib::image(iconBg, Color{0.8f, 0.93f, 0.95f, 1}, 90).raycastTarget = false;
    row.icon = &uib::icon(&iconBg.transform(), "Icon", {0.5f, 0.5f}, {0, 0}, {140, 140}, {});
    row.title = &uib::label(&card.transform(), "Title", {0, 1}, {420, -60}, {400, 64}, 48, uib::kInk,
                            engine::TextAnchor::MiddleLeft);
    auto& descText = uib::label(&card.transform(), "Desc", {0, 0}, {420, 70}, {400, 100}, uib::kSmall,
                                Color{0.3f, 0.42f, 0.47f, 1}, engine::TextAnchor::MiddleLeft);
    descText.resizeTextMinSize = 22;
    row.desc = &descText;
    engine::Text* price = nullptr;
    const std::string name = "ButtonBuy" + std::to_string(shopId);
    engine::Button& buy = uib::button(&card.transform(), name.c_str(), uib::kCoral, {1, 0.5f}, {-130, 0},
                                      {220, 140}, &price, 44);
    row.coin =
        &uib::icon(&buy.transform(), "Coin", {0, 0.5f}, {46, 0}, {56, 56}, UISprites::path("icon_coin"))
             .gameObject();
    row.price = price;
    // Kept apart from the text because fillPage moves the left edge of the price, depending on
    // whether a coin stands beside it.
    row.priceRect = price->gameObject().rectTransform();
    row.buy = &buy;
    row.buyImage = buy.gameObject().getComponent<engine::Image>();
    row.card = &card;
    engine::Ref<UIShopWindow> self(this);
    // Carries the id and not the card or the table row; onClickRow looks the row up and checks it
    // afresh.
    buy.onClick.addListener([self, shopId] {
        if (UIShopWindow* w = self.get()) w->onClickRow(shopId);
    });
    page.rows.push_back(std::move(row));
    return page.rows.back();
}

// Brings a page in line with the table in three passes: all cards are marked unlisted, the listed
// ones are filled and placed, and those still unmarked are hidden. Nothing is destroyed, so a row
// that returns finds its old card.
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
    for (size_t i = 0; i < m_listed.size(); ++i) {
        const int32_t id = m_listed[i];
        Row& r = rowFor(pageIndex, id);
        r.listed = true;
        GameObject* card = r.card.get();
        if (!card) continue;
        // Placed and ordered as the list goes.
        card->setActive(true);
        card->transform().setAsLastSibling();
        // The step of 222 is the card height of 204 plus a gap of 18; with the offset of 10 and
        // half a height, the first three cards lie at -112, -334 and -556.
        uib::place(*card, {0.5f, 1}, {0, -10 - 222.0f * static_cast<float>(i) - 102}, {880, 204});
        // Needs no null check: the ids were just taken from this same table, and without a table
        // the list is empty.
        const ShopRow* row = shop->getRow(id);
        const RewardRow* reward = rewards ? rewards->getRow(row->rewardId()) : nullptr;
        if (engine::Image* icon = r.icon.get()) uib::setSprite(*icon, row->spriteName());
        setText(r.title.get(), StringHelper::get(row->titleId()));
        m_buffer.clear();
        if (row->descId() > 0 && reward) {
            // For coins and items the description is a pattern that takes the amount; other
            // rewards show their text as it stands.
            const bool counted =
                reward->rewardType() == eRewardType::Coin || reward->rewardType() == eRewardType::Item;
            if (counted) {
                // The amount has its own buffer because formatInto reads it while it writes to
                // m_buffer.
                m_number.clear();
                uib::appendGrouped(m_number, reward->maxCount());
                uib::formatInto(m_buffer, StringHelper::get(row->descId()), {m_number});
            } else {
                m_buffer.assign(StringHelper::get(row->descId()));
            }
        }
        setText(r.desc.get(), m_buffer);
        const bool byAd = row->priceType() == ePriceType::Ads;
        if (engine::Image* bg = r.buyImage.get()) bg->color = byAd ? uib::kTeal : uib::kCoral;
        // A coin price starts at 64 to leave room for the coin; a row paid by an ad hides the coin
        // and uses the full width from 12.
        if (engine::RectTransform* rt = r.priceRect.get())
            rt->setOffsetMin(byAd ? Vec2{12, 12} : Vec2{64, 12});
        if (GameObject* coin = r.coin.get()) coin->setActive(!byAd);
        if (byAd) {
            setText(r.price.get(), str(eUIString::Free));
        } else {
            m_buffer.clear();
            uib::appendGrouped(m_buffer, row->coinPrice());
            setText(r.price.get(), m_buffer);
        }
    }
    // Hides the cards of rows that dropped out, for instance the ad offers after ads were removed.
    for (Row& r : page.rows)
        if (!r.listed)
            if (GameObject* card = r.card.get()) card->setActive(false);
}

// Shows 0 when there is no item data.
void UIShopWindow::refreshBalance() {
    auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
    m_buffer.clear();
    uib::appendGrouped(m_buffer, items ? items->getCount(kCoinItemId) : 0);
    setText(m_textCoins.get(), m_buffer);
}

// The pages are filled before the base opens the window, so its fade starts on finished content.
// The tab comes afterwards, and refreshByNoAds last, because it may overrule the tab.
void UIShopWindow::initialize(varnik::UIWindowCreateData* createData) {
    // Opened again from memory it starts over as a fresh one would.
    m_adPending = false;
    m_dirty = false;
    refreshBalance();
    for (int i = 0; i < 3; ++i)
        fillPage(static_cast<eShopType>(i));
    UIGameWindow::initialize(createData);
    // Starts on the no-ads offer while it can still be bought, otherwise on the items, as that
    // first tab is then hidden.
    setTab(LobbyRewards::isNoAds() ? eShopType::Item : eShopType::NoAds);
    refreshByNoAds();
}

// Goes through all three pages, so exactly the chosen one is active and its tab coloured. m_tab is
// kept for lateUpdate, which sets the same tab again after a rebuild.
void UIShopWindow::setTab(eShopType type) {
    m_tab = type;
    for (int i = 0; i < 3; ++i) {
        const bool on = i == static_cast<int>(type);
        if (GameObject* page = m_pages[i].root.get()) page->setActive(on);
        if (engine::Image* img = m_pages[i].tabImage.get()) img->color = on ? uib::kCoral : uib::kTeal;
    }
}

// Only raises a flag, so several requests within a frame cost a single rebuild.
void UIShopWindow::refreshWindow() {
    // Rebuilt after the frame's input: a row's button may be the one being pressed.
    m_dirty = true;
}

void UIShopWindow::lateUpdate() {
    if (!m_dirty) return;
    // Lowered before the work, so a request made during the rebuild is kept for the next frame.
    m_dirty = false;
    refreshBalance();
    for (int i = 0; i < 3; ++i)
        fillPage(static_cast<eShopType>(i));
    setTab(m_tab);
    refreshByNoAds();
}

// Must run after setTab, which may have switched the no-ads page on. Without ads it hides that tab
// and page and moves a player who was on it to the items.
void UIShopWindow::refreshByNoAds() {
    const bool noAds = LobbyRewards::isNoAds();
    Page& page = m_pages[static_cast<int>(eShopType::NoAds)];
    if (engine::Button* tab = page.tabButton.get()) tab->gameObject().setActive(!noAds);
    if (noAds) {
        if (GameObject* root = page.root.get()) root->setActive(false);
        if (m_tab == eShopType::NoAds) setTab(eShopType::Item);
    }
}

// Ad rows wait for the ad's result before anything is granted; coin rows are paid and granted at
// once. Both finish in acquired.
void UIShopWindow::onClickRow(int32_t shopId) {
    const ShopTable* shop = tables().shopTable();
    const ShopRow* row = shop ? shop->getRow(shopId) : nullptr;
    // The listing is checked again because the no-ads state may have changed since the cards were
    // filled, and a card stays touchable until the next rebuild. A pending ad blocks every
    // purchase.
    if (!row || m_adPending || !LobbyRewards::isShopRowListed(*row, LobbyRewards::isNoAds())) return;
    if (row->priceType() == ePriceType::Ads) {
        GameAdsManager* ads = GameAdsManager::instance();
        if (!ads) return;
        // Set before showAds, so a result that arrives during the call still finds the flag up and
        // can lower it.
        m_adPending = true;
        engine::Ref<UIShopWindow> self(this);
        const auto placement = static_cast<eAdsSystem>(row->adsSystemId());
        ads->showAds(placement, [self, shopId](bool rewarded) {
            UIShopWindow* w = self.get();
            if (!w) return;
            // Lowered for a refused or broken-off ad as well, or the shop would accept no more
            // clicks.
            w->m_adPending = false;
            // Looked up by id when the result comes, instead of keeping the row pointer for the
            // length of an ad.
            const ShopRow* r = tables().shopTable()->getRow(shopId);
            if (!rewarded || !r) return;
            LobbyRewards::acquireShopRow(*r, w->m_granted);
            w->acquired(*r, w->m_granted);
        });
        return;
    }
    // The kept vector is filled and handed on by reference; the toast copies what it needs from
    // it.
    std::vector<RewardGrant>& granted = m_granted;
    if (!LobbyRewards::buyShopRow(*row, granted)) {
        WindowHelper::openToastWindow(StringHelper::get(eString::MsgNotEnoughCoin), nullptr, 1);
        GameSoundManager::playSE(eResource::SE_Fail, 0, 0, false, 1, 3);
        return;
    }
    acquired(*row, granted);
}

// Ends both kinds of purchase: shows the toast, tells others when ads were removed and asks for a
// rebuild, which also brings the balance up to date. An empty list of grants does nothing.
void UIShopWindow::acquired(const ShopRow& row, const std::vector<RewardGrant>& grants) {
    if (grants.empty()) return;
    openAcquireToast(grants);
    const bool noAdsNow = std::any_of(grants.begin(), grants.end(), [](const RewardGrant& g) {
        return g.kind == RewardGrant::eKind::NoAds;
    });
    (void)row;
    // One no-ads grant is enough, also inside a package. The messages go out besides this window's
    // own refresh, which follows with or without a message bus.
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
    // The name, icon and count stay blank here, because the chest is known only when initialize
    // receives its row.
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
    // The button goes through onAds, which turns away repeated touches by its flags; the button
    // itself is never disabled.
    watch.onClick.addListener([self] {
        if (UIChestWindow* w = self.get()) w->onAds();
    });
}

// Shows the chest's contents and pauses what the hooks control. Each way out undoes the pause with
// a different hook: onClose calls resume, a rewarded ad calls reset.
void UIChestWindow::initialize(varnik::UIWindowCreateData* createData) {
    // Opened again from memory it starts over as a fresh one would.
    m_chestRow = nullptr;
    m_adPending = false;
    m_granted = false;
    m_closing = false;
    if (auto* data = dynamic_cast<UIChestWindowCreateData*>(createData)) m_chestRow = data->chestRow;
    if (const ChestRow* chest = m_chestRow) {
        setText(m_textChestName.get(), StringHelper::get(chest->nameId()));
        if (engine::Image* img = m_imgChestIcon.get()) uib::setSprite(*img, chest->iconName());
        // "<item> x<min>" or "<item> x<min> ~ <max>".
        m_buffer.clear();
        if (const ItemRow* item =
                tables().itemTable() ? tables().itemTable()->getRow(chest->itemLinkId()) : nullptr)
            m_buffer.append(StringHelper::get(item->nameId()));
        m_buffer.append(" x");
        uib::appendGrouped(m_buffer, chest->minCount());
        if (chest->minCount() != chest->maxCount()) {
            m_buffer.append(" ~ ");
            uib::appendGrouped(m_buffer, chest->maxCount());
        }
        setText(m_textCount.get(), m_buffer);
    } else {
        varnik::Console::error("UIChestWindow: opened without a chest row");
    }
    // The hooks are optional and checked before each call, so the window also works when none are
    // set.
    if (ChestWindowHooks::pause) ChestWindowHooks::pause();
    UIGameWindow::initialize(createData);
    // Started after the base initialize, which on the first opening notes the frame's scale; the
    // 0.8 set by coPop would otherwise be noted as its normal size.
    startRoutine(coPop());
}

// Grows the frame from 0.8 to 1 in half a second, in unscaled time, so a stopped game does not
// hold it up.
engine::Routine UIChestWindow::coPop() {
    float elapsed = 0;
    engine::RectTransform* frame = windowTransform();
    if (frame) frame->setLocalScale({0.8f, 0.8f, 1});
    while (elapsed < 0.5f) {
        co_await engine::nextFrame();
        elapsed += static_cast<float>(varnik::clampedUnscaledDeltaTime());
        // OutBack goes a little past full size before it settles. The last step lands on 1, since
        // share caps the time at its end.
        const float s = 0.8f + 0.2f * share(elapsed, 0, 0.5f, engine::Ease::OutBack);
        if (engine::RectTransform* f = windowTransform()) f->setLocalScale({s, s, 1});
    }
}

// Opens the chest through an ad. After an ad without reward the window stays usable and may try
// again; after a rewarded one it closes and grants the contents.
void UIChestWindow::onAds() {
    // Refuses a touch while an ad is pending, after the reward or once the window is closing, so
    // one opening gives at most one reward.
    if (m_adPending || m_granted || m_closing || !m_chestRow) return;
    GameAdsManager* ads = GameAdsManager::instance();
    if (!ads) return;
    // Raised before showAds, as the result may come before that call returns.
    m_adPending = true;
    engine::Ref<UIChestWindow> self(this);
    ads->showAds(eAdsSystem::OpenChest, [self](bool rewarded) {
        UIChestWindow* w = self.get();
        if (!w) return;
        w->m_adPending = false;
        // A second result for the same opening stops here and grants nothing.
        if (!rewarded || w->m_granted) return;
        w->m_granted = true;
        // From here on the window's own onClose returns early, so a touch on the close button
        // cannot call resume after reset.
        w->m_closing = true;
        // Copied out of the window because the close callback below runs after the closing fade
        // and should not depend on the window's state.
        const ChestRow* chest = w->m_chestRow;
        if (ChestWindowHooks::reset) ChestWindowHooks::reset();
        GameAnalytics::logEvent(eAnalyticsEvent::EventAds, eAnalyticsParameter::AdsReward,
                                chest->type() == eChest::PlayCount ? eAnalyticsParameterValue::AdsSilverChest
                                                                   : eAnalyticsParameterValue::AdsGoldChest);
        // Calls the base directly: this class's own onClose would return at once, with m_closing
        // already set.
        w->UIGameWindow::onClose(
            [chest] {
                // Granted only when the close is done, so the toast appears with the chest window
                // out of the way. The count is rolled here, once.
                const RewardGrant g = LobbyRewards::grantChest(*chest, chest->getRandCount());
                std::string_view title;
                if (const ItemRow* item =
                        tables().itemTable() ? tables().itemTable()->getRow(chest->itemLinkId()) : nullptr;
                    item && item->nameId() > 0)
                    title = StringHelper::get(item->nameId());
                openAcquireToast(g, title);
            },
            0);
    });
}

// Leaves without a reward. Touches on the background and the back key come here too, through the
// base class.
void UIChestWindow::onClose() {
    // While an ad is pending the window stays open for its result, and a repeated close does not
    // call resume twice.
    if (m_closing || m_adPending) return;
    m_closing = true;
    if (ChestWindowHooks::resume) ChestWindowHooks::resume();
    UIGameWindow::onClose();
}

// ---------------------------------------------------------------- achievements

void UIAchieveWindow::build(engine::Transform* frame) {
    // Makes the empty rows for fish and tracks and the list area; makeRows and entryFor fill them
    // later, when the tables and player data are read.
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
    // coAnimateList writes these same offsets, 40 and -580, with a shift added; a change here must
    // be made there too.
    rt->setOffsetMin({40, 40});
    rt->setOffsetMax({-40, -580});
    m_list = rt;
    m_listGroup = &list.addComponent<engine::CanvasGroup>();
}

// Safe to call at each opening: the buttons are made only while m_fish and m_tabs are empty, but
// the locks are set every time, as fish may have been acquired in between.
void UIAchieveWindow::makeRows() {
    // The fish and the tracks come from the tables, which do not change while the game runs:
    // their buttons are made once.
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    const PlayerTable* fishTable = tables().playerTable();
    const AchieveTrackTable* tracks = tables().achieveTrackTable();
    engine::Ref<UIAchieveWindow> self(this);
    if (fishTable && m_fishRow && m_fish.empty()) {
        const int n = fishTable->rowCount();
        int i = 0;
        for (const PlayerRow& row : fishTable->rows()) {
            const int32_t id = row.id();
            const std::string name = "ButtonFish" + std::to_string(id);
            // Centres the buttons in steps of 148: five fish stand at -296, -148, 0, 148 and 296.
            engine::Button& b = uib::button(&m_fishRow->transform(), name.c_str(), uib::kCard, {0.5f, 0.5f},
                                            {(static_cast<float>(i) - (n - 1) * 0.5f) * 148, 0}, {136, 136});
            uib::icon(&b.transform(), "Icon", {0.5f, 0.5f}, {0, 0}, {112, 80},
                      UISprites::path(row.iconName()));
            GameObject& lock =
                uib::icon(&b.transform(), "Lock", {1, 0}, {-26, 26}, {48, 48}, "Art/UI/Achieve/Lock")
                    .gameObject();
            b.onClick.addListener([self, id] {
                if (UIAchieveWindow* w = self.get()) w->selectPlayer(id);
            });
            m_fish.push_back({id, b.gameObject().getComponent<engine::Image>(), &lock});
            ++i;
        }
    }
    // A lock shows only for a fish the player data says is not acquired; without player data no
    // lock is shown.
    for (Fish& f : m_fish)
        if (GameObject* lock = f.lock.get()) lock->setActive(players && !players->isAcquired(f.playerId));
    if (tracks && m_tabRow && m_tabs.empty()) {
        const int n = tracks->rowCount();
        int i = 0;
        for (const AchieveTrackRow& row : tracks->rows()) {
            const int32_t id = row.id();
            const std::string name = "ButtonTrack" + std::to_string(id);
            engine::Text* label = nullptr;
            engine::Button& b =
                uib::button(&m_tabRow->transform(), name.c_str(), uib::kTeal, {0.5f, 0.5f},
                            {(static_cast<float>(i) - (n - 1) * 0.5f) * 300, 0}, {284, 124}, &label, 34);
            // Raises the lower edge of the track name to leave room for the completion rate
            // beneath it.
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
}

// The buttons come first, because the default track and fish are read from m_tabs and m_fish. The
// selection follows the base initialize, since it starts an animation routine on this window.
void UIAchieveWindow::initialize(varnik::UIWindowCreateData* createData) {
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    makeRows();
    m_listDirty = false;
    UIGameWindow::initialize(createData);
    // Set before selectPlayer, which refreshes tabs and list for whatever track is current.
    m_trackId = m_tabs.empty() ? 0 : m_tabs.front().trackId;
    // Prefers the player's current fish, then the first button, and uses 0 when there is neither.
    selectPlayer(players ? players->curPlayerId() : (m_fish.empty() ? 0 : m_fish.front().playerId));
}

// Stops the running animation first, or two routines would write different alpha and offsets to
// the same list.
void UIAchieveWindow::restartListAnimation() {
    if (m_listAnimation.isRunning()) stopRoutine(m_listAnimation);
    m_listAnimation = startRoutine(coAnimateList());
}

// Changes the fish and keeps the track. All tabs are refreshed, because their completion rates
// belong to the selected fish.
void UIAchieveWindow::selectPlayer(int32_t playerId) {
    m_playerId = playerId;
    for (Fish& f : m_fish)
        if (engine::Image* img = f.ring.get()) img->color = f.playerId == playerId ? uib::kGold : uib::kCard;
    refreshTabs();
    refreshAchieveLayoutGroup();
    restartListAnimation();
}

// Changes the track and keeps the fish. The id is stored first, as refreshTab compares each tab
// with it.
void UIAchieveWindow::selectTrack(int32_t trackId) {
    m_trackId = trackId;
    refreshAchieveLayoutGroup();
    refreshTabs();
    restartListAnimation();
}

void UIAchieveWindow::refreshTabs() {
    // Every tab, so the one left behind loses its selected colour.
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    for (const Tab& t : m_tabs)
        refreshTab(t, players);
}

// Refreshes a single tab after a reward; the selection has not moved, so the other tabs keep their
// colour and rate.
void UIAchieveWindow::refreshAchieveTrackRate(int achieveTrackId) {
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    for (const Tab& t : m_tabs)
        if (t.trackId == achieveTrackId) refreshTab(t, players);
}

// Sets the colour and the completion rate of one tab. The caller passes the player data, so a loop
// over the tabs fetches it once; a null pointer gives a rate of 0.
void UIAchieveWindow::refreshTab(const Tab& t, UserPlayerDB* players) {
    const bool selected = t.trackId == m_trackId;
    if (engine::Image* img = t.panel.get()) img->color = selected ? uib::kCoral : uib::kTeal;
    const float rate = players ? players->getAchieveTrackCompleteRate(m_playerId, t.trackId) : 0;
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.1f%%", static_cast<double>(rate));
    // snprintf returns the full length even when it cuts the text, and a negative number on
    // failure. The clamp to 0..31 keeps the view inside the buffer: "62.5%" gives 5.
    setText(t.rate.get(), std::string_view(buffer, static_cast<size_t>(std::clamp(n, 0, 31))));
}

// Lists the achievements still to be rewarded first and the rewarded ones after them, each group
// in the order the track yields them. If 1 and 3 of four are rewarded, the result is 2, 4, 1, 3.
// done is working space and must be a different vector from out.
void UIAchieveWindow::orderAchieves(int32_t playerId, int32_t trackId, std::vector<int32_t>& out,
                                    std::vector<int32_t>& done) {
    out.clear();
    done.clear();
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    // Asked first, so the achievements are read only for a track that exists; otherwise both lists
    // stay empty.
    if (!players || !players->getAchieveTrack(playerId, trackId)) return;
    const auto& achieves = players->getAchieveEnumerator(playerId, trackId);
    // Room for the whole track in both lists: kept lists never grow as achievements are rewarded.
    out.reserve(achieves.size());
    done.reserve(achieves.size());
    for (const auto& [id, achieve] : achieves)
        (achieve.rewarded ? done : out).push_back(id);
    // Fits into the room reserved above, since the two groups together are exactly the whole
    // track.
    out.insert(out.end(), done.begin(), done.end());
}

// Gives the same order with vectors of its own; buildList passes its kept ones instead.
std::vector<int32_t> UIAchieveWindow::orderedAchieves(int32_t playerId, int32_t trackId) {
    std::vector<int32_t> out, done;
    orderAchieves(playerId, trackId, out, done);
    return out;
}

// Calls within one frame join into one rebuild, for example when a reward is collected and its
// message also asks for a refresh.
void UIAchieveWindow::refreshAchieveLayoutGroup() {
    // Rebuilt after the frame's input: an entry's button may be the one being pressed.
    m_listDirty = true;
}

void UIAchieveWindow::lateUpdate() {
    if (!m_listDirty) return;
    // Lowered before buildList, so a request made while it runs is served on the next frame.
    m_listDirty = false;
    buildList();
}

// Returns the card of an achievement, making it if needed, or null when the list area is gone.
// Cards of other tracks stay in m_entries and are only hidden, so going back to a track uses them
// again.
UIAchieveWindow::Entry* UIAchieveWindow::entryFor(int32_t achieveId) {
    for (Entry& e : m_entries)
        if (e.achieveId == achieveId) return &e;
    engine::RectTransform* list = m_list.get();
    if (!list) return nullptr;
    // An entry is made for an achievement the first time it is listed and named after it for
    // good, so refills never rename (nor allocate).
    Entry e;
    e.achieveId = achieveId;
    GameObject& card = uib::node("Achieve", &list->transform());
    auto& background = uib::image(card, uib::kCard, 26);
    background.raycastTarget = false;
    e.background = &background;
    e.group = &card.addComponent<engine::CanvasGroup>();
    uib::icon(&card.transform(), "Trophy", {0, 0.5f}, {80, 0}, {100, 100}, "Art/UI/Achieve/Trophy");
    e.title = &uib::label(&card.transform(), "Title", {0, 0.5f}, {380, 26}, {420, 60}, uib::kBody, uib::kInk,
                          engine::TextAnchor::MiddleLeft);
    e.value = &uib::label(&card.transform(), "Value", {0, 0.5f}, {380, -34}, {420, 50}, uib::kSmall,
                          Color{0.3f, 0.42f, 0.47f, 1}, engine::TextAnchor::MiddleLeft);
    engine::Text* label = nullptr;
    const std::string name = "ButtonCollect" + std::to_string(achieveId);
    engine::Button& b = uib::button(&card.transform(), name.c_str(), uib::kCoral, {1, 0.5f}, {-130, 0},
                                    {220, 120}, &label, 40);
    label->gameObject().rectTransform()->setOffsetMin({60, 12});
    e.reward = &uib::icon(&b.transform(), "Reward", {0, 0.5f}, {44, 0}, {52, 52}, {});
    e.lock =
        &uib::icon(&b.transform(), "Lock", {1, 1}, {-16, -16}, {48, 48}, "Art/UI/Achieve/Lock").gameObject();
    e.label = label;
    e.collect = &b;
    e.collectImage = b.gameObject().getComponent<engine::Image>();
    e.card = &card;
    engine::Ref<UIAchieveWindow> self(this);
    // Keeps only the achievement's id; the fish and the track are taken from the window at the
    // moment of the click.
    b.onClick.addListener([self, achieveId] {
        if (UIAchieveWindow* w = self.get()) w->onClickAchieve(achieveId);
    });
    m_entries.push_back(std::move(e));
    return &m_entries.back();
}

// Shows the best value and the entries for the selected fish and track. As in the shop, cards are
// marked unlisted, the current ones filled and placed, and the rest hidden.
void UIAchieveWindow::buildList() {
    engine::RectTransform* list = m_list.get();
    if (!list) return;
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    const AchieveTrackRow* track =
        tables().achieveTrackTable() ? tables().achieveTrackTable()->getRow(m_trackId) : nullptr;
    // Distances get an "m" behind both the best value and each goal; other tracks show the bare
    // number.
    const bool distance = track && track->achieveType() == eAchieve::DistanceAchieved;
    if (track) setText(m_textBestRecordTitle.get(), StringHelper::get(track->nameId()));
    if (const auto* t = players ? players->getAchieveTrack(m_playerId, m_trackId) : nullptr) {
        m_buffer.clear();
        uib::appendGrouped(m_buffer, static_cast<int64_t>(t->curAchieveValue));
        if (distance) m_buffer.append("m");
        setText(m_textBestRecordValue.get(), m_buffer);
    }
    const AchieveTable* achieves = tables().achieveTable();
    m_order.clear();
    // m_order gets entries only when player data and table both exist, which is why the loop below
    // uses both unchecked.
    if (players && achieves) orderAchieves(m_playerId, m_trackId, m_order, m_orderDone);
    for (Entry& e : m_entries)
        e.listed = false;
    // The entries of the listed achievements that have a row, placed and ordered as the list goes.
    int shown = 0;
    for (int32_t id : m_order) {
        const AchieveRow* row = achieves->getRow(id);
        if (!row) continue;
        Entry* entry = entryFor(id);
        // Null means that the list area itself is missing, which would be the same for every
        // further id.
        if (!entry) break;
        Entry& e = *entry;
        e.listed = true;
        GameObject* card = e.card.get();
        if (!card) continue;
        card->setActive(true);
        card->transform().setAsLastSibling();
        // The step of 148 is the card height of 136 plus a gap of 12, giving -76, -224 and -372.
        // shown counts only placed cards, so an id without a row leaves no hole.
        uib::place(*card, {0.5f, 1}, {0, -8 - 148.0f * static_cast<float>(shown++) - 68}, {900, 136});
        const bool rewarded = players->isRewarded(m_playerId, m_trackId, id);
        const bool can = players->canReward(m_playerId, m_trackId, id);
        if (engine::Image* bg = e.background.get())
            bg->color = rewarded ? Color{0.88f, 0.92f, 0.93f, 1} : uib::kCard;
        // Set for both cases, because a card filled before its reward was collected is used again
        // afterwards.
        if (engine::CanvasGroup* g = e.group.get()) g->alpha = rewarded ? 0.5f : 1;
        setText(e.title.get(), StringHelper::get(row->titleLinkId()));
        m_buffer.clear();
        uib::appendGrouped(m_buffer, row->achieveArg());
        if (distance) m_buffer.append("m");
        setText(e.value.get(), m_buffer);
        engine::Button* b = e.collect.get();
        if (!b) continue;
        // A rewarded entry has nothing left to collect: its button is hidden and the reward,
        // colour and lock on it need no update.
        b->gameObject().setActive(!rewarded);
        if (rewarded) continue;
        if (engine::Image* img = e.collectImage.get()) img->color = can ? uib::kCoral : uib::kGrey;
        std::string_view sprite;
        if (const ItemRow* item =
                tables().itemTable() ? tables().itemTable()->getRow(row->itemLinkId()) : nullptr)
            sprite = item->iconName();
        if (engine::Image* reward = e.reward.get()) uib::setSprite(*reward, sprite);
        m_buffer.clear();
        uib::appendGrouped(m_buffer, row->rewardValue());
        setText(e.label.get(), m_buffer);
        if (engine::Text* label = e.label.get()) label->color = can ? Color::white() : uib::kInk;
        // The button of an unreached goal stays in place with grey colour and a lock; a click on
        // it is turned down by collectAchieve.
        if (GameObject* lock = e.lock.get()) lock->setActive(!can);
    }
    for (Entry& e : m_entries)
        if (!e.listed)
            if (GameObject* card = e.card.get()) card->setActive(false);
}

// Shows a toast only when collectAchieve really granted something, so a locked or already
// collected entry does nothing.
void UIAchieveWindow::onClickAchieve(int32_t achieveId) {
    std::optional<RewardGrant> g = LobbyRewards::collectAchieve(m_playerId, m_trackId, achieveId);
    if (!g) return;
    if (GameMsgManager* bus = GameMsgManager::instance()) {
        bus->addMsg(MsgUIRefreshAchieveTrackRate(m_trackId));
        bus->addMsg(MsgUIRefreshAchieveLayoutGroup());
    }
    openAcquireToast(*g);
    // Refreshed directly as well, so this window is up to date even without a message bus.
    refreshAchieveTrackRate(m_trackId);
    refreshAchieveLayoutGroup();
}

// Fades the list in over 0.85 s while it slides up 25 units in the first 0.5 s. It runs in
// unscaled time and works on the whole list, so cards rebuilt meanwhile move along.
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
            // Goes from -25 to 0. Adding it to both offsets moves the list without changing its
            // height, and since the offsets are written in full each frame, a stopped run leaves
            // nothing to add up.
            const float dy = -25 * (1 - share(elapsed, 0, 0.5f, engine::Ease::OutQuad));
            rt->setOffsetMin({40, 40 + dy});
            rt->setOffsetMax({-40, -580 + dy});
        }
    }
}

} // namespace tidalo
