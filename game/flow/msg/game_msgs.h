#pragma once

#include <string_view>

#include "core/msg/msg.h"
#include "core/state_machine.h"
#include "game/flow/run/run_game.h"

namespace tidalo {

// Game messages act in their constructor on whatever is current (usually the current play
// scene's run controller) and are then posted: GameMsgManager::instance()->addMsg(Msg…(…)).

// The current play scene's run controller, or none.
RunGame* currentRunGame();

class MsgSetRunGameState : public varnik::Msg {
public:
    MsgSetRunGameState(RunGameStateMachine::eState state, const varnik::Args& args);
};

class MsgSetRunGameDistance : public varnik::Msg {
public:
    explicit MsgSetRunGameDistance(float distance);
};

// Gives the run's fish one item taken for the run.
class MsgAddPlayerItem : public varnik::Msg {
public:
    explicit MsgAddPlayerItem(int itemId);
};

// After a fish is equipped: the next run starts on that fish's start field.
class MsgRefreshStartFieldId : public varnik::Msg {
public:
    MsgRefreshStartFieldId();
};

class MsgAddRunGameGem : public varnik::Msg {
public:
    explicit MsgAddRunGameGem(int gem);
};

class MsgSetGameAchieveValue : public varnik::Msg {
public:
    MsgSetGameAchieveValue(eAchieve type, int value);
};

class MsgIncreaseGameAchieveValue : public varnik::Msg {
public:
    MsgIncreaseGameAchieveValue(eAchieve type, int value);
};

class MsgSetBlur : public varnik::Msg {
public:
    explicit MsgSetBlur(bool active);
};

class MsgCameraShake : public varnik::Msg {
public:
    explicit MsgCameraShake(std::string_view presetName);
};

// The lobby chest: removed (run start, opened), stood still and let go while its window is up.
class MsgResetChestController : public varnik::Msg {
public:
    MsgResetChestController();
};
class MsgPauseChestController : public varnik::Msg {
public:
    MsgPauseChestController();
};
class MsgResumeChestController : public varnik::Msg {
public:
    MsgResumeChestController();
};

// Moves the current play scene's day clock to `evaluate` (clamped to [0, 1]).
class MsgSetDayEvaluate : public varnik::Msg {
public:
    explicit MsgSetDayEvaluate(float evaluate);
};

} // namespace tidalo
