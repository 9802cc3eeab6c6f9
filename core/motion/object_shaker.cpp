/*
 * Shakes an object by placing it at random offsets around a remembered rest position. run() copies
 * the settings, records that position and starts a counted or endless routine on the owning
 * behaviour; both repeat coShake() with pauses between. The routines read m_data and m_oriPosition
 * from this shaker as they go, so it has to outlive them.
 */
#include "core/motion/object_shaker.h"

#include "core/data/random.h"
#include "core/motion/coroutine_helper.h"
#include "engine/engine.h"

namespace varnik {

ObjectShaker::~ObjectShaker() {
    // The routines refer to this shaker; none may outlive it.
    if (engine::Behaviour* owner = m_data.monoBehaviour.get())
        CoroutineHelper::stopCoroutine(*owner, m_coShake);
}

void ObjectShaker::run(const Data& data) {
    m_data = data;
    setOriPosition();
    engine::Behaviour* owner = m_data.monoBehaviour.get();
    if (!owner) return;
    CoroutineHelper::startCoroutine(*owner, m_coShake, m_data.isLoop() ? coLoopShake() : coCountShake());
}

void ObjectShaker::stop() {
    engine::Behaviour* owner = m_data.monoBehaviour.get();
    if (!owner) return;
    // Stopped before the restore, so no later step can move the object off its rest position
    // again.
    CoroutineHelper::stopCoroutine(*owner, m_coShake);
    restore();
}

void ObjectShaker::setOriPosition() {
    // Reads the same space, local or world, that setObjectPosition() writes.
    if (engine::Behaviour* owner = m_data.monoBehaviour.get())
        m_oriPosition =
            m_data.isLocalPosition ? owner->transform().localPosition() : owner->transform().position();
}

void ObjectShaker::setObjectPosition(engine::Transform& transform, engine::Vec3 position) const {
    if (m_data.isLocalPosition)
        transform.setLocalPosition(position);
    else
        transform.setPosition(position);
}

void ObjectShaker::restore() {
    if (engine::Behaviour* owner = m_data.monoBehaviour.get())
        setObjectPosition(owner->transform(), m_oriPosition);
}

engine::Routine ObjectShaker::coShake() {
    float elapsed = 0;
    while (elapsed < m_data.shakeTime) {
        elapsed += static_cast<float>(engine::Engine::current().time().deltaTime());
        // The owner may vanish between frames, so it is fetched again on each one.
        engine::Behaviour* owner = m_data.monoBehaviour.get();
        if (!owner) co_return;
        const engine::Vec3 d = m_data.shakeDir;
        const float k = m_data.shakeIntensity;
        // Each axis is drawn separately: shakeDir.x = 2 with intensity 0.5 gives -1 to 1, and a
        // zero axis stays still.
        const engine::Vec3 offset{Random::range(-d.x, d.x) * k, Random::range(-d.y, d.y) * k,
                                  Random::range(-d.z, d.z) * k};
        setObjectPosition(owner->transform(), m_oriPosition + offset);
        co_await engine::nextFrame();
    }
}

engine::Routine ObjectShaker::coCountShake() {
    if (m_data.startDelay > 0) co_await engine::waitSeconds(m_data.startDelay);
    for (int i = 0; i < m_data.count; ++i) {
        co_await coShake();
        // The object keeps its last offset during this pause, which also follows the final burst.
        co_await engine::waitSeconds(m_data.countInterval);
    }
    restore();
    m_coShake = {};
}

engine::Routine ObjectShaker::coLoopShake() {
    if (m_data.startDelay > 0) co_await engine::waitSeconds(m_data.startDelay);
    // Has no end of its own; stop() or the destructor ends it.
    for (;;) {
        co_await coShake();
        co_await engine::waitSeconds(m_data.countInterval);
    }
}

} // namespace varnik
