#pragma once

namespace tidalo {

// The game's sound ids; the Resource table turns each into a resource path. Music tracks have
// no id here: the config values MainBgmResId and PlayBgmResId name them.
enum class eResource : int {
    None = 0,
    SE_Coin = 301,
    SE_Buff = 302,
    SE_MainIcon = 303,
    SE_Upgrade = 306,
    SE_AirBubble = 307,
    SE_OpenChest = 308,
    SE_WaterOut = 309,
    SE_Equip = 310,
    SE_WaterIn = 312,
    SE_SeaWave = 313,
    SE_WaterBetween = 314,
    SE_Ground = 315,
    SE_Seagulls = 317,
    SE_Disappear = 318,
    SE_Discovery = 319,
    SE_WaterMove = 320,
    SE_Birds = 321,
    SE_Fail = 322,
};

} // namespace tidalo
