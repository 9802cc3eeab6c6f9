/*
 * Hands out fields for a strip and takes them back, moving them between a live list and a waiting
 * list. createField looks for a waiting field of the template before copying one; releaseField
 * deactivates a field and queues it; recycle and clearFields release live fields and then empty
 * the live list themselves. Placement of a new field depends on the last living entry of the live
 * list, so a field is attached before it is appended.
 */
#include "game/world/map/field_controller.h"

namespace tidalo {

namespace {
// Room for the fields of a strip, live and waiting, made with the controller.
constexpr size_t kFieldRoom = 32;
} // namespace

FieldController::FieldController() {
    m_activeFields.reserve(kFieldRoom);
    m_freeFields.reserve(kFieldRoom);
    m_scratch.reserve(kFieldRoom);
}

void FieldController::clearFields() {
    // Releasing first puts the strip's reusable fields on the waiting list, so the sweep below
    // skips them as free.
    for (auto& ref : m_activeFields)
        if (Field* field = ref.get(); field && !isFree(*field)) releaseField(*field);
    m_activeFields.clear();
    // Any other field below the controller was not made by it: it goes.
    m_scratch.clear();
    gameObject().getComponentsInChildren<Field>(m_scratch, true);
    for (Field* field : m_scratch)
        if (field && field->isAlive() && !field->gameObject().isDestroyed() && !isFree(*field))
            field->Dispose();
    m_scratch.clear();
}

Field* FieldController::createField(const engine::Template* fieldTemplate) {
    if (!fieldTemplate) return nullptr;
    if (Field* reused = takeFreeField(*fieldTemplate)) return reused;
    return makeField(*fieldTemplate);
}

Field* FieldController::makeField(const engine::Template& fieldTemplate) {
    engine::GameObject* copy = engine::Resources::instantiate(fieldTemplate, &transform());
    if (!copy) return nullptr;
    Field* field = copy->getComponent<Field>();
    if (!field) {
        engine::GameObject::destroy(copy);
        return nullptr;
    }
    field->rememberTemplateState(&fieldTemplate);
    return field;
}

void FieldController::prepareFields(const engine::Template* fieldTemplate, size_t count) {
    if (!fieldTemplate) return;
    // Each field made goes straight onto the waiting list: with one waiting and a count of 3, two
    // copies are made.
    for (size_t have = freeFieldCount(*fieldTemplate); have < count; ++have) {
        Field* field = makeField(*fieldTemplate);
        if (!field) return;
        releaseField(*field);
    }
}

size_t FieldController::freeFieldCount(const engine::Template& fieldTemplate) const {
    size_t count = 0;
    for (const auto& ref : m_freeFields)
        if (const Field* field = ref.get(); field && field->sourceTemplate() == &fieldTemplate) ++count;
    return count;
}

void FieldController::releaseField(Field& field) {
    // A second release would list the field twice, and two later requests could get the same
    // object.
    if (isFree(field)) return;
    field.releaseContents();
    field.gameObject().setActive(false);
    // Only fields made from a template can be made again; others simply go.
    if (!field.sourceTemplate() || field.transform().parent() != &transform()) {
        field.Dispose();
        return;
    }
    m_freeFields.emplace_back(&field);
}

size_t FieldController::freeFieldCount() const {
    size_t count = 0;
    for (const auto& ref : m_freeFields)
        if (ref) ++count;
    return count;
}

Field* FieldController::takeFreeField(const engine::Template& fieldTemplate) {
    // The field given back last is reused first; fields destroyed behind the controller's back
    // are dropped. Templates are matched by identity: the store keeps a recipe in place while it
    // is registered.
    for (size_t i = m_freeFields.size(); i-- > 0;) {
        // Erasing here shifts only entries already visited, since the walk runs from the back.
        Field* field = m_freeFields[i].get();
        if (!field || field->gameObject().isDestroyed()) {
            m_freeFields.erase(m_freeFields.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (field->sourceTemplate() != &fieldTemplate) continue;
        m_freeFields.erase(m_freeFields.begin() + static_cast<std::ptrdiff_t>(i));
        field->restoreTemplateState();
        return field;
    }
    return nullptr;
}

bool FieldController::isFree(const Field& field) const {
    for (const auto& ref : m_freeFields)
        if (ref.get() == &field) return true;
    return false;
}

void FieldController::attachFieldToLast(Field& field) {
    Field* last = getLastField();
    if (!last) return;
    const engine::Vec3 right = last->getRightPos();
    // The transform marks the centre, hence half the width: a right edge at 30 and a width of 20
    // put it at 40.
    field.cachedTransform().setPosition({right.x + field.width() / 2, right.y, right.z});
}

Field* FieldController::getLastField() const {
    for (auto it = m_activeFields.rbegin(); it != m_activeFields.rend(); ++it)
        if (Field* f = it->get()) return f;
    return nullptr;
}

bool FieldController::checkRecycle(engine::Vec3 targetPos) const {
    const Field* last = getLastField();
    // True once the target has passed the newest field's centre, not its right edge; an empty
    // strip is never due.
    return last && last->cachedTransform().position().x < targetPos.x;
}

void FieldController::recycle() {
    Field* newest = getLastField();
    for (auto& ref : m_activeFields)
        if (Field* f = ref.get(); f && f != newest) releaseField(*f);
    // The newest field goes back into the list before createNextField, which may attach to it
    // through getLastField.
    m_activeFields.clear();
    if (newest) m_activeFields.emplace_back(newest);
    createNextField();
}

void FieldController::Dispose(bool disposing) {
    if (!disposing) return;
    // Released fields land on the waiting list, so this has to precede the loop that destroys that
    // list's fields.
    clearFields();
    // The controller goes: so do the fields it kept for reuse.
    for (auto& ref : m_freeFields)
        if (Field* field = ref.get(); field && !field->gameObject().isDestroyed()) field->Dispose();
    m_freeFields.clear();
}

} // namespace tidalo
