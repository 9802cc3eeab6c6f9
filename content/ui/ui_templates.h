#pragma once

namespace engine {
class Engine;
class GameObject;
class Transform;
} // namespace engine

namespace tidalo {
class RunGame;
class UIAppTrackerScene;
} // namespace tidalo

namespace tidalo::content {

// Registers the window templates ("UI/Window/...") and the loading screens ("UI/UILoading/...").
void registerUITemplates();
// The run's windows: HUD, lobby, fish and item select, revive and the result windows.
void registerRunWindowTemplates();
// The lobby's chest controller with its path, handed to the run.
void buildChestController(engine::Transform& sceneRoot, RunGame& run);
// The lobby's shop, chest, achievement, option, pause, consent, tracking and acquire windows
// (part of registerUITemplates).
void registerLobbyWindowTemplates();
// The AppTracker scene's explanation panel with its continue button (on the scene's canvas).
void buildAppTrackerPanel(tidalo::UIAppTrackerScene& scene);
// Points the ads manager's toasts and sound pauses and the consent form at the windows.
void installWindowHooks();

// The scene's interface roots: the canvas tagged "RootCanvas" (windows), the one tagged
// "MessageBoxCanvas" (message boxes, over the windows) and the global blocker tagged
// "ScreenBlock". Returns the root canvas.
engine::GameObject& buildSceneCanvases(engine::Transform& sceneRoot);

} // namespace tidalo::content

namespace tidalo::content {
// When the environment names a string id in TIDALO_SAMPLE_MESSAGE, the play scene shows that
// text in a yes/no message window once the lobby takes taps (for looking at the windows in
// every language: LANG picks the language of a first start).
void registerSampleMessage(engine::Engine& engine);
// Whether the play scene's run has reached the lobby: the screenshot samples wait for it.
bool sampleRunInLobby();
// When TIDALO_SAMPLE_WINDOW names one of "shop", "shop-items", "chest", "achieve", "options",
// "pause", "consent", "acquire", "ad", "fish", "item-select", "revive", "result", "result-achieve",
// "result-ads" or "toast", the play scene opens it a moment after it starts (screenshots).
void registerSampleWindow(engine::Engine& engine);
} // namespace tidalo::content
