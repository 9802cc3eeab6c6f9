#pragma once

#include <any>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/singleton.h"
#include "core/state_machine.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/text.h"

namespace tidalo {

class TextCounterListener;

// Every on-screen number that rolls to a new value, grouped by listener class.
class TextCounterManager : public varnik::MonoSingleton<TextCounterManager> {
public:
    void awake() override;
    void onDestroy() override;

    template <class L> void run(double start, double end, const varnik::Args& args) {
        auto it = m_listenerGroups.find(std::string_view(typeid(L).name()));
        if (it == m_listenerGroups.end()) return;
        // A listener may go while the others run: they run from a copy, kept between runs (a
        // run started from inside a run makes its own).
        std::vector<engine::Ref<TextCounterListener>> nested;
        auto& listeners = m_running ? nested : m_runList;
        listeners.assign(it->second.begin(), it->second.end());
        const bool outer = !m_running;
        m_running = true;
        for (auto& ref : listeners)
            if (TextCounterListener* l = ref.get()) runListener(*l, start, end, args);
        if (outer) {
            m_running = false;
            m_runList.clear();
        }
    }
    template <class L> void stop() {
        auto it = m_listenerGroups.find(std::string_view(typeid(L).name()));
        if (it == m_listenerGroups.end()) return;
        for (auto& ref : it->second)
            if (TextCounterListener* l = ref.get()) stopListener(*l);
    }
    void addListener(TextCounterListener& listener);
    void removeListener(TextCounterListener& listener);
    void Dispose();
    size_t listenerCount() const;

private:
    static void runListener(TextCounterListener& l, double start, double end, const varnik::Args& args);
    static void stopListener(TextCounterListener& l);
    std::map<std::string, std::vector<engine::Ref<TextCounterListener>>, std::less<>> m_listenerGroups;
    std::vector<engine::Ref<TextCounterListener>> m_runList;
    bool m_running = false;
};

// A text that counts from one number to another in real time.
class TextCounterListener : public engine::Behaviour {
public:
    engine::Ref<engine::Text> m_text;
    float m_duration = 0.3f;
    engine::Tween tweener;

    void awake() override;
    void onDestroy() override;
    virtual void run(double start, double end, const varnik::Args& args);
    void stop();
    virtual void setCount(double value, const varnik::Args& args);
    // How long a count from `start` to `end` takes.
    float durationFor(double start, double end) const;

private:
    varnik::Args m_runArgs; // the running count's arguments, refilled by each run
};

// Shows the count of one item ("#,##0") and rolls it whenever that item's count changes.
class ItemTextCounterListener : public TextCounterListener {
public:
    int m_itemId = 0;
    void onEnable() override;
    void run(double start, double end, const varnik::Args& args) override;
    void setCount(double value, const varnik::Args& args) override;
};

} // namespace tidalo
