#pragma once

#include <vector>

#include "core/disposable_behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/resources.h"
#include "game/world/map/field.h"

namespace tidalo {

// Keeps the live fields of one strip, oldest first, and rebuilds the strip when asked: every
// field but the newest goes, and the next one is attached after it.
class FieldController : public varnik::DisposableBehaviour {
public:
    using DisposableBehaviour::Dispose;

    virtual void initialize() {}
    virtual void reset() {}
    virtual void clearFields();
    virtual void createNextField() {}
    virtual void recycle(engine::Vec3 /*recyclePos*/) {}

    // A copy of the template as a child of the controller (its own position becomes the local
    // one); none when the template is missing or builds no Field.
    Field* createField(const engine::Template* fieldTemplate);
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
    std::vector<Field*> m_scratch; // reused by clearFields
};

} // namespace tidalo
