// Writes the atlas's list of sprites and the largest share of the screen's height each is drawn at
// (resources/Art/SpriteSizes.txt), from what the built-in player sees: it plays runs offscreen,
// spending its coins between them so that other fish and items turn up, taking revives and rockets
// for their effects, and the list it starts from is kept, so running it again (with another seed)
// only adds and grows entries.
//
//   tidalo_sprite_sizes OUT [RUNS=6] [SEED=1]
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/scenes.h"
#include "core/console.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/render/render_server.h"
#include "engine/resources.h"
#include "game/autoplay/auto_play.h"
#include "game/data/economy/system_random.h"
#include "game/flow/scene_names.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tidalo_sprite_sizes OUT [RUNS=6] [SEED=1]\n");
        return 2;
    }
    const std::string out = argv[1];
    const int runs = argc > 2 ? std::stoi(argv[2]) : 6;
    const auto seed = static_cast<uint32_t>(argc > 3 ? std::stoul(argv[3]) : 1);

    engine::Engine engine;
    engine::SdlBackend::Options options;
    options.offscreen = true;
    std::string error;
    auto made = engine::SdlBackend::create(options, error);
    if (!made) {
        std::fprintf(stderr, "no GL ES context: %s\n", error.c_str());
        return 1;
    }
    engine::SdlBackend& backend = *made;
    engine.setBackend(std::move(made));
    // A fresh game in a data folder of its own, removed at the end.
    char dirTemplate[] = "/tmp/tidalo_sprite_sizes.XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        std::fprintf(stderr, "cannot make a data folder in /tmp\n");
        return 1;
    }
    const std::filesystem::path dataDir = dirTemplate;
    engine::Platform::setPersistentDataPath(dataDir);
    engine::Platform::setInternetReachable(false);
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    varnik::Console::overrideLevel(varnik::Console::eLevel::Warn);
    tidalo::seedGameRandom(seed);
    tidalo::content::registerAll(engine);
    engine.loadScene(tidalo::eScene::Start);

    tidalo::AutoPlay::Settings bot;
    bot.runs = runs;
    bot.spend = true;
    // Revives and rockets bring their own effects on screen.
    bot.takeRevive = true;
    bot.carryRocket = true;
    bot.seed = seed;
    engine::GameObject& player = engine::GameObject::create("AutoPlay");
    auto& autoplay = player.addComponent<tidalo::AutoPlay>(bot);
    engine::GameObject::dontDestroyOnLoad(player);

    // At most ten minutes of game time a run; the bot ends every run well before.
    for (long frame = 0; frame < 60L * 600 * runs && autoplay.finishedRuns() < runs && !autoplay.failed();
         ++frame) {
        backend.pollEvents(engine);
        engine.step(1.0 / 60.0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << "# Sprites and the largest share of the screen's height each is drawn at, written by\n"
            "# tidalo_sprite_sizes; the atlas rasterises them at that size ahead of need.\n"
         << backend.server().atlas().sizesText();
    file.close();
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%d runs, %zu sprites listed in %s\n", autoplay.finishedRuns(),
                backend.server().atlas().spriteCount(), out.c_str());
    return autoplay.failed() ? 1 : 0;
}
