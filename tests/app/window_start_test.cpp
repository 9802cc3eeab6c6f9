// The game's start in a real window under a virtual X server, as a player launches it: the report's
// start-up milestones count from the process's own start, and the sound card still opens although
// it is looked for only after the first frame.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowStartTest, TheFirstFrameIsTimedFromTheProcessStartAndTheSoundCardOpensAfterIt) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    const testsupport::TempFolder dir{"window-start"};
    const fs::path report = dir / "r.json", card = dir / "card.raw", log = dir / "log.txt";
    // SDL's disk driver stands for the sound card: it writes what the card would play to a file.
    std::ofstream(dir / "lsan.supp") << "leak:libdbus-1.so\n";
    const std::string command =
        "LSAN_OPTIONS=suppressions='" + (dir / "lsan.supp").string() +
        "' SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + card.string() +
        "' xvfb-run -a -s '-screen 0 600x1000x24' '" TIDALO_GAME_BINARY "' --seconds 1.5 --data-dir '" +
        (dir / "data").string() + "' --report '" + report.string() + "' > '" + log.string() + "' 2>&1";
    const auto before = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
    ASSERT_EQ(status, 0) << testsupport::readFile(log);

    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object()) << testsupport::readFile(log);
    const nlohmann::json& render = r["render"];
    EXPECT_EQ(render["backend"], "window");
    const nlohmann::json& firstFrame = render["startupMs"]["firstFrame"];
    ASSERT_TRUE(firstFrame.is_number()) << render.dump();
    // Within the launch that was timed from outside (the kernel keeps the start in ticks of up to
    // 10 ms, which can only make the figure longer): a clock that started anywhere else, at boot or
    // at some earlier moment, lands outside.
    EXPECT_GT(firstFrame.get<double>(), 0);
    EXPECT_LE(firstFrame.get<double>(), wallMs + 10) << render.dump();
    // A fresh data folder asks for consent first: no lobby within the session.
    EXPECT_TRUE(render["startupMs"]["lobbyInteractive"].is_null());

    EXPECT_NE(testsupport::readFile(log).find("Audio: playing through the disk audio driver"),
              std::string::npos)
        << testsupport::readFile(log);
    EXPECT_TRUE(fs::exists(card));
}

} // namespace
