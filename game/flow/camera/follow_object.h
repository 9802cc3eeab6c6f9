#pragma once

#include "engine/handle.h"
#include "engine/object.h"

namespace tidalo {

// Copies `target`'s x and/or y onto `self`; z stays. Nothing happens with neither axis set.
void copyFollowedAxes(engine::Transform& self, const engine::Transform& target, bool followX, bool followY);

// Keeps an object on another one's x and/or y after every frame.
class FollowObject : public engine::Behaviour {
public:
    void awake() override { m_cachedTransform = &transform(); }
    void lateUpdate() override;

    void setTarget(engine::Transform* target) { m_target = target; }
    engine::Transform* target() const { return m_target.get(); }
    void setFollow(bool followX, bool followY) {
        m_isFollowX = followX;
        m_isFollowY = followY;
    }

private:
    engine::Ref<engine::Transform> m_target;
    engine::Ref<engine::Transform> m_cachedTransform;
    bool m_isFollowX = true;
    bool m_isFollowY = false;
};

// The same copy against the game camera. Nothing drives it by itself; an owner calls follow().
class CameraFollowObject : public engine::Behaviour {
public:
    void awake() override { m_cachedTransform = &transform(); }
    void follow();

    void setGameMainCamera(engine::Transform* camera) { m_gameMainCamera = camera; }
    void setFollow(bool followX, bool followY) {
        m_isFollowX = followX;
        m_isFollowY = followY;
    }

private:
    engine::Ref<engine::Transform> m_gameMainCamera;
    engine::Ref<engine::Transform> m_cachedTransform;
    bool m_isFollowX = true;
    bool m_isFollowY = false;
};

} // namespace tidalo
