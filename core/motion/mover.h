#pragma once

#include <functional>

#include "engine/math.h"

namespace varnik {

// Point-to-point move at constant speed in distance, driven frame by frame; an optional curve
// reshapes where along the line each moment lands.
class Mover {
public:
    using Curve = std::function<float(float)>;
    using Callback = std::function<void(bool isEnd, engine::Vec3 position)>;

    void initialize(engine::Vec3 _startPos, engine::Vec3 _endPos, float moveTime);
    void calcDir();
    void calcMoveV(float moveLen, float moveTime);
    float calvLastMoveTime() const { return m_totalMoveLen / m_moveV; }
    // Empty curves are absent; the acceleration curve is a library option the game leaves off.
    void update(float dt, const Curve& moveCurve, const Curve& accelerationCurve, const Callback& callback);

    engine::Vec3 startPos() const { return m_startPos; }
    void setStartPos(engine::Vec3 p) { m_startPos = p; }
    engine::Vec3 endPos() const { return m_endPos; }
    void setEndPos(engine::Vec3 p) { m_endPos = p; }
    engine::Vec3 curPos() const { return m_curPos; }
    engine::Vec3 dir() const { return m_dir; }
    float moveV() const { return m_moveV; }
    float totalMoveLen() const { return m_totalMoveLen; }
    float elapsedMoveLen() const { return m_elapsedMoveLen; }

private:
    engine::Vec3 m_dir;
    engine::Vec3 m_endPos, m_startPos, m_curPos;
    float m_moveV = 1;
    float m_totalMoveLen = 0;
    float m_elapsedMoveLen = 0;
    float m_elapsedTime = 0;
    float m_moveTime = 0;
    float m_moveV0 = 0;
};

} // namespace varnik
