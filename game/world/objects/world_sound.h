#pragma once

#include <functional>

namespace tidalo {

// The sounds the world plays (items, water surface, terrain), reached through hooks so that the
// world does not depend on how sound is produced; the sound manager installs them. Without hooks
// nothing plays and nothing is reported as playing.
struct WorldSound {
    // Resource ids of the Resource table.
    static constexpr int SE_Coin = 301;
    static constexpr int SE_WaterOut = 309;
    static constexpr int SE_WaterIn = 312;
    static constexpr int SE_WaterBetween = 314;
    static constexpr int SE_Ground = 315;

    struct Hooks {
        // (resource id, previous fade-out, fade-in, loop, volume, same-sound limit), as an effect.
        std::function<void(int, float, float, bool, float, int)> play;
        std::function<void(int, float)> stop;
        std::function<bool(int)> isPlaying;
    };
    static Hooks& hooks() {
        static Hooks h;
        return h;
    }

    static void play(int resId, float prevFadeOut, float curFadeIn, bool loop, float volume, int sameCount) {
        if (auto& f = hooks().play) f(resId, prevFadeOut, curFadeIn, loop, volume, sameCount);
    }
    static void stop(int resId, float fadeOut) {
        if (auto& f = hooks().stop) f(resId, fadeOut);
    }
    static bool isPlaying(int resId) {
        auto& f = hooks().isPlaying;
        return f && f(resId);
    }
};

} // namespace tidalo
