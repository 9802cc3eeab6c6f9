/*
 * Converts single JSON values into row members and holds the settings of the read in progress.
 * Each read overload accepts only the JSON kinds that suit its target and otherwise throws a
 * RowReadError saying what it found. The schema and readRows put the member name and row label in
 * front as the error passes up, so messages here need no location.
 */
#include "core/data/row_reader.h"

#include <cmath>
#include <limits>

#include "core/data/number_parse.h"

namespace varnik::rowio {

// Each thread has its own context, so simultaneous reads don't mix settings or notes. It is
// returned by reference because readRows replaces it and later restores it.
ReadContext& context() {
    thread_local ReadContext current;
    return current;
}

std::string kindOf(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a fractional number";
    default:
        return "an unsupported value";
    }
}

void read(const Json& j, int32_t& out) {
    // Unsigned has to be tested first: is_number_integer() is also true for unsigned values, and
    // one beyond the int64 range would wrap if fetched as int64.
    if (j.is_number_unsigned()) {
        const auto v = j.get<uint64_t>();
        if (v > uint64_t(std::numeric_limits<int32_t>::max()))
            throw RowReadError(format("{0} is outside the int32 range", v));
        out = static_cast<int32_t>(v);
        return;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            throw RowReadError(format("{0} is outside the int32 range", v));
        out = static_cast<int32_t>(v);
        return;
    }
    // Fractional JSON numbers end here even when their value is whole, so 5.0 is refused for an
    // int32 member.
    throw RowReadError("expected an integer, got " + kindOf(j));
}

void read(const Json& j, double& out) {
    if (j.is_number_float()) {
        out = j.get<double>();
        return;
    }
    if (j.is_number_unsigned()) {
        out = static_cast<double>(j.get<uint64_t>());
        return;
    }
    if (j.is_number_integer()) {
        out = static_cast<double>(j.get<int64_t>());
        return;
    }
    throw RowReadError("expected a number, got " + kindOf(j));
}

// Going through double lets float members take integers as well, and a value such as 1e39 becomes
// infinity.
void read(const Json& j, float& out) {
    double v = 0;
    read(j, v);
    out = toFloatClamped(v);
}

void read(const Json& j, bool& out) {
    if (!j.is_boolean()) throw RowReadError("expected true or false, got " + kindOf(j));
    out = j.get<bool>();
}

void read(const Json& j, std::string& out) {
    if (j.is_null()) {
        out.clear();
        return;
    }
    if (!j.is_string()) throw RowReadError("expected a string, got " + kindOf(j));
    out = j.get_ref<const std::string&>();
}

// Converts the library's exceptions so that callers can handle bad syntax and bad content as one
// error type.
Json parseDocument(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        throw RowReadError(std::string("not valid JSON: ") + e.what());
    }
}

std::string rowLabel(size_t index, const Json& element) {
    std::string label = format("row {0}", index + 1);
    if (element.is_object()) {
        auto it = element.find("id");
        // The label is built while another error is being reported, so a missing or non-integer id
        // is left out rather than raising a new error.
        if (it != element.end() && it->is_number_integer()) label += format(" (id {0})", it->get<int64_t>());
    }
    return label;
}

} // namespace varnik::rowio
