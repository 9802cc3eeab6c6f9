/*
 * Names the numeric string ids so that code can refer to a text without writing its number.
 */
#pragma once

namespace tidalo {

// String ids of the lobby's windows (the string table's 120000 block).
enum class eUIString : int {
    Shop = 120001,
    Achievements = 120002,
    Options = 120003,
    Paused = 120004,
    Music = 120005,
    SoundEffects = 120006,
    Vibration = 120007,
    Language = 120008,
    CloudSave = 120009,
    CloudLoad = 120010,
    PrivacyPolicy = 120011,
    Community = 120012,
    Continue = 120013,
    Quit = 120014,
    WatchAdToOpen = 120015,
    Items = 120016,
    Coins = 120017,
    Close = 120018,
    NoAds = 120019,
    Collect = 120020,
    Free = 120021,
    ConsentQuestion = 120022,
    TrackingExplain = 120023,
    Next = 120024,
    Agree = 120025,
    Decline = 120026,
    Ad = 120027,
    On = 120028,
    Off = 120029,
    // The values jump here from 120029 to 120040. Each id is written out, so adding or reordering
    // entries leaves the others unchanged.
    ReduceMotion = 120040,
};

} // namespace tidalo
