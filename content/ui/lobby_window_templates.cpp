// Templates of the lobby's windows: shop, chest, achievements, options, pause, consent, the acquire
// toast and the tracking panel. Each lays its window out (the windows only show and forward) with
// the measures named in content/ui/window_layout.h; the makers of rows and entries the windows fill are here
// too.
//
// Sections:
//   shells        the frame every window stands in, buttons with icons
//   pause, chest, consent
//   options       switch rows, languages, page buttons
//   shop          tabs, pages and the row maker
//   achievements  fish buttons, track tabs and the entry maker
//   toast, tracking panel, registration and hooks
#include <string>

#include "content/ui/ui_templates.h"
#include "content/ui/window_layout.h"
#include "core/console.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/services/consent_service.h"
#include "engine/services/mobile_ads.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/ads/game_ads_manager.h"
#include "game/data/localization/font_manager.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/tables/world_tables.h"
#include "game/flow/game_scenes.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/scene_names.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_sprites.h"
#include "game/ui/ui_strings.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/ui_achieve_window.h"
#include "game/ui/windows/ui_acquire_toast_window.h"
#include "game/ui/windows/ui_app_tracker_panel.h"
#include "game/ui/windows/ui_chest_window.h"
#include "game/ui/windows/ui_consent_window.h"
#include "game/ui/windows/ui_option_window.h"
#include "game/ui/windows/ui_pause_window.h"
#include "game/ui/windows/ui_shop_window.h"

namespace tidalo::content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Looks up the string for `id` and sets it through GameTextExtension. The cast is needed because
// the lookup used here takes the number of the id, not the eUIString itself.
void sayUI(engine::Text* t, eUIString id) {
    GameTextExtension::setText(t, StringHelper::get(static_cast<int>(id)));
}

// A full-screen window: the shade that catches background touches, the rimmed frame in the
// middle and the transition blocker; `layOut` places the window's content in the frame.
template <class W, class F>
GameObject& frameWindow(engine::Transform* parent, const char* name, Vec2 frameSize, F layOut) {
    // Passing a shade colour is what makes this a covering window; the acquire toast passes null
    // here and gets none.
    const uib::WindowShell shell = uib::windowShell(parent, name, &uib::kShade);
    GameObject& frame = uib::panel(&shell.root->transform(), "Frame", frameSize);
    // The window component has to exist before `layOut` runs, since the layout functions store
    // their labels, images and makers in its members and bind their buttons to it.
    W& window = uib::finishWindow<W>(shell, frame.rectTransform());
    layOut(window, &frame.transform());
    return *shell.root;
}

// A button with an icon on the left of its label.
engine::Button& iconLabelButton(engine::Transform* frame, const char* name, Color c, Vec2 at, Vec2 size,
                                const char* iconPath, eUIString text) {
    // The button writes its label's address here, so `label` may be used only after the call to
    // uib::button.
    engine::Text* label = nullptr;
    engine::Button& b = uib::button(frame, name, c, layout::kBottom, at, size, &label);
    // The icon sits at the button's left edge, so the label's lower-left offset is set to keep the
    // text clear of it.
    label->gameObject().rectTransform()->setOffsetMin(layout::kIconLabelInset);
    uib::icon(&b.transform(), "Icon", layout::kLeftMiddle, layout::kButtonIconAt, layout::kButtonIconSize,
              iconPath);
    sayUI(label, text);
    return b;
}

// Both buttons only forward to the window. No close button is laid out here, so Continue and Quit
// are the two ways on that this layout offers.
void layOutPause(UIPauseWindow& w, engine::Transform* frame) {
    using namespace layout::pause;
    sayUI(&uib::label(frame, "Title", layout::kTop, kTitleAt, kTitleSize, uib::kTitle, uib::kInk),
          eUIString::Paused);
    // The icon call returns the image, so the tint can be set on the spot without keeping a
    // pointer.
    uib::icon(frame, "Icon", layout::kTop, kIconAt, kIconSize, "Art/UI/Pause/Pause").color = uib::kTeal;
    uib::onClick(iconLabelButton(frame, "ButtonContinue", uib::kCoral, kContinueAt, kButtonSize,
                                 "Art/UI/Pause/Play", eUIString::Continue),
                 w, [](UIPauseWindow& win) { win.onContinue(); });
    uib::onClick(iconLabelButton(frame, "ButtonQuit", uib::kTeal, kQuitAt, kButtonSize, "Art/UI/Pause/Home",
                                 eUIString::Quit),
                 w, [](UIPauseWindow& win) { win.onQuit(); });
}

// Places the fixed parts and hands the window the three that depend on the chest: its name, icon
// and count. These get no content here, so the window has to fill them.
void layOutChest(UIChestWindow& w, engine::Transform* frame) {
    using namespace layout::chest;
    w.m_textChestName =
        &uib::label(frame, "Title", layout::kTop, kTitleAt, kTitleSize, uib::kTitle, uib::kInk);
    uib::onClick(uib::closeButton(frame), w, [](UIChestWindow& win) { win.onClose(); });
    GameObject& glow = uib::node("Glow", frame);
    uib::place(glow, layout::kMiddle, kGlowAt, kGlowSize);
    // The glow is pure decoration and takes no pointer hits. It is made before the icon that is
    // placed over the same middle area.
    uib::image(glow, kGlow, kGlowRadius).raycastTarget = false;
    // The empty path leaves the picture open; the window keeps the image and chooses the chest's
    // art later.
    w.m_imgChestIcon = &uib::icon(frame, "Icon", layout::kMiddle, kIconAt, kIconSize, {});
    w.m_textCount =
        &uib::label(frame, "Count", layout::kMiddle, kCountAt, kCountSize, uib::kHeading, uib::kInk);
    engine::Text* label = nullptr;
    uib::onClick(
        uib::button(frame, "ButtonWatchAd", uib::kCoral, layout::kBottom, kWatchAt, kWatchSize, &label), w,
        [](UIChestWindow& win) { win.onAds(); });
    sayUI(label, eUIString::WatchAdToOpen);
}

// Both buttons end in the same method, answer(), with true for Agree and false for Decline. No
// close button is laid out here, so this layout gives no way past the question without an answer.
void layOutConsent(UIConsentWindow& w, engine::Transform* frame) {
    using namespace layout::consent;
    sayUI(&uib::label(frame, "Desc", layout::kMiddle, kDescAt, kDescSize, uib::kBody, uib::kInk),
          eUIString::ConsentQuestion);
    engine::Text* label = nullptr;
    uib::onClick(
        uib::button(frame, "ButtonAgree", uib::kCoral, layout::kBottom, kAgreeAt, kButtonSize, &label), w,
        [](UIConsentWindow& win) { win.answer(true); });
    // The text must be set before the second button is made, because that call reuses `label` and
    // overwrites the pointer.
    sayUI(label, eUIString::Agree);
    uib::onClick(
        uib::button(frame, "ButtonDecline", uib::kTeal, layout::kBottom, kDeclineAt, kButtonSize, &label), w,
        [](UIConsentWindow& win) { win.answer(false); });
    sayUI(label, eUIString::Decline);
}

// A switch row of the options: icon, name and an on/off pair.
struct SwitchRow {
    // The whole row, for a caller that needs to show or hide it; the options layout keeps it for
    // vibration only.
    GameObject* row;
    // Background images of the two buttons, through which the window can mark the side that is
    // chosen.
    engine::Image* on;
    engine::Image* off;
};
// Builds one row at height `y` and binds its two buttons to the given window methods. The row does
// not know the setting's present value: it always starts with On in coral and Off in grey, and the
// returned images let the window change that.
SwitchRow switchRow(UIOptionWindow& w, engine::Transform* frame, const char* name, float y,
                    const char* iconPath, eUIString label, const char* onName, const char* offName,
                    void (UIOptionWindow::*on)(), void (UIOptionWindow::*off)()) {
    using namespace layout::options;
    GameObject& row = uib::node(name, frame);
    uib::place(row, layout::kTop, {0, y}, kRowSize);
    // Card and badge are only backgrounds, so they are taken out of hit testing and just the two
    // buttons answer to a touch.
    uib::image(row, uib::kCard, kRowRadius).raycastTarget = false;
    GameObject& badge = uib::node("Badge", &row.transform());
    uib::place(badge, layout::kLeftMiddle, kBadgeAt, kBadgeSize);
    uib::image(badge, uib::kTeal, kBadgeRadius).raycastTarget = false;
    uib::icon(&badge.transform(), "Icon", layout::kMiddle, {0, 0}, kBadgeIconSize, iconPath);
    sayUI(&uib::label(&row.transform(), "Name", layout::kLeftMiddle, kNameAt, kNameSize, uib::kBody,
                      uib::kInk, engine::TextAnchor::MiddleLeft),
          label);
    engine::Text* onText = nullptr;
    engine::Text* offText = nullptr;
    engine::Button& bOn = uib::button(&row.transform(), onName, uib::kCoral, layout::kRightMiddle, kOnAt,
                                      kSwitchSize, &onText, uib::kBody);
    engine::Button& bOff = uib::button(&row.transform(), offName, uib::kGrey, layout::kRightMiddle, kOffAt,
                                       kSwitchSize, &offText, uib::kBody);
    // Dark text on the grey of the side not chosen: white on grey is too faint to read.
    offText->color = uib::kInk;
    sayUI(onText, eUIString::On);
    sayUI(offText, eUIString::Off);
    // The method pointer is captured by value and called on the window that onClick passes in, so
    // the handler does not depend on this function's parameters after it returns.
    uib::onClick(bOn, w, [on](UIOptionWindow& win) { (win.*on)(); });
    uib::onClick(bOff, w, [off](UIOptionWindow& win) { (win.*off)(); });
    return {&row, bOn.gameObject().getComponent<engine::Image>(),
            bOff.gameObject().getComponent<engine::Image>()};
}

// Lays out the options from top to bottom: four switch rows, the language grid, the page buttons
// and the version line. The rows and the page buttons are bound to window methods here, while the
// language buttons are only described by a maker that the window runs itself.
void layOutOptions(UIOptionWindow& w, engine::Transform* frame) {
    using namespace layout::options;
    sayUI(&uib::label(frame, "Title", layout::kTop, kTitleAt, kTitleSize, uib::kTitle, uib::kInk),
          eUIString::Options);
    uib::onClick(uib::closeButton(frame), w, [](UIOptionWindow& win) { win.onCloseButton(); });
    SwitchRow r =
        switchRow(w, frame, "Music", kMusicY, "Art/UI/Options/Music", eUIString::Music, "ButtonBgmOn",
                  "ButtonBgmOff", &UIOptionWindow::onBgmOn, &UIOptionWindow::onBgmOff);
    // `r` is reused for each row, so its images must be copied to the window before the next
    // switchRow call replaces them.
    w.m_imgBgmOn = r.on;
    w.m_imgBgmOff = r.off;
    r = switchRow(w, frame, "Effects", kEffectsY, "Art/UI/Options/Effects", eUIString::SoundEffects,
                  "ButtonSEOn", "ButtonSEOff", &UIOptionWindow::onSEOn, &UIOptionWindow::onSEOff);
    w.m_imgSEOn = r.on;
    w.m_imgSEOff = r.off;
    r = switchRow(w, frame, "Vibration", kVibrationY, "Art/UI/Options/Vibration", eUIString::Vibration,
                  "ButtonVibeOn", "ButtonVibeOff", &UIOptionWindow::onVibeOn, &UIOptionWindow::onVibeOff);
    w.m_imgVibeOn = r.on;
    w.m_imgVibeOff = r.off;
    // Vibration is the one row handed over whole, so that the window can hide it where it does not
    // apply.
    w.m_objVibrationPanel = r.row;
    // In the vibration row's place, which a desktop or browser never shows.
    r = switchRow(w, frame, "ReduceMotion", kReduceMotionY, "Art/UI/Options/Motion", eUIString::ReduceMotion,
                  "ButtonCalmOn", "ButtonCalmOff", &UIOptionWindow::onCalmOn, &UIOptionWindow::onCalmOff);
    w.m_imgCalmOn = r.on;
    w.m_imgCalmOff = r.off;
    sayUI(&uib::label(frame, "LanguageTitle", layout::kTop, kLanguageTitleAt, kLanguageTitleSize,
                      uib::kHeading, uib::kInk),
          eUIString::Language);
    GameObject& grid = uib::node("Languages", frame);
    uib::place(grid, layout::kTop, kLanguagesAt, kLanguagesSize);
    // The grid starts empty. The window keeps it as the parent for the buttons that the maker
    // below produces.
    w.m_languageGrid = grid.rectTransform();
    // Makes the button for the language at index `i`, labelled with `name`, which also serves as
    // the object's name. No click is bound here; the window gets the button, its image and its
    // label back and has to do that itself.
    w.m_makeLanguageButton = [](engine::Transform& languages, int i, const std::string& name) {
        // Five to a row, each as tall as a finger needs.
        const float x =
            (static_cast<float>(i % kLanguagesPerRow) - (kLanguagesPerRow - 1) * 0.5f) * kLanguageStepX;
        // Rows grow downwards from the grid's top, the first one half a button below it. With five
        // to a row, index 7 gives column 7 % 5 = 2, which is the middle one (x = 0), and row 7 / 5
        // = 1, one button height plus one gap lower.
        const float y = -kLanguageSize.y / 2 -
                        static_cast<float>(i / kLanguagesPerRow) * (kLanguageSize.y + kLanguageGapY);
        engine::Text* label = nullptr;
        engine::Button& b = uib::button(&languages, name.c_str(), uib::kCard, layout::kTop, {x, y},
                                        kLanguageSize, &label, uib::kSmall);
        // The longest names ("Indonesia", "Português") need the button's whole width.
        uib::stretch(label->gameObject(), kLanguageLabelInset);
        label->color = uib::kInk;
        return UIOptionWindow::LanguageButton{&b, b.gameObject().getComponent<engine::Image>(), label};
    };
    // One line of the table below: object name, label, colour, position and the window method to
    // call. A further button needs only a further line.
    struct PageButton {
        const char* name;
        eUIString label;
        Color color;
        Vec2 at;
        void (UIOptionWindow::*f)();
    };
    const PageButton buttons[] = {
        {"ButtonSave", eUIString::CloudSave, uib::kCoral, kSaveAt, &UIOptionWindow::onSave},
        {"ButtonLoad", eUIString::CloudLoad, uib::kTeal, kLoadAt, &UIOptionWindow::onLoad},
        {"ButtonPrivacy", eUIString::PrivacyPolicy, uib::kTeal, kPrivacyAt, &UIOptionWindow::onPrivacy},
        {"ButtonCommunity", eUIString::Community, uib::kTeal, kCommunityAt,
         &UIOptionWindow::onFaceBookLikeIt},
    };
    for (const PageButton& b : buttons) {
        engine::Text* label = nullptr;
        // The pointer is copied out of the table because the handler outlives it: `buttons` is
        // local to this function, so a handler that captured `b` by reference would read a dead
        // array when pressed.
        auto f = b.f;
        uib::onClick(uib::button(frame, b.name, b.color, layout::kBottom, b.at, kPageButtonSize, &label,
                                 kPageButtonText),
                     w, [f](UIOptionWindow& win) { (win.*f)(); });
        // Set inside the loop, after uib::button has filled `label` for this entry.
        sayUI(label, b.label);
    }
    // The version label is left without text here; the window writes it.
    w.m_textVersion =
        &uib::label(frame, "Version", layout::kBottom, kVersionAt, kVersionSize, uib::kSmall, kVersion);
}

// Builds the parts that stay (title, close button, balance, three tabs with their pages) and gives
// the window a maker for the rows. The pages are empty when this returns.
void layOutShop(UIShopWindow& w, engine::Transform* frame) {
    using namespace layout::shop;
    sayUI(&uib::label(frame, "Title", layout::kTop, kTitleAt, kTitleSize, uib::kTitle, uib::kInk),
          eUIString::Shop);
    uib::onClick(uib::closeButton(frame), w, [](UIShopWindow& win) { win.onClose(); });
    // The coin balance, in a pill at the bottom.
    GameObject& balance = uib::node("Balance", frame);
    uib::place(balance, layout::kBottom, kBalanceAt, kBalanceSize);
    uib::image(balance, uib::kCard, kBalanceRadius).raycastTarget = false;
    uib::icon(&balance.transform(), "Coin", layout::kLeftMiddle, kBalanceCoinAt, kBalanceCoinSize,
              UISprites::path("icon_coin"));
    // Kept by the window so that it can write the balance, which is not read here.
    w.m_textCoins = &uib::label(&balance.transform(), "Count", layout::kMiddle, kBalanceCountAt,
                                kBalanceCountSize, uib::kHeading, uib::kInk);
    // `names`, `labels` and the page index run in step, and the index is cast to eShopType below.
    // The order here must therefore match the values 0, 1 and 2 of that enum, or a tab would open
    // another tab's page.
    const char* names[3] = {"ButtonTabNoAds", "ButtonTabCoin", "ButtonTabItem"};
    const eUIString labels[3] = {eUIString::NoAds, eUIString::Coins, eUIString::Items};
    for (int i = 0; i < 3; ++i) {
        engine::Text* label = nullptr;
        // Subtracting 1 centres the three tabs: indexes 0, 1 and 2 stand at -kTabStep, 0 and
        // +kTabStep.
        engine::Button& tab =
            uib::button(frame, names[i], uib::kTeal, layout::kTop,
                        {(static_cast<float>(i) - 1) * kTabStep, kTabY}, kTabSize, &label, uib::kBody);
        sayUI(label, labels[i]);
        GameObject& page = uib::node("Page", frame);
        auto* rt = page.rectTransform();
        // The anchors tie the page to all four edges of the frame and the offsets keep it clear of
        // what surrounds it. All three pages cover this same area, so the window has to show one
        // at a time.
        rt->setAnchorMin({0, 0});
        rt->setAnchorMax({1, 1});
        rt->setOffsetMin(kPageOffsetMin);
        rt->setOffsetMax(kPageOffsetMax);
        // Hands over page and tab as a pair. The tab has no click handler from this function, so
        // switching is left to the window.
        w.setPage(static_cast<eShopType>(i), page, tab);
    }
    // Makes one row for the shop item `shopId` and returns pointers to the parts that vary. The id
    // is used only in the buy button's name; title, description, price, icon and owned count are
    // filled in by the window, which also has to bind the buy button.
    w.m_makeRow = [](engine::Transform& page, int32_t shopId) {
        UIShopWindow::Row row;
        // The card gets a parent and a background but no place or size here; both are left to the
        // window.
        GameObject& card = uib::node("Row", &page);
        uib::image(card, uib::kCard, kRowRadius).raycastTarget = false;
        GameObject& iconBg = uib::node("IconBg", &card.transform());
        uib::place(iconBg, layout::kLeftMiddle, kIconBgAt, kIconBgSize);
        uib::image(iconBg, kIconBg, kIconBgRadius).raycastTarget = false;
        row.icon = &uib::icon(&iconBg.transform(), "Icon", layout::kMiddle, {0, 0}, kIconSize, {});
        GameObject& owned = uib::at("Owned", &iconBg.transform(), layout::kBottom, kOwnedAt, kOwnedSize);
        // A corner radius of half the height turns the two ends into half circles, so the pill
        // keeps its shape if kOwnedSize changes.
        uib::picture(owned, uib::kPill, kOwnedSize.y / 2);
        row.owned = &uib::label(&owned.transform(), "Count", layout::kMiddle, {0, 0}, kOwnedSize, uib::kSmall,
                                Color::white());
        // The pill itself is returned next to its label, so that background and count can be
        // hidden together.
        row.ownedPill = &owned;
        // The title keeps the top line; the description takes the three lines below.
        row.title = &uib::label(&card.transform(), "Title", {0, 1}, kRowTitleAt, kRowTitleSize, kRowTitleText,
                                uib::kInk, engine::TextAnchor::MiddleLeft);
        row.desc = &uib::label(&card.transform(), "Desc", {0, 0}, kDescAt, kDescSize, uib::kSmall, kDesc,
                               engine::TextAnchor::MiddleLeft);
        engine::Text* price = nullptr;
        // The id keeps the names apart within a page: item 12 gets "ButtonBuy12".
        const std::string name = "ButtonBuy" + std::to_string(shopId);
        engine::Button& buy = uib::button(&card.transform(), name.c_str(), uib::kCoral, layout::kRightMiddle,
                                          kBuyAt, kBuySize, &price, kBuyText);
        // The row stores the coin's object, not its image, so that the coin can be switched on or
        // off as a whole.
        row.coin = &uib::icon(&buy.transform(), "Coin", layout::kLeftMiddle, kBuyCoinAt, kBuyCoinSize,
                              UISprites::path("icon_coin"))
                        .gameObject();
        row.price = price;
        // Kept besides the text so that the price can be moved or resized inside the button.
        row.priceRect = price->gameObject().rectTransform();
        row.buy = &buy;
        row.buyImage = buy.gameObject().getComponent<engine::Image>();
        row.card = &card;
        return row;
    };
}

// Lays out the title, two empty rows for fish and tabs, the best record line and the list area,
// then stores three makers. The window runs them with its own data, so no achievement is read
// while this function runs.
void layOutAchieve(UIAchieveWindow& w, engine::Transform* frame) {
    using namespace layout::achieve;
    sayUI(&uib::label(frame, "Title", layout::kTop, kTitleAt, kTitleSize, uib::kTitle, uib::kInk),
          eUIString::Achievements);
    uib::onClick(uib::closeButton(frame), w, [](UIAchieveWindow& win) { win.onClose(); });
    GameObject& fish = uib::node("Fish", frame);
    uib::place(fish, layout::kTop, kFishRowAt, kRowSize);
    w.m_fishRow = fish.rectTransform();
    GameObject& tabs = uib::node("Tabs", frame);
    uib::place(tabs, layout::kTop, kTabRowAt, kRowSize);
    w.m_tabRow = tabs.rectTransform();
    // Title and value share one size but are anchored to opposite top corners and aligned
    // outwards, so they stay at the frame's two sides however long the texts are.
    w.m_textBestRecordTitle = &uib::label(frame, "BestTitle", {0, 1}, kBestTitleAt, kBestSize, uib::kBody,
                                          uib::kInk, engine::TextAnchor::MiddleLeft);
    w.m_textBestRecordValue = &uib::label(frame, "BestValue", {1, 1}, kBestValueAt, kBestSize, uib::kHeading,
                                          uib::kCoralText, engine::TextAnchor::MiddleRight);
    GameObject& list = uib::node("List", frame);
    auto* rt = list.rectTransform();
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    // These insets are constants of the window class, not of the layout namespace used for the
    // rest; a change to them there moves the list here.
    rt->setOffsetMin(UIAchieveWindow::kListOffsetMin);
    rt->setOffsetMax(UIAchieveWindow::kListOffsetMax);
    w.m_list = rt;
    // A group on the list lets the window fade all the entries at once instead of one by one.
    w.m_listGroup = &list.addComponent<engine::CanvasGroup>();

    // Makes the button for fish `i` of `n`. Lock, marker and ring are returned for the window to
    // set, since this maker does not look at whether the fish is owned or chosen.
    w.m_makeFish = [](engine::Transform& row, int i, int n, const PlayerRow& fishRow) {
        UIAchieveWindow::Fish f;
        const int32_t id = fishRow.id();
        const std::string name = "ButtonFish" + std::to_string(id);
        // Centres the row whatever its length: with n = 6 the first button stands at -2.5 steps
        // and the last at +2.5, and with n = 1 the single button stands at 0.
        engine::Button& b =
            uib::button(&row, name.c_str(), uib::kCard, layout::kMiddle,
                        {(static_cast<float>(i) - (n - 1) * 0.5f) * kFishStep, 0}, kFishButtonSize);
        // The fish keeps its own proportions inside the button.
        const std::string art = UISprites::path(fishRow.iconName());
        uib::icon(&b.transform(), "Icon", layout::kMiddle, {0, 0}, uib::fitArt(art, kFishIconBox), art);
        f.lock = &uib::icon(&b.transform(), "Lock", {1, 0}, kFishLockAt, kLockSize, "Art/UI/Achieve/Lock")
                      .gameObject();
        // The badge is keyed by the fish's id, so each fish button has a marker of its own.
        f.marker = &uib::badge(&b.transform(), eMarkerType::EachAchievePlayer, {id});
        f.button = &b;
        // The ring is the button's own background image, not a separate child.
        f.ring = b.gameObject().getComponent<engine::Image>();
        return f;
    };
    // The tab maker is stored and runs later, so it holds a Ref that can be tested instead of a
    // bare reference to the window.
    engine::Ref<UIAchieveWindow> self(&w);
    w.m_makeTab = [self](engine::Transform& row, int i, int n, int32_t trackId) {
        UIAchieveWindow::Tab t;
        const std::string name = "ButtonTrack" + std::to_string(trackId);
        engine::Text* label = nullptr;
        // Same centring as the fish row: with n = 4 the tabs stand at -1.5, -0.5, 0.5 and 1.5
        // steps.
        engine::Button& b = uib::button(&row, name.c_str(), uib::kTeal, layout::kMiddle,
                                        {(static_cast<float>(i) - (n - 1) * 0.5f) * kTabStep, 0}, kTabSize,
                                        &label, uib::kSmall);
        // Raises the name's lower-left offset to leave the bottom of the tab to the rate label.
        label->gameObject().rectTransform()->setOffsetMin(kTabNameInset);
        t.name = label;
        t.rate = &uib::onButton(uib::label(&b.transform(), "Rate", layout::kBottom, kRateAt, kRateSize,
                                           uib::kBody, Color::white()));
        // Read each time a tab is made, not once at layout. The badge keeps the id it is given
        // here, so a tab's marker belongs to the fish that was selected at that moment; 0 stands
        // in when the window is gone.
        const int32_t chosen = self ? self->selectedPlayerId() : 0;
        t.marker = &uib::badge(&b.transform(), eMarkerType::EachAchieveTrack, {chosen, trackId});
        t.button = &b;
        t.panel = b.gameObject().getComponent<engine::Image>();
        return t;
    };
    // Makes the card for one achievement. Only the collect button's name depends on `achieveId`;
    // the texts, the reward picture, the lock and the click are left to the window.
    w.m_makeEntry = [](engine::Transform& entries, int32_t achieveId) {
        UIAchieveWindow::Entry e;
        GameObject& card = uib::node("Achieve", &entries);
        auto& background = uib::image(card, uib::kCard, kEntryRadius);
        background.raycastTarget = false;
        e.background = &background;
        // The group covers the card with everything on it, so an entry can be faded as one piece.
        e.group = &card.addComponent<engine::CanvasGroup>();
        uib::icon(&card.transform(), "Trophy", layout::kLeftMiddle, kTrophyAt, kTrophySize,
                  "Art/UI/Achieve/Trophy");
        e.title = &uib::label(&card.transform(), "Title", layout::kLeftMiddle, kEntryTitleAt, kEntryTitleSize,
                              uib::kBody, uib::kInk, engine::TextAnchor::MiddleLeft);
        e.value = &uib::label(&card.transform(), "Value", layout::kLeftMiddle, kGoalAt, kGoalSize,
                              uib::kSmall, kGoal, engine::TextAnchor::MiddleLeft);
        engine::Text* label = nullptr;
        const std::string name = "ButtonCollect" + std::to_string(achieveId);
        engine::Button& b = uib::button(&card.transform(), name.c_str(), uib::kCoral, layout::kRightMiddle,
                                        kCollectAt, kCollectSize, &label, kCollectText);
        // Makes room on the left of the button for the reward icon placed next.
        label->gameObject().rectTransform()->setOffsetMin(kCollectLabelInset);
        e.reward = &uib::icon(&b.transform(), "Reward", layout::kLeftMiddle, kRewardAt, kRewardSize, {});
        // Anchored to the button's top right corner and returned as an object, so that the window
        // can show or hide it.
        e.lock = &uib::icon(&b.transform(), "Lock", {1, 1}, kCollectLockAt, kLockSize, "Art/UI/Achieve/Lock")
                      .gameObject();
        e.label = label;
        e.collect = &b;
        e.collectImage = b.gameObject().getComponent<engine::Image>();
        e.card = &card;
        return e;
    };
}

// Builds the toast without frameWindow, because it has no shade and no panel: its frame is a
// rounded pill at its own anchor. The item row starts empty and is filled through m_makeItem.
GameObject& acquireToast(engine::Transform* parent) {
    using namespace layout::acquire;
    const uib::WindowShell shell = uib::windowShell(parent, "UIAcquireToastWindow", nullptr);
    GameObject& pill = uib::at("Frame", &shell.root->transform(), kToastAnchor, {0, 0}, kToastSize);
    uib::image(pill, uib::kToast, kToastRadius);
    // The pill's rectangle is passed as the window's frame, in the place where the other windows
    // pass their panel.
    auto& w = uib::finishWindow<UIAcquireToastWindow>(shell, pill.rectTransform());
    engine::Transform* frame = &pill.transform();
    w.m_textTitle =
        &uib::label(frame, "Title", layout::kTop, kTitleAt, kTitleSize, uib::kHeading, Color::white());
    GameObject& row = uib::node("Items", frame);
    // The row's height comes from the window class, so this layout and any use of kRowY there stay
    // in step.
    uib::place(row, layout::kBottom, {0, UIAcquireToastWindow::kRowY}, kRowSize);
    w.m_layoutGroup = row.rectTransform();
    // Makes one item with an empty icon and count. The item itself is not placed here, so the
    // window has to spread the items along the row.
    w.m_makeItem = [](engine::Transform& items) {
        GameObject& content = uib::node("Item", &items);
        UIAcquireToastWindow::Item item;
        item.root = &content;
        item.group = &content.addComponent<engine::CanvasGroup>();
        item.icon = &uib::icon(&content.transform(), "Icon", layout::kMiddle, kIconAt, kIconSize, {});
        auto& t = uib::label(&content.transform(), "Count", layout::kBottom, kCountAt, kCountSize,
                             uib::kHeading, uib::kGold);
        t.outlineWidth = uib::kOutlineWidth;
        item.count = &t;
        return item;
    };
    return *shell.root;
}

// Takes a plain function pointer, so the lambdas passed in must not capture anything. They also
// have to spell out the GameObject& return type: without it the result would be deduced as a value
// and the lambda would not convert.
void add(const char* path, GameObject& (*build)(engine::Transform*)) {
    engine::Resources::registerTemplate(path, build);
}

} // namespace

// Ties each window path to its builder. No window is built here; a builder gets its parent when
// the template is used, and frameWindow then runs the matching layout function.
void registerLobbyWindowTemplates() {
    add(eWindow::ShopWindow, [](engine::Transform* p) -> GameObject& {
        return frameWindow<UIShopWindow>(p, "UIShopWindow", layout::shop::kFrame, layOutShop);
    });
    add(eWindow::ChestWindow, [](engine::Transform* p) -> GameObject& {
        return frameWindow<UIChestWindow>(p, "UIChestWindow", layout::chest::kFrame, layOutChest);
    });
    add(eWindow::AchieveWindow, [](engine::Transform* p) -> GameObject& {
        return frameWindow<UIAchieveWindow>(p, "UIAchieveWindow", layout::achieve::kFrame, layOutAchieve);
    });
    add(eWindow::OptionWindow, [](engine::Transform* p) -> GameObject& {
        return frameWindow<UIOptionWindow>(p, "UIOptionWindow", layout::options::kFrame, layOutOptions);
    });
    add(eWindow::PauseWindow, [](engine::Transform* p) -> GameObject& {
        return frameWindow<UIPauseWindow>(p, "UIPauseWindow", layout::pause::kFrame, layOutPause);
    });
    add(eWindow::ConsentWindow, [](engine::Transform* p) -> GameObject& {
        return frameWindow<UIConsentWindow>(p, "UIConsentWindow", layout::consent::kFrame, layOutConsent);
    });
    add(eWindow::AcquireToastWindow, [](engine::Transform* p) -> GameObject& { return acquireToast(p); });
}

// Builds the tracking panel straight under the scene instead of registering a template for it. It
// uses no window shell, so the shade and the frame are put together by hand.
void buildAppTrackerPanel(UIAppTrackerScene& scene) {
    using namespace layout::tracker;
    GameObject& root = uib::node("UIAppTrackerPanel", &scene.transform());
    uib::stretch(root);
    uib::image(root, uib::kShade);
    GameObject& frameObject = uib::panel(&root.transform(), "Frame", kFrame);
    engine::Transform* frame = &frameObject.transform();
    // Added before the button, because the button's click handler needs the panel as its target.
    auto& panel = root.addComponent<UIAppTrackerPanel>();
    uib::icon(frame, "Icon", layout::kTop, kIconAt, kIconSize, "Art/UI/Achieve/Trophy");
    sayUI(&uib::label(frame, "Desc", layout::kMiddle, kDescAt, kDescSize, uib::kBody, uib::kInk),
          eUIString::TrackingExplain);
    engine::Text* label = nullptr;
    uib::onClick(uib::button(frame, "ButtonContinue", uib::kCoral, layout::kBottom, kContinueAt,
                             kContinueSize, &label),
                 panel, [](UIAppTrackerPanel& p) { p.onContinue(); });
    sayUI(label, eUIString::Next);
    engine::Ref<UIAppTrackerScene> ref(&scene);
    // Pressing the button reaches the scene through the panel: onContinue() belongs to the panel,
    // and this handler passes the step on. The Ref is checked on each call, so nothing happens if
    // the scene has gone by then.
    panel.continueHandler = [ref] {
        if (UIAppTrackerScene* s = ref.get()) s->onOpenAppTrackingAlert();
    };
}

// Connects services that know nothing of windows to the ones that show their results. The
// callbacks capture nothing, so they hold no window or scene and look up what they need when they
// are called.
void installWindowHooks() {
    // The ads manager's feedback goes to the toast window and the sound manager.
    GameAdsManager::setToastHandler([](eString id) {
        // The message is written to the console as well as shown, so it can still be read after
        // the toast has gone.
        varnik::Console::info("Toast: {0}", StringHelper::get(id));
        WindowHelper::openToastWindow(StringHelper::get(id), nullptr, 1);
    });
    // Called with true to silence the game's sound and with false to bring it back.
    GameAdsManager::setSoundPauseHandler([](bool paused) {
        GameSoundManager* sound = GameSoundManager::instance();
        // There may be no sound manager when the call comes; there is then nothing to pause or
        // resume.
        if (!sound) return;
        if (paused)
            sound->pauseAll();
        else
            sound->resumeAll();
    });
    // No copy of the pointer is kept here, so the presenter's life is in the hands of the service.
    engine::ConsentService::setPresenter(std::make_shared<WindowConsentPresenter>());
    // The drifting chest stands still while its window is up and is gone once its reward is paid.
    ChestWindowHooks::pause = [] { GameMsgManager::instance()->addMsg(MsgPauseChestController()); };
    // Like the other two hooks, this sends a message instead of calling the chest controller, so
    // the window needs no pointer to it.
    ChestWindowHooks::resume = [] { GameMsgManager::instance()->addMsg(MsgResumeChestController()); };
    ChestWindowHooks::reset = [] { GameMsgManager::instance()->addMsg(MsgResetChestController()); };
    // The house advertisement's words in the player's language, once the strings are in (the play
    // scene comes again after a language switch).
    engine::Engine::current().addSceneLoadedListener([](const std::string& scene) {
        // The listener is told about every loaded scene, so the others are filtered out by name.
        if (scene != eScene::Play) return;
        // Both words are looked up again at each load of the play scene, which is how a changed
        // language reaches the labels.
        engine::MobileAds::setLabels({eFont::SpoqaHanSansKR_R,
                                      StringHelper::get(static_cast<int>(eUIString::Close)),
                                      StringHelper::get(static_cast<int>(eUIString::Ad))});
    });
}

} // namespace tidalo::content
