#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "game/data/database/database.h"

namespace tidalo {

// A record file whose JSON does not have the record's shape. Stays inside the database code.
class RecordShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Strict readers of record members: a missing member leaves `out` as it is, a member of the wrong
// type (or out of range) throws RecordShapeError naming it.
namespace recordjson {

void requireObject(const RecordJson& json, const char* what);
void read(const RecordJson& object, const char* name, bool& out);
void read(const RecordJson& object, const char* name, int32_t& out);
void read(const RecordJson& object, const char* name, float& out);
// The member as an object, or none when it is missing; throws when it is not an object.
const RecordJson* object(const RecordJson& object, const char* name);
// A map key written as a decimal int32.
int32_t key(const std::string& text, const char* what);

// A float as the double its shortest decimal text reads as: the JSON number whose text is the
// shortest one that reads back as the same float.
double widened(float value);
RecordJson number(float value);
// Writes widened(value).
void write(engine::JsonWriter& json, float value);

} // namespace recordjson
} // namespace tidalo
