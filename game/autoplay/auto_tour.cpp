#include "game/autoplay/auto_tour.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "core/console.h"
#include "engine/engine.h"
#include "engine/services/mobile_ads.h"
#include "engine/ui/widgets.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/economy_rules.h"
#include "game/data/records/user_item_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/chest/chest_controller.h"
#include "game/flow/game_scene_manager.h"
#include "game/flow/game_scenes.h"
#include "game/flow/run/run_game.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/ui_shop_window.h"

namespace tidalo {

namespace {

enum class eStop : int { Shop = 0, Achieve = 1, Option = 2, Chest = 3, Count = 4 };

// Real seconds between the tour's taps, as a person's.
constexpr double kTapGap = 0.4;
// A visit that has not finished after this long is abandoned (a window that never opened).
constexpr double kVisitLimit = 40;

struct Tour {
    engine::Engine* engine = nullptr;
    int lobbyVisit = -1;  // the finished-run count of the lobby visit in progress
    int doneForRuns = -1; // the visit already made at that count
    int stop = 0;         // next stop of the rotation
    eStop current = eStop::Count;
    int step = 0;
    double nextAt = 0;
    double startedAt = 0;
    bool useBackKey = false;
    bool spend = false;
    bool pausedOnce = false;
    // Buttons found by a visit's step; kept with its capacity from visit to visit.
    std::vector<engine::Button*> found;
};

Tour& tour() {
    static Tour t = [] {
        Tour made;
        made.found.reserve(64);
        return made;
    }();
    return t;
}

double now() {
    return engine::Engine::current().time().unscaledTime();
}

const char* pathOf(eStop s) {
    switch (s) {
    case eStop::Shop:
        return eWindow::ShopWindow;
    case eStop::Achieve:
        return eWindow::AchieveWindow;
    case eStop::Option:
        return eWindow::OptionWindow;
    case eStop::Chest:
        return eWindow::ChestWindow;
    default:
        return "";
    }
}

// The active, usable button of that name under `root`, or none.
engine::Button* findButton(engine::GameObject& root, std::string_view name) {
    if (!root.activeInHierarchy()) return nullptr;
    if (root.name() == name)
        if (auto* b = root.getComponent<engine::Button>(); b && b->isInteractable()) return b;
    for (engine::Transform* child : root.transform().children())
        if (engine::Button* b = findButton(child->gameObject(), name)) return b;
    return nullptr;
}

// Every active button under `root` whose name starts with `prefix`.
void findButtons(engine::GameObject& root, std::string_view prefix, std::vector<engine::Button*>& out) {
    if (!root.activeInHierarchy()) return;
    if (root.name().starts_with(prefix))
        if (auto* b = root.getComponent<engine::Button>(); b && b->isInteractable()) out.push_back(b);
    for (engine::Transform* child : root.transform().children())
        findButtons(child->gameObject(), prefix, out);
}

// A lobby button of that name anywhere in the scene's windows.
engine::Button* findInWindows(std::string_view name) {
    GameUIManager* ui = GameUIManager::instance();
    if (!ui) return nullptr;
    UIGameWindow* top = ui->topGameWindow();
    return top ? findButton(top->gameObject(), name) : nullptr;
}

UIGameWindow* openWindow(eStop s) {
    GameUIManager* ui = GameUIManager::instance();
    return ui ? ui->getWindowByPath<UIGameWindow>(pathOf(s)) : nullptr;
}

bool ready(UIGameWindow* w) {
    return w && w->gameObject().activeInHierarchy() &&
           !(w->screenBlock() && w->screenBlock()->activeSelf()) &&
           GameUIManager::instance()->topGameWindow() == w;
}

// The house advertisement on screen is watched to its end and closed.
bool handleAd() {
    engine::MobileAds& ads = engine::MobileAds::current();
    const engine::AdPresentation* shown = ads.presentation();
    if (!shown) return false;
    // Closed only once its countdown has run out: a rewarded ad pays then.
    if (shown->elapsed >= shown->duration) ads.closeShowingAd();
    return true;
}

// A message window up (a question or a notice): answer "no" / close it.
bool handleMessage() {
    GameUIManager* ui = GameUIManager::instance();
    auto* msg = ui ? ui->getWindowByPath<UIMessageWindow>(eWindow::MessageWindow) : nullptr;
    if (!msg || !msg->gameObject().activeInHierarchy()) return false;
    for (const char* name : {"No", "Close", "Ok"})
        if (engine::Button* b = findButton(msg->gameObject(), name)) {
            b->press();
            return true;
        }
    return true;
}

bool tap(UIGameWindow* w, std::string_view name) {
    if (engine::Button* b = findButton(w->gameObject(), name)) {
        b->press();
        return true;
    }
    return false;
}

// The button of the chest drifting through the lobby, when one does.
engine::Button* driftingChestButton() {
    UIChestTracker* tracker = engine::Engine::current().findObjectOfType<UIChestTracker>();
    engine::Button* button =
        tracker ? tracker->gameObject().getComponentInChildren<engine::Button>() : nullptr;
    return button && button->isInteractable() ? button : nullptr;
}

bool open(eStop s, int finishedRuns) {
    // The lobby's own button when it has one; else the entry point the button would call.
    static const char* const kLobbyButtons[] = {"ButtonShop", "ButtonAchieve", "ButtonOption", ""};
    if (s != eStop::Chest)
        if (engine::Button* b = findInWindows(kLobbyButtons[static_cast<int>(s)])) {
            b->press();
            return true;
        }
    switch (s) {
    case eStop::Shop:
        return WindowHelper::openShopWindow() != nullptr;
    case eStop::Achieve:
        return WindowHelper::openAchieveWindow() != nullptr;
    case eStop::Option:
        return WindowHelper::openOptionWindow() != nullptr;
    case eStop::Chest:
        // Only a chest that drifts by can be opened, as for a person: its marker is tapped.
        if (engine::Button* b = driftingChestButton()) {
            b->press();
            return true;
        }
        return false;
    default:
        return false;
    }
}

// One action of the visit in the open window; false once the visit's actions are done.
bool act(eStop s, UIGameWindow* w, int step) {
    Tour& t = tour();
    switch (s) {
    case eStop::Shop: {
        const char* tabs[] = {"ButtonTabCoin", "ButtonTabItem", "ButtonTabNoAds"};
        if (step < 3) {
            tap(w, tabs[step]);
            return true;
        }
        if (step == 3) {
            if (!t.spend) return true;
            // The first row it can pay for on the item tab; else a free (advertised) coin row.
            tap(w, "ButtonTabItem");
            auto* items = DBHelper::getDB<UserItemDB>(eDB::Item);
            const ShopTable* shop = GameTableManager::instance().shopTable();
            if (auto* shopWindow = dynamic_cast<UIShopWindow*>(w); shopWindow && items && shop)
                for (int32_t id : shopWindow->listedRows(eShopType::Item))
                    if (const ShopRow* row = shop->getRow(id); row && items->isEnough(1, row->coinPrice())) {
                        shopWindow->onClickRow(id);
                        return true;
                    }
            return true;
        }
        if (step == 4) {
            // Coins for watching an advertisement cost nothing: taken on every visit.
            tap(w, "ButtonTabCoin");
            std::vector<engine::Button*>& free = t.found;
            free.clear();
            findButtons(w->gameObject(), "ButtonBuy", free);
            if (!free.empty()) free.front()->press();
            return true;
        }
        return false;
    }
    case eStop::Achieve: {
        if (step < 3) {
            char track[24];
            std::snprintf(track, sizeof track, "ButtonTrack%d", step + 1);
            tap(w, track);
            // Every reward earned on this track.
            std::vector<engine::Button*>& collect = t.found;
            collect.clear();
            findButtons(w->gameObject(), "ButtonCollect", collect);
            for (engine::Button* b : collect)
                b->press();
            return true;
        }
        if (step == 3) {
            tap(w, "ButtonTrack1");
            return true;
        }
        return false;
    }
    case eStop::Option: {
        const char* taps[] = {"ButtonBgmOff", "ButtonBgmOn",     "ButtonSEOff",
                              "ButtonSEOn",   "ButtonLanguage1", "ButtonSave"};
        if (step < 6) {
            tap(w, taps[step]);
            return true;
        }
        return false;
    }
    case eStop::Chest:
        if (step == 0) {
            tap(w, "ButtonWatchAd");
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Once per session: a run is paused from the pause window and continued.
class PauseProbe : public engine::Behaviour {
public:
    void update() override {
        GameSceneManager* scenes = GameSceneManager::instance();
        PlayScene* scene = scenes ? scenes->getCurrentScene<PlayScene>() : nullptr;
        RunGame* run = scene ? scene->runGame() : nullptr;
        if (!run) return;
        GameUIManager* ui = GameUIManager::instance();
        if (!ui) return;
        if (m_window) {
            if (!ui->isOpenedByPath(eWindow::PauseWindow)) {
                engine::GameObject::destroy(&gameObject());
                return;
            }
            auto* w = ui->getWindowByPath<UIGameWindow>(eWindow::PauseWindow);
            if (now() >= m_at && ready(w) && !m_pressed) {
                m_pressed = true;
                tap(w, "ButtonContinue");
            }
            return;
        }
        if (run->getCurState() != RunGameStateMachine::eState::Play) {
            m_playSince = -1;
            return;
        }
        if (m_playSince < 0) m_playSince = now();
        if (now() - m_playSince < 2.0) return;
        if (engine::Button* b = findInWindows("ButtonPause"))
            b->press();
        else
            WindowHelper::openPauseWindow();
        m_window = ui->isOpenedByPath(eWindow::PauseWindow);
        m_at = now() + 1.0;
    }

private:
    double m_playSince = -1;
    double m_at = 0;
    bool m_window = false;
    bool m_pressed = false;
};

} // namespace

void AutoTour::setSpend(bool spend) {
    tour().spend = spend;
}

void AutoTour::reset() {
    Tour& t = tour();
    const bool spend = t.spend;
    std::vector<engine::Button*> found = std::move(t.found);
    t = Tour{};
    t.spend = spend;
    t.found = std::move(found);
}

bool AutoTour::visit(int finishedRuns) {
    Tour& t = tour();
    if (t.engine != &engine::Engine::current()) {
        reset();
        t.engine = &engine::Engine::current();
    }
    GameUIManager* ui = GameUIManager::instance();
    if (!ui || t.doneForRuns == finishedRuns) return false;
    if (!t.pausedOnce) {
        t.pausedOnce = true;
        engine::GameObject::create("AutoTourPause").addComponent<PauseProbe>();
    }
    const double time = now();
    if (t.lobbyVisit != finishedRuns) {
        // A new lobby visit: a chest drifting by first, else the next window of the rotation.
        t.lobbyVisit = finishedRuns;
        if (driftingChestButton()) {
            t.current = eStop::Chest;
        } else {
            t.current = static_cast<eStop>(t.stop % static_cast<int>(eStop::Chest));
            t.stop++;
        }
        t.step = -1;
        t.startedAt = time;
        t.nextAt = time + kTapGap;
    }
    auto finish = [&] {
        t.doneForRuns = finishedRuns;
        t.current = eStop::Count;
        return false;
    };
    if (time - t.startedAt > kVisitLimit) {
        varnik::Console::warning("AutoTour: the visit of {0} did not finish", pathOf(t.current));
        return finish();
    }
    if (time < t.nextAt) return true;
    t.nextAt = time + kTapGap;
    if (handleAd() || handleMessage()) return true;
    UIGameWindow* w = openWindow(t.current);
    if (t.step < 0) {
        // Opening: give the stop up when its window cannot open (no chest about).
        if (!w && !open(t.current, finishedRuns)) return finish();
        t.step = 0;
        return true;
    }
    if (!w) {
        // Gone: closed by the tour, or by its own reward (the chest); wait for the toasts.
        const bool toastUp =
            ui->isOpenedByPath(eWindow::AcquireToastWindow) || ui->isOpenedByPath(eWindow::ToastWindow);
        return toastUp ? true : finish();
    }
    if (!ready(w)) return true;
    if (act(t.current, w, t.step)) {
        t.step++;
        return true;
    }
    // Leaving: the close button and the back key in turn.
    t.useBackKey = !t.useBackKey;
    if (t.useBackKey)
        engine::Engine::current().input().injectKeyTap(engine::Key::Escape);
    else if (!tap(w, "ButtonClose"))
        w->back();
    t.nextAt = time + 0.8;
    return true;
}

} // namespace tidalo
