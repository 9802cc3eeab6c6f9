#pragma once

#include <map>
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
    void setData(eMarkerType type, std::vector<int> args);
    eMarkerType markerType() const { return m_markerType; }
    bool isShown() const;

    eMarkerType m_markerType = eMarkerType::PlayerAll;
    engine::Ref<engine::GameObject> m_objContent;

    // The check of a type (arguments in the table's order), also for code without a badge.
    static bool check(eMarkerType type, const std::vector<int>& args);

protected:
    void Dispose(bool disposing) override;

private:
    std::vector<int> m_args;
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
    std::map<std::string, std::vector<engine::Ref<UIMarker>>> m_listenerGroups;
    int m_coinListener = 0;
};

} // namespace tidalo
