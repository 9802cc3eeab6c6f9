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

class UserPlayerDB;

// "#,##0": 1234567 -> "1,234,567".
std::string groupedNumber(int64_t value);
// "{0:N1}%": 33.333 -> "33.3%".
std::string percentText(float rate);

// The rewards the lobby's windows pay, on the current user records. Each returns the entries of
// its acquire toast; the no-ads flag goes through the ads manager when there is one.
struct LobbyRewards {
    // A shop row is listed when active; with the no-ads flag on, rows priced by advertisement and
    // rows whose reward is (or packs) the no-ads flag are not.
    static bool isShopRowListed(const ShopRow& row, bool isNoAds);
    // The row's reward, granted whole (its maxCount); nothing for an unknown reward.
    static std::vector<RewardGrant> acquireShopRow(const ShopRow& row);
    // The same into `granted` (cleared first).
    static void acquireShopRow(const ShopRow& row, std::vector<RewardGrant>& granted);
    // Spends the coin price and grants; false and nothing spent when the balance is short.
    static bool buyShopRow(const ShopRow& row, std::vector<RewardGrant>& granted);
    // Chest: `count` (drawn from minCount..maxCount by the caller) of the chest's item.
    static RewardGrant grantChest(const ChestRow& chest, int32_t count);
    // An achievement whose reward can be taken: its reward is added and it is marked rewarded;
    // none otherwise (nothing changes).
    static std::optional<RewardGrant> collectAchieve(int32_t playerId, int32_t trackId, int32_t achieveId);
    static bool isNoAds();
};

// The acquire toast: icons and counts that pop in one after another; closes by itself.
// Its entries are kept between openings: the spare ones are hidden.
class UIAcquireToastWindow : public UIToastWindow {
public:
    void initialize(varnik::UIWindowCreateData* createData) override;
    void build(engine::Transform* frame);
    engine::Ref<engine::Text> m_textTitle;
    engine::Ref<engine::RectTransform> m_layoutGroup;
    int itemCount() const { return m_itemCount; }
    // The entry objects made so far (shown or not).
    int keptItemCount() const { return static_cast<int>(m_items.size()); }

private:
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

// The shop: three tabs (no ads, coins, items) of the shop table's rows.
class UIShopWindow : public UIGameWindow, public IShopWindowView {
public:
    void build(engine::Transform* frame);
    void initialize(varnik::UIWindowCreateData* createData) override;
    void setTab(eShopType type) override;
    void refreshWindow() override;
    void refreshByNoAds() override;
    eShopType tab() const { return m_tab; }
    // Touch on a row's price button.
    void onClickRow(int32_t shopId);
    // The rows listed on a tab (ids, in table order).
    std::vector<int32_t> listedRows(eShopType type) const;
    void lateUpdate() override;

    // Row objects made on a tab so far (listed or hidden).
    int keptRowCount(eShopType type) const {
        return static_cast<int>(m_pages[static_cast<int>(type)].rows.size());
    }

private:
    // A row of a page, made for one shop row and kept; refilled whenever the page is.
    struct Row {
        engine::Ref<engine::GameObject> card;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> title, desc, price;
        engine::Ref<engine::Button> buy;
        engine::Ref<engine::Image> buyImage;
        engine::Ref<engine::RectTransform> priceRect;
        engine::Ref<engine::GameObject> coin;
        int32_t shopId = 0;
        bool listed = false;
    };
    struct Page {
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::Button> tabButton;
        engine::Ref<engine::Image> tabImage;
        std::vector<Row> rows;
    };
    void fillPage(eShopType type);
    Row& rowFor(int page, int32_t shopId);
    void collectListed(eShopType type, std::vector<int32_t>& out) const;
    void acquired(const ShopRow& row, const std::vector<RewardGrant>& grants);
    void refreshBalance();
    Page m_pages[3];
    std::vector<int32_t> m_listed;
    std::vector<RewardGrant> m_granted;
    std::string m_buffer, m_number;
    engine::Ref<engine::Text> m_textCoins;
    eShopType m_tab = eShopType::NoAds;
    bool m_adPending = false;
    bool m_dirty = false;
};

// Hooks of the drifting chest while its window is up (the chest delivery sets them): stop it,
// let it go on, and take it away once its reward is paid.
struct ChestWindowHooks {
    static inline std::function<void()> pause, resume, reset;
};

// The chest offer: watch a rewarded advertisement and the chest's drawn count is yours.
class UIChestWindow : public UIGameWindow {
public:
    using UIGameWindow::onClose;
    void build(engine::Transform* frame);
    void initialize(varnik::UIWindowCreateData* createData) override;
    void onAds();
    void onClose() override;
    void back() override { onClose(); }
    void onTouchBlockToClose() override { onClose(); }
    const ChestRow* chestRow() const { return m_chestRow; }
    bool granted() const { return m_granted; }
    engine::Ref<engine::Text> m_textChestName;
    engine::Ref<engine::Image> m_imgChestIcon;

private:
    engine::Routine coPop();
    engine::Ref<engine::Text> m_textCount;
    std::string m_buffer;
    const ChestRow* m_chestRow = nullptr;
    bool m_adPending = false;
    bool m_granted = false;
    bool m_closing = false;
};

// The achievements of each fish: a fish row, a tab per track with its completion rate, and the
// track's achievements with touch-to-collect rewards.
class UIAchieveWindow : public UIGameWindow, public IAchieveWindowView {
public:
    void build(engine::Transform* frame);
    void initialize(varnik::UIWindowCreateData* createData) override;
    void selectPlayer(int32_t playerId);
    void selectTrack(int32_t trackId);
    void refreshAchieveTrackRate(int achieveTrackId) override;
    // The rate and the selected colour of every track's tab.
    void refreshTabs();
    void refreshAchieveLayoutGroup() override;
    void onClickAchieve(int32_t achieveId);
    int32_t selectedPlayerId() const { return m_playerId; }
    int32_t selectedTrackId() const { return m_trackId; }
    // The listed achievements in order: not yet rewarded first, then the rewarded ones.
    static std::vector<int32_t> orderedAchieves(int32_t playerId, int32_t trackId);
    // The same into `out` (cleared first); `done` is scratch room.
    static void orderAchieves(int32_t playerId, int32_t trackId, std::vector<int32_t>& out,
                              std::vector<int32_t>& done);
    void lateUpdate() override;
    // Entry objects made for the list so far (shown or not).
    int keptEntryCount() const { return static_cast<int>(m_entries.size()); }

private:
    struct Tab {
        int32_t trackId = 0;
        engine::Ref<engine::Image> panel;
        engine::Ref<engine::Text> rate;
    };
    struct Fish {
        int32_t playerId = 0;
        engine::Ref<engine::Image> ring;
        engine::Ref<engine::GameObject> lock;
    };
    // A list entry, made for one achievement and kept; refilled whenever the list is.
    struct Entry {
        engine::Ref<engine::GameObject> card;
        engine::Ref<engine::Image> background;
        engine::Ref<engine::CanvasGroup> group;
        engine::Ref<engine::Text> title, value, label;
        engine::Ref<engine::Button> collect;
        engine::Ref<engine::Image> collectImage, reward;
        engine::Ref<engine::GameObject> lock;
        int32_t achieveId = 0;
        bool listed = false;
    };
    engine::Routine coAnimateList();
    // A tab's selected colour and its fish's completion rate of the track.
    void refreshTab(const Tab& tab, UserPlayerDB* players);
    void makeRows();
    Entry* entryFor(int32_t achieveId);
    void buildList();
    void restartListAnimation();
    std::vector<Tab> m_tabs;
    std::vector<Fish> m_fish;
    std::vector<Entry> m_entries;
    std::vector<int32_t> m_order, m_orderDone;
    std::string m_buffer;
    engine::RoutineHandle m_listAnimation;
    engine::Ref<engine::RectTransform> m_fishRow, m_tabRow, m_list;
    engine::Ref<engine::CanvasGroup> m_listGroup;
    engine::Ref<engine::Text> m_textBestRecordTitle, m_textBestRecordValue;
    int32_t m_playerId = 0;
    int32_t m_trackId = 0;
    bool m_listDirty = false;
};

} // namespace tidalo
