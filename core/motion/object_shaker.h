#pragma once

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace varnik {

// Random positional shake of a component's object: a number of shakes, or endless until stopped.
class ObjectShaker {
public:
    struct Data {
        engine::Ref<engine::Behaviour> monoBehaviour; // shaken and runs the routines
        float startDelay = 0;
        bool isLocalPosition = false;
        engine::Vec3 shakeDir;
        float shakeTime = 0;
        float shakeIntensity = 1;
        int count = 1; // negative: endless
        float countInterval = 0;
        bool isLoop() const { return count < 0; }
    };

    ObjectShaker() = default;
    ObjectShaker(const ObjectShaker&) = delete;
    ObjectShaker& operator=(const ObjectShaker&) = delete;
    ~ObjectShaker();

    // Records the data and the rest position; starts shaking unless a shake already runs.
    void run(const Data& data);
    // Ends the shake and puts the object back at its rest position.
    void stop();
    bool isRunning() const { return m_coShake.isRunning(); }
    engine::Vec3 oriPosition() const { return m_oriPosition; }

    void setOriPosition();
    void setObjectPosition(engine::Transform& transform, engine::Vec3 position) const;

private:
    engine::Routine coShake();
    engine::Routine coCountShake();
    engine::Routine coLoopShake();
    void restore();

    engine::RoutineHandle m_coShake;
    engine::Vec3 m_oriPosition;
    Data m_data;
};

} // namespace varnik
