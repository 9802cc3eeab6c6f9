/*
 * Runs a component's delayed messages in order of posting, starting at most one per frame.
 * initialize() starts the coProcess() loop on the component; the loop takes the oldest message and
 * gives it to a routine that waits and then acts. Handles of the loop and of those routines are
 * kept so that the queue can stop exactly its own.
 */
#include "core/msg/msg_queue.h"

#include <exception>

#include "core/console.h"

namespace varnik {

MsgQueue::~MsgQueue() {
    // The queue's routines refer to it and must not outlive it; the component's other routines
    // are none of its business.
    stopOwnRoutines();
}

void MsgQueue::stopOwnRoutines() {
    engine::Behaviour* owner = m_behaviour.get();
    if (owner) {
        owner->stopRoutine(m_process);
        for (const engine::RoutineHandle& action : m_actions)
            owner->stopRoutine(action);
    }
    // The handles are dropped even when the component is gone, so no stale ones remain for the
    // next initialize().
    m_process = {};
    m_actions.clear();
}

void MsgQueue::initialize(engine::Behaviour& behaviour) {
    // Calling this again moves the queue to the new component: old routines end, while messages
    // still in the list stay and are started there.
    stopOwnRoutines();
    m_behaviour = &behaviour;
    m_actions.reserve(8);
    m_process = behaviour.startRoutine(coProcess());
}

void MsgQueue::addMsg(std::unique_ptr<Msg> msg) {
    if (!msg) return;
    if (msg->isImmediate()) {
        msg->action();
        return;
    }
    m_msgs.push_back(std::move(msg));
}

void MsgQueue::Dispose(bool disposing) {
    if (!disposing) return;
    if (engine::Behaviour* owner = m_behaviour.get()) owner->stopAllRoutines();
    m_msgs.clear();
}

engine::Routine MsgQueue::coProcess() {
    while (true) {
        if (!m_msgs.empty()) {
            std::unique_ptr<Msg> next = std::move(m_msgs.front());
            m_msgs.pop_front();
            try {
                if (engine::Behaviour* owner = m_behaviour.get()) {
                    // Finished handles are removed before each new one is added, so the vector
                    // does not grow with the number of messages ever sent.
                    std::erase_if(m_actions, [](const engine::RoutineHandle& h) { return !h.isRunning(); });
                    m_actions.push_back(
                        owner->startRoutine(detail::coMsgAction(std::move(next), [this](const Msg& m) {
                            // The predicate is looked up when the message falls due, not when it
                            // was posted.
                            return !excuteCallback || excuteCallback(m);
                        })));
                }
            } catch (const std::exception& e) {
                Console::exception(e);
            } catch (...) {
                Console::error("MsgQueue: a waiting message failed to start");
            }
        }
        co_await engine::nextFrame();
    }
}

} // namespace varnik
