#pragma once

#include <cstdint>
#include <vector>

#include "core/services/social_manager.h"
#include "game/data/social/game_social.h"

namespace tidalo {

// The game's sign-in platforms: play-games (sign-in and cloud slot) and the social network.
class GameSocialManager : public varnik::SocialManager<GameSocialManager> {
public:
    void initialize() { initActivePlatforms(); }
    void initActivePlatforms();

    std::vector<ePlatform> getLoggedInPlatforms() const;
    int getLoggedInCount() const { return static_cast<int>(getLoggedInPlatforms().size()); }
    bool isAllLoggedIn() const;
    bool isLogining() const;
    const std::vector<ePlatform>& activePlatforms() const { return m_activePlatforms; }

    // Cloud operations on the play-games platform; without it they answer Fail.
    void saveData(GameSocialGoogle::ResultCallback callback, std::vector<uint8_t> saveData);
    void loadData(GameSocialGoogle::DataCallback callback);
    void getSavedDataTime(GameSocialGoogle::TimeCallback callback);
    // This platform keeps no restore blob: saving does nothing and loading gives none.
    void saveRestoreData(const std::vector<uint8_t>&) {}
    std::vector<uint8_t> loadRestoreData() const { return {}; }

private:
    GameSocialGoogle* google() const { return getPlatform<GameSocialGoogle>(ePlatform::Google); }

    std::vector<ePlatform> m_activePlatforms;
};

} // namespace tidalo
