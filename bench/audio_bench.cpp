// The cost of sound: mixing every speaker into the recorded stream, advancing them on the
// frames, and the sound manager's calls of steady play (fades included); with the heap
// allocations each makes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/game_boot.h"
#include "content/scenes.h"
#include "core/console.h"
#include "core/services/sound/sound_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "game/flow/scene_names.h"
#include "game/sound/game_sound_manager.h"

namespace {

// Twenty-one sources (the manager's full pool) playing looped clips, one at another rate.
struct FullPool {
    engine::Engine engine;
    std::vector<engine::AudioSource*> sources;
    FullPool() {
        for (int i = 0; i < 21; ++i) {
            const int rate = i == 0 ? 32000 : 44100;
            std::vector<int16_t> pcm(size_t(rate) * 2);
            for (size_t s = 0; s < pcm.size(); ++s)
                pcm[s] = int16_t((s * 37 + size_t(i) * 101) % 2000) - 1000;
            auto& src = engine::GameObject::create("S").addComponent<engine::AudioSource>();
            src.setClip(std::make_shared<engine::AudioClip>("c", 1, rate, std::move(pcm)));
            src.setLoop(true);
            src.setVolume(0.2f + 0.03f * float(i));
            src.play();
            sources.push_back(&src);
        }
    }
};

} // namespace

// One block of 1024 stereo frames mixed from all 21 sources; `core_share_pct` is the share of one
// core that mixing in real time would take.
static void BM_MixFullPool(benchmark::State& state) {
    FullPool pool;
    engine::AudioSystem& audio = engine::AudioSystem::current();
    std::vector<float> out(2 * engine::AudioSystem::kBlockFrames);
    audio.mixBlock(out.data(), engine::AudioSystem::kBlockFrames);
    const long before = bench::allocations();
    long blocks = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        audio.mixBlock(out.data(), engine::AudioSystem::kBlockFrames);
        benchmark::DoNotOptimize(out.data());
        ++blocks;
    }
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["allocs_per_block"] =
        benchmark::Counter(double(bench::allocations() - before) / double(blocks));
    const double blockSeconds = double(engine::AudioSystem::kBlockFrames) / engine::AudioSystem::kOutputRate;
    state.counters["core_share_pct"] = benchmark::Counter(100.0 * spent / (double(blocks) * blockSeconds));
}
BENCHMARK(BM_MixFullPool)->Unit(benchmark::kMicrosecond);

// One engine frame (1/60 s) with all 21 sources advancing on virtual time, nothing recorded.
static void BM_AdvanceFrame(benchmark::State& state) {
    FullPool pool;
    engine::FrameDriver driver(pool.engine);
    driver.frames(10);
    const long before = bench::allocations();
    long frames = 0;
    for (auto _ : state) {
        pool.engine.step(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::allocations() - before) / double(frames));
}
BENCHMARK(BM_AdvanceFrame)->Unit(benchmark::kMicrosecond);

// The game's per-step sound questions (the bubble and surface checks) and a frame with the
// recording running, in the booted game.
static void BM_GameSoundFrame(benchmark::State& state) {
    engine::Engine engine;
    bench::bootGame(engine, "audio");
    bench::untilPlayScene(engine);
    engine::FrameDriver driver(engine);
    engine::AudioSystem::current().startRecording("/dev/null");
    driver.frames(600);
    tidalo::GameSoundManager& sound = *tidalo::GameSoundManager::instance();
    const long before = bench::allocations();
    long frames = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sound.isPlaying(tidalo::eResource::SE_AirBubble, tidalo::SoundType::SE));
        benchmark::DoNotOptimize(sound.isPlaying(tidalo::eResource::SE_WaterBetween, tidalo::SoundType::SE));
        engine.step(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::allocations() - before) / double(frames));
    engine::AudioSystem::current().stopRecording();
}
BENCHMARK(BM_GameSoundFrame)->Unit(benchmark::kMicrosecond);

namespace {

// The library's sound manager alone in an engine, with made-up clips of the given seconds; long
// paths, as the game's are, so copying one into a speaker would not fit a short string.
class BenchSoundManager : public varnik::SoundManager<BenchSoundManager> {
protected:
    std::shared_ptr<engine::AudioClip> loadClip(std::string_view filepath) override {
        const double seconds = filepath.ends_with("long") ? 30 : 0.2;
        return std::make_shared<engine::AudioClip>(std::string(filepath), 1, 44100,
                                                   std::vector<int16_t>(size_t(seconds * 44100), 500));
    }
};

} // namespace

// The sound manager's calls that start fades: effects faded in until the same-sound limit evicts
// the oldest with a fade-out, a faded stop, and a music cross-fade between two tracks, with the
// frames that run the fades to their ends. Warmed up first, so the counter shows what steady
// play pays per frame.
static void BM_SoundManagerFades(benchmark::State& state) {
    engine::Engine engine;
    BenchSoundManager& sound = *BenchSoundManager::instance();
    sound.initialize();
    const char* tracks[2] = {"sound/bgm/first_track_long", "sound/bgm/second_track_long"};
    long frame = 0;
    auto calls = [&] {
        sound.play("sound/se/effect_water_in", varnik::SoundType::SE, 0.05f, 0.05f, false, 1, 1);
        sound.play("sound/se/effect_coin_short", varnik::SoundType::SE, 0.05f, 0, false, 1, 2);
        if (frame % 3 == 0) sound.stop("sound/se/effect_water_in", 0.05f);
        if (frame % 30 == 0)
            sound.play(tracks[(frame / 30) % 2], varnik::SoundType::Bgm, 0.1f, 0.1f, true, 1, 3);
        engine.step(1.0 / 60.0);
        ++frame;
    };
    for (int i = 0; i < 600; ++i)
        calls();
    const long before = bench::allocations();
    long frames = 0;
    for (auto _ : state) {
        calls();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::allocations() - before) / double(frames));
}
BENCHMARK(BM_SoundManagerFades)->Unit(benchmark::kMicrosecond);
