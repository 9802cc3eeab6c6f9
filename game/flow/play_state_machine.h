#pragma once

#include "core/state_machine.h"
#include "game/flow/game_scenes.h"

namespace tidalo {

// The play scene's machine: Init closes the loading screen and goes on to EatGame, which hands
// the game over to the run controller.
class PlayStateMachine : public varnik::StateMachine {
public:
    using eState = PlayScene::eState;
    void initialize(const varnik::Args& args) override;
};

class PlayStateCase : public varnik::StateMachineCase {
public:
    PlayStateCase(varnik::StateMachine& machine, PlayScene* scene)
        : StateMachineCase(machine), m_playScene(scene) {}
    void setCase(PlayScene::eState state, const varnik::Args& args = {}) {
        StateMachineCase::setCase(static_cast<int>(state), args);
    }

protected:
    engine::Ref<PlayScene> m_playScene;
};

class PlayStateInit : public PlayStateCase {
public:
    using PlayStateCase::PlayStateCase;
    void begin(const varnik::Args& args) override;
};

class PlayStateEatGame : public PlayStateCase {
public:
    using PlayStateCase::PlayStateCase;
    void begin(const varnik::Args& args) override;
};

} // namespace tidalo
