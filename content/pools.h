#pragma once

#include <vector>

#include "game/world/pool/game_pool_manager.h"

namespace tidalo::content {

// Registers the effect templates and the game's effect pools.
void registerPools();

// Appends pool entries to the list the Init scene creates pools from; an entry with a resPath
// already listed replaces it, so registering twice lists nothing twice. Call before Init runs.
void addGamePools(const std::vector<GamePoolManager::Pool>& pools);

// Template paths of the effect pools (their file names are the ePool names).
inline constexpr const char* kEffectFolder = "Effect/";
inline constexpr const char* kUiEffectFolder = "UI/Effect/";

} // namespace tidalo::content
