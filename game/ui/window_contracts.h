#pragma once

#include "game/data/economy/economy_enums.h"

namespace tidalo {

// What the interface messages ask of the windows they reach by path. The in-run, shop and
// achievement windows implement these.
class IRunGameWindowView {
public:
    virtual ~IRunGameWindowView() = default;
    virtual void setGem(int gem) = 0;
    virtual void setDistance(int distance) = 0;
};

class IShopWindowView {
public:
    virtual ~IShopWindowView() = default;
    virtual void setTab(eShopType type) = 0;
    virtual void refreshWindow() = 0;
    virtual void refreshByNoAds() = 0;
};

class IAchieveWindowView {
public:
    virtual ~IAchieveWindowView() = default;
    virtual void refreshAchieveTrackRate(int achieveTrackId) = 0;
    virtual void refreshAchieveLayoutGroup() = 0;
};

} // namespace tidalo
