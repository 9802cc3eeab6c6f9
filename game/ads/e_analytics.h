/*
 * Fixed strings for analytics events, their parameters and values, and the remote-config keys with
 * their fallback numbers. The ads manager and ads policy pass the event strings to GameAnalytics,
 * which builds its built-in defaults from the keys and numbers here. The strings are matched
 * outside the program as well, so a changed spelling counts as a different event or key.
 */
#pragma once

namespace tidalo {

// Event names the game sends.
struct eAnalyticsEvent {
    static constexpr const char* EventAds = "EventAds";
    static constexpr const char* EventButtonRevive = "EventButtonRevive";
    static constexpr const char* PaidAdImpression = "paid_ad_impression";
};

struct eAnalyticsParameter {
    static constexpr const char* AdsReward = "AdsReward";
    static constexpr const char* ReviveButton = "ReviveButton";
    // The five parameters of a paid impression.
    static constexpr const char* ValueMicros = "valuemicros";
    static constexpr const char* Currency = "currency";
    static constexpr const char* Precision = "precision";
    static constexpr const char* AdUnitId = "adunitid";
    static constexpr const char* Network = "network";
};

struct eAnalyticsParameterValue {
    static constexpr const char* AdsResult = "AdsResult";
    static constexpr const char* AdsSilverChest = "AdsSilverChest";
    static constexpr const char* AdsGoldChest = "AdsGoldChest";
    static constexpr const char* AdsRevive = "AdsRevive";
    static constexpr const char* CoinRevive = "CoinRevive";
    static constexpr const char* GoResult = "GoResult";
};

// Remote-config keys (the second one is spelled as the service knows it).
struct eRemoteConfig {
    static constexpr const char* MainMenuInterstitial = "mainmenu_interstitial";
    static constexpr const char* ResultInterstitial = "result_interstital";
    // These two numbers are the lowest layer: an integer under the same key in
    // Settings/RemoteConfig replaces them.
    static constexpr long long MainMenuInterstitialDefault = 5;
    static constexpr long long ResultInterstitialDefault = 3;
};

} // namespace tidalo
