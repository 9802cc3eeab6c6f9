/*
 * Decides whether a marker's content object is shown, by testing the current user records for
 * something the player can buy, upgrade or collect. Markers register on awake in a manager that
 * groups them by the text of their type. Applying a type makes that group's markers run the check
 * again with their own arguments and switch their content. Nothing here polls, so a marker keeps
 * its last state until apply runs.
 */
#include "game/ui/ui_marker.h"

#include <algorithm>

#include "game/data/database/user_database_manager.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"

namespace tidalo {

namespace {

// The balance is the count of item 1; without an item record it is 0, so only free entries are
// affordable.
int coins() {
    const UserItemDB* db = DBHelper::getDB<UserItemDB>(eDB::Item);
    return db ? db->getCount(1) : 0;
}

// An unknown or already owned fish gives false. The price is inclusive: 300 coins buy a fish
// priced 300, 299 do not.
bool canBuy(const UserPlayerDB& players, int fish) {
    const PlayerTable* table = GameTableManager::instance().playerTable();
    const PlayerRow* row = table ? table->getRow(fish) : nullptr;
    return row && !players.isAcquired(fish) && coins() >= row->purchasePrice();
}

// A next ability level whose cost is affordable; `owned` asks for an owned fish as well.
bool canUpgrade(const UserPlayerDB& players, int fish, bool owned) {
    // With `owned` false, ownership is not tested and the result rests on the ability rows and the
    // balance alone.
    if (owned && !players.isAcquired(fish)) return false;
    if (players.isMaxAbility(fish)) return false;
    const PlayerAbilityTable* table = GameTableManager::instance().playerAbilityTable();
    const PlayerAbilityRow* cur = table ? table->getRow(players.getAbilityId(fish)) : nullptr;
    // The cost is read from the next level's row, not the current one; a missing row on either
    // step ends in false.
    const PlayerAbilityRow* next = cur ? table->getRow(cur->nextId()) : nullptr;
    return next && coins() >= next->upgradeCost();
}

} // namespace

// The text is also the manager's group key, so two types returning the same text would share
// listeners.
const char* toString(eMarkerType type) {
    switch (type) {
    case eMarkerType::PlayerAll:
        return "PlayerAll";
    case eMarkerType::EachPlayer:
        return "EachPlayer";
    case eMarkerType::EachBuyPlayer:
        return "EachBuyPlayer";
    case eMarkerType::EachUpgradePlayer:
        return "EachUpgradePlayer";
    case eMarkerType::AchieveAll:
        return "AchieveAll";
    case eMarkerType::EachAchievePlayer:
        return "EachAchievePlayer";
    case eMarkerType::EachAchieveTrack:
        return "EachAchieveTrack";
    case eMarkerType::EachAchieve:
        return "EachAchieve";
    }
    return "Unknown";
}

// Arguments run from broad to narrow, starting with the fish. Too few give false, and each size
// test must come before `arg`, which indexes without a bounds check.
bool UIMarker::check(eMarkerType type, const std::vector<int>& args) {
    const UserPlayerDB* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    if (!players) return false;
    auto arg = [&](size_t i) { return args[i]; };
    switch (type) {
    case eMarkerType::PlayerAll:
        for (const auto& [fish, record] : players->players())
            if (canBuy(*players, fish) || canUpgrade(*players, fish, false)) return true;
        return false;
    case eMarkerType::EachPlayer:
        return !args.empty() && (canBuy(*players, arg(0)) || canUpgrade(*players, arg(0), true));
    case eMarkerType::EachBuyPlayer:
        return !args.empty() && canBuy(*players, arg(0));
    case eMarkerType::EachUpgradePlayer:
        return !args.empty() && canUpgrade(*players, arg(0), true);
    case eMarkerType::AchieveAll:
        return players->canReward();
    case eMarkerType::EachAchievePlayer:
        return !args.empty() && players->canReward(arg(0));
    case eMarkerType::EachAchieveTrack:
        return args.size() >= 2 && players->canReward(arg(0), arg(1));
    case eMarkerType::EachAchieve:
        return args.size() >= 3 && players->canReward(arg(0), arg(1), arg(2));
    }
    return false;
}

void UIMarker::awake() {
    if (UIMarkerManager* manager = UIMarkerManager::instance()) {
        manager->addListener(*this);
        m_registered = true;
    }
}

void UIMarker::onDestroy() {
    // Asks isInstantiated first, so teardown only calls instance() while a manager exists.
    if (m_registered && UIMarkerManager::isInstantiated())
        if (UIMarkerManager* manager = UIMarkerManager::instance()) manager->removeListener(*this);
    m_registered = false;
}

bool UIMarker::isShown() const {
    const engine::GameObject* content = m_objContent.get();
    return content && content->activeSelf();
}

void UIMarker::apply() {
    engine::GameObject* content = m_objContent.get();
    if (!content) return;
    const bool show = check(m_markerType, m_args);
    // Skips setActive when the state already matches, so repeated applies don't toggle the
    // content.
    if (content->activeSelf() != show) content->setActive(show);
}

// The group is found through the marker's type, so removal must happen before m_markerType changes
// and adding after it. The content isn't re-evaluated here; that waits for the next apply.
void UIMarker::setData(eMarkerType type, std::vector<int> args) {
    UIMarkerManager* manager = m_registered ? UIMarkerManager::instance() : nullptr;
    if (manager) manager->removeListener(*this);
    m_markerType = type;
    if (manager) manager->addListener(*this);
    m_args = std::move(args);
}

void UIMarker::Dispose(bool disposing) {
    // With the arguments gone, types that need them check as false.
    if (disposing) m_args.clear();
}

void UIMarkerManager::addListener(UIMarker& marker) {
    auto& group = m_listenerGroups[toString(marker.markerType())];
    // Compares by address, so registering the same marker twice leaves one entry.
    if (std::none_of(group.begin(), group.end(),
                     [&](const engine::Ref<UIMarker>& m) { return m.get() == &marker; }))
        group.emplace_back(&marker);
}

void UIMarkerManager::removeListener(UIMarker& marker) {
    auto it = m_listenerGroups.find(toString(marker.markerType()));
    if (it == m_listenerGroups.end()) return;
    auto& group = it->second;
    // Also drops empty refs, which otherwise stay in the group.
    group.erase(std::remove_if(group.begin(), group.end(),
                               [&](const engine::Ref<UIMarker>& m) { return !m || m.get() == &marker; }),
                group.end());
}

void UIMarkerManager::apply(eMarkerType type) {
    auto it = m_listenerGroups.find(toString(type));
    if (it == m_listenerGroups.end()) return;
    // In registration order; a destroyed marker is skipped.
    for (size_t i = 0; i < it->second.size(); ++i)
        if (UIMarker* marker = it->second[i].get()) marker->apply();
}

// Counts only refs that are still set, so the result can be lower than the group's size.
size_t UIMarkerManager::listenerCount(eMarkerType type) const {
    auto it = m_listenerGroups.find(toString(type));
    if (it == m_listenerGroups.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                             [](const engine::Ref<UIMarker>& m) { return m; }));
}

void UIMarkerManager::Dispose() {
    // The groups are moved out first, so a marker that unregisters during its Dispose can't alter
    // the containers being walked.
    auto groups = std::move(m_listenerGroups);
    m_listenerGroups.clear();
    for (auto& [name, group] : groups)
        for (auto& ref : group)
            if (UIMarker* marker = ref.get()) marker->Dispose();
}

} // namespace tidalo
