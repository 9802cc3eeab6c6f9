/*
 * Gathers the names by which the game asks GamePoolManager for a pool, so that callers pass a
 * checked constant instead of a literal. A name finds a pool only when the file name part of a
 * configured template path equals it; otherwise the pop gives null.
 */
#pragma once

namespace tidalo {

// Pool names the game's code asks for; each is the file name of one pool template path.
struct ePool {
    // Each string repeats its constant's name. The compiler checks the constant but not the
    // string, so a template file that is renamed needs its string changed here as well, or the
    // lookup fails at run time.
    static constexpr const char* DeathEffect = "DeathEffect";
    static constexpr const char* DeathFireEffect = "DeathFireEffect";
    static constexpr const char* DeathPoisonEffect = "DeathPoisonEffect";
    static constexpr const char* GemGetEffect = "GemGetEffect";
    static constexpr const char* WaterSplashEffect = "WaterSplashEffect";
    static constexpr const char* ShieldEffect = "ShieldEffect";
    static constexpr const char* InvincibilityEffect = "InvincibilityEffect";
    static constexpr const char* PoisonEffect = "PoisonEffect";
    static constexpr const char* PickupMagnetEffect = "PickupMagnetEffect";
    static constexpr const char* PickupShieldEffect = "PickupShieldEffect";
    static constexpr const char* ReviveEffect = "ReviveEffect";
    static constexpr const char* UITriggerTextEffect = "UITriggerTextEffect";
    static constexpr const char* UITriggerDontMoveTextEffect = "UITriggerDontMoveTextEffect";
    static constexpr const char* UITriggerGoldBonusTextEffect = "UITriggerGoldBonusTextEffect";
    static constexpr const char* ChestGetEffect = "ChestGetEffect";
    static constexpr const char* ExclamationEffect = "ExclamationEffect";
    static constexpr const char* QuestionEffect = "QuestionEffect";
    static constexpr const char* UIChestGainItem = "UIChestGainItem";
    static constexpr const char* UIExpGainItem = "UIExpGainItem";
    static constexpr const char* TapEffect = "TapEffect";
    static constexpr const char* MoveTool = "MoveTool";
    static constexpr const char* HeartCollectEffect = "HeartCollectEffect";
    static constexpr const char* UIFishInfoEffect = "UIFishInfoEffect";
};

} // namespace tidalo
