#pragma once

namespace tidalo {

enum class ePlayerState : int { None = 0, Move = 1, Die = 2, Revive = 3 };

// Ground: above the waterline, in the air.
enum class eAreaState : int { Water = 0, Ground = 1 };

// Animation names of the fish's skeleton.
struct ePlayerAni {
    static constexpr const char* Move = "Move";
    static constexpr const char* Eat = "Eat";
    static constexpr const char* EatBegin = "Eat_begin";
};

// The bone the eat search starts from.
inline constexpr const char* kPlayerHeadBone = "head";

} // namespace tidalo
