#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "core/disposable_behaviour.h"
#include "core/singleton.h"
#include "engine/handle.h"

namespace tidalo {

// What a badge checks.
enum class eMarkerType : int {
    PlayerAll = 0,         // some fish can be bought or upgraded
    EachPlayer = 1,        // (fish) that fish can be bought or upgraded
    EachBuyPlayer = 2,     // (fish) not owned and affordable
    EachUpgradePlayer = 3, // (fish) owned, with an affordable next ability level
    AchieveAll = 4,        // some achievement reward can be taken
    EachAchievePlayer = 5, // (fish) some reward of that fish
    EachAchieveTrack = 6,  // (fish, track) some reward on that track
    EachAchieve = 7,       // (fish, track, achievement) that reward
};
const char* toString(eMarkerType type);

// A small badge that shows when the player can act on something.
class UIMarker : public varnik::DisposableBehaviour {
public:
    using DisposableBehaviour::Dispose;
    void awake() override;
    void onEnable() override { apply(); }
    void onDestroy() override;
    // Evaluates the check of its type with its arguments and shows or hides the badge.
    void apply();
    // At most kMaxArgs arguments are kept (no check reads more); changing them allocates nothing.
    void setData(eMarkerType type, std::span<const int> args);
    void setData(eMarkerType type, std::initializer_list<int> args) {
        setData(type, std::span<const int>(args.begin(), args.size()));
    }
    static constexpr size_t kMaxArgs = 3;
    eMarkerType markerType() const { return m_markerType; }
    bool isShown() const;

    eMarkerType m_markerType = eMarkerType::PlayerAll;
    engine::Ref<engine::GameObject> m_objContent;

    // The check of a type (arguments in the table's order), also for code without a badge.
    static bool check(eMarkerType type, std::span<const int> args);

protected:
    void Dispose(bool disposing) override;

private:
    std::array<int, kMaxArgs> m_args{};
    size_t m_argCount = 0;
    bool m_registered = false;
};

// The markers by type, so that an action can refresh every badge it affects.
// The badges re-check when the records tell of a change: the coin balance (what can be bought)
// and a fish bought, upgraded or rewarded; nothing polls them per frame.
class UIMarkerManager : public varnik::MonoSingleton<UIMarkerManager> {
public:
    void awake() override;
    void onDestroy() override;
    // Every badge about buying or upgrading fish.
    void applyFish();
    // Every badge.
    void applyAll();
    void addListener(UIMarker& marker);
    void removeListener(UIMarker& marker);
    void apply(eMarkerType type);
    void Dispose();
    size_t listenerCount(eMarkerType type) const;

private:
    // One group per type, indexed by it, each with room made once: re-checking and re-registering
    // badges mid-run makes no key and grows no list.
    static constexpr size_t kTypeCount = 8;
    static constexpr size_t kGroupRoom = 64;
    std::vector<engine::Ref<UIMarker>>* group(eMarkerType type);
    std::array<std::vector<engine::Ref<UIMarker>>, kTypeCount> m_listenerGroups;
    int m_coinListener = 0;
};

} // namespace tidalo
