/*
 * Works out a segment's edges from its centre and width, and saves the state of a fresh copy so
 * that a used field can be put back to it.
 */
#include "game/world/map/field.h"

namespace tidalo {

engine::Vec3 Field::getRightPos() const {
    return cachedTransform().position() + engine::Vec3{m_bounds.width / 2, 0, 0};
}

engine::Vec3 Field::getLeftPos() const {
    return cachedTransform().position() - engine::Vec3{m_bounds.width / 2, 0, 0};
}

// Both edges count as inside, so a point exactly on a seam belongs to both neighbours.
bool Field::isIn(engine::Vec3 pos) const {
    return pos.x >= getLeftPos().x && pos.x <= getRightPos().x;
}

void Field::rememberTemplateState(const engine::Template* source) {
    m_source = source;
    const engine::Transform& t = cachedTransform();
    m_templatePosition = t.localPosition();
    m_templateRotation = t.localRotation();
    m_templateScale = t.localScale();
    m_templateActive = gameObject().activeSelf();
}

void Field::restoreTemplateState() {
    engine::Transform& t = cachedTransform();
    t.setAsLastSibling();
    t.setLocalPosition(m_templatePosition);
    t.setLocalRotation(m_templateRotation);
    t.setLocalScale(m_templateScale);
    // Set last, so the field already stands in its place when it becomes active.
    gameObject().setActive(m_templateActive);
}

void Field::Dispose(bool disposing) {
    if (disposing) engine::GameObject::destroy(&gameObject());
}

} // namespace tidalo
