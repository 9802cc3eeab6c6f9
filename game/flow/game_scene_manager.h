#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/scene.h"

namespace tidalo {

struct GameLoadSceneData : varnik::LoadSceneData {
    // Progress callback of the loading screen, invoked with 1 when the new scene has initialised.
    std::function<void(float)> loadDoneCallback;
};

struct PlayLoadSceneData : GameLoadSceneData {
    bool isReLoad = false;
    bool isFirstInstall = false;
};

struct LoadDataLoadSceneData : GameLoadSceneData {
    std::vector<uint8_t> data; // a saved-data image, empty when none
    bool isRestore = false;
    bool isReload = false;
};

struct AppTrackerLoadSceneData : GameLoadSceneData {
    bool isFirstInstall = false;
};

class GameSceneManager : public varnik::SceneManager<GameSceneManager> {
public:
    void onApplicationPause(bool paused) override;
};

} // namespace tidalo
