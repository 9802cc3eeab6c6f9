#include "core/services/sound/sound_manager.h"

#include <algorithm>
#include <utility>

#include "core/console.h"
#include "engine/audio/audio_system.h"
#include "engine/tween/tween_manager.h"

namespace varnik {

namespace {

// Without completion the fade's final step is dropped with it, so a pending stop or track change
// does not happen; with completion that step still runs. Does nothing when there is no tween
// manager.
void killFades(engine::AudioSource& source, bool complete = false) {
    if (engine::TweenManager* tweens = engine::TweenManager::find()) tweens->killTweensOf(&source, complete);
}

// A volume tween of one source, in unscaled (real) or game time. The tween is keyed by the source
// and stops by itself once the source is gone, so its setter (and any completion of it) may hold
// the source plainly: callbacks capture no more than two pointers, which keeps them out of the heap.
engine::Tween fadeVolume(engine::AudioSource& source, float to, float seconds, bool realTime) {
    return engine::TweenManager::current()
        .volume(&source, source.volume(), to, seconds, [s = &source](float v) { s->setVolume(v); })
        .setUpdate(realTime);
}

// Playing or paused: the speaker's sound is not over.
bool holdsSound(const engine::AudioSource& source) {
    return source.isPlaying() || source.isPaused();
}

// The live speaker a source belongs to, if it still has one.
Speaker* speakerOf(engine::AudioSource& source) {
    return source.gameObject().getComponent<Speaker>();
}

} // namespace

SoundManagerCore::~SoundManagerCore() {
    releaseMix();
}

// Call this before initialize: the speakers are parented when the pools are built, and a holder is
// created only where none was given.
void SoundManagerCore::setHolders(engine::Transform* bgmHolder, engine::Transform* seHolder) {
    m_bgmHolder = bgmHolder;
    m_seHolder = seHolder;
}

void SoundManagerCore::initialize() {
    if (!m_bgmPool.empty() || !m_sePool.empty()) return;
    // A search adds each effect speaker at most once, so this room is enough for playSE to collect
    // matches without allocating.
    m_samePath.reserve(MAX_SE_POOL_SIZE);
    initializePool(MAX_BGM_POOL_SIZE, SoundType::Bgm);
    initializePool(MAX_SE_POOL_SIZE, SoundType::SE);
}

void SoundManagerCore::initializePool(int size, SoundType type) {
    const bool bgm = type == SoundType::Bgm;
    engine::Ref<engine::Transform>& holder = bgm ? m_bgmHolder : m_seHolder;
    if (!holder)
        holder =
            &engine::GameObject::create(bgm ? "BgmHolder" : "SEHolder", &owner().transform()).transform();
    auto& speakers = pool(type);
    speakers.reserve(speakers.size() + size_t(size));
    for (int i = 0; i < size; ++i) {
        engine::GameObject& object =
            engine::GameObject::create(bgm ? "Bgm_Speaker" : "SE_Speaker", holder.get());
        engine::AudioSource& source = object.addComponent<engine::AudioSource>();
        source.setLoop(false);
        Speaker& speaker = object.addComponent<Speaker>();
        speaker.filepath.reserve(m_pathRoom);
        speakers.emplace_back(&speaker);
    }
}

std::shared_ptr<engine::AudioClip> SoundManagerCore::loadClip(std::string_view filepath) {
    return engine::loadAudioClip(filepath);
}

// The first request for a path decides its type and clip. A load that gave no clip is cached too,
// so the path is not tried again and play ignores it each time.
SoundManagerCore::PackageEntry& SoundManagerCore::package(std::string_view filepath, SoundType type) {
    auto it = m_soundPackages.find(filepath);
    if (it == m_soundPackages.end()) {
        it = m_soundPackages.emplace(std::string(filepath), SoundPackage(loadClip(filepath), type)).first;
        reservePathRoom(filepath.size());
    }
    return *it;
}

void SoundManagerCore::reservePathRoom(size_t length) {
    // Every speaker keeps room for the longest cached path, so taking up a cached sound later
    // copies its path without allocating.
    m_pathRoom = std::max(m_pathRoom, length);
    for (SoundType type : {SoundType::Bgm, SoundType::SE})
        for (const engine::Ref<Speaker>& ref : pool(type))
            if (Speaker* s = ref.get()) s->filepath.reserve(m_pathRoom);
}

const SoundPackage* SoundManagerCore::findPackage(std::string_view filepath) const {
    auto it = m_soundPackages.find(filepath);
    return it == m_soundPackages.end() ? nullptr : &it->second;
}

// The three levels multiply: a speaker at 0.5 with master 0.8 and group 0.5 sounds at 0.2.
float SoundManagerCore::getCalculateVolume(SoundType type, const Speaker& speaker) const {
    return speaker.defaultVolume * m_masterVolume * (type == SoundType::Bgm ? m_bgmVolume : m_seVolume);
}

// An empty path or one without a clip is ignored before any speaker is touched. The list flag
// matters only to music; defaultVolume and sameCount matter only to effects.
void SoundManagerCore::play(bool forceStopBgmList, std::string_view filepath, SoundType type,
                            float prevFadeOut, float curFadeIn, bool loop, float defaultVolume,
                            int sameCount) {
    if (filepath.empty()) return;
    const PackageEntry& found = package(filepath, type);
    if (!found.second.Clip()) return;
    if (type == SoundType::Bgm)
        playBgm(forceStopBgmList, found, prevFadeOut, curFadeIn, loop);
    else
        playSE(found.first, found.second, prevFadeOut, curFadeIn, loop, defaultVolume, sameCount);
}

void SoundManagerCore::playBgm(bool forceStopBgmList, const PackageEntry& found, float prevFadeOut,
                               float curFadeIn, bool loop) {
    if (forceStopBgmList) stopBgmList();
    if (m_bgmPool.empty()) return;
    Speaker* speaker = m_bgmPool.front().get();
    if (!speaker) return;
    engine::AudioSource& source = speaker->sound();
    // With nothing sounding there is nothing to fade out, so the track starts at once and
    // prevFadeOut is unused.
    if (!source.clip() || !source.isPlaying()) {
        setSpeaker(SoundType::Bgm, found.first, *speaker, found.second, curFadeIn, loop, 1);
        return;
    }
    // Cross-fade: the playing track fades out, then the new one is loaded into the same speaker.
    // The music speaker runs one cross-fade at a time (a new one kills the fade of the last), so
    // the track to follow waits here; cached packages stay where they are for the manager's life.
    killFades(source);
    m_nextBgm = {&found, curFadeIn, loop};
    fadeVolume(source, 0, prevFadeOut, true).onComplete([this, s = &source] {
        Speaker* next = speakerOf(*s);
        if (!next || !m_nextBgm.entry) return;
        // The waiting track is taken out before it is started, so it is used only once.
        const NextBgm track = std::exchange(m_nextBgm, {});
        setSpeaker(SoundType::Bgm, track.entry->first, *next, track.entry->second, track.fadeIn, track.loop,
                   1);
    });
}

void SoundManagerCore::playSE(std::string_view filepath, const SoundPackage& found, float prevFadeOut,
                              float curFadeIn, bool loop, float defaultVolume, int sameCount) {
    // The same-sound limit counts every copy in the pool, wherever the first free speaker lies:
    // counting only up to it let looped copies further on pile up unseen.
    m_samePath.clear();
    Speaker* free = nullptr;
    for (const engine::Ref<Speaker>& ref : m_sePool) {
        Speaker* speaker = ref.get();
        if (!speaker) continue;
        engine::AudioSource& source = speaker->sound();
        // A paused speaker still holds its sound (an advertisement paused it): it is not free.
        if (!holdsSound(source)) source.setClip(nullptr);
        if (!source.clip()) {
            if (!free) free = speaker;
            continue;
        }
        // A copy already fading out to its stop has given way.
        if (speaker->filepath == filepath && !speaker->stopping) m_samePath.push_back(speaker);
    }
    while (int(m_samePath.size()) > sameCount) {
        // The copy that has played longest gives way (the later one on a tie).
        size_t oldest = 0;
        for (size_t i = 1; i < m_samePath.size(); ++i)
            if (m_samePath[i]->sound().timeSamples() >= m_samePath[oldest]->sound().timeSamples()) oldest = i;
        Speaker* evicted = m_samePath[oldest];
        killFades(evicted->sound());
        fadeOutAndStop(*evicted, prevFadeOut, true);
        m_samePath.erase(m_samePath.begin() + std::ptrdiff_t(oldest));
    }
    if (free) setSpeaker(SoundType::SE, filepath, *free, found, curFadeIn, loop, defaultVolume);
}

void SoundManagerCore::setSpeaker(SoundType type, std::string_view filepath, Speaker& speaker,
                                  const SoundPackage& found, float curFadeIn, bool loop,
                                  float defaultVolume) {
    engine::AudioSource& source = speaker.sound();
    // A fade still running on this speaker (a stop or eviction whose sound ended first) must not
    // act on the new sound.
    killFades(source);
    // The killed fade would have cleared this flag in its completion step, which did not run. Left
    // set, it would make stop ignore the new sound while it plays.
    speaker.stopping = false;
    speaker.filepath.assign(filepath);
    source.setClip(found.Clip());
    source.setLoop(loop);
    // Has to be set before the target is worked out, since getCalculateVolume reads it.
    speaker.defaultVolume = type == SoundType::Bgm ? 1.0f : defaultVolume;
    const bool active = type == SoundType::Bgm ? m_isActiveBgm : m_isActiveSE;
    // A muted group still plays, only at volume 0, so switching it on again makes the running
    // sound audible.
    const float target = active ? getCalculateVolume(type, speaker) : 0.0f;
    if (curFadeIn > 0) {
        // The fade starts from the source's current volume, so that must be zero first.
        source.setVolume(0);
        fadeVolume(source, target, curFadeIn, true);
    } else {
        source.setVolume(target);
    }
    source.play();
}

// Callers kill any running fade first. The stopping flag stays set until the fade completes, and
// the speaker is looked up again then because it may be gone. With freeClip false the clip stays
// in the source after the stop.
void SoundManagerCore::fadeOutAndStop(Speaker& speaker, float seconds, bool freeClip) {
    engine::AudioSource& source = speaker.sound();
    speaker.stopping = true;
    fadeVolume(source, 0, seconds, true).onComplete([src = &source, freeClip] {
        Speaker* s = speakerOf(*src);
        if (!s) return;
        s->stopping = false;
        src->stop();
        if (freeClip) src->setClip(nullptr);
    });
}

// A speaker keeps its path after its sound ends, so the match may be silent. With several copies
// of one sound, only the first in pool order is returned.
Speaker* SoundManagerCore::firstHolding(SoundType type, std::string_view filepath) const {
    for (const engine::Ref<Speaker>& ref : pool(type))
        if (Speaker* s = ref.get(); s && s->filepath == filepath) return s;
    return nullptr;
}

void SoundManagerCore::stop(std::string_view filepath, float curFadeOut) {
    if (filepath.empty()) return;
    // Every speaker holding the path stops: a copy left sounding would never be stopped by anyone.
    const SoundType type = firstHolding(SoundType::Bgm, filepath) ? SoundType::Bgm : SoundType::SE;
    for (const engine::Ref<Speaker>& ref : pool(type)) {
        Speaker* speaker = ref.get();
        if (!speaker || speaker->filepath != filepath || !holdsSound(speaker->sound())) continue;
        // A sound already fading out to its stop keeps its fade: the fish that stays in the air
        // asks every step, and restarting the fade each time would never let it end.
        if (speaker->stopping) continue;
        killFades(speaker->sound());
        fadeOutAndStop(*speaker, curFadeOut, false);
    }
}

// Only music fades out; effects stop at once, whatever curFadeOut says.
void SoundManagerCore::stop(SoundType type, float curFadeOut) {
    for (const engine::Ref<Speaker>& ref : pool(type)) {
        Speaker* speaker = ref.get();
        if (!speaker) continue;
        killFades(speaker->sound());
        if (type == SoundType::Bgm)
            fadeOutAndStop(*speaker, curFadeOut, false);
        else
            speaker->sound().stop();
    }
}

void SoundManagerCore::pause(std::string_view filepath) {
    Speaker* speaker = firstHolding(SoundType::Bgm, filepath);
    if (!speaker) speaker = firstHolding(SoundType::SE, filepath);
    if (speaker) speaker->sound().pause();
}

void SoundManagerCore::pause(SoundType type) {
    for (const engine::Ref<Speaker>& ref : pool(type))
        if (Speaker* s = ref.get()) s->sound().pause();
}

void SoundManagerCore::pauseAll() {
    pause(SoundType::Bgm);
    pause(SoundType::SE);
    // While everything is paused (an advertisement is up) nothing may sound, also what starts in
    // the meantime: the mix itself holds until resumeAll.
    if (!m_mixHeld)
        if (engine::AudioSystem* audio = engine::AudioSystem::find()) {
            audio->hold();
            m_mixHeld = true;
        }
}

void SoundManagerCore::resume(SoundType type) {
    for (const engine::Ref<Speaker>& ref : pool(type))
        if (Speaker* s = ref.get()) s->sound().unPause();
}

void SoundManagerCore::resumeAll() {
    resume(SoundType::Bgm);
    resume(SoundType::SE);
    releaseMix();
}

void SoundManagerCore::releaseMix() {
    if (!m_mixHeld) return;
    m_mixHeld = false;
    if (engine::AudioSystem* audio = engine::AudioSystem::find()) audio->release();
}

bool SoundManagerCore::isPlaying(std::string_view filepath, SoundType type) const {
    // Any speaker of the kind holding the path, paused ones too: "play if not playing" must not
    // start a second copy of a loop that an advertisement paused.
    for (const engine::Ref<Speaker>& ref : pool(type))
        if (const Speaker* s = ref.get();
            s && s->filepath == filepath && s->soundIfAny() && holdsSound(*s->soundIfAny()))
            return true;
    return false;
}

// Level changes fade in game time, unlike the fades of play and stop, which run in real time.
void SoundManagerCore::fadeToLevel(SoundType type, Speaker& speaker, float fadeTime) {
    engine::AudioSource& source = speaker.sound();
    const float level = getCalculateVolume(type, speaker);
    if (fadeTime > 0)
        fadeVolume(source, level, fadeTime, false);
    else
        source.setVolume(level);
}

// The group level is stored first because fadeToLevel works out each speaker's target from it.
// Sounds started later use the same level.
void SoundManagerCore::setVolume(SoundType type, float volume, float fadeTime) {
    (type == SoundType::Bgm ? m_bgmVolume : m_seVolume) = volume;
    for (const engine::Ref<Speaker>& ref : pool(type))
        if (Speaker* s = ref.get()) fadeToLevel(type, *s, fadeTime);
}

void SoundManagerCore::setMasterVolume(float volume, float fadeTime) {
    m_masterVolume = volume;
    for (SoundType type : {SoundType::Bgm, SoundType::SE})
        for (const engine::Ref<Speaker>& ref : pool(type))
            if (Speaker* s = ref.get()) fadeToLevel(type, *s, fadeTime);
}

void SoundManagerCore::setActiveBgm(bool active) {
    // Set before the fades are completed: a cross-fade finishing below starts its next track
    // through setSpeaker, which reads this flag.
    m_isActiveBgm = active;
    // The group level is replaced by full or zero, so a level set earlier through setVolume does
    // not come back on reactivation.
    m_bgmVolume = active ? 1.0f : 0.0f;
    for (const engine::Ref<Speaker>& ref : m_bgmPool) {
        Speaker* s = ref.get();
        if (!s) continue;
        // A fade under way ends first (a fading-out track still stops, a cross-fade still loads).
        killFades(s->sound(), true);
        s->sound().setVolume(active ? getCalculateVolume(SoundType::Bgm, *s) : 0.0f);
    }
}

void SoundManagerCore::setActiveSE(bool active) {
    m_isActiveSE = active;
    m_seVolume = active ? 1.0f : 0.0f;
    for (const engine::Ref<Speaker>& ref : m_sePool) {
        Speaker* s = ref.get();
        if (!s) continue;
        // Completing an eviction's fade also stops that sound and frees its clip.
        killFades(s->sound(), true);
        s->sound().setVolume(active ? getCalculateVolume(SoundType::SE, *s) : 0.0f);
    }
}

void SoundManagerCore::setActiveAll(bool active) {
    setActiveBgm(active);
    setActiveSE(active);
}

void SoundManagerCore::stopBgmList() {
    if (m_coBgmList) owner().stopRoutine(m_coBgmList);
    m_coBgmList = {};
}

bool SoundManagerCore::isBgmListRunning() const {
    return m_coBgmList.isRunning();
}

// An empty list only clears the tracks: a routine already running then idles, and the current
// track plays on.
void SoundManagerCore::playBgmList(const std::vector<std::string>& paths) {
    m_bgmList.clear();
    m_bgmListIndex = 0;
    if (paths.empty()) return;
    m_bgmList = paths;
    // The old routine ends before a new one starts, so only one advances the index.
    stopBgmList();
    playBgmListTrack();
    m_coBgmList = owner().startRoutine(coBgmList());
}

void SoundManagerCore::playBgmListTrack() {
    // The first argument is false because true would stop the very routine that calls this.
    // Looping is off so that the track can reach its end and hand over to the next.
    play(false, m_bgmList[size_t(m_bgmListIndex)], SoundType::Bgm, 0, 0, false, 1, 3);
}

engine::Routine SoundManagerCore::coBgmList() {
    while (true) {
        co_await engine::nextFrame();
        if (m_bgmList.empty() || m_bgmPool.empty()) continue;
        Speaker* speaker = m_bgmPool.front().get();
        const engine::AudioSource* source = speaker ? &speaker->sound() : nullptr;
        if (!source || !source->clip()) continue;
        // The track is over once its play position reaches the clip's sample count.
        if (source->timeSamples() >= source->clip()->samples()) {
            // Wraps to the start: with three tracks, index 2 is followed by (2 + 1) % 3 = 0.
            m_bgmListIndex = (m_bgmListIndex + 1) % int(m_bgmList.size());
            playBgmListTrack();
        }
    }
}

} // namespace varnik
