#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/render_setup.h"
#include "content/scenes.h"
#include "core/console.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "game/data/economy/system_random.h"
#include "game/flow/autoplay/auto_play.h"
#include "game/flow/game_report.h"
#include "game/flow/scene_names.h"

namespace {

std::atomic<bool> g_interrupted{false};

std::filesystem::path executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

bool writeReport(const std::string& file, engine::Engine& engine) {
    auto& data = tidalo::GameReport::get().data();
    data["frames"] = engine.time().frameCount();
    data["simulatedSeconds"] = engine.time().unscaledTime();
    data["render"] = tidalo::app::renderReport(engine);
    std::string error;
    if (!engine::writeFileAtomically(file, data.dump(2) + "\n", &error)) {
        std::fprintf(stderr, "tidalo: cannot write the report: %s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = tidalo::app::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "tidalo: %s\n%s", error.c_str(), tidalo::app::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(tidalo::app::usage(), stdout);
        return 0;
    }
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
    std::signal(SIGINT, [](int) { g_interrupted = true; });
    std::signal(SIGTERM, [](int) { g_interrupted = true; });

    tidalo::GameReport::get().data()["scenes"] = nlohmann::json::array();
    int rc = 0;
    {
        engine::Engine engine;
        engine.setBackend(std::move(backend));
        tidalo::app::Screenshots screenshots(*options, engine);
        tidalo::content::registerAll(engine);
        engine.addSceneLoadedListener(
            [](const std::string& name) { tidalo::GameReport::get().appendTo("scenes", name); });
        if (options->autoplayRuns > 0) {
            tidalo::AutoPlay::Settings bot;
            bot.runs = options->autoplayRuns;
            bot.takeRevive = options->autoplayRevive;
            bot.seed = options->seed.value_or(1);
            engine::GameObject& player = engine::GameObject::create("AutoPlay");
            player.addComponent<tidalo::AutoPlay>(bot);
            engine::GameObject::dontDestroyOnLoad(player);
            tidalo::GameReport::get().data()["runs"] = nlohmann::json::array();
        }
        engine.loadScene(tidalo::eScene::Start);

        const double limit = options->seconds.value_or(std::numeric_limits<double>::infinity());
        double elapsed = 0;
        while (!engine.quitRequested() && !g_interrupted && elapsed + 1e-9 < limit) {
            engine.backend()->pollEvents(engine);
            const double dt = engine.backend()->nextFrameTime(engine);
            engine.step(dt);
            elapsed += dt;
            screenshots.afterFrame(engine);
        }
        if (!screenshots.atExit(engine)) rc = 1;
        engine.quit();
        engine::Preferences::instance().save();
        if (!options->reportFile.empty() && !writeReport(options->reportFile, engine)) rc = 1;
    }
    return rc;
}
