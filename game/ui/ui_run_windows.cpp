/*
 * Drives the windows around a run: lobby, item and fish choice, revive, the result pages and the
 * ad offer. Windows change the game's state by posting a message to the bus, and they read and
 * write coins, items and fish through the item and player databases. After a run that is given up,
 * the achievement page, the result page and perhaps the ad offer follow, each opened from the
 * close callback of the one before. Windows can be opened again, so initialize puts flags, tweens
 * and colours back before new data is shown. Flags such as m_left and m_done let one choice
 * through per opening.
 */
#include "game/ui/ui_run_windows.h"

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
#include "game/data/economy/system_random.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/data/version/extension_helper.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/window_create_data.h"
#include "game/ui/window_helper.h"

namespace tidalo {

namespace {

using eState = RunGameStateMachine::eState;
// The item id under which coins are kept in UserItemDB; the prices and rewards in these windows
// are booked against it.
constexpr int kCoin = 1;

// Goes through the bus rather than calling the state machine. Without a bus the request is dropped
// silently.
void postState(eState state) {
    if (GameMsgManager* bus = GameMsgManager::instance()) bus->addMsg(MsgSetRunGameState(state, {}));
}

std::string count(int value) {
    return ExtensionHelper::intComma(value);
}

void setText(const engine::Ref<engine::Text>& text, std::string_view value) {
    GameTextExtension::setText(text.get(), value);
}

// Compares with the object's own active flag, not with that of its parents, and calls setActive
// only when the flag really changes.
void showObject(const engine::Ref<engine::GameObject>& o, bool active) {
    if (engine::GameObject* obj = o.get(); obj && obj->activeSelf() != active) obj->setActive(active);
}

// Callers treat null as having no records: they show zero or leave early, so a new caller has to
// check as well.
UserItemDB* items() {
    return DBHelper::getDB<UserItemDB>(eDB::Item);
}
UserPlayerDB* players() {
    return DBHelper::getDB<UserPlayerDB>(eDB::Player);
}
const GameTableManager& tables() {
    return GameTableManager::instance();
}

// The refusal every purchase without the coins gets.
void refuseNotEnoughCoin() {
    WindowHelper::openToastWindow(StringHelper::get(eString::MsgNotEnoughCoin), nullptr, 1);
    GameSoundManager::playSE(eResource::SE_Fail, 0, 0, false, 1, 3);
}

// Without an ads manager the callback is not run at all, so callers must not put anything in it
// that has to happen in every case.
void showAds(eAdsSystem kind, std::function<void(bool)> callback) {
    if (GameAdsManager* ads = GameAdsManager::instance()) ads->showAds(kind, std::move(callback));
}

// Analytics names, made once instead of at every call.
struct AnalyticsNames {
    std::string eventButtonRevive{"EventButtonRevive"}, reviveButton{"ReviveButton"};
    std::string eventAds{"EventAds"}, adsReward{"AdsReward"};
};
// A static local is built on the first call, and the reference stays valid afterwards, so it can
// be passed straight to logEvent.
const AnalyticsNames& analyticsNames() {
    static const AnalyticsNames names;
    return names;
}

// Takes a fraction, not a percentage, and rounds halves away from zero: 0.25 gives "25%", and
// 0.125 gives 12.5, which is shown as "13%".
std::string percent(float fraction) {
    return varnik::format("{0}%", static_cast<int>(std::lround(fraction * 100)));
}

} // namespace

// Writes into the caller's string so that its buffer can be used again when a panel is refilled. A
// listed name such as "icon_coin" becomes "Art/Items/Coin"; other names are put behind "Art/UI/".
// The iconName view must not point into sprite, because sprite is overwritten while the name is
// still needed.
void assignItemIconSprite(std::string& sprite, std::string_view iconName) {
    static const std::pair<const char*, const char*> kIcons[] = {
        {"icon_coin", "Art/Items/Coin"},        {"icon_gem", "Art/Items/Gem"},
        {"icon_gem_many", "Art/Items/GemMany"}, {"icon_shield", "Art/Items/Shield"},
        {"icon_rocket", "Art/Items/Rocket"},
    };
    for (const auto& [name, path] : kIcons)
        if (iconName == name) {
            sprite.assign(path);
            return;
        }
    sprite.assign("Art/UI/").append(iconName);
}

// The same mapping as assignItemIconSprite, for callers that need a new string. It has a table of
// its own, so an icon added to one table has to be added to the other.
std::string itemIconSprite(const std::string& iconName) {
    static const std::pair<const char*, const char*> kIcons[] = {
        {"icon_coin", "Art/Items/Coin"},        {"icon_gem", "Art/Items/Gem"},
        {"icon_gem_many", "Art/Items/GemMany"}, {"icon_shield", "Art/Items/Shield"},
        {"icon_rocket", "Art/Items/Rocket"},
    };
    for (const auto& [name, sprite] : kIcons)
        if (iconName == name) return sprite;
    return "Art/UI/" + iconName;
}

// Closes the window and hands the state change to the circle fade as an action of its loading
// container, so that the switch happens behind the screen. The callback captures only the state,
// by value, and so does not depend on the window still being there when it runs.
void leaveThroughCircleFade(UIGameWindow& window, eState state) {
    window.onClose(
        [state] {
            // One container for every leave, refilled; a new one only while a screen still holds it.
            static std::shared_ptr<varnik::LoadingContainer> container =
                std::make_shared<varnik::LoadingContainer>();
            // A count above one means an earlier loading screen still shares the container.
            // Clearing it then would take away that screen's pending action, so that screen keeps
            // the old container and a new one is made.
            if (container.use_count() > 1) container = std::make_shared<varnik::LoadingContainer>();
            container->clear();
            varnik::UILoadingCreateData data(container);
            data.container->addAction([state] { postState(state); });
            GameUILoadingManager* loading = GameUILoadingManager::instance();
            // The data has been moved from by the time start() returns false, so the fallback
            // posts from the captured state instead of from the container.
            if (!loading || !loading->start<UILoadingCircleFade>(eUILoading::CircleFade, std::move(data)))
                postState(state); // no screen to go behind: go at once
        },
        0);
}

// ------------------------------------------------------------------------------------ run window

std::string UIRunGameWindow::distanceText(int distance) {
    return count(distance) + "m";
}

void UIRunGameWindow::initialize(varnik::UIWindowCreateData* createData) {
    UIGameWindow::initialize(createData);
    // Comes after the base initialize, so that the value set here has the last word.
    setActiveWindowBlock(false);
}

void UIRunGameWindow::setGem(int gem) {
    setText(m_textGem, count(gem));
}

void UIRunGameWindow::setDistance(int distance) {
    setText(m_textDistance, distanceText(distance));
}

void UIRunGameWindow::onPause() {
    WindowHelper::openPauseWindow();
}

// ------------------------------------------------------------------------------------ lobby

void UILobbyWindow::awake() {
    UIGameWindow::awake();
    setActiveScreenBlock(false);
}

// Prepares the lobby for a first or a repeated opening: the title goes back to rest, then the base
// runs, then the optional pop-in and the start hint begin. The resting scale has to be restored
// before the pop-in, which sets its own starting scale.
void UILobbyWindow::initialize(varnik::UIWindowCreateData* createData) {
    m_started = false;
    // A lobby opened again shows its title at rest, as a new one does.
    if (engine::GameObject* title = m_titleAnimator.get()) {
        // The resting scale is read once, before any pop-in has touched it. Reading it at each
        // opening could pick up a half-grown title and keep that as the resting size.
        if (!m_titleScaleTaken) {
            m_titleScaleTaken = true;
            m_titleScale = title->transform().localScale();
        }
        // Killed before the scale is set, as a pop-in still running would overwrite the restored
        // value in its next update.
        engine::TweenManager::current().killTweensOf(&title->transform());
        title->transform().setLocalScale(m_titleScale);
    }
    UIGameWindow::initialize(createData);
    // The intro's hand-over: the title pops in once.
    if (auto* data = dynamic_cast<UILobbyWindowCreateData*>(createData); data && data->playTitleAni)
        if (engine::GameObject* title = m_titleAnimator.get()) {
            // Grows from 0.4 to full size in 0.6 s, and OutBack goes a little past the end before
            // settling. The transform is set as the target because the kill above looks for tweens
            // by that key.
            title->transform().setLocalScale({0.4f, 0.4f, 1});
            engine::TweenManager::current()
                .scale(title->transform(), {1, 1, 1}, 0.6f)
                .setEase(engine::Ease::OutBack)
                .setUpdate(true)
                .setTarget(&title->transform());
        }
    // The start hint waits one second, then fades in and out without end, 1.2 s each way. It does
    // not stop by itself, so an older one has to be killed first, or two tweens would write the
    // same alpha.
    if (engine::CanvasGroup* start = m_cvStart.get()) {
        engine::TweenManager& tweens = engine::TweenManager::current();
        tweens.killTweensOf(&start->gameObject()); // the key the fade below is made with
        // The fade begins only after its delay, so without this the hint would stand there for a
        // second with whatever alpha the last opening left.
        start->alpha = 0;
        // The tween is guarded by the group's object, so the group outlives every call.
        tweens.fade(&start->gameObject(), 0, 1, 1.2f, [start](float a) { start->alpha = a; })
            .setDelay(1)
            .setEase(engine::Ease::Linear)
            .setLoops(-1, engine::LoopType::Yoyo)
            .setUpdate(true);
    }
}

void UILobbyWindow::onStartGame() {
    // A second tap while the window is closing would otherwise post Start twice.
    if (m_started) return;
    m_started = true;
    onClose();
    postState(eState::Start);
}

// Counts the touch first and compares the old count with the remote limit. With a limit of 3, the
// touches that find 0, 1 and 2 only count, and the fourth asks for an ad. The counter lives in the
// run, so it outlasts this window.
void UILobbyWindow::showMainMenuTouchAds() {
    RunGame* run = currentRunGame();
    if (!run) return;
    const int touches = run->mainMenuTouchCount();
    run->setMainMenuTouchCount(touches + 1);
    if (touches < GameAnalytics::getLong(eRemoteConfig::MainMenuInterstitial)) return;
    // The result is ignored: any answer starts the count again. If no answer comes, the count
    // stays above the limit and the next touch asks again. The run is looked up anew because it
    // may have changed while the ad was up.
    showAds(eAdsSystem::MainMenuTouch, [](bool) {
        if (RunGame* r = currentRunGame()) r->setMainMenuTouchCount(0);
    });
}

void UILobbyWindow::onOpenPlayerSelect() {
    showMainMenuTouchAds();
    WindowHelper::openPlayerSelectWindow<UIPlayerSelectWindow>();
}

// The shop and the options open without counting a touch toward the ad; player select and
// achievements do count.
void UILobbyWindow::onOpenShop() {
    WindowHelper::openShopWindow();
}

void UILobbyWindow::onOpenOption() {
    WindowHelper::openOptionWindow();
}

void UILobbyWindow::onOpenAchievement() {
    showMainMenuTouchAds();
    WindowHelper::openAchieveWindow();
}

// ------------------------------------------------------------------------------------ item select

void UIItemSelectPanel::initialize() {
    // Each opening starts unticked, and this has to be set before refresh(), which derives the
    // colour and the count from it.
    m_useItem = false;
    if (const ItemTable* table = tables().itemTable())
        if (const ItemRow* row = table->getRow(m_itemId))
            if (engine::Image* icon = m_itemIcon.get()) assignItemIconSprite(icon->sprite, row->iconName());
    refresh();
}

void UIItemSelectPanel::refresh() {
    const UserItemDB* db = items();
    const int owned = db ? db->getCount(m_itemId) : 0;
    if (engine::Image* check = m_checkIcon.get()) check->color = m_useItem ? m_useColor : m_defaultColor;
    // Shows what would be left after the choice: with 3 owned, ticking shows 2. Nothing has been
    // taken yet; that happens in UIItemSelectWindow::onUse.
    setText(m_textItemCount, count(m_useItem ? owned - 1 : owned));
}

void UIItemSelectPanel::onClick() {
    const UserItemDB* db = items();
    // With none owned the panel cannot be ticked, which also keeps the preview in refresh() from
    // showing -1 after a click.
    if (!db || db->getCount(m_itemId) < 1) return;
    m_useItem = !m_useItem;
    refresh();
}

void UIItemSelectWindow::initialize(varnik::UIWindowCreateData* createData) {
    m_used = false;
    UIGameWindow::initialize(createData);
    for (auto& panel : m_panels)
        if (UIItemSelectPanel* p = panel.get()) p->initialize();
}

// Takes one of each ticked item, announces each on the bus, and then closes into Play. With
// nothing ticked, or without a database, the loop passes over the panels and the run still starts.
void UIItemSelectWindow::onUse() {
    if (m_used) return;
    m_used = true;
    UserItemDB* db = items();
    for (auto& panel : m_panels) {
        UIItemSelectPanel* p = panel.get();
        // The stock is asked again, because the tick was checked against it only at the moment of
        // the click.
        if (!p || !p->useItem() || !db || !db->isEnough(p->m_itemId, 1)) continue;
        db->use(p->m_itemId, 1);
        if (GameMsgManager* bus = GameMsgManager::instance()) bus->addMsg(MsgAddPlayerItem(p->m_itemId));
    }
    // Play is posted from the close callback, after the loop, so the item messages are already on
    // the bus when the state change joins them.
    onClose([] { postState(eState::Play); }, 0);
}

// ------------------------------------------------------------------------------------ player select

namespace {
// A gentle swim: the figure bobs in real time.
void swim(engine::GameObject& root, float scale) {
    // Runs without end and is keyed on the root object. FishFigureShelf::show kills it by that key
    // before starting another, so the key here and the one there must stay the same.
    engine::TweenManager::current()
        .moveLocalY(root.transform(), 8 * scale, 0.9f)
        .setEase(engine::Ease::InOutSine)
        .setLoops(-1, engine::LoopType::Yoyo)
        .setUpdate(true)
        .setTarget(&root);
}
float figureScale(engine::Vec2 area) {
    // The figures are drawn for a box of 250 by 110 art pixels, and the smaller ratio makes them
    // fit both ways: an area of 500 by 330 gives min(2, 3) = 2.
    return std::min(area.x / 250.0f, area.y / 110.0f);
}
} // namespace

// Shows one fish and hides the others, keeping built figures for later instead of destroying them.
// A figure used again keeps the parent and size it was built with, so one shelf should be asked
// with the same area each time. For an unknown fish it returns null, with the other figures
// already hidden.
engine::GameObject* FishFigureShelf::show(engine::RectTransform& area, int playerId) {
    Entry* shown = nullptr;
    for (Entry& e : m_entries) {
        engine::GameObject* figure = e.figure.get();
        if (!figure) continue;
        // Should two entries hold the same fish, the first one found is shown and the later one is
        // hidden with the rest.
        if (e.playerId == playerId && !shown) {
            shown = &e;
            continue;
        }
        if (figure->activeSelf()) figure->setActive(false);
    }
    if (shown) {
        // Shown again as it was built: at rest, starting its swim over.
        engine::GameObject& figure = *shown->figure.get();
        // The old swim has to stop before the position is put back; otherwise it would go on
        // moving the figure beside the new one.
        engine::TweenManager::current().killTweensOf(&figure);
        figure.transform().setLocalPosition(shown->restPosition);
        figure.setActive(true);
        figure.transform().setAsLastSibling();
        swim(figure, figureScale(area.sizeDelta));
        return &figure;
    }
    engine::GameObject* built = buildFishFigure(area.transform(), playerId, area.sizeDelta);
    if (!built) return nullptr;
    // A dead entry is taken over before the list grows.
    Entry* slot = nullptr;
    for (Entry& e : m_entries)
        if (!e.figure) slot = &e;
    if (!slot) slot = &m_entries.emplace_back();
    slot->playerId = playerId;
    slot->figure = built;
    // Taken straight after building, before a frame has passed for the swim to move the figure, so
    // it is the true resting place.
    slot->restPosition = built->transform().localPosition();
    return built;
}

// Hides without forgetting: the entries stay, and a later show() can bring a figure back without
// building it.
void FishFigureShelf::hideAll() {
    for (Entry& e : m_entries)
        if (engine::GameObject* figure = e.figure.get(); figure && figure->activeSelf())
            figure->setActive(false);
}

// Builds a figure from its parts as child images under one root and starts its swim. Returns null
// when the player table or the row is missing; the root belongs to the given parent in the scene.
engine::GameObject* buildFishFigure(engine::Transform& parent, int playerId, engine::Vec2 area) {
    const PlayerTable* table = tables().playerTable();
    const PlayerRow* row = table ? table->getRow(playerId) : nullptr;
    if (!row) return nullptr;
    // The drawn parts of each fish (art pixels, centre and size), back to front, by the number in
    // its icon name.
    struct FigurePart {
        const char* name;
        float x, y, w, h;
    };
    struct Figure {
        const char* folder;
        std::vector<FigurePart> parts;
    };
    static const Figure kFigures[] = {
        {"Sprat", {{"Tail", -64, 0, 40, 44}, {"Body", 10, 0, 120, 44}, {"Fin", 0, -8, 26, 14}}},
        {"Wrasse", {{"Tail", -60, 0, 40, 52}, {"Body", 10, 0, 110, 70}, {"Fin", 0, -12, 30, 22}}},
        {"Moray",
         {{"Tail", -88, 0, 66, 36},
          {"Segment2", -40, 0, 66, 40},
          {"Segment1", 10, 0, 70, 44},
          {"Head", 70, 0, 100, 48}}},
        {"FlyingFish", {{"Tail", -66, 0, 44, 56}, {"Body", 10, 0, 120, 42}, {"Wing", 0, 6, 96, 44}}},
        {"Goldfin",
         {{"Veil", -84, 0, 60, 86},
          {"Tail", -52, 0, 52, 70},
          {"Body", 10, 0, 96, 66},
          {"Fin", 10, -10, 30, 20}}},
        {"Sailfish",
         {{"Sail", -10, 45, 96, 60},
          {"Tail", -100, 0, 44, 62},
          {"Body", 0, 0, 170, 44},
          {"Fin", 10, -8, 34, 14}}},
    };
    const std::string& icon = row->iconName();
    int index = 0;
    // The last two characters of the icon name are read as a number counted from 1: a name ending
    // in "03" gives index 2, the Moray. Text that is not a number reads as 0 and gives -1, and
    // "07" gives 6; both fall back to the Sprat at index 0.
    if (icon.size() >= 2) index = std::atoi(icon.c_str() + icon.size() - 2) - 1;
    // The 6 must match the number of entries in kFigures, since the index is used on the array
    // right after.
    if (index < 0 || index >= 6) index = 0;
    const Figure& figure = kFigures[index];
    const std::string folder = std::string("Art/Fish/") + figure.folder + "/";
    engine::GameObject& root = engine::GameObject::create("FishFigure", &parent, true);
    engine::RectTransform* rt = root.rectTransform();
    rt->sizeDelta = area;
    // The art sizes are scaled to the area: 500 by 220 gives scale 2, so the Sprat's body of 120
    // by 44 at x 10 becomes 240 by 88 at x 20.
    const float scale = figureScale(area);
    for (const FigurePart& p : figure.parts) {
        engine::GameObject& o = engine::GameObject::create(p.name, &root.transform(), true);
        o.rectTransform()->anchoredPosition = {p.x * scale, p.y * scale};
        o.rectTransform()->sizeDelta = {p.w * scale, p.h * scale};
        auto& img = o.addComponent<engine::Image>();
        img.sprite = folder + p.name;
        // The parts are decoration and should not catch touches meant for the controls around
        // them.
        img.raycastTarget = false;
    }
    swim(root, scale);
    return &root;
}

// Called for every button on each change of choice, so it has to work from any state, including
// halfway through the opposite tween.
void UIPlayerLayoutGroupItem::setSelected(bool selected) {
    engine::TweenManager& tweens = engine::TweenManager::current();
    // Without this, a button chosen and dropped quickly would have a growing and a shrinking tween
    // writing the same scale.
    tweens.killTweensOf(&transform());
    if (selected)
        tweens.scale(transform(), {1.1f, 1.1f, 1}, 0.2f)
            .setEase(engine::Ease::OutBack)
            .setUpdate(true)
            .setTarget(&transform());
    else
        tweens.scale(transform(), {1, 1, 1}, 0.15f)
            .setEase(engine::Ease::Linear)
            .setUpdate(true)
            .setTarget(&transform());
    if (engine::Image* panel = m_imgPanel.get()) panel->color = selected ? m_selectColor : m_unselectColor;
    showObject(m_objOutline, selected);
}

void UIPlayerSelectWindow::initialize(varnik::UIWindowCreateData* createData) {
    // Opened again, the fish buttons start unselected at their own size, as new ones do.
    engine::TweenManager& tweens = engine::TweenManager::current();
    for (auto& ref : m_items)
        if (UIPlayerLayoutGroupItem* item = ref.get()) {
            tweens.killTweensOf(&item->transform());
            item->transform().setLocalScale({1, 1, 1});
        }
    UIGameWindow::initialize(createData);
    const UserPlayerDB* db = players();
    // Without a database the id is 0; if no button carries that id, nothing is selected.
    select(db ? db->curPlayerId() : 0);
}

// Turns a fish id into its place in the list. The first match wins, and an id that is not in the
// list leaves the present choice alone.
void UIPlayerSelectWindow::select(int playerId) {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (UIPlayerLayoutGroupItem* item = m_items[i].get(); item && item->m_playerId == playerId) {
            selectIndex(static_cast<int>(i));
            return;
        }
}

// Goes over all buttons and not just the new one, because the button chosen before has to be told
// that it is no longer selected. The info panel then follows the chosen fish.
void UIPlayerSelectWindow::selectIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_items.size()) || index == m_selectedIndex) return;
    m_selectedIndex = index;
    for (size_t i = 0; i < m_items.size(); ++i) {
        UIPlayerLayoutGroupItem* item = m_items[i].get();
        if (!item) continue;
        const bool chosen = static_cast<int>(i) == index;
        item->setSelected(chosen);
        if (chosen)
            if (UIPlayerSelectInfoPanel* info = m_infoPanel.get()) {
                // refresh() works from the panel's own fish id, so the id has to go in first.
                info->setData(item->m_playerId);
                info->refresh();
            }
    }
}

void UIPlayerSelectWindow::refresh() {
    if (UIPlayerSelectInfoPanel* info = m_infoPanel.get()) info->refresh();
}

void UIPlayerSelectWindow::Dispose(bool disposing) {
    // selectIndex() ignores the index that is already selected. Without this reset, a window
    // opened again with the same fish would leave its button unselected and its panel unfilled.
    if (disposing) m_selectedIndex = -1;
    UIGameWindow::Dispose(disposing);
}

// Gives the markers their fish before refreshUI(), which applies them at its end, then shows the
// figure. An id of 0 or less means no fish has been set, and the panel is left as it is.
void UIPlayerSelectInfoPanel::refresh() {
    if (m_playerId <= 0) return;
    if (UIMarker* m = m_buyMarker.get()) m->setData(eMarkerType::EachBuyPlayer, {m_playerId});
    if (UIMarker* m = m_upgradeMarker.get()) m->setData(eMarkerType::EachUpgradePlayer, {m_playerId});
    refreshUI();
    refreshSkeleton();
}

// Hides every button and panel first, then switches on what the fish's state calls for. An early
// return for missing records or tables therefore leaves them hidden instead of showing those of
// the fish before.
void UIPlayerSelectInfoPanel::refreshUI() {
    for (auto* o : {&m_objBuyButton, &m_objEquipButton, &m_objEquippedPanel, &m_objUpgradeButton,
                    &m_objMaxUpgradePanel, &m_objUpgradeActivePanel, &m_objUpgradeLockPanel})
        showObject(*o, false);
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
        // An owned fish gets one of the two: the equipped panel when it is the current fish, the
        // equip button otherwise.
        showObject(db->curPlayerId() == m_playerId ? m_objEquippedPanel : m_objEquipButton, true);
    } else {
        showObject(m_objBuyButton, true);
        showObject(m_objUpgradeLockPanel, true);
    }
    // Stays 0 when the fish has no distance record. The fraction is cut off for display, so 812.9
    // is shown as 812.
    float best = 0;
    if (const AchieveTrackTable* tracks = tables().achieveTrackTable())
        if (const auto* track =
                db->getAchieveTrack(m_playerId, tracks->getTrackId(eAchieve::DistanceAchieved)))
            best = track->curAchieveValue;
    setText(m_textBestRecord, UIRunGameWindow::distanceText(static_cast<int>(best)));
    setText(m_textBuyCost, count(row->purchasePrice()));
    setText(m_textPlayerName, StringHelper::get(row->nameId()));
    const PlayerAbilityTable* abilities = tables().playerAbilityTable();
    const PlayerAbilityRow* ability = abilities ? abilities->getRow(db->getAbilityId(m_playerId)) : nullptr;
    if (!ability) return;
    setText(m_textAbilityName, StringHelper::get(ability->nameId()));
    setText(m_textAbilityDesc, StringHelper::get(ability->descId()));
    setText(m_textAbilityLevel, StringHelper::get(eString::Lv, ability->level()));
    setText(m_textCurAbilityLevel, StringHelper::get(eString::Lv, ability->level()));
    setText(m_textCurAbilityValue, percent(ability->abilityValue()));
    const PlayerAbilityRow* next = abilities->getRow(ability->nextId());
    engine::RectTransform* cur = m_rectCurLevelPanel.get();
    // A missing next row counts as the highest level too, so next can be used freely in the other
    // branch.
    if (db->isMaxAbility(m_playerId) || !next) {
        // With no next level beside it, the current level moves to the middle. The other branch
        // puts back the stored position, as the panel is shared by all fish.
        if (cur) cur->anchoredPosition = {0, cur->anchoredPosition.y};
        setText(m_textUpgradeCost, count(ability->upgradeCost()));
        showObject(m_objMaxUpgradePanel, true);
    } else {
        if (cur) cur->anchoredPosition = m_defaultCurLevelPanelPos;
        // The price stands in the row of the level being bought, not in the current one.
        // onUpgrade() charges from the same row, so the two have to change together.
        setText(m_textUpgradeCost, count(next->upgradeCost()));
        setText(m_textNextAbilityValue, percent(next->abilityValue()));
        setText(m_textNextAbilityLevel, StringHelper::get(eString::Lv, next->level()));
        setText(m_textButtonNextAbilityLevel, StringHelper::get(eString::Lv, next->level()));
        showNext(true);
        // A fish not yet owned still shows its next level, but with the lock panel from above in
        // place of this button.
        if (owned) showObject(m_objUpgradeButton, true);
    }
    refreshLevelBlock(ability->level());
    applyMarkers();
}

// Applies this panel's two markers first and then asks the manager for the two wider kinds, since
// buying or upgrading here can change those as well.
void UIPlayerSelectInfoPanel::applyMarkers() {
    if (UIMarker* m = m_buyMarker.get()) m->apply();
    if (UIMarker* m = m_upgradeMarker.get()) m->apply();
    if (UIMarkerManager* markers = UIMarkerManager::instance()) {
        markers->apply(eMarkerType::EachPlayer);
        markers->apply(eMarkerType::PlayerAll);
    }
}

// Blocks below the level are solid and the rest half transparent: at level 3 of 5, blocks 0 to 2
// get alpha 1, and blocks 3 and 4 get 0.5.
void UIPlayerSelectInfoPanel::refreshLevelBlock(int level) {
    for (size_t k = 0; k < m_levelBlocks.size(); ++k)
        if (engine::Image* block = m_levelBlocks[k].get())
            block->color = engine::Color{1, 1, 1, static_cast<int>(k) < level ? 1.0f : 0.5f};
}

void UIPlayerSelectInfoPanel::refreshSkeleton() {
    // Let go of first, so that without an area the panel does not keep pointing at the fish
    // before. The figure itself stays with m_figures.
    m_skeleton.reset();
    engine::RectTransform* area = m_rectSkeletonArea.get();
    if (!area) return;
    m_skeleton = m_figures.show(*area, m_playerId);
}

// Buys the fish shown. An owned fish ends the call quietly, so a second tap after the purchase
// costs nothing; too few coins gives the shared refusal.
void UIPlayerSelectInfoPanel::onBuy() {
    UserPlayerDB* db = players();
    UserItemDB* coins = items();
    const PlayerTable* table = tables().playerTable();
    const PlayerRow* row = table ? table->getRow(m_playerId) : nullptr;
    if (!db || !coins || !row || db->isAcquired(m_playerId)) return;
    if (!coins->isEnough(kCoin, row->purchasePrice())) {
        refuseNotEnoughCoin();
        return;
    }
    // Coins go only after every check has passed, and the fish follows at once, so there is no way
    // out between paying and receiving.
    coins->use(kCoin, row->purchasePrice());
    db->acquire(m_playerId);
    if (GameUIManager* ui = GameUIManager::instance())
        if (auto* w = ui->getWindowByPath<UIPlayerSelectWindow>(eWindow::PlayerSelectWindow)) w->refresh();
    WindowHelper::openToastWindow(StringHelper::get(eString::MsgPurchaseComplete), nullptr, 1);
    // The refresh above depends on finding the window by its path; this one updates the buttons in
    // either case.
    refreshUI();
}

// Makes an owned fish the current one, in the records and in the running game. Nothing happens for
// a fish that is not owned or already equipped.
void UIPlayerSelectInfoPanel::onEquip() {
    UserPlayerDB* db = players();
    if (!db || !db->isAcquired(m_playerId) || db->curPlayerId() == m_playerId) return;
    // The record changes first, because refresh() reads curPlayerId() to choose between the equip
    // button and the equipped panel.
    db->equip(m_playerId);
    if (RunGame* run = currentRunGame()) run->loadPlayer(m_playerId);
    refresh();
    if (GameMsgManager* bus = GameMsgManager::instance()) bus->addMsg(MsgRefreshStartFieldId());
    WindowHelper::openToastWindow(StringHelper::get(eString::MsgEquipped), nullptr, 1);
}

// Raises the ability by one level. It checks ownership, the highest level and the next row before
// touching the coins, and an ability without a next row cannot be bought.
void UIPlayerSelectInfoPanel::onUpgrade() {
    UserPlayerDB* db = players();
    UserItemDB* coins = items();
    const PlayerAbilityTable* abilities = tables().playerAbilityTable();
    if (!db || !coins || !abilities || !db->isAcquired(m_playerId) || db->isMaxAbility(m_playerId)) return;
    const PlayerAbilityRow* ability = abilities->getRow(db->getAbilityId(m_playerId));
    const PlayerAbilityRow* next = ability ? abilities->getRow(ability->nextId()) : nullptr;
    if (!next) return;
    if (!coins->isEnough(kCoin, next->upgradeCost())) {
        refuseNotEnoughCoin();
        return;
    }
    coins->use(kCoin, next->upgradeCost());
    db->upgradeAbility(m_playerId);
    // The full refresh is needed here, since price, level blocks, values and markers all depend on
    // the new level.
    refresh();
    GameSoundManager::playSE(eResource::SE_Upgrade, 0, 0, false, 1, 3);
}

// ------------------------------------------------------------------------------------ revive

void UIReviveWindow::initialize(varnik::UIWindowCreateData* createData) {
    m_done = false;
    UIGameWindow::initialize(createData);
    setText(m_textReviveCost, count(tables().getConfigIntValue(eCommon::ReviveCost)));
}

// Pays for the revive with coins. The price is read from the same setting that initialize() shows.
void UIReviveWindow::onRevive() {
    if (m_done) return;
    UserItemDB* db = items();
    const int cost = tables().getConfigIntValue(eCommon::ReviveCost);
    if (!db || !db->isEnough(kCoin, cost)) {
        refuseNotEnoughCoin();
        return;
    }
    // Set only after the coins have been found sufficient, so a refused player can still watch the
    // ad or give up.
    m_done = true;
    db->use(kCoin, cost);
    postState(eState::Revive);
    onClose();
    GameAnalytics::logEvent(analyticsNames().eventButtonRevive, analyticsNames().reviveButton, "CoinRevive");
}

// Asks for an ad and revives only when it was rewarded. The window is not marked as done while the
// ad is up, so an ad without a reward leaves all three choices open.
void UIReviveWindow::onAdsRevive() {
    if (m_done) return;
    // The answer may come after the window has gone, so the callback holds a Ref and checks it
    // instead of capturing this.
    engine::Ref<UIReviveWindow> self(this);
    showAds(eAdsSystem::Revive, [self](bool rewarded) {
        UIReviveWindow* w = self.get();
        // m_done is checked again because another choice may have been made between the request
        // and the answer.
        if (!rewarded || !w || w->m_done) return;
        w->m_done = true;
        postState(eState::Revive);
        w->onClose();
        GameAnalytics::logEvent(analyticsNames().eventAds, analyticsNames().adsReward, "AdsRevive");
        GameAnalytics::logEvent(analyticsNames().eventButtonRevive, analyticsNames().reviveButton,
                                "AdsRevive");
    });
}

// Goes on to the achievement page. The score is fetched in the close callback, and without a run
// the page opens with the default figures.
void UIReviveWindow::onGiveUp() {
    if (m_done) return;
    m_done = true;
    onClose(
        [] {
            auto data = WindowHelper::createData<UIResultAchieveWindowCreateData>();
            // The windows read the run's figures only.
            if (RunGame* run = currentRunGame()) data->resultData = run->getScore();
            WindowHelper::openResultAchieveWindow<UIResultAchieveWindow>(data);
        },
        0);
    GameAnalytics::logEvent(analyticsNames().eventButtonRevive, analyticsNames().reviveButton, "GoResult");
}

// ------------------------------------------------------------------------------------ result achieve

void UIResultAchieveItem::setup(int achieveId) {
    // Prepares an item for an achievement without filling in its progress; refresh() does that
    // later. The track and its type are looked up here because refresh() and the colour check need
    // them, and a missing row gives 0.
    m_achieveId = achieveId;
    const AchieveTable* achieves = tables().achieveTable();
    const AchieveRow* row = achieves ? achieves->getRow(achieveId) : nullptr;
    m_trackId = row ? row->achieveTrackId() : 0;
    const AchieveTrackTable* tracks = tables().achieveTrackTable();
    const AchieveTrackRow* track = tracks ? tracks->getRow(m_trackId) : nullptr;
    m_achieveType = track ? static_cast<int>(track->achieveType()) : 0;
    // A reused item starts as a new one: no tween left running, the template's colours back.
    engine::TweenManager& tweens = engine::TweenManager::current();
    engine::Text* name = m_textAchieveName.get();
    engine::Text* value = m_textAchieveValue.get();
    // The template's look is taken at the first setup only. By a later one the texts hold an old
    // result and the colours may be tinted as completed, so taking them then would lose the
    // original.
    if (!m_coloursTaken) {
        m_coloursTaken = true;
        if (name) m_nameColor = name->color;
        if (value) m_valueColor = value->color;
        if (name) m_nameText = name->text;
        if (value) m_valueText = value->text;
    }
    // Its texts come with the first refresh, a frame after the window opens.
    if (name) name->text.assign(m_nameText);
    if (value) value->text.assign(m_valueText);
    // The tint tweens are stopped before the colours go back; one still running would colour the
    // item as completed again.
    for (engine::Graphic* g : {static_cast<engine::Graphic*>(m_imgCheckMark.get()),
                               static_cast<engine::Graphic*>(name), static_cast<engine::Graphic*>(value)})
        if (g) tweens.killTweensOf(&g->gameObject());
    if (name) name->color = m_nameColor;
    if (value) value->color = m_valueColor;
    // Visible and in place is the resting state. coPresent() sets its own starting values when it
    // animates the item.
    if (engine::CanvasGroup* group = m_cvTweenPanel.get()) {
        tweens.killTweensOf(&group->gameObject());
        group->alpha = 1;
    }
    if (engine::RectTransform* panel = m_rectTweenPanel.get()) {
        tweens.killTweensOf(panel);
        panel->anchoredPosition = {0, 0};
    }
    if (engine::Image* mark = m_imgCheckMark.get()) mark->color = m_colorMarkDisable;
}

// Reads the progress from the records, so it has to run after the window has stored the run's
// figures. coPresent() calls it a frame after initialize().
void UIResultAchieveItem::refresh() {
    const AchieveTable* achieves = tables().achieveTable();
    const AchieveRow* row = achieves ? achieves->getRow(m_achieveId) : nullptr;
    const UserPlayerDB* db = players();
    if (!row || !db) return;
    StringHelper::getInto(m_title, row->titleLinkId(), row->achieveArg());
    setText(m_textAchieveName, m_title);
    const auto* track = db->getAchieveTrack(db->curPlayerId(), m_trackId);
    const float value = track ? track->curAchieveValue : 0;
    // "{value}m/{goal}m" for distances, "{value}/{goal}" otherwise; the value is written as a
    // stream writes a float (six significant digits).
    char buffer[64];
    // The text is built in a local buffer without a terminating zero; the view at the end carries
    // the length. A distance of 1234.7 toward 2000 gives "1234m/2000m", while a score of 1234567
    // is written as 1.23457e+06.
    char* end = buffer;
    char* const last = buffer + sizeof buffer;
    const bool distance = m_achieveType == static_cast<int>(eAchieve::DistanceAchieved);
    if (distance)
        end = std::to_chars(end, last, static_cast<int>(value)).ptr;
    else
        end = std::to_chars(end, last, value, std::chars_format::general, 6).ptr;
    if (distance) *end++ = 'm';
    *end++ = '/';
    // One byte is held back so that the closing 'm' still fits.
    end = std::to_chars(end, last - 1, row->achieveArg()).ptr;
    if (distance) *end++ = 'm';
    setText(m_textAchieveValue, std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

// Tints the mark and both texts when the current fish can claim this achievement, and tells
// whether it did. The check needs the run's figures in the records, and the starting colour is the
// one each graphic has at the time of the call.
bool UIResultAchieveItem::checkAndTweenCompleteColor(float delay) {
    const UserPlayerDB* db = players();
    if (!db || !db->canReward(db->curPlayerId(), m_trackId, m_achieveId)) return false;
    engine::TweenManager& tweens = engine::TweenManager::current();
    auto tint = [&](engine::Graphic* g) {
        if (!g) return;
        // Guarded by the graphic's object: the graphic outlives every call.
        tweens
            .colour(&g->gameObject(), g->color, m_colorMarkEnable, 0.35f,
                    [g](engine::Color c) { g->color = c; })
            .setDelay(delay)
            .setUpdate(true);
    };
    tint(m_imgCheckMark.get());
    tint(m_textAchieveName.get());
    tint(m_textAchieveValue.get());
    return true;
}

// Picks the achievements, records the run and then starts the presentation. The order matters: the
// ids are chosen before the new figures are stored, so the page shows the goals the player was
// working on, even those this run completes.
void UIResultAchieveWindow::initialize(varnik::UIWindowCreateData* createData) {
    UIGameWindow::initialize(createData);
    if (auto* data = dynamic_cast<UIResultAchieveWindowCreateData*>(createData))
        m_resultData = data->resultData;
    UserPlayerDB* db = players();
    const AchieveTrackTable* tracks = tables().achieveTrackTable();
    // Starts as zeros, and addItems() skips ids of 0 or less, so missing tables or a missing
    // database give an empty list.
    std::array<int, 3> ids{};
    const eAchieve kinds[] = {eAchieve::DistanceAchieved, eAchieve::GemAchieved, eAchieve::ScoreAchieved};
    if (db && tracks)
        for (size_t k = 0; k < ids.size(); ++k)
            ids[k] = db->getCurrentAchieveId(db->curPlayerId(), tracks->getTrackId(kinds[k]));
    addItems(ids);
    if (db && tracks) {
        const int fish = db->curPlayerId();
        db->setAchieveValue(fish, tracks->getTrackId(eAchieve::DistanceAchieved), m_resultData.distance);
        // Gems are added to the stored total, while distance and score are handed over as this
        // run's own values.
        db->increaseAchieveValue(fish, tracks->getTrackId(eAchieve::GemAchieved),
                                 static_cast<float>(m_resultData.gem));
        db->setAchieveValue(fish, tracks->getTrackId(eAchieve::ScoreAchieved),
                            static_cast<float>(m_resultData.score));
    }
    if (gameObject().activeInHierarchy()) startRoutine(coPresent());
}

void UIResultAchieveWindow::addItems(std::span<const int> achieveIds) {
    // The items made before are used again in their order; those left over are hidden, and new
    // ones are made only past them.
    for (auto& ref : m_pool)
        if (UIResultAchieveItem* i = ref.get(); i && i->gameObject().activeSelf())
            i->gameObject().setActive(false);
    m_items.clear();
    engine::RectTransform* list = m_achieveLayoutGroup.get();
    if (!list || !m_makeItem) return;
    // Walks through the pool once, passing over items that no longer exist. With two items in the
    // pool and three ids, the first two are used again and the third is made and added.
    size_t next = 0;
    for (int id : achieveIds) {
        if (id <= 0) continue;
        UIResultAchieveItem* item = nullptr;
        while (next < m_pool.size() && !item)
            item = m_pool[next++].get();
        if (!item) {
            item = &m_makeItem(list->transform());
            m_pool.emplace_back(item);
            // Moves past the item just added; otherwise the next id would take the same item out
            // of the pool again.
            next = m_pool.size();
        }
        item->gameObject().setActive(true);
        // Keeps the order on screen equal to the order of the ids, whatever order the items had
        // before.
        item->transform().setAsLastSibling();
        item->setup(id);
        m_items.emplace_back(item);
    }
}

// Shows the items one after another, waits for their animations and then moves on to the result
// page without a touch.
engine::Routine UIResultAchieveWindow::coPresent() {
    co_await engine::nextFrame();
    engine::TweenManager& tweens = engine::TweenManager::current();
    int k = 0;
    for (auto& ref : m_items) {
        UIResultAchieveItem* item = ref.get();
        if (!item) continue;
        // Counts only items that still exist, so a missing one leaves no gap in the timing. The
        // slides start at 0.25, 0.5 and 0.75 s, the tints at 0.7, 1.4 and 2.1 s.
        ++k;
        item->refresh();
        engine::CanvasGroup* group = item->m_cvTweenPanel.get();
        engine::RectTransform* panel = item->m_rectTweenPanel.get();
        const float delay = 0.25f * static_cast<float>(k);
        if (group) {
            // Set at once, because the fade starts only after its delay and the item would be
            // visible until then.
            group->alpha = 0;
            // Guarded by the group's object: the group outlives every call.
            tweens.fade(&group->gameObject(), 0, 1, 0.7f, [group](float a) { group->alpha = a; })
                .setEase(engine::Ease::OutQuad)
                .setDelay(delay)
                .setUpdate(true);
        }
        if (panel) {
            panel->anchoredPosition = {0, -50};
            tweens.anchorPosition(*panel, {0, 0}, 0.7f)
                .setEase(engine::Ease::OutQuad)
                .setDelay(delay)
                .setUpdate(true);
        }
        item->checkAndTweenCompleteColor(0.7f * static_cast<float>(k));
    }
    // Long enough for the last tint: with three items it starts at 2.1 s and lasts 0.35 s, ending
    // at 2.45 s, and the wait is 2.6 s. An empty list waits half a second.
    co_await engine::waitRealSeconds(k > 0 ? 0.7 * k + 0.5 : 0.5);
    // Copied out so that the close callback carries the figures itself and does not reach back
    // into a window that is closing.
    const int gem = m_resultData.gem, score = m_resultData.score, extraScore = m_resultData.extraScore;
    const float distance = m_resultData.distance;
    onClose(
        [gem, score, extraScore, distance] {
            auto data = WindowHelper::createData<UIResultWindowCreateData>();
            data->resultData.gem = gem;
            data->resultData.score = score;
            data->resultData.extraScore = extraScore;
            data->resultData.distance = distance;
            WindowHelper::openResultWindow<UIResultWindow>(data);
        },
        0);
}

// ------------------------------------------------------------------------------------ result

void UIResultWindow::initialize(varnik::UIWindowCreateData* createData) {
    // Cleared on every opening: m_left guards the payout and m_doubled the ad bonus, and a value
    // left from the last run would block both.
    m_left = m_doubled = false;
    UIGameWindow::initialize(createData);
    if (auto* data = dynamic_cast<UIResultWindowCreateData*>(createData)) m_resultData = data->resultData;
    m_totalScore = m_resultData.score + m_resultData.extraScore;
    showObject(m_objAdsButton, m_multiple > 0);
    // A tenth of the total score, rounded up: 1234 gives 123.4 and so 124 coins, and a score of 1
    // still gives one. The amount is only shown here; leave() pays it out.
    m_coin = static_cast<int>(std::ceil(static_cast<double>(m_totalScore) * 0.1));
    setText(m_textScore, count(m_totalScore));
    setText(m_textGem, count(m_resultData.gem));
    setText(m_textTotalCoin, count(m_coin));
    {
        char buffer[16] = {'x'};
        // The 'x' is already in place, so the number is written from the second character: a
        // multiple of 2 gives "x2".
        char* end = std::to_chars(buffer + 1, buffer + sizeof buffer, m_multiple).ptr;
        setText(m_textAdsMultiple, std::string_view(buffer, static_cast<size_t>(end - buffer)));
    }
    setText(m_textDistance, UIRunGameWindow::distanceText(static_cast<int>(m_resultData.distance)));
    const UserPlayerDB* db = players();
    const PlayerTable* playerTable = tables().playerTable();
    const PlayerRow* row = db && playerTable ? playerTable->getRow(db->curPlayerId()) : nullptr;
    if (row) setText(m_textFishName, StringHelper::get(row->nameId()));
    const PlayerAbilityTable* abilities = tables().playerAbilityTable();
    const PlayerAbilityRow* ability =
        db && abilities ? abilities->getRow(db->getAbilityId(db->curPlayerId())) : nullptr;
    // The line about the extra score belongs to one kind of ability, so it is hidden for other
    // fish and when no ability row is found.
    const bool extra = ability && ability->abilityType() == eAbility::ResultCoinUp;
    if (engine::Text* t = m_textExtraScoreDesc.get()) {
        t->gameObject().setActive(extra);
        if (extra) {
            StringHelper::getInto(m_extraScoreText, eString::ExtraScore, m_resultData.extraScore);
            setText(m_textExtraScoreDesc, m_extraScoreText);
        }
    }
    refreshSkeleton();
    if (gameObject().activeInHierarchy()) startRoutine(coBlockOneFrame());
}

// Holds the screen block for the first frame after opening, and then releases it unless the
// opening transition is still running.
engine::Routine UIResultWindow::coBlockOneFrame() {
    setActiveScreenBlock(true);
    co_await engine::nextFrame();
    // The opening transition keeps its own block until it is over.
    if (!isRun(m_openWindowEventName)) setActiveScreenBlock(false);
}

void UIResultWindow::refreshSkeleton() {
    m_skeleton.reset();
    const UserPlayerDB* db = players();
    engine::RectTransform* area = m_rectSkeletonArea.get();
    if (!area) return;
    if (!db) {
        // Without records there is no current fish, so a figure left from an earlier opening is
        // put away.
        m_figures.hideAll();
        return;
    }
    m_skeleton = m_figures.show(*area, db->curPlayerId());
}

// Offers the bonus once per opening. It only raises the amount that leave() will pay: with a
// multiple of 2, 124 coins become 248, and nothing is booked yet.
void UIResultWindow::onAdsCoinDouble() {
    if (m_left || m_doubled) return;
    engine::Ref<UIResultWindow> self(this);
    showAds(eAdsSystem::ResultCoin, [self](bool rewarded) {
        UIResultWindow* w = self.get();
        // If the player left while the ad was up, the coins have already been paid, and changing
        // the amount now would only make the text wrong.
        if (!rewarded || !w || w->m_left || w->m_doubled) return;
        w->m_doubled = true;
        w->m_coin *= w->m_multiple;
        setText(w->m_textTotalCoin, count(w->m_coin));
        showObject(w->m_objAdsButton, false);
    });
}

void UIResultWindow::onLobby() {
    leave(false);
}

void UIResultWindow::onRetry() {
    leave(true);
}

// The one way out for both buttons. It pays the coins, passes on the score, counts the touch, and
// then goes either to the ad offer or straight into the fade.
void UIResultWindow::leave(bool isRetry) {
    if (m_left) return;
    // Set before the payout, so a second tap during the closing cannot pay the coins again.
    m_left = true;
    if (UserItemDB* db = items()) db->acquire(kCoin, m_coin);
    // The run that just ended feeds the score-kind chests.
    if (RunGame* run = currentRunGame()) run->setPrevScore(m_totalScore);
    showTouchAds();
    // When the offer opens, it has already closed this window and carries isRetry along, so its
    // own close makes the move to the next state.
    if (checkOpenResultAdsWindow(isRetry)) return;
    leaveThroughCircleFade(*this, isRetry ? eState::Retry : eState::Lobby);
}

// Counts like the lobby's touch ads, but with a counter and a limit of its own.
void UIResultWindow::showTouchAds() {
    RunGame* run = currentRunGame();
    if (!run) return;
    const int touches = run->resultTouchCount();
    run->setResultTouchCount(touches + 1);
    if (touches < GameAnalytics::getLong(eRemoteConfig::ResultInterstitial)) return;
    showAds(eAdsSystem::ResultTouch, [](bool) {
        if (RunGame* r = currentRunGame()) r->setResultTouchCount(0);
    });
}

// Decides whether the ad offer comes before the next state, and opens it if so. True means this
// window is already closing and the caller must not close it again.
bool UIResultWindow::checkOpenResultAdsWindow(bool isRetry) {
    RunGame* run = currentRunGame();
    if (!run) return false;
    const int plays = run->playCountWithResultAds();
    if (const ResultAdProbTable* probs = tables().resultAdProbTable())
        for (const ResultAdProbRow& row : probs->rows())
            if (row.playCount() == plays) {
                // With a probability of 0.3, a draw of 45 ends the check without an offer, while a
                // draw of 12 lets it through. A play count without a row skips the draw and goes
                // on to the offer.
                if (row.probability() * 100 < static_cast<float>(SystemRandom::range(0, 100))) return false;
                break;
            }
    int reward = 0;
    if (const ResultAdCoinPoolTable* pools = tables().resultAdCoinPoolTable())
        for (const ResultAdCoinPoolRow& row : pools->rows())
            if (row.minScore() <= m_totalScore && m_totalScore <= row.maxScore()) {
                reward = row.pickCoinValue();
                break;
            }
    onClose(
        [isRetry, reward] {
            auto data = WindowHelper::createData<UIResultAdsWindowCreateData>();
            data->isRetry = isRetry;
            data->rewardCount = reward;
            WindowHelper::openResultAdsWindow<UIResultAdsWindow>(data);
        },
        0);
    // The count starts again only after an offer; a failed draw leaves it as it is.
    run->setPlayCountWithResultAds(0);
    return true;
}

// ------------------------------------------------------------------------------------ result ads

void UIResultAdsWindow::initialize(varnik::UIWindowCreateData* createData) {
    m_rewarded = m_closing = false;
    UIGameWindow::initialize(createData);
    if (auto* data = dynamic_cast<UIResultAdsWindowCreateData*>(createData)) {
        m_rewardCount = data->rewardCount;
        m_isRetry = data->isRetry;
    }
    setText(m_textReward, count(m_rewardCount));
    StringHelper::getInto(m_descText, eString::ResultAdsDesc, count(m_rewardCount));
    setText(m_textDesc, m_descText);
    // The frame stays invisible until onOpenEventDone() slides it in; otherwise it would be seen
    // at its final place first.
    if (engine::RectTransform* frame = windowTransform())
        if (auto* group = frame->gameObject().getComponent<engine::CanvasGroup>()) group->alpha = 0;
}

// Once the opening is over, the frame slides in from 540 to the right within one second and
// becomes visible during the first half of it.
void UIResultAdsWindow::onOpenEventDone() {
    UIGameWindow::onOpenEventDone();
    engine::RectTransform* frame = windowTransform();
    if (!frame) return;
    engine::TweenManager& tweens = engine::TweenManager::current();
    frame->anchoredPosition = {540, 0};
    tweens.anchorPosition(*frame, {0, 0}, 1).setEase(engine::Ease::OutBack).setUpdate(true);
    if (auto* group = frame->gameObject().getComponent<engine::CanvasGroup>()) {
        // Guarded by the group's object: the group outlives every call.
        tweens.fade(&group->gameObject(), group->alpha, 1, 0.5f, [group](float a) { group->alpha = a; })
            .setUpdate(true);
    }
}

// Unlike the bonus on the result page, this reward is paid as soon as the ad's answer comes. The
// toast's callback then closes the window and so starts the move to the next state.
void UIResultAdsWindow::onAdsReward() {
    if (m_rewarded || m_closing) return;
    engine::Ref<UIResultAdsWindow> self(this);
    showAds(eAdsSystem::ResultCoin, [self](bool rewarded) {
        UIResultAdsWindow* w = self.get();
        if (!rewarded || !w || w->m_rewarded || w->m_closing) return;
        w->m_rewarded = true;
        if (UserItemDB* db = items()) db->acquire(kCoin, w->m_rewardCount);
        const ItemTable* itemTable = tables().itemTable();
        const ItemRow* coin = itemTable ? itemTable->getRow(kCoin) : nullptr;
        // When the coin's row is missing, the toast still opens with the amount and is given an
        // empty sprite name.
        WindowHelper::openImageToastWindow(
            count(w->m_rewardCount), coin ? itemIconSprite(coin->iconName()) : std::string(),
            [self] {
                // The window may have been closed by hand while the toast was up. The Ref covers a
                // window that is gone, and m_closing in onClose() covers one that is already
                // closing.
                if (UIResultAdsWindow* win = self.get()) win->onClose();
            },
            1.5f);
        GameSoundManager::playSE(eResource::SE_Disappear, 0, 0, false, 1, 3);
        GameAnalytics::logEvent(analyticsNames().eventAds, analyticsNames().adsReward, "AdsResult");
    });
}

// Every plain close of this window leads on to the next state. The fade helper calls the onClose
// that takes a callback, a different overload, so this does not call itself; the flag stops a
// second close from starting another fade.
void UIResultAdsWindow::onClose() {
    if (m_closing) return;
    m_closing = true;
    leaveThroughCircleFade(*this, m_isRetry ? eState::Retry : eState::Lobby);
}

} // namespace tidalo
