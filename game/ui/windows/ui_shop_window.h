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

// The shop: three tabs (no ads, coins, items) of the shop table's rows. Laid out by its template
// (content/ui), which also makes the rows.
class UIShopWindow : public UIGameWindow, public IShopWindowView {
public:
    // A row of a page, made for one shop row and kept; refilled whenever the page is.
    struct Row {
        engine::Ref<engine::GameObject> card;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> title, desc, price;
        engine::Ref<engine::Button> buy;
        engine::Ref<engine::Image> buyImage;
        engine::Ref<engine::RectTransform> priceRect;
        engine::Ref<engine::GameObject> coin;
        // What the player holds of the row's item against its cap, on a pill under the icon.
        engine::Ref<engine::GameObject> ownedPill;
        engine::Ref<engine::Text> owned;
        int32_t shopId = 0;
        bool listed = false;
        bool affordable = true;
    };
    // Rows stack from the page's top, this far apart; a coin price leaves room for its coin.
    static constexpr float kRowTop = -10 - 102, kRowStep = 222;
    static constexpr engine::Vec2 kRowSize{880, 204};
    static constexpr engine::Vec2 kPriceInsetAd{12, 12}, kPriceInsetCoin{64, 12};

    // The parts the template lays out: a page and its tab for each shop type, the balance.
    void setPage(eShopType type, engine::GameObject& root, engine::Button& tab);
    engine::Ref<engine::Text> m_textCoins;
    // Makes the row of shop row `shopId` under a page (named after the row for good).
    std::function<Row(engine::Transform& page, int32_t shopId)> m_makeRow;

    void initialize(varnik::UIWindowCreateData* createData) override;
    // A row for every shop row on its page, hidden.
    void prebuild() override;
    void setTab(eShopType type) override;
    void refreshWindow() override;
    void refreshByNoAds() override;
    eShopType tab() const { return m_tab; }
    // Touch on a row's price button.
    void onClickRow(int32_t shopId);
    // The rows listed on a tab (ids, in table order).
    std::vector<int32_t> listedRows(eShopType type) const;
    // Whether a listed row's price shows as affordable (none for a row not listed).
    std::optional<bool> showsAffordable(int32_t shopId) const;
    void lateUpdate() override;

    // Row objects made on a tab so far (listed or hidden).
    int keptRowCount(eShopType type) const {
        return static_cast<int>(m_pages[static_cast<int>(type)].rows.size());
    }

private:
    struct Page {
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::Button> tabButton;
        engine::Ref<engine::Image> tabImage;
        std::vector<Row> rows;
    };
    void fillPage(eShopType type);
    Row* rowFor(int page, int32_t shopId);
    void collectListed(eShopType type, std::vector<int32_t>& out) const;
    void acquired(const ShopRow& row, const std::vector<RewardGrant>& grants);
    void refreshBalance();
    // Fills the row's owned pill, or hides it.
    void showOwned(const ShopRow& row, Row& r);
    Page m_pages[3];
    std::vector<int32_t> m_listed;
    std::vector<RewardGrant> m_granted, m_rowGrants;
    std::string m_buffer, m_number, m_owned;
    eShopType m_tab = eShopType::NoAds;
    bool m_adPending = false;
    bool m_dirty = false;
};

} // namespace tidalo
