/*
 * Reads typed values out of parsed JSON records and turns floats into JSON numbers with short
 * text. The readers look a member up, return when it is missing, and assign `out` after the type
 * and range checks, so a throw leaves the field as it was. They don't check that the container is
 * an object; requireObject does that, so call it first.
 */
#include "game/data/database/record_json.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tidalo::recordjson {
namespace {
const char* kindOf(const RecordJson& v) {
    return v.type_name();
}
[[noreturn]] void fail(const char* name, const RecordJson& v, const char* expected) {
    throw RecordShapeError(std::string("\"") + name + "\" is " + kindOf(v) + ", expected " + expected);
}
} // namespace

void requireObject(const RecordJson& json, const char* what) {
    if (!json.is_object())
        throw RecordShapeError(std::string(what) + " is " + kindOf(json) + ", expected object");
}

void read(const RecordJson& object, const char* name, bool& out) {
    auto it = object.find(name);
    if (it == object.end()) return;
    if (!it->is_boolean()) fail(name, *it, "boolean");
    out = it->get<bool>();
}

void read(const RecordJson& object, const char* name, int32_t& out) {
    auto it = object.find(name);
    if (it == object.end()) return;
    // Unsigned values are tested before the signed path: read as int64_t, 18446744073709551615
    // would become -1 and pass the range check below.
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) fail(name, *it, "int32");
        out = static_cast<int32_t>(v);
        return;
    }
    if (!it->is_number_integer()) fail(name, *it, "integer");
    const auto v = it->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        fail(name, *it, "int32");
    out = static_cast<int32_t>(v);
}

void read(const RecordJson& object, const char* name, float& out) {
    auto it = object.find(name);
    if (it == object.end()) return;
    if (!it->is_number()) fail(name, *it, "number");
    const auto v = static_cast<float>(it->get<double>());
    // Checked after narrowing, because 1e39 is finite as a double but too large for a float.
    if (!std::isfinite(v)) fail(name, *it, "finite float");
    out = v;
}

const RecordJson* object(const RecordJson& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) return nullptr;
    if (!it->is_object()) fail(name, *it, "object");
    // Points into the parent, so it is valid while the parent lives unchanged.
    return &*it;
}

int32_t key(const std::string& text, const char* what) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: "12a" stops at the letter, and " 5" or "+5" fails at once.
    // "007" passes as 7, so two texts can give one key.
    if (text.empty() || ec != std::errc() || ptr != end)
        throw RecordShapeError(std::string(what) + " key \"" + text + "\" is not an int32");
    return value;
}

// 0.1f cast directly would be 0.10000000149011612; going through the text "0.1" gives the double
// 0.1.
double widened(float value) {
    char buffer[32];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return static_cast<double>(value);
    double out = 0;
    std::from_chars(buffer, ptr, out);
    return out;
}

RecordJson number(float value) {
    return widened(value);
}

void write(engine::JsonWriter& json, float value) {
    json.value(widened(value));
}

} // namespace tidalo::recordjson
