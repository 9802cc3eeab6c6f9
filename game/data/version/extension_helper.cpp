/*
 * Formats numbers with comma grouping and offers small helpers for transforms, objects and the
 * camera. The integer functions share signedGrouped and the floating-point ones share twoDecimals;
 * both split off the sign and leave the digits to grouped().
 */
#include "game/data/version/extension_helper.h"

#include <cmath>
#include <cstdio>

#include "engine/camera/camera.h"
#include "engine/object.h"

namespace tidalo {

namespace {
// Digits of |value| grouped by threes.
std::string grouped(uint64_t magnitude) {
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three, except at the start:
        // "1234567" gets one with 6 and with 3 left, giving "1,234,567".
        if (i != 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string signedGrouped(int64_t value) {
    // Negates in unsigned arithmetic, because the lowest int64_t has no positive counterpart and
    // negating it as signed would overflow.
    const uint64_t magnitude =
        value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string out = value < 0 ? "-" : "";
    out += grouped(magnitude);
    return out;
}

std::string twoDecimals(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
    // Rounds to whole hundredths, halves away from zero, so a carry reaches the integer part:
    // 1999.999 becomes 200000 and prints "2,000.00".
    const double cents = std::round(std::fabs(value) * 100.0);
    if (cents >= 9.2e18) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
        return buffer;
    }
    // The branch above keeps the number within uint64_t, so this cast is well defined.
    const auto total = static_cast<uint64_t>(cents);
    char fraction[4];
    std::snprintf(fraction, sizeof fraction, "%02u", static_cast<unsigned>(total % 100));
    // No minus for a value that rounds to zero: -0.001 prints "0.00".
    std::string out = value < 0 && total != 0 ? "-" : "";
    out += grouped(total / 100);
    out += '.';
    out += fraction;
    return out;
}
} // namespace

std::string ExtensionHelper::intComma(int32_t value) {
    return signedGrouped(value);
}
std::string ExtensionHelper::longComma(int64_t value) {
    return signedGrouped(value);
}
std::string ExtensionHelper::shortComma(int16_t value) {
    return signedGrouped(value);
}
std::string ExtensionHelper::floatCommma(float value) {
    return twoDecimals(value);
}
std::string ExtensionHelper::doubleCommma(double value) {
    return twoDecimals(value);
}

void ExtensionHelper::setPositionVec2(engine::Transform& t, engine::Vec2 p) {
    const engine::Vec3 cur = t.position();
    // Keeps the current z, so moving an object in the plane doesn't change its depth.
    t.setPosition({p.x, p.y, cur.z});
}
void ExtensionHelper::setLocalPositionVec2(engine::Transform& t, engine::Vec2 p) {
    const engine::Vec3 cur = t.localPosition();
    t.setLocalPosition({p.x, p.y, cur.z});
}
engine::Vec2 ExtensionHelper::getPositionVec2(const engine::Transform& t) {
    const engine::Vec3 p = t.position();
    return {p.x, p.y};
}
engine::Vec2 ExtensionHelper::getLocalPositionVec2(const engine::Transform& t) {
    const engine::Vec3 p = t.localPosition();
    return {p.x, p.y};
}

void ExtensionHelper::setActive(engine::GameObject* obj, bool active) {
    // Accepts null, and skips the call when the object's own flag already matches.
    if (obj && obj->activeSelf() != active) obj->setActive(active);
}

ExtensionHelper::WorldRect ExtensionHelper::getRectViewPortToWorld(const engine::Camera& camera) {
    // Depth of the plane z = 0 in front of the camera.
    const float depth = -camera.transform().position().z;
    const engine::Vec3 bottomLeft = camera.viewportToWorldPoint({0, 0, depth});
    const engine::Vec3 bottomRight = camera.viewportToWorldPoint({1, 0, depth});
    const engine::Vec3 topRight = camera.viewportToWorldPoint({1, 1, depth});
    // The origin is the bottom left corner; width and height are the lengths of the bottom and
    // right edges.
    return {bottomLeft.x, bottomLeft.y, engine::Vec3::distance(bottomLeft, bottomRight),
            engine::Vec3::distance(bottomRight, topRight)};
}

} // namespace tidalo
