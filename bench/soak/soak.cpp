// The long soak: the whole game plays run after run with the built-in player, spends its coins
// between runs on fish and upgrades, opens every window of the game in the lobby, and checks the
// save files every hundred runs. Built with AddressSanitizer and LeakSanitizer, any finding ends the
// program with the sanitizer's report; at the end it prints heap and resident memory at start and
// end, runs per second and what it found.
//
//   tidalo_soak [RUNS=10000] [SECONDS=unlimited]
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its headers are not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
// Returns non-zero after reporting leaks but lets the program go on, so main can still print its
// findings and remove its folder.
extern "C" int __lsan_do_recoverable_leak_check();
#endif

#include "content/scenes.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "game/autoplay/auto_play.h"
#include "game/data/database/database_codec.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/economy/system_random.h"
#include "game/data/records/player_shop.h"
#include "game/data/records/record_tables.h"
#include "game/data/records/user_info_db.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/records/user_setting_db.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/game_report.h"
#include "game/flow/game_scene_manager.h"
#include "game/flow/game_scenes.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"
#include "game/flow/settings.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/ui_game_window.h"
#include "game/ui/window_create_data.h"

namespace fs = std::filesystem;
using namespace tidalo;

namespace {

// Takes the number from a line such as "VmRSS:   51200 kB": the six characters of the label are
// cut off, and stol skips the blanks and stops at the unit. Gives -1 if there is no such line.
long residentKiB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Only AddressSanitizer's runtime can tell this number. Other builds get -1, which the reports
// print as 0 KiB, because -1 / 1024 is 0 in integer division.
long heapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return -1;
#endif
}

// Every record file decodes into its record (the loader the game starts with).
int checkSaves(const fs::path& dir, std::string& findings) {
    const auto& c = AESSettings::get().db();
    // A file name with an empty record of the type that file must decode into.
    struct File {
        const char* name;
        std::unique_ptr<Database> prototype;
    };
    File files[] = {{"PlayerDB.sav", std::make_unique<UserPlayerDB>()},
                    {"InfoDB.sav", std::make_unique<UserInfoDB>()},
                    {"ItemDB.sav", std::make_unique<UserItemDB>()},
                    {"SettingDB.sav", std::make_unique<UserSettingDB>()}};
    int bad = 0;
    for (File& f : files) {
        const auto text = engine::readFile(dir / f.name);
        std::string error;
        // A missing file is caught first, so decode only ever gets text. Each failure adds a line
        // to the findings and the rest are still tried, so the result is between 0 and 4.
        if (!text || !DatabaseCodec::decode(*text, *f.prototype, c.iv, c.key, error)) {
            findings += std::string("  ") + f.name + " does not load: " + (text ? error : "missing") + "\n";
            ++bad;
        }
    }
    return bad;
}

// Null until the scene manager exists, and while the current scene is not the play scene. main
// asks again after each step instead of keeping the pointer, and takes null as "not in the lobby".
RunGame* currentRun() {
    GameSceneManager* scenes = GameSceneManager::instance();
    PlayScene* scene = scenes ? scenes->getCurrentScene<PlayScene>() : nullptr;
    return scene ? scene->runGame() : nullptr;
}

// Buys what the coins cover, upgrades what they cover, and equips the newest fish owned.
int spend() {
    int spent = 0;
    auto* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    if (!players) return 0;
    // Goes in table order and finishes one fish, purchase and upgrades, before the next, so
    // earlier fish have first call on the coins. Equipping happens only on a purchase: if two are
    // bought in one call, the later one in the table stays equipped.
    for (const RecordTables::Player& fish : RecordTables::current().players()) {
        if (PlayerShop::canBuy(fish.id) && PlayerShop::buy(fish.id)) {
            ++spent;
            players->equip(fish.id);
        }
        while (PlayerShop::canUpgrade(fish.id) && PlayerShop::upgrade(fish.id))
            ++spent;
    }
    return spent;
}

// Each name is also the path of the window's template, which main loads before it tries to open
// the window.
const char* const kWindows[] = {
    eWindow::OptionWindow, eWindow::PlayerSelectWindow,  eWindow::AchieveWindow,    eWindow::ShopWindow,
    eWindow::ChestWindow,  eWindow::PauseWindow,         eWindow::ItemSelectWindow, eWindow::ReviveWindow,
    eWindow::ResultWindow, eWindow::ResultAchieveWindow, eWindow::ResultAdsWindow,  eWindow::LobbyWindow};

} // namespace

// Steps the game until it asks to quit or the time is up, with checks and purchases between steps,
// and gathers every problem as text in `findings`. The exit status is 0 only if that text is empty
// at the end, so a new kind of check has to add to it to make the soak fail.
int main(int argc, char** argv) {
    const int total = argc > 1 ? std::atoi(argv[1]) : 10000;
    const double maxSeconds = argc > 2 ? std::atof(argv[2]) : 1e18;
    const auto folder = engine::makeTemporaryFolder("tidalo-soak");
    if (!folder) return 1;
    const fs::path dir = *folder;
    // Set before the engine exists, so the game starts without earlier saves and writes into the
    // folder that checkSaves reads.
    engine::Platform::setPersistentDataPath(dir);
    engine::Platform::setInternetReachable(false);
    engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
    seedGameRandom(1);

    std::string findings;
    int saveChecks = 0, badSaves = 0, purchases = 0, windowsOpened = 0, windowsMissing = 0;
    long heapStart = -1, rssStart = -1, heapEnd = -1, rssEnd = -1;
    long heapAt100 = -1; // after the first hundred runs, once the pools and caches are filled
    int runs = 0;
    const auto started = std::chrono::steady_clock::now();
    double runSeconds = 0;
    bool gaveUp = false;
    {
        // The engine lives only in this block, so it is gone before the leak check. What the
        // summary needs is copied to variables declared outside.
        engine::Engine engine;
        content::registerAll(engine);
        AutoPlay::Settings bot;
        bot.runs = total;
        bot.seed = 1;
        engine::GameObject& player = engine::GameObject::create("AutoPlay");
        AutoPlay& autoPlay = player.addComponent<AutoPlay>(bot);
        // The player is made before the first scene and has to outlive every scene change, or the
        // runs would stop.
        engine::GameObject::dontDestroyOnLoad(player);
        // Room for more than the hundred or so runs between two resets, so the report's growth
        // does not show up in the heap figures.
        GameReport::get().reserveRuns(128);
        engine.loadScene(eScene::Start);

        int checkedAt = 0;
        bool windowsDue = true;
        const auto loopStart = std::chrono::steady_clock::now();
        while (!engine.quitRequested()) {
            engine.step(1.0 / 60);
            runs = autoPlay.finishedRuns();
            RunGame* run = currentRun();
            const bool inLobby = run && run->getCurState() == RunGame::eState::Lobby;
            if (heapStart < 0 && inLobby) {
                heapStart = heapBytes();
                rssStart = residentKiB();
            }
            // With 250 runs the checks come at 100, 200 and 250; the second condition gives the
            // last one, and checkedAt < total keeps it from repeating. The test is >= because the
            // steps taken while windows are open can finish runs unseen here.
            if (runs >= checkedAt + 100 || (runs == total && checkedAt < total)) {
                checkedAt = runs;
                ++saveChecks;
                badSaves += checkSaves(dir, findings);
                // The report keeps every run; the soak empties it so that only the game's memory counts.
                GameReport::get().reset();
                GameReport::get().reserveRuns(128);
                windowsDue = true;
                const double elapsed =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
                std::printf("soak: %d runs, %.1f runs/s, heap %ld KiB, resident %ld KiB, %d purchases\n",
                            runs, runs / elapsed, heapBytes() / 1024, residentKiB(), purchases);
                std::fflush(stdout);
                // Taken after the report was emptied, so its entries are not in the figure.
                if (heapAt100 < 0) heapAt100 = heapBytes();
                // The time limit is looked at only at a check. With a limit of 60 s and 2 runs/s,
                // the check at 100 runs (50 s) goes on and the one at 200 runs (100 s) stops.
                if (elapsed > maxSeconds) break;
            }
            // Between runs: spend, and now and then open every window and close it again.
            if (inLobby) {
                purchases += spend();
                // Due at the start and again after each check; it stays due until the UI manager
                // exists.
                if (windowsDue && GameUIManager::isInstantiated()) {
                    windowsDue = false;
                    for (const char* path : kWindows) {
                        // Tells a missing template, which is counted, from a window that did not
                        // open, which is passed over below.
                        if (!engine::Resources::loadTemplate(path)) {
                            ++windowsMissing;
                            continue;
                        }
                        UIGameWindow* w = GameUIManager::instance()->tryOpenWindow<UIGameWindow>(
                            path, std::make_shared<UIGameWindowCreateData>());
                        if (!w) continue;
                        ++windowsOpened;
                        for (int f = 0; f < 20; ++f)
                            engine.step(1.0 / 60);
                        // The window may have closed or been covered during those 20 frames, so
                        // its pointer is only compared until it proves to be the top one.
                        if (UIGameWindow* top = GameUIManager::instance()->topGameWindow(); top == w)
                            w->back();
                        // Twice as long as after opening, two thirds of a second of game time,
                        // before the next window is tried.
                        for (int f = 0; f < 40; ++f)
                            engine.step(1.0 / 60);
                    }
                }
            }
        }
        runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
        gaveUp = autoPlay.failed();
        // Read while the game is still up, like the earlier figures, so that they can be compared.
        heapEnd = heapBytes();
        rssEnd = residentKiB();
        engine.quit();
    }
    // Also covers start-up and taking the engine down, which runSeconds leaves out.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (gaveUp) findings += "  the built-in player gave up on a stuck game (see the log)\n";
    if (badSaves) findings += "  " + std::to_string(badSaves) + " save files did not load\n";
    std::printf("soak: %d runs in %.1f s of play (%.1f s in all): %.2f runs/s\n", runs, runSeconds, wall,
                runs / runSeconds);
    std::printf(
        "soak: heap at the first lobby %ld KiB, after the first hundred runs %ld KiB, at the end %ld KiB\n",
        heapStart / 1024, heapAt100 / 1024, heapEnd / 1024);
    std::printf("soak: resident at the first lobby %ld KiB, at the end %ld KiB\n", rssStart, rssEnd);
    std::printf("soak: %d save checks, %d purchases and upgrades, %d windows opened (%d window templates "
                "missing)\n",
                saveChecks, purchases, windowsOpened, windowsMissing);
#if defined(__SANITIZE_ADDRESS__)
    // Leaks found here are reported by LeakSanitizer and make the status non-zero.
    const int leaks = __lsan_do_recoverable_leak_check();
    if (leaks) findings += "  LeakSanitizer reported leaks (above)\n";
#endif
    std::printf("soak: findings: %s\n", findings.empty() ? "none" : ("\n" + findings).c_str());
    std::error_code ec;
    // With an error code this does not throw, and a folder that cannot be removed does not change
    // the exit status.
    fs::remove_all(dir, ec);
    return findings.empty() ? 0 : 1;
}
