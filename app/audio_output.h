#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace tidalo::app {

// Where the game's sound goes: into a WAV recording when one is asked for, else to the sound card
// when the frames run on a real clock; otherwise the sources only advance on virtual time.
class AudioOutput {
public:
    // Starts the recording when one is asked for; false when it cannot be written.
    bool setUp(engine::Engine& engine, const std::string& recordFile, bool realClock);
    // After every frame. The sound card is looked for once the first frame is shown: finding it,
    // or finding that there is none, takes up to a tenth of a second that the first frame need not
    // wait for, and nothing sounds before the play scene.
    void afterFrame(engine::Engine& engine);

private:
    bool m_soundCardDue = false;
};

} // namespace tidalo::app
