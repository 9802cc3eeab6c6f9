/*
 * Fits the frame-based message manager to this game: initialize() without arguments reads the
 * one-time process count from GameSettings at the moment of the call.
 */
#pragma once

#include "core/msg/frame_msg_manager.h"
#include "core/msg/msg_queue.h"
#include "game/flow/settings.h"

namespace tidalo {

// The game's message bus.
class GameMsgManager : public varnik::FrameMsgManager<GameMsgManager> {
public:
    using FrameMsgManager::initialize;
    void initialize() { FrameMsgManager::initialize(GameSettings::get().msg.oneTimeProcessCount); }
};

class GameMsgQueue : public varnik::MsgQueue {};

} // namespace tidalo
