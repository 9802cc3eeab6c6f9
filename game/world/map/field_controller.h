#pragma once

#include <vector>

#include "core/disposable_behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/resources.h"
#include "game/world/map/field.h"

namespace tidalo {

// Keeps the live fields of one strip, oldest first, and rebuilds the strip when asked: every
// field but the newest goes, and the next one is attached after it. Fields that go wait inactive
// under the controller and are reused for the next field of the same template, so a rebuild in
// steady play copies no template.
class FieldController : public varnik::DisposableBehaviour {
public:
    using DisposableBehaviour::Dispose;
    FieldController();

    virtual void initialize() {}
    virtual void reset() {}
    virtual void clearFields();
    virtual void createNextField() {}
    virtual void recycle(engine::Vec3 /*recyclePos*/) {}

    // A field of the template as a child of the controller, standing where a fresh copy stands
    // (the template's own position is the local one): a waiting field of that template when there
    // is one, else a new copy; none when the template is missing or builds no Field.
    Field* createField(const engine::Template* fieldTemplate);
    // Takes a field out of the strip: what it holds goes back, and it waits for reuse.
    void releaseField(Field& field);
    // Fields waiting for reuse.
    size_t freeFieldCount() const;
    const std::vector<engine::Ref<Field>>& freeFields() const { return m_freeFields; }
    // Makes `count` fields of the template ahead of play, waiting for reuse (fewer when some
    // wait already).
    void prepareFields(const engine::Template* fieldTemplate, size_t count);
    // Places `field` right after the newest live field; call it before appending `field`.
    void attachFieldToLast(Field& field);
    Field* getLastField() const;
    bool checkRecycle(engine::Vec3 targetPos) const;
    // The rebuild: the newest field stays, the others are disposed, the next one is built.
    void recycle();

    const std::vector<engine::Ref<Field>>& activeFields() const { return m_activeFields; }

protected:
    void Dispose(bool disposing) override;
    void appendField(Field& field) { m_activeFields.emplace_back(&field); }

    std::vector<engine::Ref<Field>> m_activeFields;

private:
    Field* takeFreeField(const engine::Template& fieldTemplate);
    Field* makeField(const engine::Template& fieldTemplate);
    size_t freeFieldCount(const engine::Template& fieldTemplate) const;
    bool isFree(const Field& field) const;

    std::vector<engine::Ref<Field>> m_freeFields;
    std::vector<Field*> m_scratch; // reused by clearFields
};

} // namespace tidalo
