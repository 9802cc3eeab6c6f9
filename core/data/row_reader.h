#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/data/enum_traits.h"
#include "core/data/table_row.h"
#include "core/text_format.h"

// Strict JSON reading of table rows. A table file is one JSON array of row objects.
// Every member of a row object must name a member of the row class (else the whole file fails);
// omitted members keep the row class's defaults; int32 members take JSON integers, float members
// any JSON number, bool members true/false, string members strings (null reads as empty),
// enumerations their integer value or a member's name, lists JSON arrays (null reads as empty).
// The reader fills every member, whatever the visibility of its setter: a row class lists its
// members in a static `describe(RowSchema<Row>&)`, which can name its private members.
namespace varnik {

using Json = nlohmann::json;

// What went wrong reading one table text; the message names the row and the member.
class RowReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How an integer that names no member of its enumeration is read. Tools that check table sources
// refuse it; the game keeps the row with the value as it stands, which then matches no member (a
// table written for a later version may use values this one does not know).
enum class EnumValues { Strict, KeepUnnamed };

namespace rowio {

// The settings and notes of the read in progress on this thread (set by readRows).
struct ReadContext {
    EnumValues enums = EnumValues::Strict;
    std::vector<std::string>* notes = nullptr; // values kept that a strict read would refuse
};
ReadContext& context();

// "an integer", "a string",... for messages.
std::string kindOf(const Json& j);

void read(const Json& j, int32_t& out);
void read(const Json& j, float& out);
void read(const Json& j, double& out);
void read(const Json& j, bool& out);
void read(const Json& j, std::string& out);

template <class E>
requires std::is_enum_v<E>
void read(const Json& j, E& out) {
    if (j.is_number_integer()) {
        int32_t v = 0;
        read(j, v);
        const E e = static_cast<E>(v);
        if constexpr (NamedEnum<E>) {
            if (!isEnumMember(e)) {
                ReadContext& c = context();
                if (c.enums == EnumValues::Strict)
                    throw RowReadError(format("{0} is not a value of {1}", v, EnumTraits<E>::name));
                if (c.notes)
                    c.notes->push_back(
                        format("{0} is not a value of {1}; kept as it is", v, EnumTraits<E>::name));
            }
        }
        out = e;
        return;
    }
    if constexpr (NamedEnum<E>) {
        if (j.is_string()) {
            const auto& name = j.template get_ref<const std::string&>();
            const auto e = enumFromName<E>(name);
            if (!e) throw RowReadError(format("\"{0}\" is not a member of {1}", name, EnumTraits<E>::name));
            out = *e;
            return;
        }
    }
    throw RowReadError("expected an enumeration value (an integer or a member name), got " + kindOf(j));
}

template <class X> void read(const Json& j, std::vector<X>& out) {
    out.clear();
    if (j.is_null()) return;
    if (!j.is_array()) throw RowReadError("expected an array, got " + kindOf(j));
    out.reserve(j.size());
    size_t index = 0;
    for (const Json& element : j) {
        X value{};
        try {
            read(element, value);
        } catch (const RowReadError& e) {
            throw RowReadError(format("element {0}: {1}", index, e.what()));
        }
        out.push_back(std::move(value));
        ++index;
    }
}

using OrderedJson = nlohmann::ordered_json;

inline void write(OrderedJson& j, int32_t v) {
    j = v;
}
inline void write(OrderedJson& j, float v) {
    j = v;
}
inline void write(OrderedJson& j, double v) {
    j = v;
}
inline void write(OrderedJson& j, bool v) {
    j = v;
}
inline void write(OrderedJson& j, const std::string& v) {
    j = v;
}
template <class E>
requires std::is_enum_v<E>
void write(OrderedJson& j, E v) {
    j = static_cast<int64_t>(v);
}
template <class X> void write(OrderedJson& j, const std::vector<X>& v) {
    j = OrderedJson::array();
    for (const X& x : v) {
        OrderedJson e;
        write(e, x);
        j.push_back(std::move(e));
    }
}

} // namespace rowio

// The members of row class T with their JSON names, in order ("id" first).
template <class T> class RowSchema {
public:
    struct Field {
        std::string name;
        std::function<void(const Json&, T&)> read;
        std::function<void(rowio::OrderedJson&, const T&)> write;
    };

    // The schema of T, built once from T::describe.
    static const RowSchema& get() {
        static const RowSchema schema = [] {
            RowSchema s;
            T::describe(s);
            return s;
        }();
        return schema;
    }

    RowSchema() { field("id", &TableRow::m_id); }

    template <class M, class C>
    requires std::is_base_of_v<C, T> RowSchema& field(std::string name, M C::*member) {
        M T::*m = member;
        m_fields.push_back(Field{
            std::move(name),
            [m](const Json& j, T& row) { rowio::read(j, row.*m); },
            [m](rowio::OrderedJson& j, const T& row) { rowio::write(j, row.*m); },
        });
        return *this;
    }

    const std::vector<Field>& fields() const { return m_fields; }

    const Field* find(std::string_view name) const {
        for (const Field& f : m_fields)
            if (f.name == name) return &f;
        return nullptr;
    }

    // One row object; throws RowReadError naming the member.
    std::unique_ptr<T> readRow(const Json& object) const {
        if (!object.is_object()) throw RowReadError("expected a row object, got " + rowio::kindOf(object));
        auto row = std::make_unique<T>();
        std::vector<std::string>* notes = rowio::context().notes;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const Field* f = find(it.key());
            if (!f) throw RowReadError("unknown member \"" + it.key() + "\"");
            const size_t noted = notes ? notes->size() : 0;
            try {
                f->read(it.value(), *row);
            } catch (const RowReadError& e) {
                throw RowReadError("member \"" + it.key() + "\": " + e.what());
            }
            for (size_t n = noted; notes && n < notes->size(); ++n)
                (*notes)[n] = "member \"" + it.key() + "\": " + (*notes)[n];
        }
        return row;
    }

    // All members of the row, in schema order.
    rowio::OrderedJson toJson(const T& row) const {
        rowio::OrderedJson j = rowio::OrderedJson::object();
        for (const Field& f : m_fields) {
            rowio::OrderedJson value;
            f.write(value, row);
            j[f.name] = std::move(value);
        }
        return j;
    }

private:
    std::vector<Field> m_fields;
};

// The rows of a table text in file order, or the reason it can't be read.
template <class T> struct RowList {
    std::vector<std::unique_ptr<T>> rows;
    std::string error; // empty when the text was read
    // Values kept under EnumValues::KeepUnnamed, each naming its row and member.
    std::vector<std::string> notes;

    bool ok() const { return error.empty(); }
};

namespace rowio {
// Parses the text as JSON; throws RowReadError with the parser's message.
Json parseDocument(std::string_view text);
// "row 3 (id 12)": 1-based position, with the id when the object has a readable one.
std::string rowLabel(size_t index, const Json& element);
} // namespace rowio

// Deserializes a table text as a list of T. Any failure gives no rows and the reason.
template <class T> RowList<T> readRows(std::string_view text, EnumValues enums = EnumValues::Strict) {
    RowList<T> out;
    // The read's settings for the member readers; put back however the read ends.
    struct Scope {
        rowio::ReadContext saved = rowio::context();
        Scope(EnumValues e, std::vector<std::string>* notes) { rowio::context() = {e, notes}; }
        ~Scope() { rowio::context() = saved; }
    } scope(enums, &out.notes);
    try {
        const Json doc = rowio::parseDocument(text);
        if (!doc.is_array()) throw RowReadError("expected a JSON array of rows, got " + rowio::kindOf(doc));
        const RowSchema<T>& schema = RowSchema<T>::get();
        out.rows.reserve(doc.size());
        for (size_t i = 0; i < doc.size(); ++i) {
            const size_t noted = out.notes.size();
            try {
                out.rows.push_back(schema.readRow(doc[i]));
                for (size_t n = noted; n < out.notes.size(); ++n)
                    out.notes[n] = rowio::rowLabel(i, doc[i]) + ": " + out.notes[n];
            } catch (const RowReadError& e) {
                throw RowReadError(rowio::rowLabel(i, doc[i]) + ": " + e.what());
            }
        }
    } catch (const std::exception& e) {
        out.rows.clear();
        out.notes.clear();
        out.error = e.what();
        if (out.error.empty()) out.error = "unreadable table text";
    }
    return out;
}

// A JSON array text of the rows (all members, schema order); for tools and tests.
template <class T, class Range> std::string writeRows(const Range& rows) {
    rowio::OrderedJson doc = rowio::OrderedJson::array();
    for (const auto& row : rows) {
        if constexpr (std::is_pointer_v<std::decay_t<decltype(row)>> || requires { row.get(); })
            doc.push_back(RowSchema<T>::get().toJson(*row));
        else
            doc.push_back(RowSchema<T>::get().toJson(row));
    }
    return doc.dump();
}

} // namespace varnik
