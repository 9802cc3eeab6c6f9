/*
 * Turns numeric sound ids into resource paths and hands the work to the path-based sound core.
 * Play, stop and query calls by id share one path cache, which preloadAll() can fill ahead of the
 * first play. The static calls go through existing() and fall back to doing nothing, or to false,
 * without a manager. initialize() fills the world's and the intro's hooks with functions that lead
 * back here.
 */
#include "game/sound/game_sound_manager.h"

#include "game/data/tables/game_table_manager.h"
#include "game/flow/camera/intro_cut_scene.h"
#include "game/world/objects/world_sound.h"

namespace tidalo {

namespace {

GameSoundManager* existing() {
    return GameSoundManager::isInstantiated() ? GameSoundManager::instance() : nullptr;
}

} // namespace

void GameSoundManager::initialize() {
    SoundManagerCore::initialize();
    // Hooks installed already (a test recording what is asked) stay.
    WorldSound::Hooks& world = WorldSound::hooks();
    // Each hook is tested by itself, so one set beforehand stays while the others are still
    // filled. The functions capture nothing and look the manager up on each call.
    if (!world.play)
        world.play = [](int id, float prevFadeOut, float curFadeIn, bool loop, float volume, int sameCount) {
            if (GameSoundManager* m = existing())
                m->play(id, SoundType::SE, prevFadeOut, curFadeIn, loop, volume, sameCount);
        };
    if (!world.stop) world.stop = [](int id, float fadeOut) { stopSound(id, fadeOut); };
    if (!world.isPlaying)
        world.isPlaying = [](int id) {
            GameSoundManager* m = existing();
            return m && m->isPlaying(id, SoundType::SE);
        };
    IntroCutScene::Links& intro = IntroCutScene::Links::get();
    if (!intro.restartMainBgm)
        intro.restartMainBgm = [] {
            // The stop and the play name the same track, so the stop has to come first: after the
            // play it would hit the start just asked for.
            const int mainBgm = GameTableManager::instance().getConfigIntValue(eCommon::MainBgmResId);
            stopSound(mainBgm, 0);
            playBgm(mainBgm, 1, 0, false);
        };
}

void GameSoundManager::preloadAll() {
    const ResourceTable* table = GameTableManager::instance().resourceTable();
    if (!table) return;
    m_paths.reserve(static_cast<size_t>(table->rowCount()) + 1);
    pathOf(0);
    for (const ResourceRow& row : table->rows()) {
        const std::string& path = pathOf(row.id());
        // Every row's path is cached, but only sounds are loaded: "UI/a" stops here, "Sound/BGM/a"
        // loads as music and "Sound/a" as an effect.
        if (!path.starts_with("Sound/")) continue;
        preload(path, path.starts_with("Sound/BGM") ? SoundType::Bgm : SoundType::SE);
    }
}

// The table's answer is kept even when empty, so a later change to the table is not seen for an id
// already asked. The reference stays valid as ids are added, because an unordered_map does not
// move its elements on a rehash.
const std::string& GameSoundManager::pathOf(int resId) {
    auto it = m_paths.find(resId);
    if (it == m_paths.end())
        it = m_paths
                 .emplace(resId, resId == 0 ? std::string()
                                            : GameTableManager::instance().getResourceFullPath(resId))
                 .first;
    return it->second;
}

void GameSoundManager::play(int resId, SoundType type, float prevFadeOut, float curFadeIn, bool loop,
                            float defaultVolume, int sameCount) {
    // Id 0 leaves before the core is reached, so its fade times touch nothing already playing.
    if (resId == 0) return;
    SoundManagerCore::play(pathOf(resId), type, prevFadeOut, curFadeIn, loop, defaultVolume, sameCount);
}

void GameSoundManager::stop(int resId, float curFadeOut) {
    if (resId == 0) return;
    SoundManagerCore::stop(std::string_view(pathOf(resId)), curFadeOut);
}

bool GameSoundManager::isPlaying(int resId, SoundType type) {
    if (resId == 0) return false;
    const std::string& path = pathOf(resId);
    return !path.empty() && SoundManagerCore::isPlaying(path, type);
}

void GameSoundManager::playSE(eResource resId, float prevFadeOut, float curFadeIn, bool loop,
                              float defaultVolume, int sameCount) {
    if (GameSoundManager* m = existing())
        m->play(resId, SoundType::SE, prevFadeOut, curFadeIn, loop, defaultVolume, sameCount);
}

void GameSoundManager::playBgm(int resId, float prevFadeOut, float curFadeIn, bool loop) {
    if (GameSoundManager* m = existing()) m->play(resId, SoundType::Bgm, prevFadeOut, curFadeIn, loop, 1, 3);
}

void GameSoundManager::stopSound(int resId, float curFadeOut) {
    if (GameSoundManager* m = existing()) m->stop(resId, curFadeOut);
}

// Stops by kind rather than by id, so no path is looked up.
void GameSoundManager::stopKind(SoundType type, float curFadeOut) {
    if (GameSoundManager* m = existing()) m->stop(type, curFadeOut);
}

bool GameSoundManager::isPlayingSE(eResource resId) {
    GameSoundManager* m = existing();
    return m && m->isPlaying(resId, SoundType::SE);
}

} // namespace tidalo
