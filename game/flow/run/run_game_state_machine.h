/*
 * Declares the run's state machine and one case class for each of its states. The machine creates
 * the cases in initialize and hands them the same RunGame; from then on the work is done in their
 * begin and end overrides. A case moves the flow on with setState, which turns the enum into the
 * integer key the base machine works with.
 */
#pragma once

#include "core/state_machine.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace tidalo {

class RunGame;

// The run's flow: loading, intro, lobby, a run, death, revive, result and retry.
class RunGameStateMachine : public varnik::StateMachine {
public:
    // The values serve as the keys of the cases, in both directions, so they must stay unique.
    // They do not give the running order: Init (2) leads to Intro (1).
    enum class eState : int {
        None = 0,
        Intro = 1,
        Init = 2,
        Lobby = 3,
        Start = 4,
        Play = 5,
        Die = 6,
        Revive = 7,
        Retry = 8
    };

    static const char* stateName(eState state);

    // Slot 0 of args: the run controller (RunGame*).
    void initialize(const varnik::Args& args) override;

protected:
    // Every entered state is recorded for the run report.
    void runBegin(varnik::StateMachineCase& c, const varnik::Args& args) override;
};

// Common base of the cases, holding the controller and a typed way to change state.
class RunGameStateMachineCase : public varnik::StateMachineCase {
public:
    using eState = RunGameStateMachine::eState;
    RunGameStateMachineCase(varnik::StateMachine& machine, RunGame* runGame);
    void setState(eState state, const varnik::Args& args = {}) {
        StateMachineCase::setCase(static_cast<int>(state), args);
    }

protected:
    // Can be null, either from the start or later on, so fetch it with get() and test it at each
    // use, and again after a wait in a routine.
    engine::Ref<RunGame> m_runGame;
};

// Overrides neither begin nor end, so entering it does no work of its own.
class RunGameStateMachineNone : public RunGameStateMachineCase {
public:
    using RunGameStateMachineCase::RunGameStateMachineCase;
};

class RunGameStateMachineInit : public RunGameStateMachineCase {
public:
    using RunGameStateMachineCase::RunGameStateMachineCase;
    void begin(const varnik::Args& args) override;
};

class RunGameStateMachineIntro : public RunGameStateMachineCase {
public:
    using RunGameStateMachineCase::RunGameStateMachineCase;
    void begin(const varnik::Args& args) override;
    void end() override;
};

class RunGameStateMachineLobby : public RunGameStateMachineCase {
public:
    using RunGameStateMachineCase::RunGameStateMachineCase;
    void begin(const varnik::Args& args) override;
};

class RunGameStateMachineStart : public RunGameStateMachineCase {
public:
    using RunGameStateMachineCase::RunGameStateMachineCase;
    void begin(const varnik::Args& args) override;
    // The fish starts swimming and spends a rocket taken for the run.
    void end() override;
};

class RunGameStateMachinePlay : public RunGameStateMachineCase {
public:
    using RunGameStateMachineCase::RunGameStateMachineCase;
    void begin(const varnik::Args& args) override;
};

class RunGameStateMachineDie : public RunGameStateMachineCase {
public:
    using RunGameStateMachineCase::RunGameStateMachineCase;
    void begin(const varnik::Args& args) override;
    void end() override;

private:
    // Decides after the wait between the revive offer and the result window.
    engine::Routine coDie();
    engine::RoutineHandle m_coDie;
};

class RunGameStateMachineRevive : public RunGameStateMachineCase {
public:
    using RunGameStateMachineCase::RunGameStateMachineCase;
    void begin(const varnik::Args& args) override;
    void end() override;

private:
    engine::Routine coRevive();
    engine::RoutineHandle m_coRevive;
};

// Resets the run and goes straight on to Start.
class RunGameStateMachineRetry : public RunGameStateMachineCase {
public:
    using RunGameStateMachineCase::RunGameStateMachineCase;
    void begin(const varnik::Args& args) override;
};

} // namespace tidalo
