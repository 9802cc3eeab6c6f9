#pragma once

#include <vector>

#include "core/disposable_behaviour.h"
#include "engine/camera/camera_rig_2d.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "game/world/map/parallax_field_controller.h"
#include "game/world/map/playable_field_controller.h"

namespace tidalo {

class Player;

// The streamed world: the playable strip and the parallax strips below the map's object, driven by
// the run session after every frame once the fish and the camera have moved.
class Map : public varnik::DisposableBehaviour {
public:
    // Every 50th rebuild moves the newest field, the fish and the camera back towards the origin.
    static constexpr int kShiftEvery = 50;

    using DisposableBehaviour::Dispose;

    void initialize();
    void reset();
    // Called by the run session; the map's own after-frame hook stays idle.
    void driveLateUpdate() { updateRecycle(); }
    void setAcitvePlayableMap(bool active);
    void setPlayer(Player* player);

    PlayableFieldController* playableFieldController() const { return m_playableFieldController.get(); }
    void setPlayableFieldController(PlayableFieldController* controller) {
        m_playableFieldController = controller;
    }
    const std::vector<engine::Ref<ParallaxFieldController>>& parallaxFieldControllers() const {
        return m_parallaxFieldControllers;
    }
    // The rig whose game camera the map follows; found in the scene at initialize when not set.
    void setCameraRig(engine::CameraRig2D* rig) { m_cameraRig = rig; }
    Player* player() const;
    int fieldCreateCount() const { return m_fieldCreateCount; }

protected:
    void Dispose(bool disposing) override;

private:
    void updateRecycle();

    engine::Ref<PlayableFieldController> m_playableFieldController;
    std::vector<engine::Ref<ParallaxFieldController>> m_parallaxFieldControllers;
    engine::Ref<Player> m_player;
    engine::Ref<engine::CameraRig2D> m_cameraRig;
    engine::Ref<engine::Transform> m_cameraTransform;
    engine::Vec2 m_prevCamPos;
    int m_fieldCreateCount = 0;
    std::vector<ParallaxFieldController*> m_scratch;
};

} // namespace tidalo
