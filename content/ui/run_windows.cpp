// Templates of the run's windows: the in-run HUD, the lobby, fish and item select, revive,
// result-achievement, result and result-ads.
#include <cstdlib>
#include <string>

#include "content/ui/ui_templates.h"
#include "content/ui/window_layout.h"
#include "core/console.h"
#include "engine/render/renderers.h"
#include "engine/resources.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/data/economy/economy_tables.h"
#include "game/data/localization/font_manager.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/camera/intro_cut_scene.h"
#include "game/flow/chest/chest_controller.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/run/run_game.h"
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
// Local names for the shared pill and card fills, so that these windows follow any change made to
// the colours in uib.
constexpr Color kPill = uib::kPill;
constexpr Color kTile = uib::kCard;

// Puts a localised string on a label: the id is looked up through StringHelper and goes through
// GameTextExtension, like the other fixed captions here. Numbers and names that change at run time
// don't pass through it; their labels are handed to the window components instead.
void say(engine::Text& t, eString id) {
    GameTextExtension::setText(t, StringHelper::get(id));
}

// Root, background catcher (shade or a clear one) and the safe-area box the content goes into;
// uib::finishWindow adds the transition blocker.
struct RunWindowParts {
    // Held by value, as the shell is only a set of handles that finish() later passes on to
    // uib::finishWindow.
    uib::WindowShell shell;
    // Not owned. The object hangs below shell.root and lives as long as that tree does.
    GameObject* safe;
};

// First step of each window builder here. The shade goes to the shell by address, and for the HUD
// and the lobby it is a temporary that ends with the calling statement, so the pointer must not be
// relied on after this call.
RunWindowParts windowRoot(Transform* parent, const char* name, const Color& shade) {
    const uib::WindowShell shell = uib::windowShell(parent, name, &shade);
    GameObject& safe = node("SafeArea", &shell.root->transform());
    // The box fills the root first; SafeAreaApplyer is added on top of that, so content parented
    // to it rather than to the root stays within the safe area.
    stretch(safe);
    safe.addComponent<SafeAreaApplyer>();
    return {shell, &safe};
}

// W can't be deduced and has to be named by the caller. The frame is the safe-area box for the HUD
// and the lobby, and the panel itself for the windows that have one. Only the HUD passes false for
// blocksTouches. Click handlers need the returned window, so this has to run before the buttons
// are wired.
template <class W>
W& finish(const RunWindowParts& p, engine::RectTransform* frame, bool blocksTouches = true) {
    return uib::finishWindow<W>(p.shell, frame, blocksTouches);
}

// The label a uib::labelButton made.
engine::Text& labelText(engine::Button& b) {
    // Looks the child up by name and dereferences both results unchecked, so the button must have
    // a child named Label that carries a Text. From the returned text, transform().parent() leads
    // back to the button, which the fish select window uses to get both from one expression.
    return *b.transform().find("Label")->gameObject().getComponent<engine::Text>();
}

// Square icon of side size. The object is named Icon wherever it is used, so several icons below
// one parent can't be told apart by name; keep the returned image when it must be changed later,
// for example to tint it.
engine::Image& icon(Transform* parent, std::string_view sprite, Vec2 anchor, Vec2 pos, float size) {
    return uib::icon(parent, "Icon", anchor, pos, {size, size}, sprite);
}

// A coin count with its icon, for the top bar of the lobby windows.
void coinPill(Transform* parent, Vec2 anchor, Vec2 pos) {
    using namespace layout::coinPill;
    // Shared by the lobby and the fish select window, which both place it in the top left of their
    // safe area. The count keeps itself up to date through its listener, so the windows hold no
    // reference to it.
    GameObject& pill = at("CoinPill", parent, anchor, pos, kSize);
    picture(pill, kPill, kRadius);
    icon(&pill.transform(), "Art/Items/Coin", layout::kLeftMiddle, kCoinAt, kCoinSize);
    engine::Text& t = label(&pill.transform(), "Count", layout::kMiddle, kCountAt, kCountSize, kCountText,
                            Color::white(), engine::TextAnchor::MiddleLeft);
    auto& counter = t.gameObject().addComponent<ItemTextCounterListener>();
    // The id can only be set after addComponent has returned, so the enable step is called by hand
    // afterwards. In the opposite order the listener would run before it knew which item to show.
    counter.m_itemId = 1;
    counter.onEnable(); // shows the coins now that it knows its item
}

using uib::badge;

// ------------------------------------------------------------------------------------ HUD

GameObject& runGameWindow(Transform* parent) {
    // The alpha of 0 keeps the run visible behind the HUD. The labels are built before finish()
    // because they need no window, while the pause button comes after it because its handler is
    // bound to the window.
    RunWindowParts p = windowRoot(parent, "UIRunGameWindow", Color{0, 0, 0, 0});
    Transform* safe = &p.safe->transform();
    // Counters in the top corners, out of the fish's lane; pause in the top-right corner.
    using namespace layout::hud;
    GameObject& gems = at("GemPill", safe, layout::kTopLeft, kGemsAt, kGemsSize);
    picture(gems, kPill, kPillRadius);
    icon(&gems.transform(), "Art/Items/Gem", layout::kLeftMiddle, kGemIconAt, kGemIconSize);
    engine::Text& gemText =
        overWorld(label(&gems.transform(), "TextGem", layout::kMiddle, kGemTextAt, kGemTextSize, kCounterText,
                        Color::white(), engine::TextAnchor::MiddleLeft));
    GameObject& dist = at("DistancePill", safe, layout::kTopRight, kDistanceAt, kDistanceSize);
    picture(dist, kPill, kPillRadius);
    engine::Text& distText = overWorld(label(&dist.transform(), "TextDistance", layout::kMiddle, {0, 0},
                                             kDistanceTextSize, kCounterText, Color::white()));
    auto& adjust = p.safe->addComponent<UIIphoneXAnchoredPositionAdjust>();
    adjust.m_anchoredPositionOffset = kNotchOffset;
    // Its transition blocker takes no touch: steering must work from the first frame of a run.
    UIRunGameWindow& w = finish<UIRunGameWindow>(p, p.safe->rectTransform(), false);
    // Created after finish(), which puts it later in the tree than the blocker if nothing else is
    // done; hence the reordering just below.
    uib::onClick(uib::iconButton(safe, "ButtonPause", kTeal, layout::kTopRight, layout::kCornerButtonAt,
                                 layout::kCornerButton, "Art/UI/Icons/Pause"),
                 w, [](UIRunGameWindow& win) { win.onPause(); });
    // The pause button must lie under the transition blocker.
    w.screenBlock()->transform().setAsLastSibling();
    // The window receives its labels first and the zeros after that, so that both counters have a
    // value to show and a label to show it on before the first gem or metre is counted.
    w.m_textGem = &gemText;
    w.m_textDistance = &distText;
    w.setGem(0);
    w.setDistance(0);
    return *p.shell.root;
}

// ------------------------------------------------------------------------------------ lobby

GameObject& lobbyWindow(Transform* parent) {
    // A clear catcher again, since the lobby is seen through this window. There is no panel
    // either, so finish() gets the whole safe area as its frame.
    RunWindowParts p = windowRoot(parent, "UILobbyWindow", Color{0, 0, 0, 0});
    Transform* safe = &p.safe->transform();
    // The window component is made before any content because every button below binds its handler
    // to it.
    UILobbyWindow& w = finish<UILobbyWindow>(p, p.safe->rectTransform());
    // The whole screen is the start button; the other buttons lie over it.
    engine::Button& start =
        uib::onClick(uib::button(safe, "ButtonStart", Color{0, 0, 0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}), w,
                     [](UILobbyWindow& win) { win.onStartGame(); });
    // The button is made with zero size and then stretched over the safe area. It has to stay the
    // first of the controls: siblings created later lie above it, and a button created earlier
    // would be covered by it and start the game instead.
    stretch(start.gameObject());
    // A scale of 1 means no change on press. Any other value would resize an area as large as the
    // screen under the finger.
    start.pressedScale = 1;
    // The title: the lobby's emblem swims in when the intro hands over.
    using namespace layout::lobby;
    GameObject& title = at("Title", safe, layout::kTop, kTitleAt, kTitleSize);
    GameObject& emblem = at("Emblem", &title.transform(), layout::kMiddle, {0, 0}, kTitleSize);
    picture(emblem, Color::white(), 0, "Art/UI/Title");
    // The window gets the outer object and the picture sits on a child of it, so whatever the
    // animation does to the title carries the emblem along without touching the emblem's own
    // placement.
    w.m_titleAnimator = &title;
    // The start prompt pulses above the bottom buttons.
    GameObject& prompt = at("StartPrompt", safe, layout::kBottom, kPromptAt, kPromptSize);
    // The group lets the pill and its text fade as one through a single alpha; the window reaches
    // it through m_cvStart.
    auto& group = prompt.addComponent<engine::CanvasGroup>();
    // A radius of half the height gives fully round ends: a pill 80 high would get a radius of 40.
    // The same rule shapes the other pills and plates below, so their radius follows when a size
    // in the layout changes.
    picture(prompt, uib::kPill, kPromptSize.y / 2);
    GameObject& promptLabel = uib::node("Label", &prompt.transform());
    stretch(promptLabel);
    // On a stretched rect the offsets are distances from the parent's edges, so the minimum is
    // positive and the maximum negative to pull both sides inwards. A padding of 30 on a pill 400
    // wide leaves 340 for the text.
    promptLabel.rectTransform()->setOffsetMin({kPromptPadding, 0});
    promptLabel.rectTransform()->setOffsetMax({-kPromptPadding, 0});
    engine::Text& promptText = overWorld(uib::text(promptLabel, uib::kTitle, Color::white()));
    say(promptText, eString::TapToStart);
    w.m_cvStart = &group;
    coinPill(safe, layout::kTopLeft, layout::coinPill::kAt);
    uib::onClick(uib::iconButton(safe, "ButtonOption", kTeal, layout::kTopRight, layout::kCornerButtonAt,
                                 layout::kCornerButton, "Art/UI/Icons/Gear"),
                 w, [](UILobbyWindow& win) { win.onOpenOption(); });
    // Bottom row: fish, shop, achievements.
    engine::Button& fish =
        uib::onClick(uib::iconButton(safe, "ButtonPlayerSelect", kCoral, layout::kBottom,
                                     {-kBottomStep, kBottomY}, kBottomButton, "Art/UI/Icons/Fish"),
                     w, [](UILobbyWindow& win) { win.onOpenPlayerSelect(); });
    // No ids are passed here or for the achievements, as these markers speak for a whole group.
    // The tiles in the fish list pass their own id with eMarkerType::EachPlayer instead.
    badge(&fish.transform(), eMarkerType::PlayerAll, {});
    uib::onClick(uib::iconButton(safe, "ButtonShop", kTeal, layout::kBottom, {0, kBottomY}, kBottomButton,
                                 "Art/UI/Icons/Bag"),
                 w, [](UILobbyWindow& win) { win.onOpenShop(); });
    engine::Button& achieve =
        uib::onClick(uib::iconButton(safe, "ButtonAchieve", kTeal, layout::kBottom, {kBottomStep, kBottomY},
                                     kBottomButton, "Art/UI/Icons/Trophy"),
                     w, [](UILobbyWindow& win) { win.onOpenAchievement(); });
    badge(&achieve.transform(), eMarkerType::AchieveAll, {});
    // The buttons were added after finish() had made the blocker, so it is moved to the end once
    // all of them exist. Anything added to a window below this step would miss that ordering. The
    // other builders end in the same way.
    w.screenBlock()->transform().setAsLastSibling();
    return *p.shell.root;
}

// ------------------------------------------------------------------------------------ item select

GameObject& itemSelectWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIItemSelectWindow", kShade);
    Transform* safe = &p.safe->transform();
    using namespace layout::itemSelect;
    GameObject& frame = uib::panel(safe, "Frame", layout::kMiddle, kFrameAt, kFrame);
    Transform* f = &frame.transform();
    say(label(f, "Title", layout::kTop, kTitleAt, kTitleSize, uib::kHeading, kInk), eString::TakeAlong);
    UIItemSelectWindow& w = finish<UIItemSelectWindow>(p, frame.rectTransform());
    // The position in this array is also the index into m_panels and picks the side and the
    // button's name: 0 is item 101, left, ButtonItemShield; 1 is item 102, right,
    // ButtonItemRocket. A change of order has to be made in all of these together.
    const int itemIds[] = {101, 102};
    for (int i = 0; i < 2; ++i) {
        // The two tiles mirror each other about the frame's centre line, at -kTileX and +kTileX.
        const float x = i == 0 ? -kTileX : kTileX;
        // The rim lies behind the tile and shows around it while the item is chosen.
        GameObject& rim = at("ChosenRim", f, layout::kMiddle, {x, kTileY},
                             {kTileSize.x + 2 * kRimWidth, kTileSize.y + 2 * kRimWidth});
        // The rim is larger than the tile by kRimWidth on each side, and its radius grows by the
        // same width, so the two curves share a centre and the visible band is equally wide at the
        // corners. With a radius of 20 and a rim of 6 the outer radius is 26.
        picture(rim, uib::kChosenRim, kTileRadius + kRimWidth);
        engine::Button& tile =
            uib::onClick(uib::button(f, i == 0 ? "ButtonItemShield" : "ButtonItemRocket", kTile,
                                     layout::kMiddle, {x, kTileY}, kTileSize),
                         w, [i](UIItemSelectWindow& win) {
                             // The panel component doesn't exist yet when this handler is written,
                             // so the handler keeps only the index and looks the panel up at the
                             // time of the click. The lookup may come back empty, and the click
                             // then does nothing.
                             if (UIItemSelectPanel* panelRef = win.m_panels[static_cast<size_t>(i)].get())
                                 panelRef->onClick();
                         });
        // uib::button takes no radius, so the corners are set afterwards on the image behind it.
        // They must use kTileRadius, which the rim's radius is derived from.
        tile.targetGraphic->gameObject().getComponent<engine::Image>()->cornerRadius = kTileRadius;
        auto& itemPanel = tile.gameObject().addComponent<UIItemSelectPanel>();
        itemPanel.m_itemId = itemIds[i];
        // Created without a sprite; the item's picture depends on m_itemId and is left to the
        // panel. The tick has a fixed sprite and is complete as built.
        itemPanel.m_itemIcon = &icon(&tile.transform(), {}, layout::kMiddle, kItemIconAt, kItemIconSize);
        itemPanel.m_checkIcon =
            &icon(&tile.transform(), "Art/UI/Icons/Check", layout::kTopRight, kTickAt, kTickSize);
        // The panel gets the tile's image with both of its fills and the rim, which is everything
        // that differs between a chosen and an unchosen tile. The rim is a sibling of the tile,
        // not a child, so the panel could not find it below itself.
        itemPanel.m_tile = tile.gameObject().getComponent<engine::Image>();
        itemPanel.m_tileColor = kTile;
        itemPanel.m_chosenTileColor = uib::kChosenCard;
        itemPanel.m_chosenRim = &rim;
        GameObject& countPill = at("CountPill", &tile.transform(), layout::kBottom, kCountAt, kCountSize);
        picture(countPill, kPill, kCountSize.y / 2);
        itemPanel.m_textItemCount = &label(&countPill.transform(), "Count", layout::kMiddle, {0, 0},
                                           kCountTextSize, uib::kBody, Color::white());
        // Has to happen exactly once per pass and in loop order, since the click handler above
        // uses its captured i as the index into this list.
        w.m_panels.emplace_back(&itemPanel);
    }
    engine::Text& go = labelText(uib::onClick(
        uib::labelButton(f, "ButtonConfirm", kCoral, layout::kBottom, kGoAt, kGoSize, {}, nullptr), w,
        [](UIItemSelectWindow& win) { win.onUse(); }));
    // The button was built with no sprite and no text, so the caption is set here through the same
    // localised path as the other labels.
    say(go, eString::Go);
    w.screenBlock()->transform().setAsLastSibling();
    return *p.shell.root;
}

// ------------------------------------------------------------------------------------ player select

GameObject& playerSelectWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIPlayerSelectWindow", kShade);
    Transform* safe = &p.safe->transform();
    using namespace layout::fishSelect;
    GameObject& frame = uib::panel(safe, "Frame", layout::kMiddle, kFrameAt, kFrame);
    Transform* f = &frame.transform();
    // Made before the contents, because the close button, the action row and the fish tiles all
    // bind to this window.
    UIPlayerSelectWindow& w = finish<UIPlayerSelectWindow>(p, frame.rectTransform());
    say(label(f, "Title", layout::kTop, kTitleAt, kTitleSize, uib::kHeading, kInk), eString::ChooseFish);
    uib::onClick(uib::iconButton(f, "ButtonClose", kTeal, layout::kTopRight, layout::kCloseAt,
                                 uib::kTouchHeight, "Art/UI/Icons/Close"),
                 w, [](UIPlayerSelectWindow& win) { win.onClose(); });
    coinPill(safe, layout::kTopLeft, layout::coinPill::kAt);

    // The info panel: figure, name, best distance, ability, level and the buttons.
    GameObject& infoObj = at("InfoPanel", f, layout::kTop, kInfoAt, kInfoSize);
    picture(infoObj, kTile, kInfoRadius);
    // The component gets references to the parts as they are built, and only fixed captions
    // receive their text here. Name, record, ability and costs depend on the fish being shown, so
    // the template leaves them to the panel.
    auto& info = infoObj.addComponent<UIPlayerSelectInfoPanel>();
    Transform* in = &infoObj.transform();
    GameObject& area = at("FigureArea", in, layout::kTop, kFigureAt, kFigureSize);
    // An empty rect that only marks the place for the figure. No fish is built into it here,
    // unlike the list tiles, which get theirs straight away.
    info.m_rectSkeletonArea = area.rectTransform();
    info.m_textPlayerName = &label(in, "Name", layout::kTop, kNameAt, kNameSize, uib::kHeading, kInk);
    info.m_textBestRecord = &label(in, "Best", layout::kTop, kBestAt, kBestSize, kSecondText, kSoft);
    info.m_textAbilityName = &label(in, "AbilityName", layout::kTopLeft, kAbilityNameAt, kAbilityNameSize,
                                    uib::kBody, kInk, engine::TextAnchor::MiddleLeft);
    info.m_textAbilityLevel =
        &label(in, "AbilityLevel", layout::kTopRight, kAbilityLevelAt, kAbilityLevelSize, uib::kBody,
               uib::kCoralText, engine::TextAnchor::MiddleRight);
    info.m_textAbilityDesc =
        &label(in, "AbilityDesc", layout::kTop, kAbilityDescAt, kAbilityDescSize, uib::kSmall, kSoft);
    GameObject& bar = at("LevelBar", in, layout::kTop, kLevelBarAt, kLevelBarSize);
    picture(bar, kTeal, kLevelBarSize.y / 2);
    for (int k = 0; k < kLevelBlocks; ++k) {
        GameObject& block =
            at("LevelBlock", in, layout::kTop,
               {(static_cast<float>(k) - (kLevelBlocks - 1) / 2) * kLevelBlockStep, kLevelBarAt.y},
               kLevelBlockSize);
        auto& img = picture(block, kCoral, kLevelBlockSize.y / 2);
        // Stored from left to right, so that position k in the list is the block for step k of the
        // bar.
        info.m_levelBlocks.emplace_back(&img);
    }
    GameObject& cur = at("CurLevelPanel", in, layout::kBottom, kCurLevelAt, kLevelPanelSize);
    info.m_rectCurLevelPanel = cur.rectTransform();
    // Copied from the rect as built, before anything can move it, so the panel has a resting
    // position to go back to. It follows kCurLevelAt without a second constant to keep in step.
    info.m_defaultCurLevelPanelPos = cur.rectTransform()->anchoredPosition;
    info.m_textCurAbilityLevel = &label(&cur.transform(), "Level", layout::kLeftMiddle, kLevelTextAt,
                                        kLevelTextSize, kSecondText, kSoft);
    info.m_textCurAbilityValue = &label(&cur.transform(), "Value", layout::kRightMiddle, kValueTextAt,
                                        kLevelTextSize, kValueText, kInk);
    GameObject& next = at("NextLevelPanel", in, layout::kBottom, kNextLevelAt, kLevelPanelSize);
    info.m_rectNextLevelPanel = next.rectTransform();
    icon(&next.transform(), "Art/UI/Icons/Up", layout::kLeftMiddle, kUpIconAt, kUpIconSize).color = kTeal;
    // These two texts hang on the info panel, not on NextLevelPanel, and their positions are
    // measured from the info panel's bottom. Hiding or moving NextLevelPanel therefore leaves them
    // where they are, whereas the current level's texts go with their own panel.
    info.m_textNextAbilityLevel =
        &label(in, "NextLevel", layout::kBottom, kNextLevelTextAt, kLevelTextSize, kSecondText, kSoft);
    info.m_textNextAbilityValue = &label(in, "NextValue", layout::kBottom, kNextValueTextAt, kLevelTextSize,
                                         kValueText, uib::kTealText);

    // The action row under the info panel.
    Transform* row = &at("Actions", f, layout::kTop, kActionsAt, kActionsSize).transform();
    // Buy, equip and the equipped plate share one place, kLeftActionAt, and one size. The template
    // leaves all three active and doesn't choose between them; it hands the objects to the info
    // panel, which needs them to show the one that fits the fish.
    engine::Text& buyCost =
        labelText(uib::onClick(uib::labelButton(row, "ButtonBuy", kCoral, layout::kMiddle, kLeftActionAt,
                                                kActionSize, "Art/Items/Coin", nullptr),
                               w, [](UIPlayerSelectWindow& win) {
                                   // The handlers reach the info panel through the window at the
                                   // time of the click, and m_infoPanel is set only further down,
                                   // after the whole row is built. If the reference is empty the
                                   // click is dropped.
                                   if (auto* i = win.m_infoPanel.get()) i->onBuy();
                               }));
    info.m_textBuyCost = &buyCost;
    // labelText returned the label inside the button, so its parent is the button object that has
    // to be shown or hidden; the label alone would leave an empty button standing.
    info.m_objBuyButton = &buyCost.transform().parent()->gameObject();
    // Made without a fish id because none is selected while the template is being built. The panel
    // keeps a pointer to the badge, which the upgrade button does in the same way.
    info.m_buyMarker = &badge(buyCost.transform().parent(), eMarkerType::EachBuyPlayer, {});
    engine::Text& equip = labelText(uib::onClick(uib::labelButton(row, "ButtonEquip", kCoral, layout::kMiddle,
                                                                  kLeftActionAt, kActionSize, {}, nullptr),
                                                 w, [](UIPlayerSelectWindow& win) {
                                                     if (auto* i = win.m_infoPanel.get()) i->onEquip();
                                                 }));
    say(equip, eString::Equip);
    info.m_objEquipButton = &equip.transform().parent()->gameObject();
    GameObject& equipped = at("EquippedPanel", row, layout::kMiddle, kLeftActionAt, kActionSize);
    picture(equipped, kGrey, kActionSize.y / 2);
    // Plates that cannot be pressed: dark text on the disabled grey (white on it is too faint).
    say(label(&equipped.transform(), "Label", layout::kMiddle, {0, 0}, kPlateTextSize, uib::kButton, kInk),
        eString::Equipped);
    info.m_objEquippedPanel = &equipped;
    // Upgrade: the button with its cost, the max-level plate, and the lock for fish not owned.
    GameObject& upActive = at("UpgradeActive", row, layout::kMiddle, kRightActionAt, kActionSize);
    info.m_objUpgradeActivePanel = &upActive;
    engine::Text& upCost = labelText(
        uib::onClick(uib::labelButton(&upActive.transform(), "ButtonUpgrade", kTeal, layout::kMiddle, {0, 0},
                                      kActionSize, "Art/UI/Icons/Up", nullptr),
                     w, [](UIPlayerSelectWindow& win) {
                         if (auto* i = win.m_infoPanel.get()) i->onUpgrade();
                     }));
    info.m_textUpgradeCost = &upCost;
    info.m_objUpgradeButton = &upCost.transform().parent()->gameObject();
    info.m_upgradeMarker = &badge(upCost.transform().parent(), eMarkerType::EachUpgradePlayer, {});
    // Pulls in the far edge of the cost text to make room for the level text, which is placed at
    // the right end of the same button. Without the inset the cost would be laid out across the
    // full label area and could run into it.
    upCost.gameObject().rectTransform()->setOffsetMax(kUpgradeCostInset);
    info.m_textButtonNextAbilityLevel =
        &label(&upCost.transform().parent()->transform(), "Level", layout::kRightMiddle, kUpgradeLevelAt,
               kUpgradeLevelSize, uib::kSmall, Color::white());
    // Same size and centre as the upgrade button and created after it, so the plate covers the
    // button completely when it is shown.
    GameObject& maxed = at("MaxUpgradePanel", &upActive.transform(), layout::kMiddle, {0, 0}, kActionSize);
    picture(maxed, kGrey, kActionSize.y / 2);
    say(label(&maxed.transform(), "Label", layout::kMiddle, {0, 0}, kPlateTextSize, kMaxText, kInk),
        eString::MaxLevel);
    info.m_objMaxUpgradePanel = &maxed;
    GameObject& lock = at("UpgradeLockPanel", row, layout::kMiddle, kRightActionAt, kActionSize);
    picture(lock, kGrey, kActionSize.y / 2);
    icon(&lock.transform(), "Art/UI/Icons/Lock", layout::kLeftMiddle, kLockIconAt, kLockIconSize).color =
        kInk;
    say(label(&lock.transform(), "Label", layout::kMiddle, kLockTextAt, kLockTextSize, uib::kSmall, kInk),
        eString::BuyToUpgrade);
    info.m_objUpgradeLockPanel = &lock;
    w.m_infoPanel = &info;

    // The fish list: two rows of three tiles.
    const PlayerTable* fish = GameTableManager::instance().playerTable();
    int i = 0;
    if (fish)
        for (const PlayerRow& r : fish->rows()) {
            // Column and row come from the running index. With three tiles per row, i = 4 gives 4
            // % 3 - 1 = 0, the middle column, and 4 / 3 = 1, the second row, one kTileStepY below
            // kTilesTop. The -1 centres exactly three columns; another kTilesPerRow would need
            // another offset.
            const float x = static_cast<float>(i % kTilesPerRow - 1) * kTileStepX;
            const float y = kTilesTop - static_cast<float>(i / kTilesPerRow) * kTileStepY;
            // A copy for the handler to capture, since i goes on counting. It equals the tile's
            // position in m_items, because each pass adds one entry there and raises i once.
            const int index = i;
            // The outline lies behind the tile and shows around it when the tile is chosen.
            GameObject& outline = at("Outline", f, layout::kTop, {x, y}, kOutlineSize);
            picture(outline, kCoral, kOutlineRadius);
            // Starts hidden, so no tile looks chosen until the window makes a selection.
            outline.setActive(false);
            engine::Button& tile =
                uib::onClick(uib::button(f, "ButtonFish", Color::white(), layout::kTop, {x, y}, kTileSize), w,
                             [index](UIPlayerSelectWindow& win) { win.selectIndex(index); });
            // The id goes into the name to keep the tiles apart in the tree: a row with id 3 gives
            // ButtonFish3. The id comes from the table and need not match the tile's index, so
            // selectIndex must not be given this number.
            tile.gameObject().setName("ButtonFish" + std::to_string(r.id()));
            auto* bg = tile.gameObject().getComponent<engine::Image>();
            bg->cornerRadius = kTileRadius;
            auto& item = tile.gameObject().addComponent<UIPlayerLayoutGroupItem>();
            // The item identifies its fish by table id, while the click handler above works with
            // the position in the list.
            item.m_playerId = r.id();
            item.m_imgPanel = bg;
            item.m_objOutline = &outline;
            item.m_marker = &badge(&tile.transform(), eMarkerType::EachPlayer, {r.id()});
            // Built directly into the tile, so each tile carries its own figure from the moment
            // the window exists.
            buildFishFigure(tile.transform(), r.id(), kTileFigure);
            // Not owned: a lock and the price in a pill along the tile's foot.
            GameObject& locked = at("Locked", &tile.transform(), layout::kBottom, kPriceAt, kPriceSize);
            auto& pill = picture(locked, kCoral, kPriceSize.y / 2);
            item.m_imgLock = &icon(&locked.transform(), "Art/UI/Icons/Lock", layout::kLeftMiddle,
                                   kPriceLockAt, kPriceLockSize);
            icon(&locked.transform(), "Art/Items/Coin", layout::kLeftMiddle, kPriceCoinAt, kPriceCoinSize);
            item.m_textPrice = &uib::onButton(label(&locked.transform(), "Price", layout::kRightMiddle,
                                                    kPriceTextAt, kPriceTextSize, uib::kSmall, Color::white(),
                                                    engine::TextAnchor::MiddleRight));
            item.m_imgPricePill = &pill;
            // Lock, coin and price are all children of this pill, so switching this one object
            // removes them together.
            item.m_objLock = &locked;
            // The coral fill goes with the white text set above. The short variant changes fill
            // and text together, as white would be too faint on the grey.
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
    // Three ways out of this window, each with its own handler: pay with coins, watch an ad, or
    // give up. None of them closes the window here; that is up to the window's methods.
    RunWindowParts p = windowRoot(parent, "UIReviveWindow", kShade);
    Transform* safe = &p.safe->transform();
    using namespace layout::revive;
    GameObject& frame = uib::panel(safe, "Frame", layout::kMiddle, {0, 0}, kFrame);
    Transform* f = &frame.transform();
    UIReviveWindow& w = finish<UIReviveWindow>(p, frame.rectTransform());
    icon(f, "Art/UI/Icons/Heart", layout::kTop, kHeartAt, kHeartSize);
    say(label(f, "Title", layout::kTop, kTitleAt, kTitleSize, uib::kTitle, kInk), eString::AskRevive);
    engine::Text& cost =
        labelText(uib::onClick(uib::labelButton(f, "ButtonReviveCoin", kCoral, layout::kBottom, kCoinAt,
                                                kButtonSize, "Art/Items/Coin", nullptr),
                               w, [](UIReviveWindow& win) { win.onRevive(); }));
    // The coin button is built without a caption, since the price isn't known to the template. The
    // ad button needs no label at all and shows only its icon.
    w.m_textReviveCost = &cost;
    engine::Button& ad =
        uib::onClick(uib::button(f, "ButtonReviveAd", kTeal, layout::kBottom, kAdAt, kButtonSize), w,
                     [](UIReviveWindow& win) { win.onAdsRevive(); });
    icon(&ad.transform(), "Art/UI/Icons/Ad", layout::kMiddle, {0, 0}, kAdIconSize);
    // The background is clear, so only the words are visible, but the button keeps the full
    // kGiveUpSize as its touch area, which may be larger than the text.
    engine::Button& giveUp =
        uib::onClick(uib::button(f, "ButtonGiveUp", uib::kClear, layout::kBottom, kGiveUpAt, kGiveUpSize), w,
                     [](UIReviveWindow& win) { win.onGiveUp(); });
    say(label(&giveUp.transform(), "Label", layout::kMiddle, {0, 0}, kGiveUpTextSize, uib::kBody, kSoft),
        eString::GiveUp);
    w.screenBlock()->transform().setAsLastSibling();
    return *p.shell.root;
}

// ------------------------------------------------------------------------------------ result achieve

UIResultAchieveItem& achieveItem(Transform& list) {
    using namespace layout::resultAchieve;
    // Read before the new slot is added, so the first row gets 0 and sits at kItemTop, and the
    // third gets 2 and sits two kItemStep lower. This works only while the list holds nothing but
    // these rows; any other child would push the next row down.
    const int index = list.childCount();
    GameObject& slot = at("AchieveItem", &list, layout::kTop,
                          {0, kItemTop - static_cast<float>(index) * kItemStep}, kItemSize);
    // The slot keeps the row's place in the list, and all that is visible sits on this inner
    // panel. The item gets the panel's rect and group, so it can move and fade the row without
    // disturbing the position worked out above.
    GameObject& tween = node("TweenPanel", &slot.transform());
    stretch(tween);
    picture(tween, kTile, kItemRadius);
    auto& group = tween.addComponent<engine::CanvasGroup>();
    auto& item = slot.addComponent<UIResultAchieveItem>();
    item.m_rectTweenPanel = tween.rectTransform();
    item.m_cvTweenPanel = &group;
    Transform* t = &tween.transform();
    GameObject& mark = at("CheckMark", t, layout::kLeftMiddle, kMarkAt, kMarkSize);
    // Starts with the goal sprite; the image is kept so the item can replace it.
    item.m_imgCheckMark = &picture(mark, Color::white(), 0, UIResultAchieveItem::kGoalSprite);
    item.m_textAchieveName = &label(t, "Name", layout::kLeftMiddle, kNameAt, kNameSize, uib::kBody, kInk,
                                    engine::TextAnchor::MiddleLeft);
    item.m_textAchieveValue = &label(t, "Value", layout::kLeftMiddle, kValueAt, kValueSize, kValueText, kSoft,
                                     engine::TextAnchor::MiddleLeft);
    return item;
}

GameObject& resultAchieveWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIResultAchieveWindow", kShade);
    Transform* safe = &p.safe->transform();
    using namespace layout::resultAchieve;
    GameObject& frame = uib::panel(safe, "Frame", layout::kMiddle, {0, 0}, kFrame);
    Transform* f = &frame.transform();
    say(label(f, "Title", layout::kTop, kTitleAt, kTitleSize, uib::kTitle, kInk), eString::Achievements);
    GameObject& list = at("List", f, layout::kTop, kListAt, kListSize);
    auto& w = finish<UIResultAchieveWindow>(p, frame.rectTransform());
    w.m_achieveLayoutGroup = list.rectTransform();
    // The rows are not built with the window, because their number isn't known here. The window
    // gets a maker instead and calls it with the list once for each row it wants. The lambda
    // captures nothing, so it stays valid after this builder has returned.
    w.m_makeItem = [](Transform& l) -> UIResultAchieveItem& { return achieveItem(l); };
    w.screenBlock()->transform().setAsLastSibling();
    return *p.shell.root;
}

// ------------------------------------------------------------------------------------ result

engine::Text& statRow(Transform* f, const char* name, float y, eString caption, const char* sprite) {
    using namespace layout::result;
    // Builds one line of the result list and returns only its value label, as the caption is
    // final. The label's parent is the row itself, and resultWindow depends on that to hang the
    // ribbon on the distance row.
    GameObject& row = at(name, f, layout::kTop, {0, y}, kStatSize);
    picture(row, kTile, kStatRadius);
    // A null sprite leaves the icon out, as for distance and score. The caption keeps its place
    // either way, so the captions of all rows line up.
    if (sprite) icon(&row.transform(), sprite, layout::kLeftMiddle, kStatIconAt, kStatIconSize);
    say(label(&row.transform(), "Caption", layout::kLeftMiddle, kCaptionAt, kCaptionSize, uib::kBody, kSoft,
              engine::TextAnchor::MiddleLeft),
        caption);
    return label(&row.transform(), "Value", layout::kRightMiddle, kStatValueAt, kStatValueSize, uib::kHeading,
                 kInk, engine::TextAnchor::MiddleRight);
}

GameObject& resultWindow(Transform* parent) {
    RunWindowParts p = windowRoot(parent, "UIResultWindow", kShade);
    Transform* safe = &p.safe->transform();
    using namespace layout::result;
    GameObject& frame = uib::panel(safe, "Frame", layout::kMiddle, {0, 0}, kFrame);
    Transform* f = &frame.transform();
    auto& w = finish<UIResultWindow>(p, frame.rectTransform());
    GameObject& area = at("FigureArea", f, layout::kTop, kFigureAt, kFigureSize);
    w.m_rectSkeletonArea = area.rectTransform();
    w.m_textFishName = &label(f, "FishName", layout::kTop, kFishNameAt, kFishNameSize, uib::kHeading, kInk);
    // Has to come before the ribbon, which finds its parent through this label.
    w.m_textDistance = &statRow(f, "Distance", kDistanceY, eString::Distance, nullptr);
    // A gold ribbon on the distance row's top edge marks a new best.
    GameObject& ribbon =
        at("NewBest", w.m_textDistance->transform().parent(), layout::kTopLeft, kBestAt, kBestSize);
    picture(ribbon, uib::kBest, kBestSize.y / 2);
    icon(&ribbon.transform(), "Art/UI/Icons/Star", layout::kLeftMiddle, kBestStarAt, kBestStarSize);
    say(label(&ribbon.transform(), "Label", layout::kMiddle, kBestLabelAt, kBestLabelSize, uib::kSmall, kInk),
        eString::Best);
    // Hidden as built, so a run without a new best needs no action; the window gets the object to
    // switch it on.
    ribbon.setActive(false);
    w.m_objNewBest = &ribbon;
    w.m_textGem = &statRow(f, "Gems", kGemsY, eString::Gems, "Art/Items/Gem");
    w.m_textScore = &statRow(f, "Score", kScoreY, eString::Score, nullptr);
    w.m_textExtraScoreDesc =
        &label(f, "ExtraScore", layout::kTop, kExtraScoreAt, kExtraScoreSize, kExtraScoreText, kCoral);
    // The coins earned, with the doubling offer beside them.
    GameObject& coins = at("Coins", f, layout::kTop, kCoinsAt, kCoinsSize);
    picture(coins, kCoinsFill, kCoinsRadius);
    icon(&coins.transform(), "Art/Items/Coin", layout::kLeftMiddle, kCoinIconAt, kCoinIconSize);
    w.m_textTotalCoin = &label(&coins.transform(), "TotalCoin", layout::kLeftMiddle, kTotalCoinAt,
                               kTotalCoinSize, uib::kTitle, kInk, engine::TextAnchor::MiddleLeft);
    engine::Button& ad = uib::onClick(uib::button(&coins.transform(), "ButtonDoubleCoin", kTeal,
                                                  layout::kRightMiddle, kDoubleAt, kDoubleSize),
                                      w, [](UIResultWindow& win) { win.onAdsCoinDouble(); });
    icon(&ad.transform(), "Art/UI/Icons/Ad", layout::kLeftMiddle, kDoubleIconAt, kDoubleIconSize);
    w.m_textAdsMultiple = &label(&ad.transform(), "Multiple", layout::kRightMiddle, kMultipleAt,
                                 kMultipleSize, uib::kHeading, Color::white());
    w.m_objAdsButton = &ad.gameObject();
    // Home and retry mirror each other about the centre line at the same height, through the sign
    // of kLeaveStep.
    uib::onClick(uib::iconButton(f, "ButtonLobby", kTeal, layout::kBottom, {-kLeaveStep, kLeaveY},
                                 kLeaveButton, "Art/UI/Icons/Home"),
                 w, [](UIResultWindow& win) { win.onLobby(); });
    uib::onClick(uib::iconButton(f, "ButtonRetry", kCoral, layout::kBottom, {kLeaveStep, kLeaveY},
                                 kLeaveButton, "Art/UI/Icons/Retry"),
                 w, [](UIResultWindow& win) { win.onRetry(); });
    w.screenBlock()->transform().setAsLastSibling();
    return *p.shell.root;
}

GameObject& resultAdsWindow(Transform* parent) {
    // Offers a reward for watching an ad, or a way out through the close button. The amount and
    // the description vary, so both labels are handed to the window without text.
    RunWindowParts p = windowRoot(parent, "UIResultAdsWindow", kShade);
    Transform* safe = &p.safe->transform();
    using namespace layout::resultAds;
    GameObject& frame = uib::panel(safe, "Frame", layout::kMiddle, {0, 0}, kFrame);
    frame.addComponent<engine::CanvasGroup>();
    Transform* f = &frame.transform();
    auto& w = finish<UIResultAdsWindow>(p, frame.rectTransform());
    uib::onClick(uib::iconButton(f, "ButtonClose", kTeal, layout::kTopRight, layout::kCloseAt,
                                 uib::kTouchHeight, "Art/UI/Icons/Close"),
                 w, [](UIResultAdsWindow& win) { win.onClose(); });
    icon(f, "Art/Items/Coin", layout::kTop, kCoinAt, kCoinSize);
    w.m_textReward = &label(f, "Reward", layout::kTop, kRewardAt, kRewardSize, uib::kTitle, kInk);
    w.m_textDesc = &label(f, "Desc", layout::kTop, kDescAt, kDescSize, uib::kBody, kSoft);
    engine::Button& ad =
        uib::onClick(uib::button(f, "ButtonAdsReward", kCoral, layout::kBottom, kWatchAt, kWatchSize), w,
                     [](UIResultAdsWindow& win) { win.onAdsReward(); });
    icon(&ad.transform(), "Art/UI/Icons/Ad", layout::kMiddle, {0, 0}, kWatchIconSize);
    w.screenBlock()->transform().setAsLastSibling();
    return *p.shell.root;
}

// ------------------------------------------------------------------------------------ chests

// A world chest that bobs gently on the water; its marker follows the point above its lid.
GameObject& worldChest(Transform* parent, const char* name) {
    GameObject& root = GameObject::create(name, parent);
    // The sprite sits on a child so that the bobbing, which works on m_root, is kept apart from
    // the root, which is free to travel across the lobby.
    GameObject& model = GameObject::create("Model", &root.transform());
    auto& sprite = model.addComponent<engine::SpriteRenderer>();
    sprite.sprite = "Art/UI/Icons/Chest";
    sprite.size = {1.3f, 1.08f};
    sprite.sortingOrder = 30;
    GameObject& dummy = GameObject::create("TrackerDummy", &root.transform());
    // Placed 1.1 above the root, for a sprite 1.08 high. It is a child of the root and not of the
    // model, so the marker follows the chest along its path without taking over the bobbing.
    dummy.transform().setLocalPosition({0, 1.1f, 0});
    auto& chest = root.addComponent<Chest>();
    chest.m_root = &model.transform();
    chest.m_trackerDummy = &dummy.transform();
    return root;
}

GameObject& chestTracker(Transform* parent) {
    // The root is left to the tracker, and the endless pulse works on the button below it, so
    // placing and scaling don't interfere. One beat takes 0.9 seconds: 0.45 up to 1.12 times the
    // size and 0.45 back.
    GameObject& root = node("UIChestTracker", parent);
    root.rectTransform()->setSizeDelta({150, 150});
    auto& tracker = root.addComponent<UIChestTracker>();
    GameObject& b = node("ButtonChest", &root.transform());
    stretch(b);
    // The button fills the 150 by 150 root, so a radius of 75 makes it a circle.
    auto& bg = uib::image(b, kCoral, 75);
    auto& btn = b.addComponent<engine::Button>();
    btn.targetGraphic = &bg;
    // The listener holds a reference that can be asked whether the tracker still exists, not a
    // bare pointer, so a click arriving after the tracker is gone does nothing.
    engine::Ref<UIChestTracker> self(&tracker);
    btn.onClick.addListener([self] {
        if (UIChestTracker* t = self.get()) t->onClick();
    });
    GameObject& ring = node("Ring", &b.transform());
    stretch(ring, 8);
    // An inset of 8 on each side leaves 150 - 16 = 134, and half of that is the radius 67. The
    // white disc thus stays round and leaves a coral edge 8 wide around it. The three numbers have
    // to change together with the root's size.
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

// When TIDALO_SAMPLE_CHEST names a chest row ("1" to "3"), the first lobby offers that row's chest
// at once (screenshots of the drifting chest; --screenshot-at picks the point of its path).
class SampleChest : public engine::Behaviour {
public:
    // Set by addSampleChest after the component has been added, and read only in coShow, after its
    // wait.
    int32_t rowId = 0;
    void start() override { startRoutine(coShow()); }

private:
    engine::Routine coShow() {
        // The run, the table and the controller are looked up after this wait and not before it,
        // so they are the ones in place once the lobby is showing.
        co_await engine::waitUntil(sampleRunInLobby);
        RunGame* run = currentRunGame();
        const ChestTable* table = GameTableManager::instance().chestTable();
        const ChestRow* row = table ? table->getRow(rowId) : nullptr;
        ChestController* chests = run ? run->chestController() : nullptr;
        // A missing table or row and a missing run or controller all end here, with the one
        // warning and no change to the run.
        if (!row || !chests) {
            varnik::Console::warning("TIDALO_SAMPLE_CHEST names no chest row: {0}", rowId);
            co_return;
        }
        // Only this row's counter reaches its threshold; the rows before it stay short.
        run->setPlayCountWithChest(row->type() == eChest::PlayCount ? row->typeValue() : 0);
        run->setPrevScore(row->type() == eChest::TotalScore ? row->typeValue() : 0);
        chests->checkAndShow(*run);
    }
};

void addSampleChest(GameObject& controller) {
    const char* value = std::getenv("TIDALO_SAMPLE_CHEST");
    // An unset variable and an empty one both mean no sample, so in normal play the component is
    // never added.
    if (!value || !*value) return;
    // atoi gives 0 for text that doesn't start with a number, so "abc" ends up looking for row 0.
    controller.addComponent<SampleChest>().rowId = std::atoi(value);
}

// Takes a plain function pointer, so a builder can be a free function or a lambda that captures
// nothing. The path is the key under which the resource is later asked for.
void add(const char* path, GameObject& (*build)(Transform*)) {
    engine::Resources::registerTemplate(path, build);
}

} // namespace

void registerRunWindowTemplates() {
    // The intro's hand-over opens the lobby with its title animation.
    auto& links = IntroCutScene::Links::get();
    // Filled only when empty, so a handler installed earlier is kept and calling this function
    // again doesn't replace it. The flag travels in the create data, which tells the lobby whether
    // to play its title animation.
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
    // The builder receives nothing but the parent, and captures aren't possible here, so each
    // lambda spells out its chest's name. The three differ only in that name; the path used here
    // and the object's name have to be kept in step by hand.
    add("Chest/Chest_Shell", [](Transform* p) -> GameObject& { return worldChest(p, "Chest_Shell"); });
    add("Chest/Chest_Silver", [](Transform* p) -> GameObject& { return worldChest(p, "Chest_Silver"); });
    add("Chest/Chest_Gold", [](Transform* p) -> GameObject& { return worldChest(p, "Chest_Gold"); });
    add("UI/Chest/UIChestTracker", chestTracker);
}

// Separate from the templates: this puts the controller into the scene at once and ties it to the
// given run. The object belongs to the scene tree, and the run only gets a pointer to the
// component.
void buildChestController(engine::Transform& sceneRoot, RunGame& run) {
    GameObject& object = GameObject::create("ChestController", &sceneRoot);
    auto& chests = object.addComponent<ChestController>();
    // The chest floats in from the left of the lobby view and out at its right.
    GameObject& start = GameObject::create("ChestStart", &object.transform());
    // World positions, both at y = -0.35, so the path is level and 6.8 long, from -3.2 to 3.6. The
    // points are children of the controller's object and go away with it.
    start.transform().setPosition({-3.2f, -0.35f, 0});
    GameObject& end = GameObject::create("ChestEnd", &object.transform());
    end.transform().setPosition({3.6f, -0.35f, 0});
    chests.m_moveStartPoint = &start.transform();
    chests.m_moveEndPoint = &end.transform();
    // Four tilts about the z axis alone, from -8 to 9, which keeps a flat sprite facing the
    // camera.
    chests.m_startRotations = {{0, 0, -8}, {0, 0, -3}, {0, 0, 4}, {0, 0, 9}};
    // Makes the controller reachable through the run. SampleChest finds it only this way, so
    // without this line it would give its warning and stop.
    run.setChestController(&chests);
    addSampleChest(object);
}

} // namespace tidalo::content
