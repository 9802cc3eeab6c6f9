#include "game/flow/run/run_game.h"

#include <vector>

namespace tidalo {

RunGame::RunGame() : m_stateMachine(std::make_unique<RunGameStateMachine>()) {}

void RunGame::initialize() {
    initializeAchieves();
    initializeStateMachine();
}

void RunGame::initializeAchieves() {
    std::vector<RunGameData::AchieveTrack> rows;
    if (auto& source = RunGameData::get().achieveTracks) source(rows);
    // The first row of each kind is the one the run measures.
    for (const auto& row : rows)
        m_achieves.try_emplace(row.achieveType, std::make_shared<Achieve>(Achieve{row.id, 0}));
}

void RunGame::initializeStateMachine() {
    m_stateMachine->initialize(varnik::Args{this});
    m_stateMachine->setCase(static_cast<int>(eState::None), {});
}

void RunGame::setState(eState state, const varnik::Args& args) {
    m_stateMachine->setCase(static_cast<int>(state), args);
}

void RunGame::addGem(int count) {
    m_gem += count;
    setAchieveValue(eAchieve::GemAchieved, static_cast<float>(m_gem));
}

void RunGame::setDistance(float dis) {
    m_distance = dis;
    setAchieveValue(eAchieve::DistanceAchieved, dis);
}

void RunGame::setAchieveValue(eAchieve type, float value) {
    if (auto it = m_achieves.find(type); it != m_achieves.end()) it->second->achieveValue = value;
}

void RunGame::increaseAchieveValue(eAchieve type, float value) {
    if (auto it = m_achieves.find(type); it != m_achieves.end()) it->second->achieveValue += value;
}

RunGame::Result RunGame::getResult() const {
    Result result;
    result.gem = m_gem;
    result.distance = m_distance;
    result.score = m_gem + static_cast<int>(m_distance);
    if (auto& lookup = RunGameData::get().equippedAbility) {
        if (auto ability = lookup(); ability && ability->abilityType == RunGameData::kResultCoinUp)
            result.extraScore = static_cast<int>(ability->abilityValue * static_cast<float>(result.score));
    }
    result.achieves = m_achieves;
    return result;
}

void RunGame::resetGame() {
    m_gem = 0;
    m_distance = 0;
    m_reviveCount = 0;
    for (auto& [type, achieve] : m_achieves)
        achieve->achieveValue = 0;
}

void RunGame::fixedUpdate() {
    m_stateMachine->fixedUpdate();
}
void RunGame::update() {
    m_stateMachine->update();
}
void RunGame::lateUpdate() {
    m_stateMachine->lateUpdate();
}

void RunGame::Dispose(bool disposing) {
    if (disposing) {
        m_gem = 0;
        m_distance = 0;
    }
    DisposableBehaviour::Dispose(disposing);
}

} // namespace tidalo
