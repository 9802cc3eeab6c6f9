#pragma once

#include <map>
#include <memory>

#include "core/disposable_behaviour.h"
#include "game/flow/run/run_game_data.h"
#include "game/flow/run/run_game_state_machine.h"

namespace tidalo {

// The play scene's gameplay controller: owns the run machine, keeps the numbers of the current
// run and the counters that pace chests and advertisements across runs, and forwards the engine's
// step, frame and after-frame calls in a fixed order.
class RunGame : public varnik::DisposableBehaviour {
public:
    using eState = RunGameStateMachine::eState;

    struct Achieve {
        int achieveTrackId = 0;
        float achieveValue = 0;
    };
    // Records are shared between the run and the results made from it.
    using Achieves = std::map<eAchieve, std::shared_ptr<Achieve>>;

    // What the result windows are handed.
    struct Result {
        int gem = 0;
        float distance = 0;
        int score = 0;
        int extraScore = 0;
        Achieves achieves;
    };

    RunGame();
    using DisposableBehaviour::Dispose;

    void initialize();
    void initializeAchieves();
    void initializeStateMachine();

    void setState(eState state, const varnik::Args& args = {});
    eState getCurState() const { return static_cast<eState>(m_stateMachine->curType()); }

    void addGem(int count);
    void setDistance(float dis);
    void setAchieveValue(eAchieve type, float value);
    void increaseAchieveValue(eAchieve type, float value);
    void increaseReviveCount() { ++m_reviveCount; }
    Result getResult() const;
    void resetGame();

    const Achieves& achieves() const { return m_achieves; }
    RunGameStateMachine& stateMachine() { return *m_stateMachine; }

    void fixedUpdate() override;
    void update() override;
    void lateUpdate() override;

    int prevScore() const { return m_prevScore; }
    void setPrevScore(int v) { m_prevScore = v; }
    int playCount() const { return m_playCount; }
    void setPlayCount(int v) { m_playCount = v; }
    int playCountWithChest() const { return m_playCountWithChest; }
    void setPlayCountWithChest(int v) { m_playCountWithChest = v; }
    int playCountWithResultAds() const { return m_playCountWithResultAds; }
    void setPlayCountWithResultAds(int v) { m_playCountWithResultAds = v; }
    int resultTouchCount() const { return m_resultTouchCount; }
    void setResultTouchCount(int v) { m_resultTouchCount = v; }
    int mainMenuTouchCount() const { return m_mainMenuTouchCount; }
    void setMainMenuTouchCount(int v) { m_mainMenuTouchCount = v; }
    int gem() const { return m_gem; }
    void setGem(int v) { m_gem = v; }
    float distance() const { return m_distance; }
    void setDistanceValue(float v) { m_distance = v; }
    int reviveCount() const { return m_reviveCount; }
    void setReviveCount(int v) { m_reviveCount = v; }

protected:
    void Dispose(bool disposing) override;

private:
    std::unique_ptr<RunGameStateMachine> m_stateMachine;
    Achieves m_achieves;
    int m_prevScore = 0;
    int m_playCount = 0;
    int m_playCountWithChest = 0;
    int m_playCountWithResultAds = 0;
    int m_resultTouchCount = 0;
    int m_mainMenuTouchCount = 0;
    int m_gem = 0;
    float m_distance = 0;
    int m_reviveCount = 0;
};

} // namespace tidalo
