// The game program drawing offscreen: screenshots, the render report, and the refusal to run when
// a window is asked for and there is no display.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/options.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Puts env in front of the quoted binary as a shell prefix and sends both output streams to
// log.txt in dir. The arguments go in as they are, so callers quote their own paths. The result is
// the exit code, or -1 when the shell did not exit normally. A game killed by a signal gives -1 or
// the shell's 128 plus the signal number, so it matches neither 0 nor 1.
int run(const std::string& args, const fs::path& dir, const std::string& env = "") {
    const std::string command = env + " '" + std::string(TIDALO_GAME_BINARY) + "' " + args + " > '" +
                                (dir / "log.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string slurp(const fs::path& file) {
    return testsupport::readFile(file);
}

// Width, height and how many different colours a PNG has.
struct Picture {
    int width = 0, height = 0, colours = 0;
};
// A file that cannot be loaded gives the zero-filled Picture, so the callers' size checks fail
// without a crash. Colours are counted on every fourth pixel of every fourth row, which makes the
// count a lower bound: a 135x240 picture gives 34 x 60 = 2040 samples.
Picture readPng(const fs::path& file) {
    Picture p;
    SDL_Surface* png = IMG_Load(file.string().c_str());
    if (!png) return p;
    // The fixed format gives four bytes per pixel whatever the PNG stores, and the x * 4 offset
    // below relies on that.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    p.width = rgba->w;
    p.height = rgba->h;
    std::vector<uint32_t> seen;
    for (int y = 0; y < rgba->h; y += 4)
        for (int x = 0; x < rgba->w; x += 4) {
            uint32_t v = 0;
            // Rows are stepped by pitch, since a surface may pad them beyond w * 4 bytes.
            std::memcpy(&v, static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4, 4);
            if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
        }
    p.colours = static_cast<int>(seen.size());
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
    return p;
}

TEST(OffscreenProgram, WritesTheLastFrameAndReportsWhatItDrew) {
    const testsupport::TempFolder dir{"offscreen-last"};
    const fs::path shot = dir / "lobby.png";
    const fs::path report = dir / "report.json";
    ASSERT_EQ(run("--offscreen --size 135x240 --seconds 3 --data-dir '" + (dir / "data").string() +
                      "' --screenshot '" + shot.string() + "' --report '" + report.string() + "'",
                  dir),
              0)
        << slurp(dir / "log.txt");
    const Picture picture = readPng(shot);
    EXPECT_EQ(picture.width, 135);
    EXPECT_EQ(picture.height, 240);
    EXPECT_GT(picture.colours, 1) << "more than a cleared screen";
    // With exceptions turned off, malformed text gives a discarded value, which the is_object
    // check then rejects.
    const auto json = nlohmann::json::parse(slurp(report), nullptr, false);
    ASSERT_TRUE(json.is_object());
    const auto& render = json["render"];
    EXPECT_EQ(render["backend"], "offscreen");
    EXPECT_FALSE(render["renderer"].get<std::string>().empty());
    EXPECT_EQ(render["size"], nlohmann::json::array({135, 240}));
    EXPECT_EQ(render["framesDrawn"], 180) << "every frame of 3 s at 60 per second, on virtual time";
    EXPECT_GE(render["medianDrawCalls"].get<double>(), 1);
    EXPECT_GT(render["medianFrameMs"].get<double>(), 0);
}

TEST(OffscreenProgram, TakesTheTimedScreenshotDuringARun) {
    const testsupport::TempFolder dir{"offscreen-timed"};
    const fs::path shot = dir / "play.png";
    // Second 2 lies well before the 120 given to --seconds, so the picture comes from the middle
    // of the session, not from its last frame as in the test above.
    ASSERT_EQ(run("--offscreen --size 135x240 --autoplay 1 --seed 3 --seconds 120 --data-dir '" +
                      (dir / "data").string() + "' --screenshot-at 2 --screenshot '" + shot.string() + "'",
                  dir),
              0)
        << slurp(dir / "log.txt");
    EXPECT_EQ(readPng(shot).width, 135);
    EXPECT_NE(slurp(dir / "log.txt").find(shot.string()), std::string::npos) << "the path is printed";
}

TEST(OffscreenProgram, AWindowWithoutADisplayIsOneLineAndExitOneAndTouchesNoSaves) {
    const testsupport::TempFolder dir{"offscreen-nodisplay"};
    // env -u removes both variables for the child process only, so the test's own environment
    // stays as it was.
    EXPECT_EQ(run("--seconds 1 --data-dir '" + (dir / "data").string() + "'", dir,
                  "env -u DISPLAY -u WAYLAND_DISPLAY"),
              1);
    const std::string log = slurp(dir / "log.txt");
    // The log holds stdout and stderr together, so one newline means one line over both streams.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("--headless"), std::string::npos) << log;
    EXPECT_NE(log.find("--offscreen"), std::string::npos) << log;
    // The test names this folder but does not create it, so finding it would mean the program had
    // written there before refusing.
    EXPECT_FALSE(fs::exists(dir / "data")) << "nothing written to the saves";
}

TEST(OffscreenProgram, DrawingOptionsParseAndBadOnesAreRefused) {
    std::string error;
    auto ok = tidalo::app::parseOptions(
        {"--offscreen", "--size", "1080x1920", "--screenshot", "a.png", "--screenshot-at", "2.5"}, error);
    ASSERT_TRUE(ok) << error;
    EXPECT_TRUE(ok->offscreen);
    EXPECT_EQ(ok->width, 1080);
    EXPECT_EQ(ok->height, 1920);
    EXPECT_EQ(ok->screenshotFile, "a.png");
    EXPECT_DOUBLE_EQ(*ok->screenshotAt, 2.5);
    // Each entry needs at least two strings, because the failure message prints the first two. The
    // cases cover sizes with a missing, zero, extra or oversized part, a screenshot time with no
    // file or below zero, and modes that exclude each other.
    for (std::vector<std::string> bad :
         std::vector<std::vector<std::string>>{{"--size", "540"},
                                               {"--size", "540x"},
                                               {"--size", "0x960"},
                                               {"--size", "540x960x2"},
                                               {"--size", "99999x960"},
                                               {"--screenshot-at", "3"},
                                               {"--screenshot", "a.png", "--screenshot-at", "-1"},
                                               {"--headless", "--screenshot", "a.png"},
                                               {"--headless", "--offscreen"}})
        EXPECT_FALSE(tidalo::app::parseOptions(bad, error)) << bad[0] << " " << bad[1];
}

} // namespace
