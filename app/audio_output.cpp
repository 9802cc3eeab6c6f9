/*
 * Routes the game's sound: setUp starts a recording or notes that a sound card is due, and the
 * first afterFrame then opens that device, once.
 */
#include "app/audio_output.h"

#include "engine/audio/audio_system.h"
#include "engine/engine.h"

namespace tidalo::app {

bool AudioOutput::setUp(engine::Engine& engine, const std::string& recordFile, bool realClock) {
    if (!recordFile.empty()) return engine.service<engine::AudioSystem>().startRecording(recordFile);
    m_soundCardDue = realClock;
    return true;
}

void AudioOutput::afterFrame(engine::Engine& engine) {
    if (!m_soundCardDue) return;
    m_soundCardDue = false;
    engine.service<engine::AudioSystem>().openDevice();
}

} // namespace tidalo::app
