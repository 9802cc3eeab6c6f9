#pragma once

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "core/msg/msg.h"
#include "engine/object.h"

namespace varnik {

// A per-owner message list whose routines run on the owner's component. Like FrameMsgManager,
// without a lock, and with a predicate that may skip a due message's action.
class MsgQueue {
public:
    MsgQueue() = default;
    MsgQueue(const MsgQueue&) = delete;
    MsgQueue& operator=(const MsgQueue&) = delete;
    virtual ~MsgQueue();

    void initialize(engine::Behaviour& behaviour);

    template <class M>
    requires std::derived_from<std::remove_cvref_t<M>, Msg>
    void addMsg(M&& msg) {
        if (msg.isImmediate()) {
            msg.action();
            return;
        }
        m_msgs.push_back(std::make_unique<std::remove_cvref_t<M>>(std::forward<M>(msg)));
    }
    void addMsg(std::unique_ptr<Msg> msg);

    int msgCount() const { return static_cast<int>(m_msgs.size()); }
    void Dispose() { Dispose(true); }
    virtual void Dispose(bool disposing);

    // Asked before a due message acts; false skips the action. None accepts every message.
    std::function<bool(const Msg&)> excuteCallback;

protected:
    engine::Routine coProcess();
    // Stops the routines this queue started on its component (and no others).
    void stopOwnRoutines();

    engine::Ref<engine::Behaviour> m_behaviour;
    std::list<std::unique_ptr<Msg>> m_msgs;

private:
    engine::RoutineHandle m_process;
    std::vector<engine::RoutineHandle> m_actions; // of messages that are waiting or acting
};

} // namespace varnik
