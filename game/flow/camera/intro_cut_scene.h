#pragma once

#include <functional>

#include "engine/audio/audio_source.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace tidalo {

class IntroTimeline;

// The intro played once per play-scene load: its timeline's signals call onStart, onChangeMap and
// onEnd in that order, and the end hands over to the lobby.
class IntroCutScene : public engine::Behaviour {
public:
    // Game parts the intro switches that live outside the camera: the playable map, the main
    // music and the lobby window. The side that owns each installs its entry; an entry not
    // installed is skipped.
    struct Links {
        // Stops the main menu music at once and starts it again, not looping.
        std::function<void()> restartMainBgm;
        std::function<void(bool playTitleAni)> openLobbyWindow;

        static Links& get() {
            static Links links;
            return links;
        }
    };

    // Routes the timeline's Start, ChangeMap and End signals to the handlers.
    void bindTimeline(IntroTimeline& timeline);

    void onStart();
    void onChangeMap();
    void onEnd();
    static void setActivePlayableMap(bool active);

    engine::Transform* vcam() const { return m_vcam.get(); }
    void setVcam(engine::Transform* vcam) { m_vcam = vcam; }
    engine::GameObject* objIntroMap() const { return m_objIntroMap.get(); }
    void setIntroMap(engine::GameObject* map) { m_objIntroMap = map; }

    // The cut scene's own music and effect sources: full volume or muted by the user's settings.
    float introBgmVolume() const { return m_introBgmVolume; }
    float introSeVolume() const { return m_introSeVolume; }
    void setIntroAudio(engine::AudioSource* bgm, engine::AudioSource* se) {
        m_introBgmAudio = bgm;
        m_introSeAudio = se;
    }

private:
    engine::Ref<engine::GameObject> m_objIntroMap;
    engine::Ref<engine::Transform> m_vcam;
    engine::Ref<engine::AudioSource> m_introBgmAudio;
    engine::Ref<engine::AudioSource> m_introSeAudio;
    float m_introBgmVolume = 1;
    float m_introSeVolume = 1;
};

} // namespace tidalo
