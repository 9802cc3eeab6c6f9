#pragma once

namespace engine {
class Engine;
}

namespace tidalo::content {

// Registers the game's scenes ("Start", "Init", "Play", "LoadData", "AppTracker") and templates.
void registerAll(engine::Engine& engine);

} // namespace tidalo::content
