#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/services/social_platform.h"

namespace tidalo {

// Results of the cloud operations.
enum class eSocialResult : int {
    Fail = 0,
    Success = 1,
    InternetReachable = 2,
    NotLogin = 3,
    NoCloudData = 4
};

// The play-games platform: sign-in and the cloud saved-game slot.
class GameSocialGoogle : public varnik::SocialGoogle {
public:
    using ResultCallback = std::function<void(eSocialResult)>;
    using DataCallback = std::function<void(eSocialResult, const std::vector<uint8_t>&)>;
    using TimeCallback = std::function<void(eSocialResult, int64_t ticks)>;

    // Activates the platform; the callback is not called.
    void initialize(InitCallback callback) override;
    bool isInitialized() const override { return m_isActivated; }
    bool isLogining() const { return m_isLogining; }

    // The sign-in step before every cloud operation. A request that arrives while a sign-in runs
    // is ignored (the options window's modal loading screen keeps a second one from starting).
    void loginWork(ResultCallback callback);

    void saveData(ResultCallback callback, std::vector<uint8_t> saveData);
    void loadData(DataCallback callback);
    void getSavedDataTime(TimeCallback callback);

    // 100-nanosecond ticks since the Unix epoch (UTC) of the unbiased clock: what a save records
    // as its played time, so the conflict rule keeps the latest save on any device.
    static int64_t nowTicks();
    // The save moment as local time text.
    static std::string describeTicks(int64_t ticks);

private:
    bool m_isActivated = false;
    bool m_isLogining = false;
};

// The social-network platform; it keeps its callbacks and does nothing else.
class GameSocialFaceBook : public varnik::SocialFaceBook {};

} // namespace tidalo
