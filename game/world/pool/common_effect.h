#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "game/world/pool/game_base_pool.h"

namespace tidalo {

// A pooled effect that gives itself back once its duration has run out (negative: never by
// itself). The timer restarts every time the object is enabled, which a pop does.
class CommonEffect : public GameBasePool {
public:
    using GameBasePool::Dispose;

    engine::GameObject* effect() const { return m_effect.get(); }
    float duration() const { return m_duration; }
    float sumDelta() const { return m_sumDelta; }
    bool isTiming() const { return m_isTiming; }
    // Configuration of the effect template.
    void setEffect(engine::GameObject* effect) { m_effect = effect; }
    void setDuration(float duration) { m_duration = duration; }

    // Places the effect: world position and local Euler angles, or on the root canvas for an
    // interface effect; local scale in both cases.
    virtual void initialize(engine::Vec3 pos, engine::Vec3 rotation, engine::Vec3 scale);

    void onEnable() override;
    void onDisable() override;
    void update() override;

protected:
    void Dispose(bool disposing) override;
    // The canvas interface effects are placed on: the scene's root canvas, or none.
    static engine::RectTransform* rootCanvas();

private:
    // One timer step; runs at most once per frame, the first in the frame the effect is enabled.
    void tick();

    engine::Ref<engine::GameObject> m_effect;
    float m_duration = 1;
    float m_sumDelta = 0;
    // The timer runs from the frame hook rather than a routine, so enabling an effect allocates
    // no routine frame.
    bool m_isTiming = false;
    int64_t m_lastTickFrame = -1;
};

// The interface variant: placed at a world position on the root canvas.
class UICommonEffect : public CommonEffect {
public:
    void initialize(engine::Vec3 pos, engine::Vec3 rotation, engine::Vec3 scale) override;
};

} // namespace tidalo
