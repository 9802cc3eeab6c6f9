// The game in a browser page: the same session as the desktop's main, with its frames driven by the
// page's requestAnimationFrame, its options from the query string, its saves in the browser's
// storage (mounted on /data by web/pre.js) and its report printed to the console as one JSON line.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/options.h"
#include "app/replay_session.h"
#include "app/web_options.h"
#include "content/scenes.h"
#include "core/console.h"
#include "engine/audio/audio_system.h"
#include "engine/backends/web/web_backend.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/render/gl_render_server.h"
#include "engine/resources.h"
#include "engine/services/mobile_ads.h"
#include "engine/ui/widgets.h"
#include "game/ads/game_ads_manager.h"
#include "game/autoplay/auto_play.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/system_random.h"
#include "game/data/records/user_item_db.h"
#include "game/flow/game_report.h"
#include "game/flow/game_scene_manager.h"
#include "game/flow/game_scenes.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/screen_fit.h"
#include "game/ui/window_ready.h"
#include "game/world/day/day_controller.h"

namespace {

using namespace tidalo;

constexpr int kCoin = 1;

struct WebSession {
    engine::WebBackend* backend = nullptr;
    std::unique_ptr<engine::Engine> engine;
    engine::Ref<AutoPlay> autoPlay;
    bool autoplay = false;
    bool ended = false;
    // What the page was last told (web/pre.js keeps it as Module.tidaloStatus).
    int state = -1;
    bool lobbyReady = false;
    int coins = -1;
    long frames = 0;
};
WebSession* g_session = nullptr;

void consoleWarn(const std::string& text) {
    EM_ASM({ console.warn(UTF8ToString($0)); }, text.c_str());
}

EM_JS(void, publishToPage,
      (const char* state, int ready, int coins, double x, double y, double width, double height, int frame), {
          Module.tidaloStatus = {
              state : UTF8ToString(state),
              lobbyReady : !!ready,
              coins : coins,
              start : {x : x, y : y, width : width, height : height},
              frame : frame,
              time : performance.now()
          };
          if (Module.onTidaloStatus) Module.onTidaloStatus(Module.tidaloStatus);
      });

EM_JS(void, publishFoundButton, (double x, double y, double width, double height),
      { Module.tidaloFoundButton = {x : x, y : y, width : width, height : height}; });

// A rectangle of the page, in CSS pixels from the top left.
struct CssRect {
    double x = 0, y = 0, width = 0, height = 0;
};

// Where the shown button `name` of `window` is on the page; empty when it is not shown.
CssRect buttonRect(UIGameWindow& window, std::string_view name) {
    engine::Button* button = findShownButton(window.transform(), name);
    engine::Graphic* graphic = button ? button->targetGraphic.get() : nullptr;
    if (!graphic) return {};
    const engine::Rect r = graphic->screenRect();
    const double ratio = emscripten_get_device_pixel_ratio();
    const double height = g_session->backend->drawableHeight();
    return {r.x / ratio, (height - r.y - r.height) / ratio, r.width / ratio, r.height / ratio};
}

// Tells the page the run's state, whether the lobby takes a tap, where its start button is (in
// CSS pixels from the top left) and the coins; only when one of them changed.
void publishStatus(WebSession& s) {
    GameSceneManager* scenes = GameSceneManager::instance();
    PlayScene* scene = scenes ? scenes->getCurrentScene<PlayScene>() : nullptr;
    RunGame* run = scene ? scene->runGame() : nullptr;
    const int state = run ? static_cast<int>(run->getCurState()) : -1;
    UIGameWindow* lobby =
        state == static_cast<int>(RunGame::eState::Lobby) ? readyGameWindow(eWindow::LobbyWindow) : nullptr;
    const UserItemDB* items = DBHelper::getDB<UserItemDB>(eDB::Item);
    const int coins = items ? items->getCount(kCoin) : -1;
    const bool ready = lobby != nullptr;
    if (state == s.state && ready == s.lobbyReady && coins == s.coins) return;
    s.state = state;
    s.lobbyReady = ready;
    s.coins = coins;
    const CssRect start = lobby ? buttonRect(*lobby, "ButtonStart") : CssRect{};
    publishToPage(state < 0 ? "None" : RunGameStateMachine::stateName(static_cast<RunGame::eState>(state)),
                  ready, coins, start.x, start.y, start.width, start.height, static_cast<int>(s.frames));
}

// The end of an autoplay session: the saves are written and the report goes to the console.
void endSession(WebSession& s) {
    s.ended = true;
    emscripten_cancel_main_loop();
    engine::Engine& engine = *s.engine;
    nlohmann::json data = GameReport::get().toJson();
    data["frames"] = engine.time().frameCount();
    data["simulatedSeconds"] = engine.time().unscaledTime();
    data["render"] = {{"backend", "web"},
                      {"renderer", s.backend->glServer().deviceName()},
                      {"size", {s.backend->drawableWidth(), s.backend->drawableHeight()}},
                      {"framesDrawn", s.backend->framesDrawn()},
                      {"medianDrawCalls", s.backend->medianDrawCalls()},
                      {"medianFrameMs", s.backend->medianFrameMilliseconds()}};
    if (const AutoPlay* bot = s.autoPlay.get(); bot && bot->failed()) data["botGaveUp"] = true;
    engine::Preferences::instance().save();
    std::printf("%s\n", data.dump().c_str());
    std::fflush(stdout);
    EM_ASM({
        if (Module.onTidaloEnd) Module.onTidaloEnd();
    });
}

void frame() {
    WebSession& s = *g_session;
    if (s.ended) return;
    engine::Engine& engine = *s.engine;
    s.backend->pollEvents(engine);
    if (!s.backend->running(engine)) return;
    engine.step(s.backend->nextFrameTime(engine));
    ++s.frames;
    publishStatus(s);
    if (engine.quitRequested()) endSession(s);
}

// The notch and the rounded corners: the page measures env(safe-area-inset-*) in CSS pixels.
void applySafeArea() {
    const double ratio = emscripten_get_device_pixel_ratio();
    auto inset = [&](int side) {
        const double css =
            EM_ASM_DOUBLE({ return Module.tidaloSafeArea ? Module.tidaloSafeArea($0) : 0; }, side);
        return static_cast<int>(css * ratio + 0.5);
    };
    ScreenSafeArea::setInsets({inset(0), inset(1), inset(2), inset(3)});
}

} // namespace

// The game's own work per frame (events, step, drawing), median of the last frames; for the
// benchmark.
extern "C" EMSCRIPTEN_KEEPALIVE double tidalo_web_median_frame_ms() {
    return g_session && g_session->backend ? g_session->backend->medianFrameMilliseconds() : -1;
}

// The shown button `name` of the window at `path` when a tap would reach it now: its rectangle goes
// to the page (Module.tidaloFoundButton, read by Module.tidaloButton in web/pre.js) and the answer
// is 1; 0 when that window takes no tap or shows no such button. The page's tests tap through this
// rather than at fixed places.
extern "C" EMSCRIPTEN_KEEPALIVE int tidalo_web_find_button(const char* path, const char* name) {
    if (!g_session || !g_session->backend || !path || !name) return 0;
    UIGameWindow* window = readyGameWindow(path);
    if (!window) return 0;
    const CssRect r = buttonRect(*window, name);
    if (r.width <= 0 || r.height <= 0) return 0;
    publishFoundButton(r.x, r.y, r.width, r.height);
    return 1;
}

int main() {
    char* search = emscripten_run_script_string("location.search");
    const app::QueryArguments query = app::argumentsFromQuery(search ? search : "");
    if (!query.unknown.empty()) {
        std::string list;
        for (const auto& name : query.unknown)
            list += (list.empty() ? "" : ", ") + name;
        consoleWarn("tidalo: unknown query options, ignored: " + list);
    }
    for (const auto& reason : query.refused)
        consoleWarn("tidalo: query option ignored, " + reason);
    std::string error;
    auto options = app::parseOptions(query.args, error);
    if (!options) {
        consoleWarn("tidalo: " + error);
        options = app::Options{};
    }
    if (options->logLevel) varnik::Console::overrideLevel(*options->logLevel);

    auto backend = engine::WebBackend::create(error);
    if (!backend) {
        EM_ASM({ Module.tidaloCannotDraw(UTF8ToString($0)); }, error.c_str());
        return 1;
    }
    // As on the desktop, the game runs offline.
    engine::Platform::setInternetReachable(false);
    engine::Platform::setPersistentDataPath("/data");
    engine::Resources::setRoot("/resources");
    if (options->seed) seedGameRandom(*options->seed);
    DayController::setStartOverride(options->day);
    applySafeArea();
    {
        engine::MobileAdsConfig ads = engine::MobileAds::defaultConfig();
        if (options->seed) ads.seed = *options->seed;
        engine::MobileAds::setDefaultConfig(ads);
        GameAdsManager::setForcedNoAds(options->noAds);
    }
    GameReport::get().data()["scenes"] = nlohmann::json::array();

    static WebSession session;
    g_session = &session;
    session.backend = backend.get();
    session.engine = std::make_unique<engine::Engine>();
    engine::Engine& engine = *session.engine;
    engine.setBackend(std::move(backend));
    content::registerAll(engine);
    engine.service<engine::AudioSystem>().openDevice();
    engine.addSceneLoadedListener(
        [](const std::string& name) { GameReport::get().appendTo("scenes", name); });
    if (options->autoplayRuns > 0) {
        AutoPlay::Settings bot;
        bot.runs = options->autoplayRuns;
        bot.takeRevive = options->autoplayRevive;
        bot.spend = options->autoplaySpend;
        bot.seed = options->seed.value_or(1);
        engine::GameObject& player = engine::GameObject::create("AutoPlay");
        session.autoPlay = &player.addComponent<AutoPlay>(bot);
        engine::GameObject::dontDestroyOnLoad(player);
        GameReport::get().reserveRuns(static_cast<size_t>(bot.runs));
        session.autoplay = true;
    }
    app::addGhostRun(*options);
    engine.loadScene(eScene::Start);
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
