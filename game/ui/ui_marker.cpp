/*
 * Shows or hides badges according to what the player can buy, upgrade or collect right now. A
 * marker joins the manager's group for its type in awake, and the manager's two record listeners
 * lead through applyFish or applyAll to the apply of each marker in the affected groups. That runs
 * the static check on the current records and tables, so no result is stored besides the content
 * object's active state. The group is looked up from the marker's current type, so once a marker
 * is registered its type has to change through setData.
 */
#include "game/ui/ui_marker.h"

#include <algorithm>

#include "game/data/database/user_database_manager.h"
#include "game/data/economy/badge_rules.h"
#include "game/data/economy/coin_rules.h"
#include "game/data/records/user_item_db.h"
#include "game/data/records/user_player_db.h"
#include "game/data/tables/game_table_manager.h"

namespace tidalo {

namespace {

// A missing item record counts as a balance of 0.
int coins() {
    const UserItemDB* db = DBHelper::getDB<UserItemDB>(eDB::Item);
    return db ? db->getCount(kCoinItemId) : 0;
}

BadgeRules::FishOffer offer(const UserPlayerDB& players, int fish) {
    const GameTableManager& tables = GameTableManager::instance();
    return BadgeRules::offerOf(players, tables.playerTable(), tables.playerAbilityTable(), fish);
}

// The types whose check reads the coin balance, and so the ones a coin change has to refresh.
constexpr eMarkerType kFishTypes[] = {eMarkerType::PlayerAll, eMarkerType::EachPlayer,
                                      eMarkerType::EachBuyPlayer, eMarkerType::EachUpgradePlayer};
// applyAll walks this list, so a new type needs an entry here, a case in check and toString, and
// room in kTypeCount.
constexpr eMarkerType kAllTypes[] = {eMarkerType::PlayerAll,        eMarkerType::EachPlayer,
                                     eMarkerType::EachBuyPlayer,    eMarkerType::EachUpgradePlayer,
                                     eMarkerType::AchieveAll,       eMarkerType::EachAchievePlayer,
                                     eMarkerType::EachAchieveTrack, eMarkerType::EachAchieve};

} // namespace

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

// False when there are no fish records or when the type needs more arguments than were given.
// Surplus arguments are ignored: EachAchieveTrack with {2, 1, 7} asks about fish 2 and track 1
// only.
bool UIMarker::check(eMarkerType type, std::span<const int> args) {
    const UserPlayerDB* players = DBHelper::getDB<UserPlayerDB>(eDB::Player);
    if (!players) return false;
    // Reads without a bounds check, so every case tests the argument count before it calls this.
    auto arg = [&](size_t i) { return args[i]; };
    switch (type) {
    case eMarkerType::PlayerAll: {
        const GameTableManager& tables = GameTableManager::instance();
        return BadgeRules::anyFishToActOn(*players, tables.playerTable(), tables.playerAbilityTable(),
                                          coins());
    }
    case eMarkerType::EachPlayer:
        return !args.empty() && BadgeRules::canActOn(offer(*players, arg(0)), coins());
    case eMarkerType::EachBuyPlayer:
        return !args.empty() && BadgeRules::canBuy(offer(*players, arg(0)), coins());
    case eMarkerType::EachUpgradePlayer:
        return !args.empty() && BadgeRules::canUpgrade(offer(*players, arg(0)), coins());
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

// Registers under the type held at this moment. Without a manager the flag stays false, and later
// setData calls then only store their values.
void UIMarker::awake() {
    if (UIMarkerManager* manager = UIMarkerManager::instance()) {
        manager->addListener(*this);
        m_registered = true;
    }
}

void UIMarker::onDestroy() {
    if (m_registered && UIMarkerManager::isInstantiated())
        if (UIMarkerManager* manager = UIMarkerManager::instance()) manager->removeListener(*this);
    m_registered = false;
}

// Reads the content object's own flag, so a badge under an inactive parent can still count as
// shown.
bool UIMarker::isShown() const {
    const engine::GameObject* content = m_objContent.get();
    return content && content->activeSelf();
}

void UIMarker::apply() {
    engine::GameObject* content = m_objContent.get();
    if (!content) return;
    const bool show = check(m_markerType, std::span<const int>(m_args.data(), m_argCount));
    // The active state is touched only on a change, so a repeated refresh with the same answer
    // leaves the object alone.
    if (content->activeSelf() != show) content->setActive(show);
}

// Stores the type and arguments without running the check: the badge keeps its present look until
// the next apply.
void UIMarker::setData(eMarkerType type, std::span<const int> args) {
    UIMarkerManager* manager = m_registered ? UIMarkerManager::instance() : nullptr;
    // Removal has to come before the type changes, because removeListener finds the group by the
    // marker's type; afterwards it would search the new group and leave the old entry behind.
    if (manager) manager->removeListener(*this);
    m_markerType = type;
    if (manager) manager->addListener(*this);
    // Clamped to the fixed array: five arguments given means the first three are kept.
    m_argCount = std::min(args.size(), kMaxArgs);
    std::copy_n(args.begin(), m_argCount, m_args.begin());
}

void UIMarker::Dispose(bool disposing) {
    // With no arguments left, the checks that need a fish answer false; PlayerAll and AchieveAll
    // read none and still work.
    if (disposing) m_argCount = 0;
}

// Null for a value outside the table. The cast to an unsigned type turns a negative value into a
// huge one, so the single comparison covers both ends.
std::vector<engine::Ref<UIMarker>>* UIMarkerManager::group(eMarkerType type) {
    const auto i = static_cast<size_t>(type);
    return i < kTypeCount ? &m_listenerGroups[i] : nullptr;
}

void UIMarkerManager::awake() {
    MonoSingleton::awake();
    for (auto& g : m_listenerGroups)
        g.reserve(kGroupRoom);
    // Other items are filtered out here, since the fish checks read only the coin count. The
    // returned handle is what onDestroy needs to remove the listener.
    m_coinListener = UserItemDB::addCountListener([](int32_t itemId, int32_t, int32_t) {
        if (itemId == kCoinItemId && UIMarkerManager::isInstantiated())
            UIMarkerManager::instance()->applyFish();
    });
    // A fish record change can alter both the offers and the achievement rewards, so all groups
    // are checked again.
    UserPlayerDB::setChangeListener([](int32_t) {
        if (UIMarkerManager::isInstantiated()) UIMarkerManager::instance()->applyAll();
    });
}

void UIMarkerManager::onDestroy() {
    UserItemDB::removeCountListener(m_coinListener);
    m_coinListener = 0;
    // The fish records' listener stays: it asks for the manager there is at the time, so a
    // manager going while the next one is already up takes nothing from that one.
    MonoSingleton::onDestroy();
}

void UIMarkerManager::applyFish() {
    for (eMarkerType type : kFishTypes)
        apply(type);
}

void UIMarkerManager::applyAll() {
    for (eMarkerType type : kAllTypes)
        apply(type);
}

// A marker is held at most once per group, compared by address, so registering twice does not make
// it apply twice. A type outside the table is ignored.
void UIMarkerManager::addListener(UIMarker& marker) {
    auto* listeners = group(marker.markerType());
    if (!listeners) return;
    if (std::none_of(listeners->begin(), listeners->end(),
                     [&](const engine::Ref<UIMarker>& m) { return m.get() == &marker; }))
        listeners->emplace_back(&marker);
}

// Also sweeps out entries whose marker is already destroyed, so dead references do not pile up in
// a group that is still being edited.
void UIMarkerManager::removeListener(UIMarker& marker) {
    auto* listeners = group(marker.markerType());
    if (!listeners) return;
    std::erase_if(*listeners, [&](const engine::Ref<UIMarker>& m) { return !m || m.get() == &marker; });
}

// The loop goes by index and reads the size anew each time, so a marker added to the group while
// another is being applied does not invalidate the walk.
void UIMarkerManager::apply(eMarkerType type) {
    auto* listeners = group(type);
    if (!listeners) return;
    // In registration order; a destroyed marker is skipped.
    for (size_t i = 0; i < listeners->size(); ++i)
        if (UIMarker* marker = (*listeners)[i].get()) marker->apply();
}

// Counts live markers only, so the result can be lower than the group's size until removeListener
// drops the dead entries.
size_t UIMarkerManager::listenerCount(eMarkerType type) const {
    const auto i = static_cast<size_t>(type);
    if (i >= kTypeCount) return 0;
    const auto& listeners = m_listenerGroups[i];
    return static_cast<size_t>(
        std::count_if(listeners.begin(), listeners.end(), [](const engine::Ref<UIMarker>& m) { return m; }));
}

void UIMarkerManager::Dispose() {
    // Disposing may register or drop badges: the groups are taken off first.
    auto groups = std::move(m_listenerGroups);
    // The moved-from vectors are cleared to a known empty state and get their room back, so
    // markers registering during the loop below land in fresh groups and not in the one being
    // walked.
    for (auto& g : m_listenerGroups) {
        g.clear();
        g.reserve(kGroupRoom);
    }
    for (auto& g : groups)
        for (auto& ref : g)
            if (UIMarker* marker = ref.get()) marker->Dispose();
}

} // namespace tidalo
