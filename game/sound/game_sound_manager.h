#pragma once

#include <string>
#include <unordered_map>

#include "core/services/sound/sound_manager.h"
#include "game/sound/e_resource.h"

namespace tidalo {

using varnik::SoundType;

// The game's sound manager: sounds named by resource id, turned into paths through the Resource
// table (each id's path is looked up once). Id 0 and ids without a row play nothing.
class GameSoundManager : public varnik::SoundManager<GameSoundManager> {
public:
    using SoundManagerCore::isPlaying;
    using SoundManagerCore::play;
    using SoundManagerCore::stop;

    // Builds the speakers and connects the world's and the intro's sound hooks.
    void initialize();

    void play(int resId, SoundType type, float prevFadeOut, float curFadeIn, bool loop, float defaultVolume,
              int sameCount);
    void play(eResource resId, SoundType type, float prevFadeOut, float curFadeIn, bool loop,
              float defaultVolume, int sameCount) {
        play(static_cast<int>(resId), type, prevFadeOut, curFadeIn, loop, defaultVolume, sameCount);
    }
    // A music start always stops a running music list; the flag is accepted and not passed on.
    void play(bool forceStopBgmList, int resId, SoundType type, float prevFadeOut, float curFadeIn, bool loop,
              float defaultVolume, int sameCount) {
        play(resId, type, prevFadeOut, curFadeIn, loop, defaultVolume, sameCount);
    }
    void play(bool forceStopBgmList, eResource resId, SoundType type, float prevFadeOut, float curFadeIn,
              bool loop, float defaultVolume, int sameCount) {
        play(static_cast<int>(resId), type, prevFadeOut, curFadeIn, loop, defaultVolume, sameCount);
    }
    void stop(int resId, float curFadeOut);
    void stop(eResource resId, float curFadeOut) { stop(static_cast<int>(resId), curFadeOut); }
    bool isPlaying(int resId, SoundType type);
    bool isPlaying(eResource resId, SoundType type) { return isPlaying(static_cast<int>(resId), type); }

    // Loads every sound of the Resource table (those under "Sound/"; music under "Sound/BGM"),
    // and looks up every id's path, so no play reads a file or makes a path mid-run.
    void preloadAll();

    // The resource path of a sound id; empty for 0 or an id the table lacks.
    const std::string& pathOf(int resId);

    // The same calls for code that may run before the manager exists (tests of single parts):
    // without a manager they do nothing and report nothing playing.
    static void playSE(eResource resId, float prevFadeOut, float curFadeIn, bool loop, float defaultVolume,
                       int sameCount = 3);
    static void playBgm(int resId, float prevFadeOut, float curFadeIn, bool loop);
    static void stopSound(int resId, float curFadeOut);
    static void stopSound(eResource resId, float curFadeOut) {
        stopSound(static_cast<int>(resId), curFadeOut);
    }
    static void stopKind(SoundType type, float curFadeOut);
    static bool isPlayingSE(eResource resId);

private:
    std::unordered_map<int, std::string> m_paths;
};

// On a button of the windows: plays the id as an effect (no fades, not looped, level 1,
// same-count 3).
class UIClickSoundEffect : public engine::Behaviour {
public:
    void onPlay(int id) { GameSoundManager::playSE(static_cast<eResource>(id), 0, 0, false, 1, 3); }
};

} // namespace tidalo
