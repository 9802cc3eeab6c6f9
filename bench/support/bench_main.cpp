// The main function of every benchmark program: a private data folder around the benchmarks.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench/support/data_dir.h"
#include "engine/platform.h"

namespace bench {
namespace {
std::filesystem::path g_dir;
} // namespace

const std::filesystem::path& dataDir() {
    return g_dir;
}

std::filesystem::path freshDataDir(std::string_view name) {
    const std::filesystem::path dir = g_dir / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    engine::Platform::setPersistentDataPath(dir);
    return dir;
}
} // namespace bench

int main(int argc, char** argv) {
    std::string error;
    const auto folder = engine::makeTemporaryFolder("tidalo-bench", &error);
    if (!folder) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return 1;
    }
    bench::g_dir = *folder;
    // Whatever the game would keep in the user's data folder goes here instead.
    ::setenv("XDG_DATA_HOME", bench::g_dir.c_str(), 1);
    engine::Platform::setPersistentDataPath(bench::g_dir / "tidalo");

    int rc = 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        rc = 1;
    } else {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::error_code ec;
    std::filesystem::remove_all(bench::g_dir, ec);
    if (ec) std::fprintf(stderr, "bench: cannot remove %s: %s\n", bench::g_dir.c_str(), ec.message().c_str());
    return rc;
}
