#pragma once

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

namespace tidalo {

// A single background decoration that follows the main camera by a fraction per axis: a speed of
// 1 keeps it fixed on screen, 0 fixed in the world.
class ParallaxObject : public engine::Behaviour {
public:
    void start() override;
    void lateUpdate() override;

    bool isScrolling() const { return m_isScrolling; }
    void setScrolling(bool scrolling) { m_isScrolling = scrolling; }
    void setSpeed(float x, float y) {
        m_speedX = x;
        m_speedY = y;
    }
    engine::Vec2 originPos() const { return m_originPos; }
    engine::Vec2 defaultPos() const { return m_defaultPos; }

private:
    void initialize();

    engine::Transform* m_cashedTransform = nullptr;
    engine::Ref<engine::Transform> m_cameraTransform;
    engine::Vec2 m_originPos;
    engine::Vec2 m_defaultPos;
    float m_speedX = 1;
    float m_speedY = 1;
    bool m_isScrolling = false;
};

} // namespace tidalo
