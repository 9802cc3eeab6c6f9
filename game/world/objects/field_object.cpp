/*
 * Stores the field id and the fish for a pooled object and caches its transform. initialize renews
 * both on every use, and disposing drops the reference to the fish, so target() may return null.
 */
#include "game/world/objects/field_object.h"

#include "game/player/player.h"

namespace tidalo {

void FieldObject::awake() {
    m_cachedTransform = &transform();
}

void FieldObject::initialize(int _fieldId, Player* _target) {
    m_target = _target;
    m_fieldId = _fieldId;
}

Player* FieldObject::target() const {
    return m_target.get();
}

void FieldObject::Dispose(bool disposing) {
    if (disposing) m_target.reset();
    GameBasePool::Dispose(disposing);
}

Player* FieldObject::playerOf(engine::GameObject* other) {
    if (!other || !other->compareTag("Player")) return nullptr;
    return other->getComponentInParent<Player>();
}

} // namespace tidalo
