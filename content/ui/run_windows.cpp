// Templates of the run's windows: the in-run HUD, the lobby, fish and item select, revive,
// result-achievement, result and result-ads.
#include <string>

#include "content/ui/ui_templates.h"
#include "engine/render/renderers.h"
#include "engine/resources.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/data/localization/font_manager.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/camera/intro_cut_scene.h"
#include "game/flow/chest/chest_controller.h"
#include "game/ui/e_window.h"
#include "game/ui/screen_fit.h"
#include "game/ui/text_counter.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_marker.h"
#include "game/ui/window_create_data.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/fish_figure_shelf.h"
#include "game/ui/windows/ui_item_select_panel.h"
#include "game/ui/windows/ui_item_select_window.h"
#include "game/ui/windows/ui_lobby_window.h"
#include "game/ui/windows/ui_player_layout_group_item.h"
#include "game/ui/windows/ui_player_select_info_panel.h"
#include "game/ui/windows/ui_player_select_window.h"
#include "game/ui/windows/ui_result_achieve_item.h"
#include "game/ui/windows/ui_result_achieve_window.h"
#include "game/ui/windows/ui_result_ads_window.h"
#include "game/ui/windows/ui_result_window.h"
#include "game/ui/windows/ui_revive_window.h"
#include "game/ui/windows/ui_run_game_window.h"

namespace tidalo::content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;

// The interface's colours and builders (art direction), shared with the other windows.
using uib::at;
using uib::kCoral;
using uib::kGrey;
using uib::kInk;
using uib::kShade;
using uib::kSoft;
using uib::kTeal;
using uib::label;
using uib::node;
using uib::overWorld;
using uib::picture;
using uib::stretch;
constexpr Color kPill = uib::kPill;
constexpr Color kTile = uib::kCard;

void say(engine::Text& t, eString id) {
    GameTextExtension::setText(t, StringHelper::get(id));
}

// Root, background catcher (shade or a clear one) and the safe-area box the content goes into;
// uib::finishWindow adds the transition blocker.
struct RunWindowParts {
    uib::WindowShell shell;
    GameObject* safe;
};

RunWindowParts windowRoot(Transform* parent, const char* name, const Color& shade) {
    const uib::WindowShell shell = uib::windowShell(parent, name, &shade);
    GameObject& safe = node("SafeArea", &shell.root->transform());
    stretch(safe);
    safe.addComponent<SafeAreaApplyer>();
    return {shell, &safe};
}

template <class W>
W& finish(const RunWindowParts& p, engine::RectTransform* frame, bool blocksTouches = true) {
    return uib::finishWindow<W>(p.shell, frame, blocksTouches);
}

// The label a uib::labelButton made.
engine::Text& labelText(engine::Button& b) {
    return *b.transform().find("Label")->gameObject().getComponent<engine::Text>();
}

engine::Image& icon(Transform* parent, std::string_view sprite, Vec2 anchor, Vec2 pos, float size) {
    return uib::icon(parent, "Icon", anchor, pos, {size, size}, sprite);
}

// A coin count with its icon, for the top bar of the lobby windows.
void coinPill(Transform* parent, Vec2 anchor, Vec2 pos) {
    GameObject& pill = at("CoinPill", parent, anchor, pos, {300, 96});
    picture(pill, kPill, 48);
    icon(&pill.transform(), "Art/Items/Coin", {0, 0.5f}, {52, 0}, 72);
    engine::Text& t = label(&pill.transform(), "Count", {0.5f, 0.5f}, {56, 0}, {170, 80}, 48, Color::white(),
                            engine::TextAnchor::MiddleLeft);
    auto& counter = t.gameObject().addComponent<ItemTextCounterListener>();
    counter.m_itemId = 1;
    counter.onEnable(); // shows the coins now that it knows its item
}

using uib::badge;

// ------------------------------------------------------------------------------------ HUD

GameObject& runGameWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIRunGameWindow", Color{0, 0, 0, 0});
    Transform* safe = &p.safe->transform();
    // Counters in the top corners, out of the fish's lane; pause in the top-right corner.
    GameObject& gems = at("GemPill", safe, {0, 1}, {48 + 150, -48 - 50}, {300, 100});
    picture(gems, kPill, 50);
    icon(&gems.transform(), "Art/Items/Gem", {0, 0.5f}, {54, 0}, 70);
    engine::Text& gemText = overWorld(label(&gems.transform(), "TextGem", {0.5f, 0.5f}, {50, 0}, {180, 84},
                                            56, Color::white(), engine::TextAnchor::MiddleLeft));
    GameObject& dist = at("DistancePill", safe, {1, 1}, {-48 - 140 - 24 - 170, -48 - 50}, {340, 100});
    picture(dist, kPill, 50);
    engine::Text& distText = overWorld(
        label(&dist.transform(), "TextDistance", {0.5f, 0.5f}, {0, 0}, {300, 84}, 56, Color::white()));
    auto& adjust = p.safe->addComponent<UIIphoneXAnchoredPositionAdjust>();
    adjust.m_anchoredPositionOffset = {0, -24};
    // Its transition blocker takes no touch: steering must work from the first frame of a run.
    UIRunGameWindow& w = finish<UIRunGameWindow>(p, p.safe->rectTransform(), false);
    uib::onClick(
        uib::iconButton(safe, "ButtonPause", kTeal, {1, 1}, {-48 - 70, -48 - 70}, 140, "Art/UI/Icons/Pause"),
        w, [](UIRunGameWindow& win) { win.onPause(); });
    // The pause button must lie under the transition blocker.
    w.screenBlock()->transform().setAsLastSibling();
    w.m_textGem = &gemText;
    w.m_textDistance = &distText;
    w.setGem(0);
    w.setDistance(0);
    return *p.shell.root;
}

// ------------------------------------------------------------------------------------ lobby

GameObject& lobbyWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UILobbyWindow", Color{0, 0, 0, 0});
    Transform* safe = &p.safe->transform();
    UILobbyWindow& w = finish<UILobbyWindow>(p, p.safe->rectTransform());
    // The whole screen is the start button; the other buttons lie over it.
    engine::Button& start =
        uib::onClick(uib::button(safe, "ButtonStart", Color{0, 0, 0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}), w,
                     [](UILobbyWindow& win) { win.onStartGame(); });
    stretch(start.gameObject());
    start.pressedScale = 1;
    // The title: the lobby's emblem swims in when the intro hands over.
    GameObject& title = at("Title", safe, {0.5f, 1}, {0, -330}, {520, 260});
    GameObject& emblem = at("Emblem", &title.transform(), {0.5f, 0.5f}, {0, 0}, {520, 260});
    picture(emblem, Color::white(), 0, "Art/UI/Title");
    w.m_titleAnimator = &title;
    // The start prompt pulses above the bottom buttons.
    GameObject& prompt = at("StartPrompt", safe, {0.5f, 0}, {0, 520}, {900, 120});
    auto& group = prompt.addComponent<engine::CanvasGroup>();
    engine::Text& promptText = overWorld(uib::text(prompt, 72, Color::white()));
    say(promptText, eString::TapToStart);
    w.m_cvStart = &group;
    coinPill(safe, {0, 1}, {48 + 150, -48 - 48});
    uib::onClick(
        uib::iconButton(safe, "ButtonOption", kTeal, {1, 1}, {-48 - 70, -48 - 70}, 140, "Art/UI/Icons/Gear"),
        w, [](UILobbyWindow& win) { win.onOpenOption(); });
    // Bottom row: fish, shop, achievements.
    const float y = 48 + 100;
    engine::Button& fish = uib::onClick(
        uib::iconButton(safe, "ButtonPlayerSelect", kCoral, {0.5f, 0}, {-300, y}, 200, "Art/UI/Icons/Fish"),
        w, [](UILobbyWindow& win) { win.onOpenPlayerSelect(); });
    badge(&fish.transform(), eMarkerType::PlayerAll, {});
    uib::onClick(uib::iconButton(safe, "ButtonShop", kTeal, {0.5f, 0}, {0, y}, 200, "Art/UI/Icons/Bag"), w,
                 [](UILobbyWindow& win) { win.onOpenShop(); });
    engine::Button& achieve = uib::onClick(
        uib::iconButton(safe, "ButtonAchieve", kTeal, {0.5f, 0}, {300, y}, 200, "Art/UI/Icons/Trophy"), w,
        [](UILobbyWindow& win) { win.onOpenAchievement(); });
    badge(&achieve.transform(), eMarkerType::AchieveAll, {});
    w.screenBlock()->transform().setAsLastSibling();
    return *p.shell.root;
}

// ------------------------------------------------------------------------------------ item select

GameObject& itemSelectWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIItemSelectWindow", kShade);
    Transform* safe = &p.safe->transform();
    GameObject& frame = uib::panel(safe, "Frame", {0.5f, 0.5f}, {0, -80}, {900, 760});
    Transform* f = &frame.transform();
    say(label(f, "Title", {0.5f, 1}, {0, -90}, {800, 100}, 56, kInk), eString::TakeAlong);
    UIItemSelectWindow& w = finish<UIItemSelectWindow>(p, frame.rectTransform());
    const int itemIds[] = {101, 102};
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? -200.0f : 200.0f;
        // The rim lies behind the tile and shows around it while the item is chosen.
        GameObject& rim = at("ChosenRim", f, {0.5f, 0.5f}, {x, 40}, {320 + 2 * 10, 320 + 2 * 10});
        picture(rim, uib::kChosenRim, 32 + 10);
        engine::Button& tile =
            uib::onClick(uib::button(f, i == 0 ? "ButtonItemShield" : "ButtonItemRocket", kTile, {0.5f, 0.5f},
                                     {x, 40}, {320, 320}),
                         w, [i](UIItemSelectWindow& win) {
                             if (UIItemSelectPanel* panelRef = win.m_panels[static_cast<size_t>(i)].get())
                                 panelRef->onClick();
                         });
        tile.targetGraphic->gameObject().getComponent<engine::Image>()->cornerRadius = 32;
        auto& itemPanel = tile.gameObject().addComponent<UIItemSelectPanel>();
        itemPanel.m_itemId = itemIds[i];
        itemPanel.m_itemIcon = &icon(&tile.transform(), {}, {0.5f, 0.5f}, {0, 30}, 180);
        itemPanel.m_checkIcon = &icon(&tile.transform(), "Art/UI/Icons/Check", {1, 1}, {-50, -50}, 72);
        itemPanel.m_tile = tile.gameObject().getComponent<engine::Image>();
        itemPanel.m_tileColor = kTile;
        itemPanel.m_chosenTileColor = uib::kChosenCard;
        itemPanel.m_chosenRim = &rim;
        GameObject& countPill = at("CountPill", &tile.transform(), {0.5f, 0}, {0, 56}, {160, 72});
        picture(countPill, kPill, 36);
        itemPanel.m_textItemCount =
            &label(&countPill.transform(), "Count", {0.5f, 0.5f}, {0, 0}, {140, 64}, 44, Color::white());
        w.m_panels.emplace_back(&itemPanel);
    }
    engine::Text& go = labelText(uib::onClick(
        uib::labelButton(f, "ButtonConfirm", kCoral, {0.5f, 0}, {0, 130}, {480, 150}, {}, nullptr), w,
        [](UIItemSelectWindow& win) { win.onUse(); }));
    say(go, eString::Go);
    w.screenBlock()->transform().setAsLastSibling();
    return *p.shell.root;
}

// ------------------------------------------------------------------------------------ player select

GameObject& playerSelectWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIPlayerSelectWindow", kShade);
    Transform* safe = &p.safe->transform();
    GameObject& frame = uib::panel(safe, "Frame", {0.5f, 0.5f}, {0, -60}, {984, 1560});
    Transform* f = &frame.transform();
    UIPlayerSelectWindow& w = finish<UIPlayerSelectWindow>(p, frame.rectTransform());
    say(label(f, "Title", {0.5f, 1}, {0, -80}, {700, 90}, 56, kInk), eString::ChooseFish);
    uib::onClick(uib::iconButton(f, "ButtonClose", kTeal, {1, 1}, {-100, -100}, uib::kTouchHeight,
                                 "Art/UI/Icons/Close"),
                 w, [](UIPlayerSelectWindow& win) { win.onClose(); });
    coinPill(safe, {0, 1}, {48 + 150, -48 - 48});

    // The info panel: figure, name, best distance, ability, level and the buttons.
    GameObject& infoObj = at("InfoPanel", f, {0.5f, 1}, {0, -560}, {900, 760});
    picture(infoObj, kTile, 32);
    auto& info = infoObj.addComponent<UIPlayerSelectInfoPanel>();
    Transform* in = &infoObj.transform();
    GameObject& area = at("FigureArea", in, {0.5f, 1}, {0, -170}, {520, 220});
    info.m_rectSkeletonArea = area.rectTransform();
    info.m_textPlayerName = &label(in, "Name", {0.5f, 1}, {0, -330}, {800, 80}, 56, kInk);
    info.m_textBestRecord = &label(in, "Best", {0.5f, 1}, {0, -400}, {800, 60}, 40, kSoft);
    info.m_textAbilityName = &label(in, "AbilityName", {0, 1}, {60 + 260, -470}, {520, 60}, 44, kInk,
                                    engine::TextAnchor::MiddleLeft);
    info.m_textAbilityLevel = &label(in, "AbilityLevel", {1, 1}, {-60 - 110, -470}, {220, 60}, 44, kCoral,
                                     engine::TextAnchor::MiddleRight);
    info.m_textAbilityDesc = &label(in, "AbilityDesc", {0.5f, 1}, {0, -540}, {780, 80}, 34, kSoft);
    GameObject& bar = at("LevelBar", in, {0.5f, 1}, {0, -610}, {440, 40});
    picture(bar, kTeal, 20);
    for (int k = 0; k < 5; ++k) {
        GameObject& block =
            at("LevelBlock", in, {0.5f, 1}, {(static_cast<float>(k) - 2) * 84.0f, -610}, {72, 20});
        auto& img = picture(block, kCoral, 10);
        info.m_levelBlocks.emplace_back(&img);
    }
    GameObject& cur = at("CurLevelPanel", in, {0.5f, 0}, {-200, 70}, {320, 90});
    info.m_rectCurLevelPanel = cur.rectTransform();
    info.m_defaultCurLevelPanelPos = cur.rectTransform()->anchoredPosition;
    info.m_textCurAbilityLevel = &label(&cur.transform(), "Level", {0, 0.5f}, {80, 0}, {150, 80}, 40, kSoft);
    info.m_textCurAbilityValue = &label(&cur.transform(), "Value", {1, 0.5f}, {-80, 0}, {150, 80}, 52, kInk);
    GameObject& next = at("NextLevelPanel", in, {0.5f, 0}, {200, 70}, {320, 90});
    info.m_rectNextLevelPanel = next.rectTransform();
    icon(&next.transform(), "Art/UI/Icons/Up", {0, 0.5f}, {-10, 0}, 44).color = kTeal;
    info.m_textNextAbilityLevel = &label(in, "NextLevel", {0.5f, 0}, {160, 70}, {150, 80}, 40, kSoft);
    info.m_textNextAbilityValue = &label(in, "NextValue", {0.5f, 0}, {290, 70}, {150, 80}, 52, kTeal);

    // The action row under the info panel.
    Transform* row = &at("Actions", f, {0.5f, 1}, {0, -1050}, {900, 160}).transform();
    engine::Text& buyCost =
        labelText(uib::onClick(uib::labelButton(row, "ButtonBuy", kCoral, {0.5f, 0.5f}, {-220, 0}, {420, 150},
                                                "Art/Items/Coin", nullptr),
                               w, [](UIPlayerSelectWindow& win) {
                                   if (auto* i = win.m_infoPanel.get()) i->onBuy();
                               }));
    info.m_textBuyCost = &buyCost;
    info.m_objBuyButton = &buyCost.transform().parent()->gameObject();
    info.m_buyMarker = &badge(buyCost.transform().parent(), eMarkerType::EachBuyPlayer, {});
    engine::Text& equip = labelText(uib::onClick(
        uib::labelButton(row, "ButtonEquip", kCoral, {0.5f, 0.5f}, {-220, 0}, {420, 150}, {}, nullptr), w,
        [](UIPlayerSelectWindow& win) {
            if (auto* i = win.m_infoPanel.get()) i->onEquip();
        }));
    say(equip, eString::Equip);
    info.m_objEquipButton = &equip.transform().parent()->gameObject();
    GameObject& equipped = at("EquippedPanel", row, {0.5f, 0.5f}, {-220, 0}, {420, 150});
    picture(equipped, kGrey, 75);
    // Plates that cannot be pressed: dark text on the disabled grey (white on it is too faint).
    say(label(&equipped.transform(), "Label", {0.5f, 0.5f}, {0, 0}, {380, 120}, uib::kButton, kInk),
        eString::Equipped);
    info.m_objEquippedPanel = &equipped;
    // Upgrade: the button with its cost, the max-level plate, and the lock for fish not owned.
    GameObject& upActive = at("UpgradeActive", row, {0.5f, 0.5f}, {220, 0}, {420, 150});
    info.m_objUpgradeActivePanel = &upActive;
    engine::Text& upCost =
        labelText(uib::onClick(uib::labelButton(&upActive.transform(), "ButtonUpgrade", kTeal, {0.5f, 0.5f},
                                                {0, 0}, {420, 150}, "Art/UI/Icons/Up", nullptr),
                               w, [](UIPlayerSelectWindow& win) {
                                   if (auto* i = win.m_infoPanel.get()) i->onUpgrade();
                               }));
    info.m_textUpgradeCost = &upCost;
    info.m_objUpgradeButton = &upCost.transform().parent()->gameObject();
    info.m_upgradeMarker = &badge(upCost.transform().parent(), eMarkerType::EachUpgradePlayer, {});
    upCost.gameObject().rectTransform()->setOffsetMax({-130, -10});
    info.m_textButtonNextAbilityLevel = &label(&upCost.transform().parent()->transform(), "Level", {1, 0.5f},
                                               {-80, 0}, {120, 60}, 34, Color::white());
    GameObject& maxed = at("MaxUpgradePanel", &upActive.transform(), {0.5f, 0.5f}, {0, 0}, {420, 150});
    picture(maxed, kGrey, 75);
    say(label(&maxed.transform(), "Label", {0.5f, 0.5f}, {0, 0}, {380, 120}, 48, kInk), eString::MaxLevel);
    info.m_objMaxUpgradePanel = &maxed;
    GameObject& lock = at("UpgradeLockPanel", row, {0.5f, 0.5f}, {220, 0}, {420, 150});
    picture(lock, kGrey, 75);
    icon(&lock.transform(), "Art/UI/Icons/Lock", {0, 0.5f}, {70, 0}, 80).color = kInk;
    say(label(&lock.transform(), "Label", {0.5f, 0.5f}, {40, 0}, {300, 120}, uib::kSmall, kInk),
        eString::BuyToUpgrade);
    info.m_objUpgradeLockPanel = &lock;
    w.m_infoPanel = &info;

    // The fish list: two rows of three tiles.
    const PlayerTable* fish = GameTableManager::instance().playerTable();
    int i = 0;
    if (fish)
        for (const PlayerRow& r : fish->rows()) {
            const float x = static_cast<float>(i % 3 - 1) * 290.0f;
            const float y = -1250.0f - static_cast<float>(i / 3) * 205.0f;
            const int index = i;
            // The outline lies behind the tile and shows around it when the tile is chosen.
            GameObject& outline = at("Outline", f, {0.5f, 1}, {x, y}, {300, 216});
            picture(outline, kCoral, 44);
            outline.setActive(false);
            engine::Button& tile =
                uib::onClick(uib::button(f, "ButtonFish", Color::white(), {0.5f, 1}, {x, y}, {260, 180}), w,
                             [index](UIPlayerSelectWindow& win) { win.selectIndex(index); });
            tile.gameObject().setName("ButtonFish" + std::to_string(r.id()));
            auto* bg = tile.gameObject().getComponent<engine::Image>();
            bg->cornerRadius = 32;
            auto& item = tile.gameObject().addComponent<UIPlayerLayoutGroupItem>();
            item.m_playerId = r.id();
            item.m_imgPanel = bg;
            item.m_objOutline = &outline;
            item.m_marker = &badge(&tile.transform(), eMarkerType::EachPlayer, {r.id()});
            buildFishFigure(tile.transform(), r.id(), {220, 120});
            // Not owned: a lock and the price in a pill along the tile's foot.
            GameObject& locked = at("Locked", &tile.transform(), {0.5f, 0}, {0, 10}, {210, 56});
            auto& pill = picture(locked, kCoral, 28);
            item.m_imgLock = &icon(&locked.transform(), "Art/UI/Icons/Lock", {0, 0.5f}, {30, 0}, 40);
            icon(&locked.transform(), "Art/Items/Coin", {0, 0.5f}, {72, 0}, 36);
            item.m_textPrice = &label(&locked.transform(), "Price", {1, 0.5f}, {-66, 0}, {112, 50},
                                      uib::kSmall, Color::white(), engine::TextAnchor::MiddleRight);
            item.m_imgPricePill = &pill;
            item.m_objLock = &locked;
            item.m_priceColor = kCoral;
            item.m_priceShortColor = kGrey;
            item.m_priceShortTextColor = kInk;
            w.m_items.emplace_back(&item);
            ++i;
        }
    w.screenBlock()->transform().setAsLastSibling();
    return *p.shell.root;
}

// ------------------------------------------------------------------------------------ revive

GameObject& reviveWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIReviveWindow", kShade);
    Transform* safe = &p.safe->transform();
    GameObject& frame = uib::panel(safe, "Frame", {0.5f, 0.5f}, {0, 0}, {900, 900});
    Transform* f = &frame.transform();
    UIReviveWindow& w = finish<UIReviveWindow>(p, frame.rectTransform());
    icon(f, "Art/UI/Icons/Heart", {0.5f, 1}, {0, -150}, 170);
    say(label(f, "Title", {0.5f, 1}, {0, -300}, {800, 100}, 72, kInk), eString::AskRevive);
    engine::Text& cost =
        labelText(uib::onClick(uib::labelButton(f, "ButtonReviveCoin", kCoral, {0.5f, 0}, {0, 440},
                                                {640, 150}, "Art/Items/Coin", nullptr),
                               w, [](UIReviveWindow& win) { win.onRevive(); }));
    w.m_textReviveCost = &cost;
    engine::Button& ad =
        uib::onClick(uib::button(f, "ButtonReviveAd", kTeal, {0.5f, 0}, {0, 270}, {640, 150}), w,
                     [](UIReviveWindow& win) { win.onAdsRevive(); });
    icon(&ad.transform(), "Art/UI/Icons/Ad", {0.5f, 0.5f}, {0, 0}, 96);
    engine::Button& giveUp = uib::onClick(
        uib::button(f, "ButtonGiveUp", uib::kClear, {0.5f, 0}, {0, 110}, {480, uib::kTouchHeight}), w,
        [](UIReviveWindow& win) { win.onGiveUp(); });
    say(label(&giveUp.transform(), "Label", {0.5f, 0.5f}, {0, 0}, {460, 100}, 44, kSoft), eString::GiveUp);
    w.screenBlock()->transform().setAsLastSibling();
    return *p.shell.root;
}

// ------------------------------------------------------------------------------------ result achieve

UIResultAchieveItem& achieveItem(Transform& list) {
    const int index = list.childCount();
    GameObject& slot =
        at("AchieveItem", &list, {0.5f, 1}, {0, -90 - static_cast<float>(index) * 200.0f}, {820, 180});
    GameObject& tween = node("TweenPanel", &slot.transform());
    stretch(tween);
    picture(tween, kTile, 32);
    auto& group = tween.addComponent<engine::CanvasGroup>();
    auto& item = slot.addComponent<UIResultAchieveItem>();
    item.m_rectTweenPanel = tween.rectTransform();
    item.m_cvTweenPanel = &group;
    Transform* t = &tween.transform();
    GameObject& mark = at("CheckMark", t, {0, 0.5f}, {90, 0}, {100, 100});
    item.m_imgCheckMark = &picture(mark, Color::white(), 0, "Art/UI/Icons/Check");
    item.m_textAchieveName =
        &label(t, "Name", {0, 0.5f}, {170 + 300, 30}, {600, 70}, 44, kInk, engine::TextAnchor::MiddleLeft);
    item.m_textAchieveValue =
        &label(t, "Value", {0, 0.5f}, {170 + 300, -40}, {600, 60}, 40, kSoft, engine::TextAnchor::MiddleLeft);
    return item;
}

GameObject& resultAchieveWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIResultAchieveWindow", kShade);
    Transform* safe = &p.safe->transform();
    GameObject& frame = uib::panel(safe, "Frame", {0.5f, 0.5f}, {0, 0}, {900, 900});
    Transform* f = &frame.transform();
    say(label(f, "Title", {0.5f, 1}, {0, -100}, {800, 100}, 72, kInk), eString::Achievements);
    GameObject& list = at("List", f, {0.5f, 1}, {0, -500}, {840, 640});
    auto& w = finish<UIResultAchieveWindow>(p, frame.rectTransform());
    w.m_achieveLayoutGroup = list.rectTransform();
    w.m_makeItem = [](Transform& l) -> UIResultAchieveItem& { return achieveItem(l); };
    w.screenBlock()->transform().setAsLastSibling();
    return *p.shell.root;
}

// ------------------------------------------------------------------------------------ result

engine::Text& statRow(Transform* f, const char* name, float y, eString caption, const char* sprite) {
    GameObject& row = at(name, f, {0.5f, 1}, {0, y}, {800, 110});
    picture(row, kTile, 32);
    if (sprite) icon(&row.transform(), sprite, {0, 0.5f}, {70, 0}, 72);
    say(label(&row.transform(), "Caption", {0, 0.5f}, {130 + 200, 0}, {400, 90}, 44, kSoft,
              engine::TextAnchor::MiddleLeft),
        caption);
    return label(&row.transform(), "Value", {1, 0.5f}, {-40 - 180, 0}, {360, 90}, 56, kInk,
                 engine::TextAnchor::MiddleRight);
}

GameObject& resultWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIResultWindow", kShade);
    Transform* safe = &p.safe->transform();
    GameObject& frame = uib::panel(safe, "Frame", {0.5f, 0.5f}, {0, 0}, {940, 1340});
    Transform* f = &frame.transform();
    auto& w = finish<UIResultWindow>(p, frame.rectTransform());
    GameObject& area = at("FigureArea", f, {0.5f, 1}, {0, -165}, {620, 230});
    w.m_rectSkeletonArea = area.rectTransform();
    w.m_textFishName = &label(f, "FishName", {0.5f, 1}, {0, -320}, {800, 80}, 56, kInk);
    w.m_textDistance = &statRow(f, "Distance", -450, eString::Distance, nullptr);
    // A gold ribbon on the distance row's top edge marks a new best.
    GameObject& ribbon = at("NewBest", w.m_textDistance->transform().parent(), {0, 1}, {150, 4}, {230, 60});
    picture(ribbon, uib::kBest, 30);
    icon(&ribbon.transform(), "Art/UI/Icons/Star", {0, 0.5f}, {34, 0}, 48);
    say(label(&ribbon.transform(), "Label", {0.5f, 0.5f}, {22, 0}, {160, 52}, uib::kSmall, kInk),
        eString::Best);
    ribbon.setActive(false);
    w.m_objNewBest = &ribbon;
    w.m_textGem = &statRow(f, "Gems", -580, eString::Gems, "Art/Items/Gem");
    w.m_textScore = &statRow(f, "Score", -710, eString::Score, nullptr);
    w.m_textExtraScoreDesc = &label(f, "ExtraScore", {0.5f, 1}, {0, -800}, {800, 60}, 40, kCoral);
    // The coins earned, with the doubling offer beside them.
    GameObject& coins = at("Coins", f, {0.5f, 1}, {0, -930}, {800, 150});
    picture(coins, Color{1.0f, 0.95f, 0.8f, 1}, 40);
    icon(&coins.transform(), "Art/Items/Coin", {0, 0.5f}, {80, 0}, 96);
    w.m_textTotalCoin = &label(&coins.transform(), "TotalCoin", {0, 0.5f}, {150 + 160, 0}, {320, 110}, 72,
                               kInk, engine::TextAnchor::MiddleLeft);
    engine::Button& ad = uib::onClick(uib::button(&coins.transform(), "ButtonDoubleCoin", kTeal, {1, 0.5f},
                                                  {-30 - 150, 0}, {300, uib::kTouchHeight}),
                                      w, [](UIResultWindow& win) { win.onAdsCoinDouble(); });
    icon(&ad.transform(), "Art/UI/Icons/Ad", {0, 0.5f}, {70, 0}, 72);
    w.m_textAdsMultiple =
        &label(&ad.transform(), "Multiple", {1, 0.5f}, {-90, 0}, {140, 100}, 56, Color::white());
    w.m_objAdsButton = &ad.gameObject();
    uib::onClick(uib::iconButton(f, "ButtonLobby", kTeal, {0.5f, 0}, {-200, 150}, 180, "Art/UI/Icons/Home"),
                 w, [](UIResultWindow& win) { win.onLobby(); });
    uib::onClick(uib::iconButton(f, "ButtonRetry", kCoral, {0.5f, 0}, {200, 150}, 180, "Art/UI/Icons/Retry"),
                 w, [](UIResultWindow& win) { win.onRetry(); });
    w.screenBlock()->transform().setAsLastSibling();
    return *p.shell.root;
}

GameObject& resultAdsWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIResultAdsWindow", kShade);
    Transform* safe = &p.safe->transform();
    GameObject& frame = uib::panel(safe, "Frame", {0.5f, 0.5f}, {0, 0}, {860, 820});
    frame.addComponent<engine::CanvasGroup>();
    Transform* f = &frame.transform();
    auto& w = finish<UIResultAdsWindow>(p, frame.rectTransform());
    uib::onClick(uib::iconButton(f, "ButtonClose", kTeal, {1, 1}, {-100, -100}, uib::kTouchHeight,
                                 "Art/UI/Icons/Close"),
                 w, [](UIResultAdsWindow& win) { win.onClose(); });
    icon(f, "Art/Items/Coin", {0.5f, 1}, {0, -200}, 180);
    w.m_textReward = &label(f, "Reward", {0.5f, 1}, {0, -360}, {700, 100}, 72, kInk);
    w.m_textDesc = &label(f, "Desc", {0.5f, 1}, {0, -470}, {760, 110}, 44, kSoft);
    engine::Button& ad =
        uib::onClick(uib::button(f, "ButtonAdsReward", kCoral, {0.5f, 0}, {0, 130}, {560, 150}), w,
                     [](UIResultAdsWindow& win) { win.onAdsReward(); });
    icon(&ad.transform(), "Art/UI/Icons/Ad", {0.5f, 0.5f}, {0, 0}, 96);
    w.screenBlock()->transform().setAsLastSibling();
    return *p.shell.root;
}

// ------------------------------------------------------------------------------------ chests

// A world chest that bobs gently on the water; its marker follows the point above its lid.
GameObject& worldChest(Transform* parent, const char* name) {
    GameObject& root = GameObject::create(name, parent);
    GameObject& model = GameObject::create("Model", &root.transform());
    auto& sprite = model.addComponent<engine::SpriteRenderer>();
    sprite.sprite = "Art/UI/Icons/Chest";
    sprite.size = {1.3f, 1.08f};
    sprite.sortingOrder = 30;
    GameObject& dummy = GameObject::create("TrackerDummy", &root.transform());
    dummy.transform().setLocalPosition({0, 1.1f, 0});
    auto& chest = root.addComponent<Chest>();
    chest.m_root = &model.transform();
    chest.m_trackerDummy = &dummy.transform();
    return root;
}

GameObject& chestTracker(Transform* parent) {
    GameObject& root = node("UIChestTracker", parent);
    root.rectTransform()->sizeDelta = {150, 150};
    auto& tracker = root.addComponent<UIChestTracker>();
    GameObject& b = node("ButtonChest", &root.transform());
    stretch(b);
    auto& bg = uib::image(b, kCoral, 75);
    auto& btn = b.addComponent<engine::Button>();
    btn.targetGraphic = &bg;
    engine::Ref<UIChestTracker> self(&tracker);
    btn.onClick.addListener([self] {
        if (UIChestTracker* t = self.get()) t->onClick();
    });
    GameObject& ring = node("Ring", &b.transform());
    stretch(ring, 8);
    picture(ring, Color::white(), 67);
    icon(&b.transform(), "Art/UI/Icons/Chest", {0.5f, 0.5f}, {0, 0}, 96);
    // A short hop again and again, in real time, so the eye finds it.
    engine::TweenManager::current()
        .scale(b.transform(), {1.12f, 1.12f, 1}, 0.45f)
        .setEase(engine::Ease::InOutSine)
        .setLoops(-1, engine::LoopType::Yoyo)
        .setUpdate(true)
        .setTarget(&b.transform());
    return root;
}

void add(const char* path, GameObject& (*build)(Transform*)) {
    engine::Resources::registerTemplate(path, build);
}

} // namespace

void registerRunWindowTemplates() {
    // The intro's hand-over opens the lobby with its title animation.
    auto& links = IntroCutScene::Links::get();
    if (!links.openLobbyWindow)
        links.openLobbyWindow = [](bool playTitleAni) {
            auto data = std::make_shared<UILobbyWindowCreateData>();
            data->playTitleAni = playTitleAni;
            WindowHelper::openLobbyWindow<UILobbyWindow>(data);
        };
    add(eWindow::RunGameWindow, runGameWindow);
    add(eWindow::LobbyWindow, lobbyWindow);
    add(eWindow::ItemSelectWindow, itemSelectWindow);
    add(eWindow::PlayerSelectWindow, playerSelectWindow);
    add(eWindow::ReviveWindow, reviveWindow);
    add(eWindow::ResultAchieveWindow, resultAchieveWindow);
    add(eWindow::ResultWindow, resultWindow);
    add(eWindow::ResultAdsWindow, resultAdsWindow);
    add("Chest/Chest_Shell", [](Transform* p) -> GameObject& { return worldChest(p, "Chest_Shell"); });
    add("Chest/Chest_Silver", [](Transform* p) -> GameObject& { return worldChest(p, "Chest_Silver"); });
    add("Chest/Chest_Gold", [](Transform* p) -> GameObject& { return worldChest(p, "Chest_Gold"); });
    add("UI/Chest/UIChestTracker", chestTracker);
}

void buildChestController(engine::Transform& sceneRoot, RunGame& run) {
    GameObject& object = GameObject::create("ChestController", &sceneRoot);
    auto& chests = object.addComponent<ChestController>();
    // The chest floats in from the left of the lobby view and out at its right.
    GameObject& start = GameObject::create("ChestStart", &object.transform());
    start.transform().setPosition({-3.2f, -0.35f, 0});
    GameObject& end = GameObject::create("ChestEnd", &object.transform());
    end.transform().setPosition({3.6f, -0.35f, 0});
    chests.m_moveStartPoint = &start.transform();
    chests.m_moveEndPoint = &end.transform();
    chests.m_startRotations = {{0, 0, -8}, {0, 0, -3}, {0, 0, 4}, {0, 0, 9}};
    run.setChestController(&chests);
}

} // namespace tidalo::content
