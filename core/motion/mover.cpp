/*
 * Moves a point along a straight segment by accumulating covered distance and mapping it to a
 * position. initialize() must come first, as it sets the length and speed that update() relies on.
 */
#include "core/motion/mover.h"

#include <algorithm>

namespace varnik {

void Mover::initialize(engine::Vec3 _startPos, engine::Vec3 _endPos, float moveTime) {
    m_startPos = _startPos;
    m_endPos = _endPos;
    m_curPos = _startPos;
    m_elapsedMoveLen = 0;
    m_elapsedTime = 0;
    m_moveTime = moveTime;
    calcDir();
    m_moveV = m_moveV0 = m_totalMoveLen / moveTime;
}

void Mover::calcDir() {
    const engine::Vec3 d = m_endPos - m_startPos;
    m_totalMoveLen = d.length();
    // A near-zero length gives a zero direction instead of a division by almost nothing.
    m_dir = m_totalMoveLen <= 1e-5f ? engine::Vec3{} : d / m_totalMoveLen;
}

void Mover::calcMoveV(float moveLen, float moveTime) {
    m_moveV = m_moveV0 = moveLen / moveTime;
}

void Mover::update(float dt, const Curve& moveCurve, const Curve& accelerationCurve,
                   const Callback& callback) {
    // A zero-length move ends at once, which also keeps the divisions below away from zero.
    if (m_totalMoveLen <= 0) {
        if (callback) callback(true, m_curPos);
        return;
    }
    if (accelerationCurve) {
        m_elapsedTime = std::min(m_elapsedMoveLen, m_moveTime);
        m_moveV = m_moveV0 + accelerationCurve(m_elapsedTime / m_moveTime) * m_elapsedTime;
    }
    const float covered = m_moveV * dt + m_elapsedMoveLen;
    if (covered > m_totalMoveLen) {
        m_curPos = m_endPos;
        if (callback) callback(true, m_endPos);
        return;
    }
    m_elapsedMoveLen = covered;
    const float t = std::min(covered / m_totalMoveLen, 1.0f);
    // Length 10 over 2 seconds is speed 5; after 0.5 seconds t is 0.25. The curve reshapes only
    // the position, while covered distance decides the end.
    const float k = moveCurve ? std::clamp(moveCurve(t), 0.0f, 1.0f) : std::max(t, 0.0f);
    m_curPos = m_startPos + (m_endPos - m_startPos) * k;
    if (callback) callback(false, m_curPos);
}

} // namespace varnik
