#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>

#include "app/audio_output.h"
#include "app/balance.h"
#include "app/options.h"
#include "app/render_setup.h"
#include "app/replay_session.h"
#include "app/session.h"
#include "content/scenes.h"
#include "core/console.h"
#include "engine/audio/audio_system.h"
#include "engine/counted_new.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "engine/save_failures.h"
#include "engine/services/mobile_ads.h"
#include "game/ads/game_ads_manager.h"
#include "game/autoplay/auto_play.h"
#include "game/data/economy/system_random.h"
#include "game/flow/game_report.h"
#include "game/flow/scene_names.h"
#include "game/ui/screen_fit.h"
#include "game/world/day/day_controller.h"

namespace {

// Every heap allocation of the program, for the report's "allocations" section: the figure that
// says whether frames allocate.
std::atomic<long> g_allocations{0};

// Counts the allocations of the frames after start-up: from the first frame after the one that
// starts the play scene (where the first run's lobby begins) to the end of the session.
class AllocationWatch {
public:
    void afterFrame(engine::Engine& engine) {
        if (m_counting) {
            // Up to the end of the last frame: what the session does once it stops is no frame's.
            m_afterLast = g_allocations.load(std::memory_order_relaxed);
            m_lastFrame = engine.time().frameCount();
            return;
        }
        if (!m_playBuilt) {
            m_playBuilt = engine.activeSceneName() == tidalo::eScene::Play;
            return;
        }
        // This frame started the play scene: counting begins with the next one.
        m_counting = true;
        m_fromFrame = engine.time().frameCount() + 1;
        m_lastFrame = m_fromFrame - 1;
        m_before = m_afterLast = g_allocations.load(std::memory_order_relaxed);
    }
    nlohmann::json report() const {
        nlohmann::json j;
        j["total"] = g_allocations.load(std::memory_order_relaxed);
        if (!m_counting) return j;
        const long frames = static_cast<long>(m_lastFrame - m_fromFrame + 1);
        const long inFrames = m_afterLast - m_before;
        j["fromFrame"] = m_fromFrame;
        j["frames"] = frames;
        j["inFrames"] = inFrames;
        j["perFrame"] = frames > 0 ? static_cast<double>(inFrames) / static_cast<double>(frames) : 0.0;
        return j;
    }

private:
    bool m_playBuilt = false;
    bool m_counting = false;
    int64_t m_fromFrame = 0;
    int64_t m_lastFrame = 0;
    long m_before = 0;
    long m_afterLast = 0;
};

// Falls back to the current folder when the link cannot be read, so resources are then looked for
// there.
std::filesystem::path executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

bool writeReport(const std::string& file, engine::Engine& engine, const nlohmann::json& replay,
                 const tidalo::app::StartupClock& startup, const AllocationWatch& allocations) {
    // Read first: building the report allocates.
    nlohmann::json counted = allocations.report();
    auto data = tidalo::GameReport::get().toJson();
    data["allocations"] = std::move(counted);
    if (!replay.is_null()) data["replay"] = replay;
    data["frames"] = engine.time().frameCount();
    data["simulatedSeconds"] = engine.time().unscaledTime();
    data["render"] = tidalo::app::renderReport(engine, &startup);
    std::string error;
    if (!engine::writeOutputFile(file, data.dump(2) + "\n", &error)) {
        std::fprintf(stderr, "tidalo: cannot write the report: %s\n", error.c_str());
        return false;
    }
    return true;
}

// The exit status of a session that has ended, after the line that names any file not saved.
int finish(tidalo::app::SessionEnd& end) {
    end.signal = tidalo::app::stopSignal();
    end.unsaved = engine::SaveFailures::files();
    if (!end.unsaved.empty()) std::fprintf(stderr, "%s\n", tidalo::app::unsavedSummary(end.unsaved).c_str());
    return tidalo::app::exitCodeOf(end);
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = tidalo::app::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "tidalo: %s\n%s", error.c_str(), tidalo::app::usage());
        return tidalo::app::exit_code::kUsage;
    }
    if (options->help) {
        std::fputs(tidalo::app::usage(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("tidalo %s\n", engine::Platform::applicationVersion().c_str());
        return 0;
    }
    if (!options->balanceFile.empty()) return tidalo::app::runBalance(*options);
    tidalo::app::ReplaySession replay;
    if (!replay.prepare(*options, error)) {
        std::fprintf(stderr, "tidalo: %s\n", error.c_str());
        return tidalo::app::exit_code::kUsage;
    }
    // For this session only; the settings keep their own level.
    if (options->logLevel) varnik::Console::overrideLevel(*options->logLevel);
    // Before anything else: a run that cannot draw stops here and leaves the saves alone.
    auto backend = tidalo::app::makeBackend(*options, error);
    if (!backend) {
        std::fprintf(stderr, "tidalo: %s\n", error.c_str());
        return 1;
    }
    // Headless runs are for tests, bots and benchmarks: they never reach the network.
    engine::Platform::setInternetReachable(false);

    if (!options->dataDir.empty()) engine::Platform::setPersistentDataPath(options->dataDir);
    engine::Resources::setRoot(executableDir() / "resources");
    if (options->seed) tidalo::seedGameRandom(*options->seed);
    tidalo::DayController::setStartOverride(options->day);
    if (const auto& inset = options->safeArea)
        tidalo::ScreenSafeArea::setInsets({(*inset)[0], (*inset)[1], (*inset)[2], (*inset)[3]});
    {
        engine::MobileAdsConfig ads = engine::MobileAds::defaultConfig();
        if (options->adFill) ads.fillRate = *options->adFill;
        if (options->seed) ads.seed = *options->seed;
        engine::MobileAds::setDefaultConfig(ads);
        tidalo::GameAdsManager::setForcedNoAds(options->noAds);
    }
    tidalo::app::installStopSignals();

    tidalo::GameReport::get().data()["scenes"] = nlohmann::json::array();
    tidalo::app::SessionEnd end;
    // Scripts run headless or offscreen; a person plays in the window.
    end.headless = options->headless || options->offscreen;
    engine::Ref<tidalo::AutoPlay> autoPlay;
    {
        engine::Engine engine;
        engine.setBackend(std::move(backend));
        // Nothing is drawn headless: the purely visual behaviours are not stepped.
        engine.setLooksStepped(!options->headless);
        tidalo::app::Screenshots screenshots(*options, engine);
        tidalo::app::StartupClock startup;
        AllocationWatch allocations;
        tidalo::content::registerAll(engine);
        tidalo::app::AudioOutput audioOutput;
        if (!audioOutput.setUp(engine, options->recordAudio, engine.backend()->realTime())) return 1;
        engine.addSceneLoadedListener(
            [](const std::string& name) { tidalo::GameReport::get().appendTo("scenes", name); });
        if (options->autoplayRuns > 0) {
            tidalo::AutoPlay::Settings bot;
            bot.runs = options->autoplayRuns;
            bot.takeRevive = options->autoplayRevive;
            bot.spend = options->autoplaySpend;
            bot.carryRocket = options->autoplayRocket;
            bot.seed = options->seed.value_or(1);
            bot = bot.withSkill(tidalo::AutoPlay::parseSkill(options->autoplaySkill)
                                    .value_or(tidalo::AutoPlay::Skill::Careful));
            engine::GameObject& player = engine::GameObject::create("AutoPlay");
            autoPlay = &player.addComponent<tidalo::AutoPlay>(bot);
            engine::GameObject::dontDestroyOnLoad(player);
            tidalo::GameReport::get().reserveRuns(static_cast<size_t>(bot.runs));
        }
        replay.begin(engine);
        tidalo::app::addGhostRun(*options);
        engine.loadScene(tidalo::eScene::Start);

        const double limit = options->seconds.value_or(std::numeric_limits<double>::infinity());
        double elapsed = 0;
        while (!engine.quitRequested() && !tidalo::app::stopRequested() && elapsed + 1e-9 < limit &&
               !replay.finished()) {
            engine.backend()->pollEvents(engine);
            const double dt = replay.frameTime(engine.backend()->nextFrameTime(engine));
            engine.step(dt);
            elapsed += dt;
            screenshots.afterFrame(engine);
            startup.afterFrame(engine);
            allocations.afterFrame(engine);
            // Last: the first frame is on the screen before the sound card is looked for.
            audioOutput.afterFrame(engine);
        }
        if (!screenshots.atExit(engine)) end.reportFailed = true;
        // A recording that did not reach its file whole is a failed output, like a report.
        if (!options->recordAudio.empty()) {
            auto& audio = engine.service<engine::AudioSystem>();
            if (!audio.stopRecording() || audio.recordingFailed()) end.reportFailed = true;
        }
        bool replayNotWritten = false;
        replay.end(replayNotWritten, end.replayDiverged);
        engine.quit();
        engine::Preferences::instance().save();
        if (!options->reportFile.empty() &&
            !writeReport(options->reportFile, engine, replay.reportJson(), startup, allocations))
            end.reportFailed = true;
        if (replayNotWritten) end.reportFailed = true;
        // The built-in player gave up on a game that stopped making progress.
        if (const tidalo::AutoPlay* bot = autoPlay.get(); bot && bot->failed()) end.botGaveUp = true;
        // Stopped by a signal, the session ends as soon as everything is written: taking down the
        // drawing context waits for the GL driver's worker threads, which on a busy machine takes
        // many frames, and whoever sent the signal is waiting for the process to go.
        if (tidalo::app::stopRequested()) {
            replay.removeOwnDataDir();
            std::fflush(nullptr);
            std::_Exit(finish(end));
        }
    }
    return finish(end);
}

// The program's allocations are counted (see AllocationWatch); the memory is the C library's.
void* countedAllocation(std::size_t size) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
