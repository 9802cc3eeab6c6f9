#pragma once

#include <initializer_list>
#include <vector>

#include "engine/math.h"

namespace tidalo {

// A colour that changes over a position in [0, 1]: keys in ascending time, linear between keys and
// held at the first and last key outside them. An empty gradient is white.
class ColorGradient {
public:
    struct Key {
        float time = 0;
        engine::Color color;
    };

    ColorGradient() = default;
    ColorGradient(std::initializer_list<Key> keys);

    // Adds a key, keeping the keys ordered by time (a later key at an equal time comes after).
    void addKey(float time, engine::Color color);
    const std::vector<Key>& keys() const { return m_keys; }

    engine::Color evaluate(float time) const;

private:
    std::vector<Key> m_keys;
};

// A value that changes over a position: keys in ascending time joined by smooth (cubic Hermite)
// segments whose slopes are the mean slope of their neighbours, flat at the ends, and held at the
// first and last key outside them. An empty curve is 0.
class Curve {
public:
    struct Key {
        float time = 0;
        float value = 0;
    };

    Curve() = default;
    Curve(std::initializer_list<Key> keys);
    static Curve constant(float value) { return Curve{{0, value}}; }

    void addKey(float time, float value);
    const std::vector<Key>& keys() const { return m_keys; }

    float evaluate(float time) const;

private:
    float slope(size_t index) const;
    std::vector<Key> m_keys;
};

// Straight mix of two colours, every channel.
engine::Color mixColor(engine::Color a, engine::Color b, float t);

// A colour from "#RRGGBB" digits written as 0xRRGGBB.
constexpr engine::Color rgb(unsigned hex, float alpha = 1) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

} // namespace tidalo
