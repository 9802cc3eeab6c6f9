/*
 * Shared string constants for engine scene names and object tags. They are plain character
 * pointers, so comparing two of them with == compares addresses, not text.
 */
#pragma once

namespace tidalo {

// Engine scene names.
struct eScene {
    // Start, Init and Play are also run state names, but those are separate strings in
    // RunGameStateMachine::stateName.
    static constexpr const char* Start = "Start";
    static constexpr const char* Init = "Init";
    static constexpr const char* Play = "Play";
    static constexpr const char* MapEditor = "MapEditor";
    static constexpr const char* LoadData = "LoadData";
    static constexpr const char* AppTracker = "AppTracker";
};

// Object tags.
struct eTag {
    static constexpr const char* RootCanvas = "RootCanvas";
    static constexpr const char* MessageBoxCanvas = "MessageBoxCanvas";
    static constexpr const char* ScreenBlock = "ScreenBlock";
    static constexpr const char* Terrain = "Terrain";
    static constexpr const char* Player = "Player";
};

} // namespace tidalo
