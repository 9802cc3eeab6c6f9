#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/services/sound/sound_package.h"
#include "core/services/sound/speaker.h"
#include "core/singleton.h"
#include "engine/routine.h"

namespace varnik {

// The sound manager's work, apart from being a singleton: one music speaker and twenty effect
// speakers, the clip cache by path, the same-sound limit, music cross-fades, the levels and
// switches of both kinds and the music list. Fades are volume tweens.
class SoundManagerCore {
public:
    static constexpr int MAX_BGM_POOL_SIZE = 1;
    static constexpr int MAX_SE_POOL_SIZE = 20;

    virtual ~SoundManagerCore();

    // Builds the speakers (once).
    void initialize();
    void initializePool(int size, SoundType type);

    void play(std::string_view filepath, SoundType type, float prevFadeOut, float curFadeIn, bool loop,
              float defaultVolume, int sameCount) {
        play(true, filepath, type, prevFadeOut, curFadeIn, loop, defaultVolume, sameCount);
    }
    void play(bool forceStopBgmList, std::string_view filepath, SoundType type, float prevFadeOut,
              float curFadeIn, bool loop, float defaultVolume, int sameCount);
    void setSpeaker(SoundType type, std::string_view filepath, Speaker& speaker, const SoundPackage& package,
                    float curFadeIn, bool loop, float defaultVolume);

    void stop(std::string_view filepath, float curFadeOut);
    void stop(SoundType type, float curFadeOut);
    void pause(std::string_view filepath);
    void pause(SoundType type);
    // Pauses both pools and holds the whole mix, so that nothing sounds (nor advances) until
    // resumeAll, not even a sound started in between; what an advertisement needs.
    void pauseAll();
    void resume(SoundType type);
    void resumeAll();
    // Whether any speaker of the kind holds the path and has not ended (playing or paused).
    bool isPlaying(std::string_view filepath, SoundType type) const;

    void setMasterVolume(float volume, float fadeTime);
    void setVolume(SoundType type, float volume, float fadeTime);
    void setActiveAll(bool active);
    void setActiveBgm(bool active);
    void setActiveSE(bool active);
    bool isActiveBgm() const { return m_isActiveBgm; }
    bool isActiveSE() const { return m_isActiveSE; }
    float masterVolume() const { return m_masterVolume; }
    float bgmVolume() const { return m_bgmVolume; }
    float seVolume() const { return m_seVolume; }
    // defaultVolume × master × the kind's level.
    float getCalculateVolume(SoundType type, const Speaker& speaker) const;

    // Plays the tracks one after another, wrapping round; an empty list only clears it.
    void playBgmList(const std::vector<std::string>& paths);
    bool isBgmListRunning() const;

    // Parents of the speakers; set before initialize (scene content), else made under the manager.
    void setHolders(engine::Transform* bgmHolder, engine::Transform* seHolder);
    const std::vector<engine::Ref<Speaker>>& bgmPool() const { return m_bgmPool; }
    const std::vector<engine::Ref<Speaker>>& sePool() const { return m_sePool; }
    // Loads and caches the clip of `filepath` now, so its first play reads no file and makes no
    // package mid-run.
    void preload(std::string_view filepath, SoundType type) {
        if (!filepath.empty()) package(filepath, type);
    }
    // The cached package of a path, or none when the path was never played nor preloaded.
    const SoundPackage* findPackage(std::string_view filepath) const;
    size_t packageCount() const { return m_soundPackages.size(); }

protected:
    // The object that owns the speakers and runs the music list.
    virtual engine::Behaviour& owner() = 0;
    // Loads a clip from the resources by path; none when there is none.
    virtual std::shared_ptr<engine::AudioClip> loadClip(std::string_view filepath);

private:
    using PackageMap = std::map<std::string, SoundPackage, std::less<>>;
    // A cached package with its path; map entries stay put, so both may be held for the
    // manager's life.
    using PackageEntry = PackageMap::value_type;
    // The track a running music cross-fade loads once the playing one has faded out.
    struct NextBgm {
        const PackageEntry* entry = nullptr;
        float fadeIn = 0;
        bool loop = false;
    };

    PackageEntry& package(std::string_view filepath, SoundType type);
    void reservePathRoom(size_t length);
    void playBgm(bool forceStopBgmList, const PackageEntry& found, float prevFadeOut, float curFadeIn,
                 bool loop);
    void playSE(std::string_view filepath, const SoundPackage& package, float prevFadeOut, float curFadeIn,
                bool loop, float defaultVolume, int sameCount);
    // Fades a speaker to 0 over unscaled `seconds`, then stops it (and with `freeClip`, drops its clip).
    void fadeOutAndStop(Speaker& speaker, float seconds, bool freeClip);
    void fadeToLevel(SoundType type, Speaker& speaker, float fadeTime);
    std::vector<engine::Ref<Speaker>>& pool(SoundType type) {
        return type == SoundType::Bgm ? m_bgmPool : m_sePool;
    }
    const std::vector<engine::Ref<Speaker>>& pool(SoundType type) const {
        return type == SoundType::Bgm ? m_bgmPool : m_sePool;
    }
    Speaker* firstHolding(SoundType type, std::string_view filepath) const;
    void stopBgmList();
    void releaseMix();
    engine::Routine coBgmList();
    void playBgmListTrack();

    PackageMap m_soundPackages;
    // The room every speaker keeps for its path: the longest cached one.
    size_t m_pathRoom = 0;
    NextBgm m_nextBgm;
    engine::Ref<engine::Transform> m_bgmHolder;
    engine::Ref<engine::Transform> m_seHolder;
    std::vector<engine::Ref<Speaker>> m_bgmPool;
    std::vector<engine::Ref<Speaker>> m_sePool;
    std::vector<Speaker*> m_samePath;
    bool m_mixHeld = false;
    bool m_isActiveBgm = true;
    bool m_isActiveSE = true;
    float m_masterVolume = 1;
    float m_bgmVolume = 1;
    float m_seVolume = 1;
    engine::RoutineHandle m_coBgmList;
    std::vector<std::string> m_bgmList;
    int m_bgmListIndex = 0;
};

// The library's sound manager; the game derives its own (T) from it.
template <class T> class SoundManager : public MonoSingleton<T>, public SoundManagerCore {
protected:
    engine::Behaviour& owner() override { return *this; }
};

} // namespace varnik
