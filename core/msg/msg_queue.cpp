#include "core/msg/msg_queue.h"

#include <exception>

#include "core/console.h"

namespace varnik {

MsgQueue::~MsgQueue() {
    // The routines refer to this queue; they must not outlive it.
    if (engine::Behaviour* owner = m_behaviour.get()) owner->stopAllRoutines();
}

void MsgQueue::initialize(engine::Behaviour& behaviour) {
    m_behaviour = &behaviour;
    behaviour.startRoutine(coProcess());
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
                if (engine::Behaviour* owner = m_behaviour.get())
                    owner->startRoutine(detail::coMsgAction(std::move(next), [this](const Msg& m) {
                        return !excuteCallback || excuteCallback(m);
                    }));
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
