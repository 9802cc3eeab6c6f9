/*
 * Defines the numeric ids that game code shares with the data tables, and gives each enumeration a
 * list of member names through EnumTraits. The numbers are part of the data, so renumbering a
 * member changes what existing table cells mean. The name lists are written by hand beside the
 * enumerations, so a new member has to be added in both places.
 */
#pragma once

#include <string_view>

#include "core/data/enum_traits.h"
#include "game/data/e_language.h"

// Enumerations of the world and player tables. Tables read them as integers or as
// member names.
namespace tidalo {

// Key of each game table (value 12 is unused).
enum class eTable : int {
    // GameTableManager casts these values to int and registers the tables under them, so no two
    // tables may share a value.
    Config = 0,
    Language = 1,
    Resource = 2,
    PlayableField = 3,
    Player = 4,
    PlayerAbility = 5,
    Item = 6,
    Obstacle = 7,
    StatusEffect = 8,
    Achieve = 9,
    AchieveTrack = 10,
    Shop = 11,
    // The values are written out, so the gap before this one does not shift the later keys.
    Reward = 13,
    RewardPackage = 14,
    Chest = 15,
    AdsId = 16,
    AdsSystem = 17,
    ResultAdProb = 18,
    ResultAdCoinPool = 19,
};

// Ids of rows in the config table.
enum class eCommon : int {
    // getConfigRow casts the member to int and looks up the row with that id, so a number here has
    // to match its row in the config table.
    None = 0,
    VersionCheckCount = 1,
    DefaultStageId = 2,
    DefaultPlayerId = 3,
    DefaultMapId = 4,
    CoinBonusHeight = 5,
    ReviveCost = 6,
    CoinBonusStockCount = 7,
    MainBgmResId = 8,
    PlayBgmResId = 9,
    DefaultDayEvaluate = 10,
};

// None is 0, so a zero-initialized field means no price type.
enum class ePriceType : int { None = 0, Coin = 1, Ads = 2 };

// None is 0 here too, and the abilities follow without gaps from 1 to 5.
enum class eAbility : int {
    None = 0,
    BuffTimeUp = 1,
    ResultCoinUp = 2,
    SeaUrchinIgnore = 3,
    ShieldActive = 4,
    PoisonIgnore = 5,
};

// There is no None and no member at 0, so a zero-initialized eItem equals none of the items. The
// numbers form two groups, 1 to 3 and 101 to 102.
enum class eItem : int { Coin = 1, GemMany = 2, Gem = 3, Shield = 101, Rocket = 102 };

enum class eStatusEffectCategory : int { None = 0, Item = 1, Debuff = 2, Buff = 3 };

// Shield is 1 here but 101 in eItem. The scoped types keep the two apart in code, but a bare
// integer in a table does not, so a column must be read with the right enumeration.
enum class eStatusEffect : int {
    None = 0,
    Shield = 1,
    InvincibilityGallop = 2,
    Death = 3,
    Poison = 4,
    RemovePoison = 5,
    Invincibility = 6,
    GemAutoGet = 7,
};

} // namespace tidalo

// Specialized outside namespace tidalo, because a specialization of a varnik template has to be
// declared in varnik or in a namespace that encloses it, here the global one.
template <> struct varnik::EnumTraits<tidalo::eLanguage> {
    using E = tidalo::eLanguage;
    // Static constexpr members are implicitly inline, so several sources can include this header
    // without duplicate definitions.
    static constexpr std::string_view name = "eLanguage";
    static constexpr EnumMember<E> members[] = {
        {"Kr", E::Kr}, {"En", E::En}, {"Jp", E::Jp}, {"Cn", E::Cn}, {"Tw", E::Tw}, {"Vn", E::Vn},
        {"Th", E::Th}, {"Ru", E::Ru}, {"Id", E::Id}, {"It", E::It}, {"Pt", E::Pt}, {"Tr", E::Tr},
        {"Hi", E::Hi}, {"De", E::De}, {"My", E::My}, {"Es", E::Es}, {"Fr", E::Fr},
    };
};

// Each entry pairs a name with its value, so the unused 12 needs no filler entry.
template <> struct varnik::EnumTraits<tidalo::eTable> {
    using E = tidalo::eTable;
    static constexpr std::string_view name = "eTable";
    static constexpr EnumMember<E> members[] = {
        {"Config", E::Config},
        {"Language", E::Language},
        {"Resource", E::Resource},
        {"PlayableField", E::PlayableField},
        {"Player", E::Player},
        {"PlayerAbility", E::PlayerAbility},
        {"Item", E::Item},
        {"Obstacle", E::Obstacle},
        {"StatusEffect", E::StatusEffect},
        {"Achieve", E::Achieve},
        {"AchieveTrack", E::AchieveTrack},
        {"Shop", E::Shop},
        {"Reward", E::Reward},
        {"RewardPackage", E::RewardPackage},
        {"Chest", E::Chest},
        {"AdsId", E::AdsId},
        {"AdsSystem", E::AdsSystem},
        {"ResultAdProb", E::ResultAdProb},
        {"ResultAdCoinPool", E::ResultAdCoinPool},
    };
};

// An enumerator left out of this list still compiles, but then it has no name entry here.
template <> struct varnik::EnumTraits<tidalo::eCommon> {
    using E = tidalo::eCommon;
    static constexpr std::string_view name = "eCommon";
    static constexpr EnumMember<E> members[] = {
        {"None", E::None},
        {"VersionCheckCount", E::VersionCheckCount},
        {"DefaultStageId", E::DefaultStageId},
        {"DefaultPlayerId", E::DefaultPlayerId},
        {"DefaultMapId", E::DefaultMapId},
        {"CoinBonusHeight", E::CoinBonusHeight},
        {"ReviveCost", E::ReviveCost},
        {"CoinBonusStockCount", E::CoinBonusStockCount},
        {"MainBgmResId", E::MainBgmResId},
        {"PlayBgmResId", E::PlayBgmResId},
        {"DefaultDayEvaluate", E::DefaultDayEvaluate},
    };
};

// "Coin" is a name in both ePriceType and eItem; a separate list for each type keeps the same text
// from being mixed up.
template <> struct varnik::EnumTraits<tidalo::ePriceType> {
    using E = tidalo::ePriceType;
    static constexpr std::string_view name = "ePriceType";
    static constexpr EnumMember<E> members[] = {{"None", E::None}, {"Coin", E::Coin}, {"Ads", E::Ads}};
};

template <> struct varnik::EnumTraits<tidalo::eAbility> {
    using E = tidalo::eAbility;
    static constexpr std::string_view name = "eAbility";
    static constexpr EnumMember<E> members[] = {
        {"None", E::None},
        {"BuffTimeUp", E::BuffTimeUp},
        {"ResultCoinUp", E::ResultCoinUp},
        {"SeaUrchinIgnore", E::SeaUrchinIgnore},
        {"ShieldActive", E::ShieldActive},
        {"PoisonIgnore", E::PoisonIgnore},
    };
};

// An entry's position carries no meaning, as its value stands beside the name: Shield is fourth in
// the list, yet its value is 101.
template <> struct varnik::EnumTraits<tidalo::eItem> {
    using E = tidalo::eItem;
    static constexpr std::string_view name = "eItem";
    static constexpr EnumMember<E> members[] = {
        {"Coin", E::Coin},     {"GemMany", E::GemMany}, {"Gem", E::Gem},
        {"Shield", E::Shield}, {"Rocket", E::Rocket},
    };
};

template <> struct varnik::EnumTraits<tidalo::eStatusEffectCategory> {
    using E = tidalo::eStatusEffectCategory;
    static constexpr std::string_view name = "eStatusEffectCategory";
    static constexpr EnumMember<E> members[] = {
        {"None", E::None}, {"Item", E::Item}, {"Debuff", E::Debuff}, {"Buff", E::Buff}};
};

// The names have to match the enumerators in spelling, since the text is a separate literal that
// the compiler does not compare with them.
template <> struct varnik::EnumTraits<tidalo::eStatusEffect> {
    using E = tidalo::eStatusEffect;
    static constexpr std::string_view name = "eStatusEffect";
    static constexpr EnumMember<E> members[] = {
        {"None", E::None},
        {"Shield", E::Shield},
        {"InvincibilityGallop", E::InvincibilityGallop},
        {"Death", E::Death},
        {"Poison", E::Poison},
        {"RemovePoison", E::RemovePoison},
        {"Invincibility", E::Invincibility},
        {"GemAutoGet", E::GemAutoGet},
    };
};
