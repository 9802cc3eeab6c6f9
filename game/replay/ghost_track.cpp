/*
 * Turns the recorded run of one fish into checked bytes and back, and finds the place between two
 * samples for a given moment. Saving goes through saveTo, which lays the bytes out with
 * serializeInto and hands them to an AtomicFile; load reads under a size limit and accepts only
 * what parse and the fish number confirm. Writer and parser must keep the same fields in the same
 * order and widths, as nothing in the bytes names them.
 */
#include "game/replay/ghost_track.h"

#include <cmath>
#include <cstring>

#include "core/console.h"
#include "engine/platform.h"
#include "engine/save_failures.h"

namespace tidalo {

namespace {
constexpr char kMagic[4] = {'T', 'G', 'H', 'O'};
constexpr size_t kHeader = 4 + 4 * 6;
constexpr size_t kSampleBytes = 4 + 4 + 2;
// maxBytes sizes the buffer GhostRun reserves, so it has to follow the layout here: 28 + 36000 *
// 10 + 4 = 360032 bytes.
static_assert(GhostTrack::maxBytes() == kHeader + GhostTrack::kMaxSamples * kSampleBytes + 4);

uint32_t fnv1a(std::string_view bytes) {
    uint32_t h = 2166136261u;
    for (unsigned char c : bytes)
        h = (h ^ c) * 16777619u;
    return h;
}

template <class T> void put(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}
// Moves at past the value without checking bounds, so parse has to prove the length first.
template <class T> T get(std::string_view in, size_t& at) {
    T v;
    std::memcpy(&v, in.data() + at, sizeof(T));
    at += sizeof(T);
    return v;
}
} // namespace

// At 1/30 s per sample, 0.05 s gives f = 1.5: halfway from sample 1 to sample 2. The last sample
// is only an end point, so a track of one sample yields nothing.
std::optional<GhostTrack::Sample> GhostTrack::at(double seconds) const {
    if (samples.empty() || seconds < 0) return std::nullopt;
    const double f = seconds / interval;
    const size_t i = static_cast<size_t>(f);
    if (i + 1 >= samples.size()) return std::nullopt;
    const float t = static_cast<float>(f - static_cast<double>(i));
    const Sample& a = samples[i];
    const Sample& b = samples[i + 1];
    float turn = b.angle - a.angle;
    // Takes the short way round: from 170 to -170 the raw turn is -340, which becomes 20.
    if (turn > 180) turn -= 360;
    if (turn < -180) turn += 360;
    return Sample{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.angle + turn * t};
}

std::string GhostTrack::serialize() const {
    std::string out;
    serializeInto(out);
    return out;
}

void GhostTrack::serializeInto(std::string& out) const {
    out.clear();
    const size_t count = std::min(samples.size(), kMaxSamples);
    out.reserve(kHeader + count * kSampleBytes + 4);
    out.append(kMagic, 4);
    put<uint32_t>(out, kFormat);
    put<int32_t>(out, playerId);
    put<float>(out, distance);
    put<float>(out, interval);
    // A death past the kept samples moves to the last one, since parse refuses an index outside
    // them.
    put<uint32_t>(out, std::min<uint32_t>(deathSample, count ? static_cast<uint32_t>(count - 1) : 0));
    put<uint32_t>(out, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        put<float>(out, samples[i].x);
        put<float>(out, samples[i].y);
        // Folding into -180..180 keeps the hundredths within int16_t: 350 becomes -10 and is
        // stored as -1000.
        float a = std::fmod(samples[i].angle, 360.0f);
        if (a > 180) a -= 360;
        if (a < -180) a += 360;
        put<int16_t>(out, static_cast<int16_t>(std::lround(a * 100)));
    }
    put<uint32_t>(out, fnv1a(out));
}

std::optional<GhostTrack> GhostTrack::parse(std::string_view bytes) {
    // The length test comes first: the offset of the sum and the header reads below rely on it.
    if (bytes.size() < kHeader + 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
    size_t at = bytes.size() - 4;
    if (get<uint32_t>(bytes, at) != fnv1a(bytes.substr(0, bytes.size() - 4))) return std::nullopt;
    at = 4;
    if (get<uint32_t>(bytes, at) != kFormat) return std::nullopt;
    GhostTrack t;
    t.playerId = get<int32_t>(bytes, at);
    t.distance = get<float>(bytes, at);
    t.interval = get<float>(bytes, at);
    t.deathSample = get<uint32_t>(bytes, at);
    const uint32_t count = get<uint32_t>(bytes, at);
    // The exact length keeps the sample reads below inside the bytes.
    if (count > kMaxSamples || bytes.size() != kHeader + count * kSampleBytes + 4) return std::nullopt;
    // The negated comparison refuses a NaN interval too; at divides by this value.
    if (!std::isfinite(t.distance) || !(t.interval > 0.001f) || t.interval > 1 ||
        (count && t.deathSample >= count))
        return std::nullopt;
    t.samples.resize(count);
    for (Sample& s : t.samples) {
        s.x = get<float>(bytes, at);
        s.y = get<float>(bytes, at);
        s.angle = static_cast<float>(get<int16_t>(bytes, at)) / 100.0f;
        if (!std::isfinite(s.x) || !std::isfinite(s.y)) return std::nullopt;
    }
    return t;
}

std::filesystem::path GhostTrack::fileOf(int32_t playerId) {
    return engine::Platform::persistentDataPath() / ("Ghost_" + std::to_string(playerId) + ".trk");
}

std::optional<GhostTrack> GhostTrack::load(int32_t playerId) {
    const std::filesystem::path file = fileOf(playerId);
    engine::ReadRefusal refusal{};
    const auto bytes = engine::readFileLimited(file, kMaxFileBytes, &refusal);
    // A fish without a file is normal and stays silent; a file that can't be parsed reaches the
    // warning.
    if (refusal == engine::ReadRefusal::Missing) return std::nullopt;
    auto track = bytes ? parse(*bytes) : std::nullopt;
    if (!track || track->playerId != playerId) {
        varnik::Console::warning("Ghost: {0} is not a track of fish {1}; no ghost swims", file.string(),
                                 playerId);
        return std::nullopt;
    }
    return track;
}

bool GhostTrack::save() const {
    engine::AtomicFile file(fileOf(playerId));
    std::string room;
    return saveTo(file, room);
}

bool GhostTrack::saveTo(engine::AtomicFile& file, std::string& room) const {
    std::string error;
    serializeInto(room);
    if (file.write(room, &error)) {
        engine::SaveFailures::noteSaved(file.path());
        return true;
    }
    varnik::Console::warning("Ghost: the best run of fish {0} was not kept: {1}", playerId, error);
    // Like a record that was not saved: a script's session ends with a failure.
    engine::SaveFailures::noteFailed(file.path());
    return false;
}

} // namespace tidalo
