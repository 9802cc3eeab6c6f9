#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AtomicFile;
}

namespace tidalo {

// The best run of one fish as a track: where the fish was and how it was turned, sampled at a
// fixed interval of run time, and the sample at which it died.
//
// A track rather than a replay: a replay can only be watched by simulating the whole game again,
// while a ghost must swim beside a run that is being played; a track costs a lookup per frame and
// is independent of the game's other state (a later version of the world still shows it).
//
// On disk: "TGHO", format, fish, distance, interval, death sample, sample count, the samples
// (x and y as floats, the angle in hundredths of a degree) and an FNV-1a sum of all before it.
struct GhostTrack {
    static constexpr uint32_t kFormat = 1;
    static constexpr float kInterval = 1.0f / 30.0f;
    // Twenty minutes of run; a longer run keeps its first twenty (about 360 KB at most on disk).
    static constexpr size_t kMaxSamples = 36000;
    // A file larger than any whole track is refused before it is read.
    static constexpr uint64_t kMaxFileBytes = 400 * 1024;

    struct Sample {
        float x = 0, y = 0;
        float angle = 0; // degrees about the view axis
    };

    int32_t playerId = 0;
    float distance = 0;
    float interval = kInterval;
    uint32_t deathSample = 0;
    std::vector<Sample> samples;

    // Where the ghost is `seconds` into its run (between samples), or none past its end.
    std::optional<Sample> at(double seconds) const;

    std::string serialize() const;
    // The same written over `out`, whose room is kept.
    void serializeInto(std::string& out) const;
    static std::optional<GhostTrack> parse(std::string_view bytes);

    // "Ghost_<fish>.trk" in the data folder.
    static std::filesystem::path fileOf(int32_t playerId);
    // None when there is no file, or one that is not a whole track of this fish (logged).
    static std::optional<GhostTrack> load(int32_t playerId);
    // Written atomically; false (logged, and noted as an unsaved file) when it could not be.
    bool save() const;
    // The same through a file whose paths are worked out, with the bytes put together over
    // `room`: with room for a whole track it allocates nothing unless it fails.
    bool saveTo(engine::AtomicFile& file, std::string& room) const;
    // The most bytes a track takes on disk.
    static constexpr size_t maxBytes();
};

constexpr size_t GhostTrack::maxBytes() {
    return 4 + 4 * 6 + kMaxSamples * (4 + 4 + 2) + 4;
}

} // namespace tidalo
