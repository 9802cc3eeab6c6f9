/*
 * Gives the economy and ad tables their fixed sets of values, each with an integer and a text
 * spelling. The enums hold the integers, and the EnumTraits specializations below pair every
 * enumerator with its name for generic code. The compiler does not compare the two lists, so a new
 * enumerator has to be added to both. The specializations stand outside tidalo because a template
 * can only be specialized from a namespace that encloses it.
 */
#pragma once

#include <string_view>

#include "core/data/enum_traits.h"

// Enumerations of the economy tables and the ad enumerations their rows use.
namespace tidalo {

// There is no None here: the zero value is a real kind, so a row left at its default reads as
// DistanceAchieved.
enum class eAchieve : int { DistanceAchieved = 0, GemAchieved = 1, ScoreAchieved = 2 };

// The numbers do not line up with eRewardType, where NoAds is 1, Coin 2 and Item 3. Casting Item
// (2) from here would give Coin there, so convert by name.
enum class eShopType : int { NoAds = 0, Coin = 1, Item = 2 };

// Value 4 is unused.
enum class eRewardType : int { None = 0, NoAds = 1, Coin = 2, Item = 3, Package = 5 };

// Picks the counter a chest is measured against in findAppearingChest: PlayCount uses plays since
// the last chest, TotalScore the previous run's score.
enum class eChest : int { TotalScore = 0, PlayCount = 1 };

// Platform of an ad unit id (the ads code calls it eAdsDevice).
enum class eDevice : int { None = 0, Android = 1, IOS = 2 };

// AdsUnit.eCom: the ad network.
enum class eAdsCom : int {
    None = 0,
    AdMob = 1,
    AdColony = 2,
    AdEngineAds = 3,
    AppLovin = 4,
    Facebook = 5,
    ADX = 6
};

// AdsUnit.eUnit: the kind of ad unit.
enum class eAdsUnit : int { None = 0, Banner = 1, Interstitial = 2, Reward = 3, Native = 4 };

} // namespace tidalo

// EnumMember needs no varnik prefix inside the specialization, because names there are looked up
// in varnik too.
template <> struct varnik::EnumTraits<tidalo::eAchieve> {
    using E = tidalo::eAchieve;
    static constexpr std::string_view name = "eAchieve";
    static constexpr EnumMember<E> members[] = {{"DistanceAchieved", E::DistanceAchieved},
                                                {"GemAchieved", E::GemAchieved},
                                                {"ScoreAchieved", E::ScoreAchieved}};
};

template <> struct varnik::EnumTraits<tidalo::eShopType> {
    using E = tidalo::eShopType;
    static constexpr std::string_view name = "eShopType";
    static constexpr EnumMember<E> members[] = {{"NoAds", E::NoAds}, {"Coin", E::Coin}, {"Item", E::Item}};
};

template <> struct varnik::EnumTraits<tidalo::eRewardType> {
    using E = tidalo::eRewardType;
    static constexpr std::string_view name = "eRewardType";
    // Five entries with a gap at 4, so the position in this array is not the enum value: Package
    // is at index 4 but has value 5.
    static constexpr EnumMember<E> members[] = {{"None", E::None},
                                                {"NoAds", E::NoAds},
                                                {"Coin", E::Coin},
                                                {"Item", E::Item},
                                                {"Package", E::Package}};
};

template <> struct varnik::EnumTraits<tidalo::eChest> {
    using E = tidalo::eChest;
    static constexpr std::string_view name = "eChest";
    static constexpr EnumMember<E> members[] = {{"TotalScore", E::TotalScore}, {"PlayCount", E::PlayCount}};
};

template <> struct varnik::EnumTraits<tidalo::eDevice> {
    using E = tidalo::eDevice;
    static constexpr std::string_view name = "eDevice";
    static constexpr EnumMember<E> members[] = {{"None", E::None}, {"Android", E::Android}, {"IOS", E::IOS}};
};

template <> struct varnik::EnumTraits<tidalo::eAdsCom> {
    using E = tidalo::eAdsCom;
    // This name differs from the C++ type name eAdsCom, so the one cannot be derived from the
    // other.
    static constexpr std::string_view name = "AdsUnit.eCom";
    static constexpr EnumMember<E> members[] = {
        {"None", E::None},         {"AdMob", E::AdMob},
        {"AdColony", E::AdColony}, {"AdEngineAds", E::AdEngineAds},
        {"AppLovin", E::AppLovin}, {"Facebook", E::Facebook},
        {"ADX", E::ADX},
    };
};

template <> struct varnik::EnumTraits<tidalo::eAdsUnit> {
    using E = tidalo::eAdsUnit;
    static constexpr std::string_view name = "AdsUnit.eUnit";
    static constexpr EnumMember<E> members[] = {{"None", E::None},
                                                {"Banner", E::Banner},
                                                {"Interstitial", E::Interstitial},
                                                {"Reward", E::Reward},
                                                {"Native", E::Native}};
};
