/*
 * Registers the play-games and social-network platforms, answers sign-in questions over that list
 * and forwards cloud requests to play-games. initActivePlatforms has to run before the queries: on
 * an empty list isAllLoggedIn gives true, while the other two find nothing.
 */
#include "game/data/social/game_social_manager.h"

namespace tidalo {

void GameSocialManager::initActivePlatforms() {
    // Cleared first so that a repeated initialization does not list a platform twice.
    m_activePlatforms.clear();
    m_activePlatforms.push_back(ePlatform::Google);
    createPlatform<GameSocialGoogle>([](bool, bool) {});
    m_activePlatforms.push_back(ePlatform::FaceBook);
    createPlatform<GameSocialFaceBook>([](bool, bool) {});
}

std::vector<GameSocialManager::ePlatform> GameSocialManager::getLoggedInPlatforms() const {
    std::vector<ePlatform> out;
    for (ePlatform type : m_activePlatforms)
        if (isLoggedIn(type)) out.push_back(type);
    return out;
}

bool GameSocialManager::isAllLoggedIn() const {
    for (ePlatform type : m_activePlatforms)
        if (!isLoggedIn(type)) return false;
    return true;
}

bool GameSocialManager::isLogining() const {
    for (ePlatform type : m_activePlatforms) {
        // The social-network object is not a GameSocialGoogle, so it is skipped before getPlatform
        // is asked for that type.
        if (type != ePlatform::Google && type != ePlatform::Apple) continue;
        if (auto* p = getPlatform<GameSocialGoogle>(type); p && p->isLogining()) return true;
    }
    return false;
}

void GameSocialManager::saveData(GameSocialGoogle::ResultCallback callback, std::vector<uint8_t> saveData) {
    if (GameSocialGoogle* g = google()) {
        g->saveData(std::move(callback), std::move(saveData));
        return;
    }
    // Nothing has been moved from on this path, so the callback is still usable; it is answered
    // before saveData returns.
    if (callback) callback(eSocialResult::Fail);
}

void GameSocialManager::loadData(GameSocialGoogle::DataCallback callback) {
    if (GameSocialGoogle* g = google()) {
        g->loadData(std::move(callback));
        return;
    }
    if (callback) callback(eSocialResult::Fail, {});
}

void GameSocialManager::getSavedDataTime(GameSocialGoogle::TimeCallback callback) {
    if (GameSocialGoogle* g = google()) {
        g->getSavedDataTime(std::move(callback));
        return;
    }
    if (callback) callback(eSocialResult::Fail, 0);
}

} // namespace tidalo
