#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace varnik {

// Arguments handed to a state's begin hook; the meaning of each slot is fixed per state.
using Args = std::vector<std::any>;
using ArgAction = std::function<void(const Args&)>;

// A repeating interval timer; the excess over the interval is dropped, not carried over.
class UpdateTimer {
public:
    void initialize(float updateTime, bool immediately) {
        m_updateTime = updateTime;
        m_elapsedTime = immediately ? updateTime : 0;
    }
    bool update(float dt) {
        m_elapsedTime += dt;
        if (m_elapsedTime >= m_updateTime) {
            m_elapsedTime = 0;
            return true;
        }
        return false;
    }
    void clearElapsedTime() { m_elapsedTime = 0; }
    float elapsedTime() const { return m_elapsedTime; }
    float updateTime() const { return m_updateTime; }

private:
    float m_updateTime = 0;
    float m_elapsedTime = 0;
};

class StateMachine;

// One state of a StateMachine: an object with its own hooks.
class StateMachineCase {
public:
    explicit StateMachineCase(StateMachine& machine) : m_stateMachine(machine) {}
    virtual ~StateMachineCase() = default;

    virtual void begin(const Args& args) {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void end() {}

    void setCase(int type, const Args& args = {});
    int getOldCase() const;

protected:
    StateMachine& m_stateMachine;
    UpdateTimer m_updateTimer;
};

// Shared bookkeeping of both machine kinds: switching ends the current state, records the ids and
// begins the new one inside the call, so a hook may switch again (the nested switch stands).
template <class CaseT> class StateMachineBase {
public:
    virtual ~StateMachineBase() = default;
    int curType() const { return m_curType; }
    int oldType() const { return m_oldType; }
    bool hasCase(int type) const { return m_cases.count(type) != 0; }

protected:
    // Hooks of one case kind, supplied by the concrete machine.
    virtual void runEnd(CaseT& c) = 0;
    virtual void runBegin(CaseT& c, const Args& args) = 0;

    void switchTo(int type, const Args& args) {
        if (CaseT* current = m_curCase) {
            runEnd(*current);
            m_curCase = nullptr;
        }
        m_oldType = m_curType;
        m_curType = type;
        auto it = m_cases.find(type);
        if (it == m_cases.end()) return;
        m_curCase = it->second.get();
        runBegin(*m_curCase, args);
    }
    void add(int type, std::unique_ptr<CaseT> c) { m_cases.try_emplace(type, std::move(c)); }

    std::map<int, std::unique_ptr<CaseT>> m_cases;
    CaseT* m_curCase = nullptr;
    int m_curType = -1;
    int m_oldType = -1;
};

// A machine whose states are objects (StateMachineCase subclasses).
class StateMachine : public StateMachineBase<StateMachineCase> {
public:
    virtual void initialize(const Args& args) { m_curType = -1; }
    virtual void fixedUpdate() {
        if (m_curCase) m_curCase->fixedUpdate();
    }
    virtual void update() {
        if (m_curCase) m_curCase->update();
    }
    virtual void lateUpdate() {
        if (m_curCase) m_curCase->lateUpdate();
    }
    // A second registration under the same id is ignored.
    void addCase(int type, std::unique_ptr<StateMachineCase> c) { add(type, std::move(c)); }
    void setCase(int type, const Args& args = {}) { switchTo(type, args); }
    StateMachineCase* curCase() const { return m_curCase; }

protected:
    void runEnd(StateMachineCase& c) override { c.end(); }
    void runBegin(StateMachineCase& c, const Args& args) override { c.begin(args); }
};

// One state of a StateFunction: up to five callables; absent ones are skipped.
class StateFunctionCase {
public:
    StateFunctionCase(ArgAction begin, std::function<void()> fixedUpdate, std::function<void()> update,
                      std::function<void()> lateUpdate, std::function<void()> end)
        : m_begin(std::move(begin)), m_fixedUpdate(std::move(fixedUpdate)), m_update(std::move(update)),
          m_lateUpdate(std::move(lateUpdate)), m_end(std::move(end)) {}

    const ArgAction& begin() const { return m_begin; }
    const std::function<void()>& fixedUpdate() const { return m_fixedUpdate; }
    const std::function<void()>& update() const { return m_update; }
    const std::function<void()>& lateUpdate() const { return m_lateUpdate; }
    const std::function<void()>& end() const { return m_end; }

private:
    const ArgAction m_begin;
    const std::function<void()> m_fixedUpdate, m_update, m_lateUpdate, m_end;
};

// A machine whose states are sets of callables, usually methods of the owner.
class StateFunction : public StateMachineBase<StateFunctionCase> {
public:
    virtual void initialize() { m_curType = -1; }
    virtual void fixedUpdate() { call(&StateFunctionCase::fixedUpdate); }
    virtual void update() { call(&StateFunctionCase::update); }
    virtual void lateUpdate() { call(&StateFunctionCase::lateUpdate); }
    void addCase(int type, StateFunctionCase c) {
        add(type, std::make_unique<StateFunctionCase>(std::move(c)));
    }
    void setCase(int type, const Args& args = {}) { switchTo(type, args); }

protected:
    void runEnd(StateFunctionCase& c) override {
        if (c.end()) c.end()();
    }
    void runBegin(StateFunctionCase& c, const Args& args) override {
        if (c.begin()) c.begin()(args);
    }

private:
    void call(const std::function<void()>& (StateFunctionCase::*hook)() const) {
        if (m_curCase && (m_curCase->*hook)()) (m_curCase->*hook)()();
    }
};

inline void StateMachineCase::setCase(int type, const Args& args) {
    m_stateMachine.setCase(type, args);
}
inline int StateMachineCase::getOldCase() const {
    return m_stateMachine.oldType();
}

} // namespace varnik
