#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace tidalo::app {

// Where the game's sound goes: into a WAV recording when one is asked for, else to the sound card
// when the frames run on a real clock; otherwise the sources only advance on virtual time.
// False when a recording was asked for and cannot be written.
bool setUpAudioOutput(engine::Engine& engine, const std::string& recordFile, bool realClock);

} // namespace tidalo::app
