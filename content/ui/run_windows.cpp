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
using uib::kCoral;
using uib::kGrey;
using uib::kInk;
using uib::kPanel;
using uib::kRim;
using uib::kShade;
using uib::kTeal;
using uib::node;
using uib::stretch;
constexpr Color kSoft{0.36f, 0.5f, 0.55f, 1};
constexpr Color kPill{0.05f, 0.18f, 0.23f, 0.72f};
constexpr Color kTile = uib::kCard;

GameObject& at(const char* name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject& o = node(name, parent);
    engine::RectTransform* rt = o.rectTransform();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
}

engine::Image& image(GameObject& o, Color c, float radius = 0, const char* sprite = nullptr) {
    auto& img = o.addComponent<engine::Image>();
    img.color = c;
    img.cornerRadius = radius;
    img.raycastTarget = false;
    if (sprite) img.sprite = sprite;
    return img;
}

engine::Image& icon(Transform* parent, const char* sprite, Vec2 anchor, Vec2 pos, float size) {
    GameObject& o = at("Icon", parent, anchor, pos, {size, size});
    return image(o, Color::white(), 0, sprite);
}

engine::Text& text(GameObject& o, int size, Color c,
                   engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter, bool outline = false) {
    auto& t = o.addComponent<engine::Text>();
    t.font = eFont::SpoqaHanSansKR_R;
    t.fontSize = size;
    t.color = c;
    t.alignment = anchor;
    t.resizeTextForBestFit = true;
    t.resizeTextMinSize = 24;
    t.resizeTextMaxSize = size;
    t.raycastTarget = false;
    if (outline) t.outlineWidth = 4;
    return t;
}

engine::Text& label(Transform* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, int fontSize,
                    Color c, engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                    bool outline = false) {
    GameObject& o = at(name, parent, anchor, pos, size);
    return text(o, fontSize, c, align, outline);
}

void say(engine::Text& t, eString id) {
    GameTextExtension::setText(t, StringHelper::get(id));
}

// A rounded panel with a darker rim.
GameObject& panel(Transform* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
                  Color fill = kPanel) {
    GameObject& rim = at(name, parent, anchor, pos, size);
    image(rim, kRim, 32).raycastTarget = true;
    GameObject& inner = node("Inner", &rim.transform());
    stretch(inner, 6);
    image(inner, fill, 26);
    return rim;
}

// A pill button; `call` runs on a click while its window is alive.
template <class W, class F>
engine::Button& button(W& window, Transform* parent, const char* name, Color c, Vec2 anchor, Vec2 pos,
                       Vec2 size, F call) {
    GameObject& b = at(name, parent, anchor, pos, size);
    auto& bg = image(b, c, size.y * 0.5f);
    bg.raycastTarget = true;
    auto& btn = b.addComponent<engine::Button>();
    btn.targetGraphic = &bg;
    engine::Ref<W> self(&window);
    btn.onClick.addListener([self, call] {
        if (W* w = self.get()) call(*w);
    });
    return btn;
}

// A button with an icon on the left and a label filling the rest.
template <class W, class F>
engine::Text& labelButton(W& window, Transform* parent, const char* name, Color c, Vec2 anchor, Vec2 pos,
                          Vec2 size, const char* sprite, F call) {
    engine::Button& b = button(window, parent, name, c, anchor, pos, size, call);
    Transform* t = &b.transform();
    float left = 40;
    if (sprite) {
        icon(t, sprite, {0, 0.5f}, {30 + size.y * 0.32f, 0}, size.y * 0.56f);
        left = 40 + size.y * 0.56f;
    }
    GameObject& l = node("Label", t);
    stretch(l);
    l.rectTransform()->setOffsetMin({left, 10});
    l.rectTransform()->setOffsetMax({-36, -10});
    return text(l, 52, Color::white());
}

// A round icon-only button.
template <class W, class F>
engine::Button& iconButton(W& window, Transform* parent, const char* name, Color c, Vec2 anchor, Vec2 pos,
                           float size, const char* sprite, F call) {
    engine::Button& b = button(window, parent, name, c, anchor, pos, {size, size}, call);
    icon(&b.transform(), sprite, {0.5f, 0.5f}, {0, 0}, size * 0.52f);
    return b;
}

struct RunWindowParts {
    GameObject* root;
    UIWindowBlock* block;
    GameObject* safe;
    GameObject* screen;
};

// Root, background catcher (shade or none), the safe-area box the content goes into, and the
// transition blocker (added last so it lies over everything).
RunWindowParts windowRoot(Transform* parent, const char* name, Color shade) {
    GameObject& root = node(name, parent);
    stretch(root);
    GameObject& block = node("Block", &root.transform());
    stretch(block);
    image(block, shade).raycastTarget = true;
    auto& windowBlock = block.addComponent<UIWindowBlock>();
    GameObject& safe = node("SafeArea", &root.transform());
    stretch(safe);
    safe.addComponent<SafeAreaApplyer>();
    return {&root, &windowBlock, &safe, nullptr};
}

template <class W> W& finish(RunWindowParts& p, engine::RectTransform* frame, bool blocksTouches = true) {
    GameObject& screen = node("ScreenBlock", &p.root->transform());
    stretch(screen);
    if (blocksTouches) screen.addComponent<engine::RaycastArea>();
    screen.setActive(false);
    auto& window = p.root->addComponent<W>();
    window.setParts(p.block, frame, &screen);
    return window;
}

// A coin count with its icon, for the top bar of the lobby windows.
void coinPill(Transform* parent, Vec2 anchor, Vec2 pos) {
    GameObject& pill = at("CoinPill", parent, anchor, pos, {300, 96});
    image(pill, kPill, 48);
    icon(&pill.transform(), "Art/Items/Coin", {0, 0.5f}, {52, 0}, 72);
    engine::Text& t = label(&pill.transform(), "Count", {0.5f, 0.5f}, {56, 0}, {170, 80}, 48, Color::white(),
                            engine::TextAnchor::MiddleLeft);
    auto& counter = t.gameObject().addComponent<ItemTextCounterListener>();
    counter.m_itemId = 1;
    counter.onEnable(); // shows the coins now that it knows its item
}

// A coral dot on the top-right corner of `parent`, shown while its check holds.
UIMarker& badge(Transform* parent, eMarkerType type, std::vector<int> args, Vec2 offset = {-14, -14}) {
    GameObject& holder = at("Marker", parent, {1, 1}, offset, {52, 52});
    GameObject& dot = node("Badge", &holder.transform());
    stretch(dot);
    image(dot, Color::white(), 26);
    GameObject& inner = node("Dot", &dot.transform());
    stretch(inner, 7);
    image(inner, kCoral, 19);
    auto& marker = holder.addComponent<UIMarker>();
    marker.m_objContent = &dot;
    marker.setData(type, std::move(args));
    marker.apply();
    return marker;
}

// ------------------------------------------------------------------------------------ HUD

GameObject& runGameWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIRunGameWindow", Color{0, 0, 0, 0});
    Transform* safe = &p.safe->transform();
    // Counters in the top corners, out of the fish's lane; pause in the top-right corner.
    GameObject& gems = at("GemPill", safe, {0, 1}, {48 + 150, -48 - 50}, {300, 100});
    image(gems, kPill, 50);
    icon(&gems.transform(), "Art/Items/Gem", {0, 0.5f}, {54, 0}, 70);
    engine::Text& gemText = label(&gems.transform(), "TextGem", {0.5f, 0.5f}, {50, 0}, {180, 84}, 56,
                                  Color::white(), engine::TextAnchor::MiddleLeft, true);
    GameObject& dist = at("DistancePill", safe, {1, 1}, {-48 - 140 - 24 - 170, -48 - 50}, {340, 100});
    image(dist, kPill, 50);
    engine::Text& distText = label(&dist.transform(), "TextDistance", {0.5f, 0.5f}, {0, 0}, {300, 84}, 56,
                                   Color::white(), engine::TextAnchor::MiddleCenter, true);
    auto& adjust = p.safe->addComponent<UIIphoneXAnchoredPositionAdjust>();
    adjust.m_anchoredPositionOffset = {0, -24};
    // Its transition blocker takes no touch: steering must work from the first frame of a run.
    UIRunGameWindow& w = finish<UIRunGameWindow>(p, p.safe->rectTransform(), false);
    iconButton(w, safe, "ButtonPause", kTeal, {1, 1}, {-48 - 70, -48 - 70}, 140, "Art/UI/Icons/Pause",
               [](UIRunGameWindow& win) { win.onPause(); });
    // The pause button must lie under the transition blocker.
    w.screenBlock()->transform().setAsLastSibling();
    w.m_textGem = &gemText;
    w.m_textDistance = &distText;
    w.setGem(0);
    w.setDistance(0);
    return *p.root;
}

// ------------------------------------------------------------------------------------ lobby

GameObject& lobbyWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UILobbyWindow", Color{0, 0, 0, 0});
    Transform* safe = &p.safe->transform();
    UILobbyWindow& w = finish<UILobbyWindow>(p, p.safe->rectTransform());
    // The whole screen is the start button; the other buttons lie over it.
    engine::Button& start = button(w, safe, "ButtonStart", Color{0, 0, 0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                                   [](UILobbyWindow& win) { win.onStartGame(); });
    stretch(start.gameObject());
    start.pressedScale = 1;
    // The title: the lobby's emblem swims in when the intro hands over.
    GameObject& title = at("Title", safe, {0.5f, 1}, {0, -330}, {520, 260});
    GameObject& emblem = at("Emblem", &title.transform(), {0.5f, 0.5f}, {0, 0}, {520, 260});
    image(emblem, Color::white(), 0, "Art/UI/Title");
    w.m_titleAnimator = &title;
    // The start prompt pulses above the bottom buttons.
    GameObject& prompt = at("StartPrompt", safe, {0.5f, 0}, {0, 520}, {900, 120});
    auto& group = prompt.addComponent<engine::CanvasGroup>();
    engine::Text& promptText = text(prompt, 72, Color::white(), engine::TextAnchor::MiddleCenter, true);
    say(promptText, eString::TapToStart);
    w.m_cvStart = &group;
    coinPill(safe, {0, 1}, {48 + 150, -48 - 48});
    iconButton(w, safe, "ButtonOption", kTeal, {1, 1}, {-48 - 70, -48 - 70}, 140, "Art/UI/Icons/Gear",
               [](UILobbyWindow& win) { win.onOpenOption(); });
    // Bottom row: fish, shop, achievements.
    const float y = 48 + 100;
    engine::Button& fish =
        iconButton(w, safe, "ButtonPlayerSelect", kCoral, {0.5f, 0}, {-300, y}, 200, "Art/UI/Icons/Fish",
                   [](UILobbyWindow& win) { win.onOpenPlayerSelect(); });
    badge(&fish.transform(), eMarkerType::PlayerAll, {});
    iconButton(w, safe, "ButtonShop", kTeal, {0.5f, 0}, {0, y}, 200, "Art/UI/Icons/Bag",
               [](UILobbyWindow& win) { win.onOpenShop(); });
    engine::Button& achieve =
        iconButton(w, safe, "ButtonAchieve", kTeal, {0.5f, 0}, {300, y}, 200, "Art/UI/Icons/Trophy",
                   [](UILobbyWindow& win) { win.onOpenAchievement(); });
    badge(&achieve.transform(), eMarkerType::AchieveAll, {});
    w.screenBlock()->transform().setAsLastSibling();
    return *p.root;
}

// ------------------------------------------------------------------------------------ item select

GameObject& itemSelectWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIItemSelectWindow", kShade);
    Transform* safe = &p.safe->transform();
    GameObject& frame = panel(safe, "Frame", {0.5f, 0.5f}, {0, -80}, {900, 760});
    Transform* f = &frame.transform();
    say(label(f, "Title", {0.5f, 1}, {0, -90}, {800, 100}, 56, kInk), eString::TakeAlong);
    UIItemSelectWindow& w = finish<UIItemSelectWindow>(p, frame.rectTransform());
    const int itemIds[] = {101, 102};
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? -200.0f : 200.0f;
        engine::Button& tile =
            button(w, f, i == 0 ? "ButtonItemShield" : "ButtonItemRocket", kTile, {0.5f, 0.5f}, {x, 40},
                   {320, 320}, [i](UIItemSelectWindow& win) {
                       if (UIItemSelectPanel* panelRef = win.m_panels[static_cast<size_t>(i)].get())
                           panelRef->onClick();
                   });
        tile.targetGraphic->gameObject().getComponent<engine::Image>()->cornerRadius = 32;
        auto& itemPanel = tile.gameObject().addComponent<UIItemSelectPanel>();
        itemPanel.m_itemId = itemIds[i];
        itemPanel.m_itemIcon = &icon(&tile.transform(), nullptr, {0.5f, 0.5f}, {0, 30}, 180);
        itemPanel.m_checkIcon = &icon(&tile.transform(), "Art/UI/Icons/Check", {1, 1}, {-50, -50}, 72);
        GameObject& countPill = at("CountPill", &tile.transform(), {0.5f, 0}, {0, 56}, {160, 72});
        image(countPill, kPill, 36);
        itemPanel.m_textItemCount =
            &label(&countPill.transform(), "Count", {0.5f, 0.5f}, {0, 0}, {140, 64}, 44, Color::white());
        w.m_panels.emplace_back(&itemPanel);
    }
    engine::Text& go = labelButton(w, f, "ButtonConfirm", kCoral, {0.5f, 0}, {0, 130}, {480, 150}, nullptr,
                                   [](UIItemSelectWindow& win) { win.onUse(); });
    say(go, eString::Go);
    w.screenBlock()->transform().setAsLastSibling();
    return *p.root;
}

// ------------------------------------------------------------------------------------ player select

GameObject& playerSelectWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIPlayerSelectWindow", kShade);
    Transform* safe = &p.safe->transform();
    GameObject& frame = panel(safe, "Frame", {0.5f, 0.5f}, {0, -60}, {984, 1560});
    Transform* f = &frame.transform();
    UIPlayerSelectWindow& w = finish<UIPlayerSelectWindow>(p, frame.rectTransform());
    say(label(f, "Title", {0.5f, 1}, {0, -80}, {700, 90}, 56, kInk), eString::ChooseFish);
    iconButton(w, f, "ButtonClose", kTeal, {1, 1}, {-80, -80}, 120, "Art/UI/Icons/Close",
               [](UIPlayerSelectWindow& win) { win.onClose(); });
    coinPill(safe, {0, 1}, {48 + 150, -48 - 48});

    // The info panel: figure, name, best distance, ability, level and the buttons.
    GameObject& infoObj = at("InfoPanel", f, {0.5f, 1}, {0, -560}, {900, 760});
    image(infoObj, kTile, 32);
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
    image(bar, kTeal, 20);
    for (int k = 0; k < 5; ++k) {
        GameObject& block =
            at("LevelBlock", in, {0.5f, 1}, {(static_cast<float>(k) - 2) * 84.0f, -610}, {72, 20});
        auto& img = image(block, kCoral, 10);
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
    engine::Text& buyCost = labelButton(w, row, "ButtonBuy", kCoral, {0.5f, 0.5f}, {-220, 0}, {420, 150},
                                        "Art/Items/Coin", [](UIPlayerSelectWindow& win) {
                                            if (auto* i = win.m_infoPanel.get()) i->onBuy();
                                        });
    info.m_textBuyCost = &buyCost;
    info.m_objBuyButton = &buyCost.transform().parent()->gameObject();
    info.m_buyMarker = &badge(buyCost.transform().parent(), eMarkerType::EachBuyPlayer, {});
    engine::Text& equip = labelButton(w, row, "ButtonEquip", kCoral, {0.5f, 0.5f}, {-220, 0}, {420, 150},
                                      nullptr, [](UIPlayerSelectWindow& win) {
                                          if (auto* i = win.m_infoPanel.get()) i->onEquip();
                                      });
    say(equip, eString::Equip);
    info.m_objEquipButton = &equip.transform().parent()->gameObject();
    GameObject& equipped = at("EquippedPanel", row, {0.5f, 0.5f}, {-220, 0}, {420, 150});
    image(equipped, kGrey, 75);
    say(label(&equipped.transform(), "Label", {0.5f, 0.5f}, {0, 0}, {380, 120}, 52, Color::white()),
        eString::Equipped);
    info.m_objEquippedPanel = &equipped;
    // Upgrade: the button with its cost, the max-level plate, and the lock for fish not owned.
    GameObject& upActive = at("UpgradeActive", row, {0.5f, 0.5f}, {220, 0}, {420, 150});
    info.m_objUpgradeActivePanel = &upActive;
    engine::Text& upCost = labelButton(w, &upActive.transform(), "ButtonUpgrade", kTeal, {0.5f, 0.5f}, {0, 0},
                                       {420, 150}, "Art/UI/Icons/Up", [](UIPlayerSelectWindow& win) {
                                           if (auto* i = win.m_infoPanel.get()) i->onUpgrade();
                                       });
    info.m_textUpgradeCost = &upCost;
    info.m_objUpgradeButton = &upCost.transform().parent()->gameObject();
    info.m_upgradeMarker = &badge(upCost.transform().parent(), eMarkerType::EachUpgradePlayer, {});
    upCost.gameObject().rectTransform()->setOffsetMax({-130, -10});
    info.m_textButtonNextAbilityLevel = &label(&upCost.transform().parent()->transform(), "Level", {1, 0.5f},
                                               {-80, 0}, {120, 60}, 34, Color::white());
    GameObject& maxed = at("MaxUpgradePanel", &upActive.transform(), {0.5f, 0.5f}, {0, 0}, {420, 150});
    image(maxed, kGrey, 75);
    say(label(&maxed.transform(), "Label", {0.5f, 0.5f}, {0, 0}, {380, 120}, 48, Color::white()),
        eString::MaxLevel);
    info.m_objMaxUpgradePanel = &maxed;
    GameObject& lock = at("UpgradeLockPanel", row, {0.5f, 0.5f}, {220, 0}, {420, 150});
    image(lock, kGrey, 75);
    icon(&lock.transform(), "Art/UI/Icons/Lock", {0, 0.5f}, {70, 0}, 80);
    say(label(&lock.transform(), "Label", {0.5f, 0.5f}, {40, 0}, {300, 120}, 34, Color::white()),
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
            image(outline, kCoral, 44);
            outline.setActive(false);
            engine::Button& tile = button(w, f, "ButtonFish", Color::white(), {0.5f, 1}, {x, y}, {260, 180},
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
            w.m_items.emplace_back(&item);
            ++i;
        }
    w.screenBlock()->transform().setAsLastSibling();
    return *p.root;
}

// ------------------------------------------------------------------------------------ revive

GameObject& reviveWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIReviveWindow", kShade);
    Transform* safe = &p.safe->transform();
    GameObject& frame = panel(safe, "Frame", {0.5f, 0.5f}, {0, 0}, {900, 900});
    Transform* f = &frame.transform();
    UIReviveWindow& w = finish<UIReviveWindow>(p, frame.rectTransform());
    icon(f, "Art/UI/Icons/Heart", {0.5f, 1}, {0, -150}, 170);
    say(label(f, "Title", {0.5f, 1}, {0, -300}, {800, 100}, 72, kInk), eString::AskRevive);
    engine::Text& cost = labelButton(w, f, "ButtonReviveCoin", kCoral, {0.5f, 0}, {0, 440}, {640, 150},
                                     "Art/Items/Coin", [](UIReviveWindow& win) { win.onRevive(); });
    w.m_textReviveCost = &cost;
    engine::Button& ad = button(w, f, "ButtonReviveAd", kTeal, {0.5f, 0}, {0, 270}, {640, 150},
                                [](UIReviveWindow& win) { win.onAdsRevive(); });
    icon(&ad.transform(), "Art/UI/Icons/Ad", {0.5f, 0.5f}, {0, 0}, 96);
    engine::Button& giveUp = button(w, f, "ButtonGiveUp", Color{0, 0, 0, 0}, {0.5f, 0}, {0, 110}, {480, 110},
                                    [](UIReviveWindow& win) { win.onGiveUp(); });
    say(label(&giveUp.transform(), "Label", {0.5f, 0.5f}, {0, 0}, {460, 100}, 44, kSoft), eString::GiveUp);
    w.screenBlock()->transform().setAsLastSibling();
    return *p.root;
}

// ------------------------------------------------------------------------------------ result achieve

UIResultAchieveItem& achieveItem(Transform& list) {
    const int index = list.childCount();
    GameObject& slot =
        at("AchieveItem", &list, {0.5f, 1}, {0, -90 - static_cast<float>(index) * 200.0f}, {820, 180});
    GameObject& tween = node("TweenPanel", &slot.transform());
    stretch(tween);
    image(tween, kTile, 32);
    auto& group = tween.addComponent<engine::CanvasGroup>();
    auto& item = slot.addComponent<UIResultAchieveItem>();
    item.m_rectTweenPanel = tween.rectTransform();
    item.m_cvTweenPanel = &group;
    Transform* t = &tween.transform();
    GameObject& mark = at("CheckMark", t, {0, 0.5f}, {90, 0}, {100, 100});
    item.m_imgCheckMark = &image(mark, Color::white(), 0, "Art/UI/Icons/Check");
    item.m_textAchieveName =
        &label(t, "Name", {0, 0.5f}, {170 + 300, 30}, {600, 70}, 44, kInk, engine::TextAnchor::MiddleLeft);
    item.m_textAchieveValue =
        &label(t, "Value", {0, 0.5f}, {170 + 300, -40}, {600, 60}, 40, kSoft, engine::TextAnchor::MiddleLeft);
    return item;
}

GameObject& resultAchieveWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIResultAchieveWindow", kShade);
    Transform* safe = &p.safe->transform();
    GameObject& frame = panel(safe, "Frame", {0.5f, 0.5f}, {0, 0}, {900, 900});
    Transform* f = &frame.transform();
    say(label(f, "Title", {0.5f, 1}, {0, -100}, {800, 100}, 72, kInk), eString::Achievements);
    GameObject& list = at("List", f, {0.5f, 1}, {0, -500}, {840, 640});
    auto& w = finish<UIResultAchieveWindow>(p, frame.rectTransform());
    w.m_achieveLayoutGroup = list.rectTransform();
    w.m_makeItem = [](Transform& l) -> UIResultAchieveItem& { return achieveItem(l); };
    w.screenBlock()->transform().setAsLastSibling();
    return *p.root;
}

// ------------------------------------------------------------------------------------ result

engine::Text& statRow(Transform* f, const char* name, float y, eString caption, const char* sprite) {
    GameObject& row = at(name, f, {0.5f, 1}, {0, y}, {800, 110});
    image(row, kTile, 32);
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
    GameObject& frame = panel(safe, "Frame", {0.5f, 0.5f}, {0, 0}, {940, 1340});
    Transform* f = &frame.transform();
    auto& w = finish<UIResultWindow>(p, frame.rectTransform());
    GameObject& area = at("FigureArea", f, {0.5f, 1}, {0, -165}, {620, 230});
    w.m_rectSkeletonArea = area.rectTransform();
    w.m_textFishName = &label(f, "FishName", {0.5f, 1}, {0, -320}, {800, 80}, 56, kInk);
    w.m_textDistance = &statRow(f, "Distance", -450, eString::Distance, nullptr);
    w.m_textGem = &statRow(f, "Gems", -580, eString::Gems, "Art/Items/Gem");
    w.m_textScore = &statRow(f, "Score", -710, eString::Score, nullptr);
    w.m_textExtraScoreDesc = &label(f, "ExtraScore", {0.5f, 1}, {0, -800}, {800, 60}, 40, kCoral);
    // The coins earned, with the doubling offer beside them.
    GameObject& coins = at("Coins", f, {0.5f, 1}, {0, -930}, {800, 150});
    image(coins, Color{1.0f, 0.95f, 0.8f, 1}, 40);
    icon(&coins.transform(), "Art/Items/Coin", {0, 0.5f}, {80, 0}, 96);
    w.m_textTotalCoin = &label(&coins.transform(), "TotalCoin", {0, 0.5f}, {150 + 160, 0}, {320, 110}, 72,
                               kInk, engine::TextAnchor::MiddleLeft);
    engine::Button& ad = button(w, &coins.transform(), "ButtonDoubleCoin", kTeal, {1, 0.5f}, {-30 - 150, 0},
                                {300, 120}, [](UIResultWindow& win) { win.onAdsCoinDouble(); });
    icon(&ad.transform(), "Art/UI/Icons/Ad", {0, 0.5f}, {70, 0}, 72);
    w.m_textAdsMultiple =
        &label(&ad.transform(), "Multiple", {1, 0.5f}, {-90, 0}, {140, 100}, 56, Color::white());
    w.m_objAdsButton = &ad.gameObject();
    iconButton(w, f, "ButtonLobby", kTeal, {0.5f, 0}, {-200, 150}, 180, "Art/UI/Icons/Home",
               [](UIResultWindow& win) { win.onLobby(); });
    iconButton(w, f, "ButtonRetry", kCoral, {0.5f, 0}, {200, 150}, 180, "Art/UI/Icons/Retry",
               [](UIResultWindow& win) { win.onRetry(); });
    w.screenBlock()->transform().setAsLastSibling();
    return *p.root;
}

GameObject& resultAdsWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIResultAdsWindow", kShade);
    Transform* safe = &p.safe->transform();
    GameObject& frame = panel(safe, "Frame", {0.5f, 0.5f}, {0, 0}, {860, 820});
    frame.addComponent<engine::CanvasGroup>();
    Transform* f = &frame.transform();
    auto& w = finish<UIResultAdsWindow>(p, frame.rectTransform());
    iconButton(w, f, "ButtonClose", kTeal, {1, 1}, {-80, -80}, 120, "Art/UI/Icons/Close",
               [](UIResultAdsWindow& win) { win.onClose(); });
    icon(f, "Art/Items/Coin", {0.5f, 1}, {0, -200}, 180);
    w.m_textReward = &label(f, "Reward", {0.5f, 1}, {0, -360}, {700, 100}, 72, kInk);
    w.m_textDesc = &label(f, "Desc", {0.5f, 1}, {0, -470}, {760, 110}, 44, kSoft);
    engine::Button& ad = button(w, f, "ButtonAdsReward", kCoral, {0.5f, 0}, {0, 130}, {560, 150},
                                [](UIResultAdsWindow& win) { win.onAdsReward(); });
    icon(&ad.transform(), "Art/UI/Icons/Ad", {0.5f, 0.5f}, {0, 0}, 96);
    w.screenBlock()->transform().setAsLastSibling();
    return *p.root;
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
    auto& bg = image(b, kCoral, 75);
    bg.raycastTarget = true;
    auto& btn = b.addComponent<engine::Button>();
    btn.targetGraphic = &bg;
    engine::Ref<UIChestTracker> self(&tracker);
    btn.onClick.addListener([self] {
        if (UIChestTracker* t = self.get()) t->onClick();
    });
    GameObject& ring = node("Ring", &b.transform());
    stretch(ring, 8);
    image(ring, Color::white(), 67);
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
