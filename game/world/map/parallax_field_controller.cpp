/*
 * Fills a strip from a repeating list of templates, usually holding two blocks after a reset and
 * after each rebuild, and shifts the live blocks by scaled amounts. The cycle index advances for
 * each further block, while an empty strip takes its first from slot 0 and leaves the index alone.
 */
#include "game/world/map/parallax_field_controller.h"

#include <algorithm>

namespace tidalo {

void ParallaxFieldController::initialize() {
    // Two blocks are live at once: a template the cycle names more than once (or a cycle of one)
    // may be live twice.
    for (const engine::Template* block : m_blockPrefabs) {
        const auto named = std::count(m_blockPrefabs.begin(), m_blockPrefabs.end(), block);
        // For a cycle A, B, A this prepares two of A and one of B; the repeated A adds none, as
        // two already wait.
        prepareFields(block, m_blockPrefabs.size() == 1 || named > 1 ? 2 : 1);
    }
}

void ParallaxFieldController::reset() {
    clearFields();
    m_curPrefabIndex = 0;
    createNextField();
    createNextField();
}

void ParallaxFieldController::createNextField() {
    if (m_blockPrefabs.empty()) return;
    if (!getLastField()) {
        if (Field* block = createField(m_blockPrefabs[0])) appendField(*block);
        return;
    }
    m_curPrefabIndex = (m_curPrefabIndex + 1) % static_cast<int>(m_blockPrefabs.size());
    Field* block = createField(m_blockPrefabs[static_cast<size_t>(m_curPrefabIndex)]);
    if (!block) return;
    attachFieldToLast(*block);
    appendField(*block);
}

void ParallaxFieldController::recycle(engine::Vec3 recyclePos) {
    if (Field* newest = getLastField()) {
        // The shift comes first because the rebuild attaches the next block at this one's right
        // edge.
        engine::Transform& t = newest->cachedTransform();
        // The block's vertical drift is dropped.
        t.setLocalPosition({t.position().x - recyclePos.x, 0, 0});
    }
    FieldController::recycle();
}

void ParallaxFieldController::moveFields(engine::Vec3 translation) {
    for (auto& ref : m_activeFields) {
        Field* block = ref.get();
        if (!block) continue;
        engine::Transform& t = block->cachedTransform();
        const engine::Vec3 p = t.position();
        t.setPosition({p.x + translation.x * m_smoothnessX, p.y + translation.y * m_smoothnessY, p.z});
    }
}

} // namespace tidalo
