/*
 * Drifts a transform along the line between two markers, reading both markers anew each step so
 * they may move.
 */
#include "game/world/day/cloud_map_object.h"

#include "engine/engine.h"

namespace tidalo {

void CloudMapObject::update() {
    step(static_cast<float>(engine::Engine::current().time().deltaTime()));
}

void CloudMapObject::step(float dt) {
    engine::Transform* cloud = m_transformCloud.get();
    engine::Transform* start = m_transformStart.get();
    engine::Transform* end = m_transformEnd.get();
    if (!cloud || !start || !end) return;
    const engine::Vec3 from = start->position();
    const engine::Vec3 to = end->position();
    const engine::Vec3 span = to - from;
    const float length = span.length();
    // Markers on the same spot give a zero direction, which avoids a division by zero.
    const engine::Vec3 direction = length > 1e-5f ? span / length : engine::Vec3{};
    // The move is in the cloud's own axes.
    cloud->translate(cloud->rotation() * (direction * (moveSpeed * dt)));
    const float x = cloud->position().x;
    // Only x decides, for either heading: from 10 to -10, the jump comes once x is below -10.
    if ((from.x < to.x && x > to.x) || (from.x > to.x && x < to.x)) cloud->setPosition(from);
}

} // namespace tidalo
