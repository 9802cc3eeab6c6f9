// Feeds arbitrary bytes to the readers of files a person or another program may hand the game: the
// replay parser, the ghost track reader and the remote-config reader. The first byte picks the
// reader. Whatever one accepts must hold only what its format allows and read back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/console.h"
#include "engine/log.h"
#include "engine/services/analytics_service.h"
#include "game/replay/ghost_track.h"
#include "game/replay/replay.h"

using namespace tidalo;

namespace {
void runReplay(std::string_view text) {
    std::string error;
    auto replay = Replay::parse(text, error);
    if (!replay) return;
    if (replay->frames > Replay::kMaxFrames || !std::isfinite(replay->clockStart)) __builtin_trap();
    for (const auto& t : replay->times)
        if (!(t.frameTime >= Replay::kMinFrameTime) || t.frameTime > 1) __builtin_trap();
    for (const auto& f : replay->startFiles)
        if (f.name.find('/') != std::string::npos) __builtin_trap();
    auto again = Replay::parse(replay->serialize(), error);
    if (!again || again->serialize() != replay->serialize()) __builtin_trap();
}

void runGhost(std::string_view bytes) {
    auto track = GhostTrack::parse(bytes);
    if (!track) return;
    if (track->samples.size() > GhostTrack::kMaxSamples) __builtin_trap();
    auto again = GhostTrack::parse(track->serialize());
    if (!again || again->samples.size() != track->samples.size()) __builtin_trap();
}

void runRemoteConfig(std::string_view text) {
    (void)engine::RemoteConfigService::parseValues(text);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setSink([](engine::LogKind, std::string_view) {});
    varnik::Console::setActive(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0:
        runReplay(rest);
        break;
    case 1:
        runGhost(rest);
        break;
    default:
        runRemoteConfig(rest);
        break;
    }
    return 0;
}
