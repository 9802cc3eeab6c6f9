#pragma once

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace tidalo::content {

// Registers the window templates ("UI/Window/...") and the loading screens ("UI/UILoading/...").
void registerUITemplates();

// The scene's interface roots: the canvas tagged "RootCanvas" (windows), the one tagged
// "MessageBoxCanvas" (message boxes, over the windows) and the global blocker tagged
// "ScreenBlock". Returns the root canvas.
engine::GameObject& buildSceneCanvases(engine::Transform& sceneRoot);

} // namespace tidalo::content
