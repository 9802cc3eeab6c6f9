/*
 * Reacts to three timeline signals that lead from the intro into the lobby. Start shows the intro
 * map and sets the audio, ChangeMap swaps in the playable map and opens the lobby window, and End
 * requests the Lobby run state. bindTimeline must run before the timeline plays for these handlers
 * to be reached.
 */
#include "game/flow/camera/intro_cut_scene.h"

#include "game/data/database/user_database_manager.h"
#include "game/data/records/user_setting_db.h"
#include "game/flow/camera/camera_controller.h"
#include "game/flow/camera/intro_timeline.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/world/map/map.h"

namespace tidalo {

void IntroCutScene::bindTimeline(IntroTimeline& timeline) {
    // The handlers hold a Ref instead of a raw this, and do nothing once it yields null.
    const engine::Ref<IntroCutScene> self(this);
    timeline.bind(eIntroSignal::Start, [self] {
        if (IntroCutScene* cut = self.get()) cut->onStart();
    });
    timeline.bind(eIntroSignal::ChangeMap, [self] {
        if (IntroCutScene* cut = self.get()) cut->onChangeMap();
    });
    timeline.bind(eIntroSignal::End, [self] {
        if (IntroCutScene* cut = self.get()) cut->onEnd();
    });
}

// The playable fields hide while the intro shows its own sea.
void IntroCutScene::setActivePlayableMap(bool active) {
    RunGame* run = currentRunGame();
    if (Map* map = run ? run->map() : nullptr) map->setAcitvePlayableMap(active);
}

void IntroCutScene::onStart() {
    if (engine::GameObject* map = m_objIntroMap.get()) map->setActive(true);
    setActivePlayableMap(false);
    const Links& links = Links::get();
    if (links.restartMainBgm) links.restartMainBgm();
    // No setting record (user data not loaded) plays at full volume.
    const UserSettingDB* setting = DBHelper::getDB<UserSettingDB>(eDB::Setting);
    // The condition groups as (!setting || active), so a missing record gives 1 and a switched-off
    // setting gives 0.
    m_introBgmVolume = !setting || setting->isActiveBgm() ? 1.0f : 0.0f;
    m_introSeVolume = !setting || setting->isActiveSE() ? 1.0f : 0.0f;
    if (engine::AudioSource* a = m_introBgmAudio.get()) a->setVolume(m_introBgmVolume);
    if (engine::AudioSource* a = m_introSeAudio.get()) a->setVolume(m_introSeVolume);
}

void IntroCutScene::onChangeMap() {
    // The camera is centred before the maps are swapped, so the playable map appears with the view
    // already on its target.
    if (RunGame* run = currentRunGame())
        if (CameraController* camera = run->cameraController()) camera->centerOnTargets();
    if (engine::GameObject* map = m_objIntroMap.get()) map->setActive(false);
    setActivePlayableMap(true);
    const Links& links = Links::get();
    if (links.openLobbyWindow) links.openLobbyWindow(true);
}

void IntroCutScene::onEnd() {
    // The state change is queued as a message for the run's state machine, not applied here.
    GameMsgManager::instance()->addMsg(MsgSetRunGameState(RunGameStateMachine::eState::Lobby, {}));
}

} // namespace tidalo
