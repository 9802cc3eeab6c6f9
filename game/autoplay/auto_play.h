#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/physics/physics_world.h"
#include "game/flow/run/run_game_state_machine.h"

namespace tidalo {

class RunGame;
class UIGameWindow;
class Player;

// A built-in player for headless runs: it steers the fish with the same pointer a person uses and
// moves between runs by tapping the on-screen centres of the open windows' buttons (lobby start,
// item-select confirm, revive or give up, result lobby or retry), so every run goes through the
// windows as a person's would. With `spend` it spends coins between runs like a thrifty player.
// Each finished run is appended to the report's "runs"; the coins it saw granted and spent go to
// "coins". Its choices come from its own generator, seeded once, so the same seed plays the same
// runs.
class AutoPlay : public engine::Behaviour {
public:
    // How well the built-in player plays: `Careful` sees hazards early and acts quickly; `Casual`
    // reacts later and judges distance worse, like a player who is not paying full attention.
    enum class Skill { Careful, Casual };

    struct Settings {
        int runs = 1;
        bool takeRevive = false;
        // Between runs: buy the next fish it can afford, upgrade the equipped fish, take owned
        // pre-run items into the run.
        bool spend = false;
        // Before every run: take a rocket into it while there is one in stock.
        bool carryRocket = false;
        uint32_t seed = 1;
        // Chance of seeing a hazard in time to turn away from it; what makes runs end.
        float reaction = 0.8f;
        // After this many seconds of one run the bot stops dodging, so every run ends.
        float maxRunSeconds = 600;
        // Seconds without progress (a state change, or distance in a run) after which the bot
        // gives the game up: the program then quits and failed() is true.
        float stallSeconds = 30;
        // A person's imperfection, drawn from the bot's own generator: the delay between seeing a
        // hazard and acting on it, and the spread of how far ahead it looks.
        float reactionDelayMin = 0.06f;
        float reactionDelayMax = 0.3f;
        float lookAheadJitter = 0.3f; // share of the look-ahead distance, either way

        // These settings with the imperfection of `skill` (the defaults above are `Careful`).
        Settings withSkill(Skill skill) const;
    };

    // "careful" or "casual"; none for any other text.
    static std::optional<Skill> parseSkill(std::string_view name);
    static const char* skillName(Skill skill);

    explicit AutoPlay(Settings settings);

    void awake() override;
    void update() override;

    int finishedRuns() const { return m_finishedRuns; }
    // The bot gave up: the game stopped making progress (no fish, a stuck run, a scene that never
    // comes). The reason is in the log and in the report's "autoplayFailure".
    bool failed() const { return m_failed; }

private:
    using eState = RunGameStateMachine::eState;

    void steer(Player& fish);
    void finishRun(RunGame& run);
    // Gives up when nothing moved on for too long; true once it has.
    bool checkProgress(const RunGame* run);
    void giveUp(const std::string& reason);
    void setHeld(bool held);
    // Taps the button `name` of the open window `path` once that window is on top and idle;
    // true when the tap was started.
    bool tapButton(const char* path, const char* name);
    // Presses at `position` (screen pixels) this frame and releases the next; `name` goes to the
    // report's "taps".
    bool tapAt(engine::Vec2 position, const char* name);
    // Runs the two halves of a tap (press this frame, release the next); true while one runs.
    bool tapping();
    // One spending step in the lobby; true while there is more to do.
    bool spendStep(RunGame& run);
    void countCoins();
    void writeCoins();
    // The nearest hazard ahead of the fish within `distance`, or none.
    const engine::RaycastHit* hazardAhead(const Player& fish, float distance);
    float uniform(float from, float to) { return std::uniform_real_distribution<float>(from, to)(m_random); }

    Settings m_settings;
    std::mt19937 m_random;
    int m_finishedRuns = 0;
    int m_lastState = -1;
    double m_stateEnteredAt = 0;
    double m_runStartedAt = 0;
    bool m_revived = false;
    bool m_held = false;
    bool m_quitRequested = false;
    bool m_failed = false;
    // The last progress: when it was seen, and the run distance then.
    double m_progressAt = 0;
    float m_progressDistance = 0;
    // Poison hits of the current run (the fish becoming poisoned).
    int m_poisonHits = 0;
    bool m_wasPoisoned = false;
    // When the bot acts on the hazard it last saw (its reaction delay).
    double m_reactAt = 0;
    // Checks of forward way: when the next is due, where the fish was at the last, and until
    // when the bot lets go to climb over what blocks it.
    double m_blockCheckAt = 0;
    float m_blockCheckX = 0;
    double m_climbUntil = 0;
    // Steering: the depth it heads for, until when, and the hazard it last decided about.
    float m_targetDepth = -5;
    double m_retargetAt = 0;
    engine::Ref<engine::Collider> m_judgedHazard;
    bool m_dodging = false;
    bool m_hazardSeen = false;
    float m_hazardY = 0;
    std::vector<engine::RaycastHit> m_hits;
    // Taps: the position of the press, whether the release is due, and when the next may start.
    engine::Vec2 m_tapAt;
    bool m_releaseDue = false;
    double m_nextTapAt = 0;
    bool m_resultCounted = false;
    // The window last seen ready for a tap, and since when.
    engine::Ref<UIGameWindow> m_readyWindow;
    double m_readySince = 0;
    // Spending in the current lobby visit: 0 idle, then the steps of the fish window.
    int m_spendPhase = 0;
    int m_spendFish = 0;
    int m_spendRounds = 0;
    bool m_itemsTaken = false;
    bool m_rocketTaken = false;
    bool m_spentThisLobby = false;
    // Coins: at the first look, and every rise and fall since.
    int m_coinsStart = -1;
    int m_coinsLast = 0;
    long long m_coinsGranted = 0;
    long long m_coinsSpent = 0;
};

} // namespace tidalo
