#pragma once

#include <exception>
#include <list>
#include <memory>

#include "core/console.h"
#include "core/msg/msg.h"
#include "core/singleton.h"

namespace varnik {

// A plain-object message list run by its owner's update(); no lock and no immediate path.
template <class T> class ThreadMsgManager : public NonMonoSingleton<T> {
public:
    void initialize(int oneTimeProcessCount) { m_oneTimeProcessCount = oneTimeProcessCount; }
    void addMsg(std::unique_ptr<Msg> msg) {
        if (msg) m_msgs.push_back(std::move(msg));
    }
    template <class M>
    requires std::derived_from<std::remove_cvref_t<M>, Msg>
    void addMsg(M&& msg) { m_msgs.push_back(std::make_unique<std::remove_cvref_t<M>>(std::forward<M>(msg))); }

    // Runs up to oneTimeProcessCount messages, oldest first. A failing action ends this call; the
    // failing message is taken off first so that it cannot block the list on every later call.
    void update() {
        if (m_msgs.empty() || m_oneTimeProcessCount <= 0) return;
        for (int done = 0; done < m_oneTimeProcessCount && !m_msgs.empty(); ++done) {
            std::unique_ptr<Msg> msg = std::move(m_msgs.front());
            m_msgs.pop_front();
            try {
                msg->action();
            } catch (const std::exception& e) {
                Console::exception(e);
                return;
            } catch (...) {
                Console::error("ThreadMsgManager: a message action failed");
                return;
            }
        }
    }

    int msgCount() const { return static_cast<int>(m_msgs.size()); }
    void Dispose() { Dispose(true); }
    virtual void Dispose(bool disposing) {
        if (disposing) m_msgs.clear();
    }
    virtual ~ThreadMsgManager() = default;

protected:
    std::list<std::unique_ptr<Msg>> m_msgs;
    int m_oneTimeProcessCount = 0;
};

} // namespace varnik
