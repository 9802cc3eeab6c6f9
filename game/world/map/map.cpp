/*
 * Each driven frame first checks whether the playable strip needs its next field, then moves the
 * parallax strips against the camera's motion and stores the camera position for the next frame.
 * initialize() finds the camera and the strips and has to run before reset(), which uses both. Now
 * and then a rebuild also shifts the world along x, which keeps coordinates small on a long run.
 */
#include "game/world/map/map.h"

#include "engine/engine.h"
#include "game/player/player.h"
#include "game/world/map/parallax_field_controller.h"
#include "game/world/map/playable_field_controller.h"

namespace tidalo {

void Map::initialize() {
    if (!m_cameraRig) m_cameraRig = engine::Engine::current().findObjectOfType<engine::CameraRig2D>();
    engine::CameraRig2D* rig = m_cameraRig.get();
    engine::Camera* camera = rig ? rig->gameCamera() : nullptr;
    // Without a game camera the rig's own transform is followed.
    m_cameraTransform = camera ? &camera->transform() : (rig ? &rig->transform() : nullptr);

    m_parallaxFieldControllers.clear();
    m_scratch.clear();
    // Only strips found here are reset, moved and disposed of later; one added afterwards needs
    // another initialize().
    gameObject().getComponentsInChildren<ParallaxFieldController>(m_scratch, false);
    for (ParallaxFieldController* controller : m_scratch) {
        m_parallaxFieldControllers.emplace_back(controller);
        controller->initialize();
    }
    m_scratch.clear();
    if (PlayableFieldController* playable = playableFieldController()) playable->initialize();
}

void Map::reset() {
    if (PlayableFieldController* playable = playableFieldController()) playable->reset();
    for (auto& ref : m_parallaxFieldControllers)
        if (ParallaxFieldController* controller = ref.get()) controller->reset();
    if (engine::Transform* camera = m_cameraTransform.get()) {
        const engine::Vec3 c = camera->position();
        // Starting from the present camera position keeps the first frame from moving the strips
        // by a stale distance.
        m_prevCamPos = {c.x, c.y};
    }
}

void Map::setAcitvePlayableMap(bool active) {
    if (PlayableFieldController* playable = playableFieldController()) playable->setActiveFields(active);
}

void Map::setPlayer(Player* player) {
    m_player = player;
    if (PlayableFieldController* playable = playableFieldController()) playable->setPlayer(player);
}

Player* Map::player() const {
    return m_player.get();
}

void Map::updateRecycle() {
    engine::Transform* camera = m_cameraTransform.get();
    Player* fish = m_player.get();
    PlayableFieldController* playable = playableFieldController();
    if (!camera || !fish || !playable) return;

    const engine::Vec3 measured = camera->position();
    engine::Vec2 c{measured.x, measured.y};
    const engine::Vec2 p = m_prevCamPos;

    // While the fish is in another state the rebuild is put off, and the check is made again next
    // frame.
    if (playable->checkRecycle(measured) && fish->getState() == ePlayerState::Move) {
        ++m_fieldCreateCount;
        Field* newest = playable->getLastField();
        if (m_fieldCreateCount >= kShiftEvery && newest) {
            // Copied before the rebuild, since the strip and the fish must be given the same
            // position and the camera must move by the same x.
            const engine::Vec3 recyclePos = newest->cachedTransform().position();
            playable->recycle(recyclePos);
            fish->recycle(recyclePos);
            // The rig and everything following it move together, so nothing sees a jump.
            if (engine::CameraRig2D* rig = m_cameraRig.get())
                rig->shiftWorld({-recyclePos.x, 0});
            else
                camera->setPosition({measured.x - recyclePos.x, measured.y, measured.z});
            m_fieldCreateCount = 0;
            // With the newest field at x 1000 and the camera at 1012, the camera is now at 12.
            // Storing 1012 instead would make the next frame see a jump of 1000 and throw the
            // parallax blocks far off.
            const engine::Vec3 shifted = camera->position();
            c = {shifted.x, shifted.y};
        } else {
            playable->recycle();
        }
    }

    // The blocks move against the camera's motion of this frame, measured before any shift.
    const engine::Vec3 translation{p.x - measured.x, p.y - measured.y, 0};
    for (auto& ref : m_parallaxFieldControllers) {
        ParallaxFieldController* controller = ref.get();
        if (!controller) continue;
        controller->moveFields(translation);
        const engine::Vec3 own = controller->transform().position();
        // A strip is measured against its own controller's position rather than the camera's, as
        // its blocks drift past that point.
        if (controller->checkRecycle(own)) controller->recycle(own);
    }
    m_prevCamPos = c;
}

void Map::Dispose(bool disposing) {
    if (disposing) {
        if (PlayableFieldController* playable = playableFieldController()) playable->Dispose();
        for (auto& ref : m_parallaxFieldControllers)
            if (ParallaxFieldController* controller = ref.get()) controller->Dispose();
        m_parallaxFieldControllers.clear();
        // With the camera and the fish cleared, a later updateRecycle() returns at its first
        // check.
        m_cameraTransform.reset();
        m_cameraRig.reset();
        m_player.reset();
    }
}

} // namespace tidalo
