/*
 * Connects a scene's controller to its interface and state machine: start-up and disposal pass to
 * the interface, the frame call to the state machine. Either may be missing, in which case the
 * call does nothing.
 */
#include "core/scene.h"

#include "engine/ui/image.h"

namespace varnik {

void UIScene::setActiveBlock(bool active, float alpha) {
    engine::GameObject* block = m_block.get();
    if (!block) return;
    block->setActive(active);
    // Hiding leaves colour and order alone, since both are set again on the next showing.
    if (!active) return;
    if (auto* image = block->getComponent<engine::Image>()) image->color = engine::Color::black(alpha);
    // The last sibling is drawn over the others, so the block covers interface added since it was
    // last shown.
    block->transform().setAsLastSibling();
}

bool UIScene::isActiveBlock() const {
    engine::GameObject* block = m_block.get();
    return block && block->activeSelf();
}

void Scene::start() {
    // A failing initialisation leaves the scene running in whatever state it reached.
    try {
        initialize();
    } catch (...) {
    }
}

void Scene::update() {
    if (m_stateMachine) m_stateMachine->update();
}

void Scene::initialize() {
    if (UIScene* ui = m_ui.get()) ui->initialize();
}

void Scene::Dispose(bool disposing) {
    if (!disposing) return;
    if (UIScene* ui = m_ui.get()) ui->Dispose();
}

} // namespace varnik
