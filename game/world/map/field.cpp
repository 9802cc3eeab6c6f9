#include "game/world/map/field.h"

namespace tidalo {

engine::Vec3 Field::getRightPos() const {
    return cachedTransform().position() + engine::Vec3{m_bounds.width / 2, 0, 0};
}

engine::Vec3 Field::getLeftPos() const {
    return cachedTransform().position() - engine::Vec3{m_bounds.width / 2, 0, 0};
}

bool Field::isIn(engine::Vec3 pos) const {
    return pos.x >= getLeftPos().x && pos.x <= getRightPos().x;
}

void Field::Dispose(bool disposing) {
    if (disposing) engine::GameObject::destroy(&gameObject());
}

} // namespace tidalo
