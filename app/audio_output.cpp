/*
 * Picks one sink for the sound: a recording wins over the sound card, and only its result can make
 * the call fail.
 */
#include "app/audio_output.h"

#include "engine/audio/audio_system.h"
#include "engine/engine.h"

namespace tidalo::app {

bool setUpAudioOutput(engine::Engine& engine, const std::string& recordFile, bool realClock) {
    engine::AudioSystem& audio = engine.service<engine::AudioSystem>();
    if (!recordFile.empty()) return audio.startRecording(recordFile);
    if (realClock) audio.openDevice();
    return true;
}

} // namespace tidalo::app
