/*
 * Takes messages from any thread and has their actions carried out by routines on this component.
 * A waiting message goes from addMsg() through append() into the shared list, is taken out by the
 * coProcess() loop and is then owned by a routine of its own. The mutex guards just the list, and
 * no action runs while it is held. Waiting messages stay in the list until initialize() has
 * started the loop.
 */
#pragma once

#include <concepts>
#include <exception>
#include <list>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "core/console.h"
#include "core/msg/msg.h"
#include "core/singleton.h"

namespace varnik {

// The scene-object message manager: immediate messages act inside addMsg; waiting ones are
// started one per frame, oldest first, and act after their delay on the main thread. The list is
// locked so other threads may post.
template <class T> class FrameMsgManager : public MonoSingleton<T> {
public:
    void initialize(int oneTimeProcessCount) {
        m_oneTimeProcessCount = oneTimeProcessCount;
        // A repeated call only changes the count; a second loop on the same list would start two
        // messages per frame.
        if (m_process.isRunning()) return;
        m_process = this->startRoutine(coProcess());
    }

    // Takes the message by value so that immediate messages cost no allocation.
    template <class M>
    requires std::derived_from<std::remove_cvref_t<M>, Msg>
    void addMsg(M&& msg) {
        // An immediate message acts on the calling thread, whichever that is, and never touches
        // the list or the lock.
        if (msg.isImmediate()) {
            msg.action();
            return;
        }
        // Stripping reference and const gives the concrete message type, so the heap copy keeps
        // its own action() and is not sliced to Msg.
        append(std::make_unique<std::remove_cvref_t<M>>(std::forward<M>(msg)));
    }
    void addMsg(std::unique_ptr<Msg> msg) {
        if (!msg) return;
        if (msg->isImmediate()) {
            msg->action();
            return;
        }
        append(std::move(msg));
    }

    int msgCount() const {
        std::lock_guard lock(lockThis);
        return static_cast<int>(m_msgs.size());
    }
    int oneTimeProcessCount() const { return m_oneTimeProcessCount; }

    void Dispose() { Dispose(true); }
    virtual void Dispose(bool disposing) {
        if (!disposing) return;
        // This ends the loop and the messages still sitting out their delay, as both are routines
        // of this component. Messages left in the list are then dropped without acting.
        this->stopAllRoutines();
        m_process = {};
        std::lock_guard lock(lockThis);
        m_msgs.clear();
    }

protected:
    void append(std::unique_ptr<Msg> msg) {
        std::lock_guard lock(lockThis);
        m_msgs.push_back(std::move(msg));
    }

    engine::Routine coProcess() {
        while (true) {
            std::unique_ptr<Msg> next;
            {
                // The lock ends with this block: std::mutex is not recursive, so an action that
                // posts another message could not take it otherwise, and it must not stay held
                // across the wait for the next frame.
                std::lock_guard lock(lockThis);
                if (!m_msgs.empty()) {
                    next = std::move(m_msgs.front());
                    m_msgs.pop_front();
                }
            }
            if (next) {
                try {
                    // Each delay runs in its own routine and holds up no one: a message with 5
                    // seconds started in one frame acts after one with 0.1 seconds started in the
                    // next.
                    this->startRoutine(detail::coMsgAction(std::move(next), [](const Msg&) { return true; }));
                } catch (const std::exception& e) {
                    Console::exception(e);
                } catch (...) {
                    Console::error("FrameMsgManager: a waiting message failed to start");
                }
            }
            co_await engine::nextFrame();
        }
    }

    std::list<std::unique_ptr<Msg>> m_msgs;
    mutable std::mutex lockThis;
    int m_oneTimeProcessCount = 0;
    engine::RoutineHandle m_process;
};

} // namespace varnik
