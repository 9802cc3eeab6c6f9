#pragma once

#include "engine/handle.h"
#include "engine/object.h"

namespace tidalo {

class PlayScene;

// Marks a bird of the scenery; its flight comes from the drift and animation components beside it.
class BirdMapObject : public engine::Behaviour {};

// Marks a shooting star of the night sky. The active range of day positions is kept with the
// configuration and not acted on: the star field's fade decides when shooting stars show.
class ShootingStarMapObject : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> m_objEffect;
    engine::Ref<PlayScene> m_playScene;
    float m_activeStartEvaluate = 0;
    float m_activeEndEvaluate = 0;
};

} // namespace tidalo
