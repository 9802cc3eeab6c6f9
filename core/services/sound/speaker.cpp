/*
 * Looks up the object's audio source once, adds one when it is missing, and keeps the reference.
 */
#include "core/services/sound/speaker.h"

namespace varnik {

engine::AudioSource& Speaker::sound() {
    if (engine::AudioSource* s = m_sound.get()) return *s;
    engine::AudioSource* s = gameObject().getComponent<engine::AudioSource>();
    if (!s) s = &gameObject().addComponent<engine::AudioSource>();
    m_sound = s;
    return *s;
}

} // namespace varnik
