#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace varnik {

// An asynchronous table load: done once the table's rows are in. Completion handlers run on the
// main thread in the order they were attached; one attached after completion runs at once.
class TableLoadRequest {
public:
    bool isDone() const { return m_done; }
    // Alias for the engine's request spelling.
    bool done() const { return m_done; }

    void onCompleted(std::function<void()> handler) {
        if (!handler) return;
        if (m_done) {
            handler();
            return;
        }
        m_handlers.push_back(std::move(handler));
    }

    // Marks the request done and runs the handlers (once).
    void complete() {
        if (m_done) return;
        m_done = true;
        auto handlers = std::move(m_handlers);
        m_handlers.clear();
        for (auto& h : handlers)
            h();
    }

private:
    bool m_done = false;
    std::vector<std::function<void()>> m_handlers;
};

} // namespace varnik
