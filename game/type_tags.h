#pragma once

#include <cstdint>

namespace tidalo {

// The game's classes that per-frame paths look up on objects, one bit each (see
// engine::hasOwnTypeTag): finding one costs a bit test instead of a run-time type query.
enum TypeTag : uint32_t {
    kTagPlayer = 1u << 0,
    kTagFieldObject = 1u << 1,
    kTagObstacleObject = 1u << 2,
};

} // namespace tidalo
