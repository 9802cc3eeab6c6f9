#include "game/world/map/field_controller.h"

namespace tidalo {

void FieldController::clearFields() {
    m_activeFields.clear();
    m_scratch.clear();
    gameObject().getComponentsInChildren<Field>(m_scratch, true);
    for (Field* field : m_scratch)
        if (field && field->isAlive() && !field->gameObject().isDestroyed()) field->Dispose();
    m_scratch.clear();
}

Field* FieldController::createField(const engine::Template* fieldTemplate) {
    if (!fieldTemplate) return nullptr;
    engine::GameObject* copy = engine::Resources::instantiate(*fieldTemplate, &transform());
    if (!copy) return nullptr;
    Field* field = copy->getComponent<Field>();
    if (!field) engine::GameObject::destroy(copy);
    return field;
}

void FieldController::attachFieldToLast(Field& field) {
    Field* last = getLastField();
    if (!last) return;
    const engine::Vec3 right = last->getRightPos();
    field.cachedTransform().setPosition({right.x + field.width() / 2, right.y, right.z});
}

Field* FieldController::getLastField() const {
    for (auto it = m_activeFields.rbegin(); it != m_activeFields.rend(); ++it)
        if (Field* f = it->get()) return f;
    return nullptr;
}

bool FieldController::checkRecycle(engine::Vec3 targetPos) const {
    const Field* last = getLastField();
    return last && last->cachedTransform().position().x < targetPos.x;
}

void FieldController::recycle() {
    Field* newest = getLastField();
    for (auto& ref : m_activeFields)
        if (Field* f = ref.get(); f && f != newest) f->Dispose();
    m_activeFields.clear();
    if (newest) m_activeFields.emplace_back(newest);
    createNextField();
}

void FieldController::Dispose(bool disposing) {
    if (disposing) clearFields();
}

} // namespace tidalo
