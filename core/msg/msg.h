#pragma once

#include <memory>

#include "engine/routine.h"

namespace varnik {

// Where a message's action runs once its delay is over.
enum class eMsgUpdateType : int { None = 0, EndOfFrame = 1, NextPhysicsStep = 2 };

// Base of every message. A message without delay and update type acts inside addMsg; any other
// waits in its manager's list.
class Msg {
public:
    explicit Msg(int priority_ = 0, float delay_ = 0) : priority(priority_), delay(delay_) {}
    virtual ~Msg() = default;
    Msg(const Msg&) = default;
    Msg(Msg&&) = default;
    Msg& operator=(const Msg&) = default;
    Msg& operator=(Msg&&) = default;

    virtual void action() {}

    // Whether addMsg runs the action at once instead of queueing the message.
    bool isImmediate() const { return updateType == eMsgUpdateType::None && delay <= 0; }

    int priority = 0; // carried, not used for ordering
    float delay = 0;  // seconds before the action
    bool isScaledTime = false;
    eMsgUpdateType updateType = eMsgUpdateType::None;
};

namespace detail {
// Waits out the message's delay and update type, then runs its action; `accept` (may be null)
// can veto the action.
template <class Accept> engine::Routine coMsgAction(std::unique_ptr<Msg> msg, Accept accept) {
    if (msg->delay > 0) {
        if (msg->isScaledTime)
            co_await engine::waitSeconds(msg->delay);
        else
            co_await engine::waitRealSeconds(msg->delay);
    }
    if (msg->updateType == eMsgUpdateType::EndOfFrame)
        co_await engine::endOfFrame();
    else if (msg->updateType == eMsgUpdateType::NextPhysicsStep)
        co_await engine::nextFixedStep();
    if (accept(*msg)) msg->action();
}
} // namespace detail

} // namespace varnik
