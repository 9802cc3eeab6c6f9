#pragma once

#include <cstdint>
#include <string>

#include "engine/math.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
} // namespace engine

namespace tidalo {

// Small formatting and transform helpers used across the game. Numbers are grouped by threes
// with ',' (the invariant culture's separator).
struct ExtensionHelper {
    // "#,##0": thousands separators, no decimals.
    static std::string intComma(int32_t value);
    static std::string longComma(int64_t value);
    static std::string shortComma(int16_t value);
    // "{0:N}": thousands separators and two decimals (rounded half away from zero).
    static std::string floatCommma(float value);
    static std::string doubleCommma(double value);

    // Set x and y, keep z.
    static void setPositionVec2(engine::Transform& t, engine::Vec2 p);
    static void setLocalPositionVec2(engine::Transform& t, engine::Vec2 p);
    static engine::Vec2 getPositionVec2(const engine::Transform& t);
    static engine::Vec2 getLocalPositionVec2(const engine::Transform& t);
    // Changes the active state only when it differs.
    static void setActive(engine::GameObject* obj, bool active);

    struct WorldRect {
        float x = 0, y = 0, width = 0, height = 0;
    };
    // The world rectangle the camera sees on the plane z = 0: origin at the viewport's
    // bottom-left corner, width bottom-left to bottom-right, height bottom-right to top-right.
    static WorldRect getRectViewPortToWorld(const engine::Camera& camera);
};

} // namespace tidalo
