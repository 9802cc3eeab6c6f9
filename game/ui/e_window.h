/*
 * Gathers the text keys of windows, window transitions and loading screens as compile-time
 * constants, so that callers share one spelling of each. The structs hold no state and serve as
 * name scopes. Each constant is a plain character pointer, so == between two of them compares
 * addresses; compare the text through std::string_view or strcmp.
 */
#pragma once

namespace tidalo {

// Resource paths of the game's windows.
struct eWindow {
    // The compiler does not check these paths against the resources, so a moved or renamed window
    // needs its constant changed too. Most name a folder and then a file of the same name.
    static constexpr const char* MessageWindow = "UI/Window/UIMessageWindow/UIMessageWindow";
    static constexpr const char* ImageMessageWindow = "UI/Window/UIImageMessageWindow/UIImageMessageWindow";
    static constexpr const char* UpdateMessageWindow =
        "UI/Window/UIUpdateMessageWindow/UIUpdateMessageWindow";
    static constexpr const char* OptionWindow = "UI/Window/UIOptionWindow/UIOptionWindow";
    static constexpr const char* RunGameWindow = "UI/Window/UIRunGameWindow/UIRunGameWindow";
    static constexpr const char* LobbyWindow = "UI/Window/UILobbyWindow/UILobbyWindow";
    static constexpr const char* ReviveWindow = "UI/Window/UIReviveWindow/UIReviveWindow";
    static constexpr const char* ResultWindow = "UI/Window/UIResultWindow/UIResultWindow";
    static constexpr const char* ResultAchieveWindow =
        "UI/Window/UIResultAchieveWindow/UIResultAchieveWindow";
    static constexpr const char* ResultAdsWindow = "UI/Window/UIResultAdsWindow/UIResultAdsWindow";
    static constexpr const char* PlayerSelectWindow = "UI/Window/UIPlayerSelectWindow/UIPlayerSelectWindow";
    static constexpr const char* AchieveWindow = "UI/Window/UIAchieveWindow/UIAchieveWindow";
    static constexpr const char* ItemSelectWindow = "UI/Window/UIItemSelectWindow/UIItemSelectWindow";
    static constexpr const char* ChestWindow = "UI/Window/UIChestWindow/UIChestWindow";
    static constexpr const char* PauseWindow = "UI/Window/UIPauseWindow/UIPauseWindow";
    static constexpr const char* ShopWindow = "UI/Window/UIShopWindow/UIShopWindow";
    static constexpr const char* ConsentWindow = "UI/Window/UIConsentWindow/UIConsentWindow";
    // The four toast windows share the UIToastWindow folder, so the folder alone does not tell
    // which one is meant.
    static constexpr const char* ToastWindow = "UI/Window/UIToastWindow/UIToastWindow";
    static constexpr const char* ImageToastWindow = "UI/Window/UIToastWindow/UIImageToastWindow";
    static constexpr const char* AcquireToastWindow = "UI/Window/UIToastWindow/UIAcquireToastWindow";
    static constexpr const char* AcquireBigToastWindow = "UI/Window/UIToastWindow/UIAcquireBigToastWindow";
};

// The initial keys of a game window's four transition roles.
struct eWindowEvent {
    // This is the word "None", not a null pointer or an empty string, so a test for null or empty
    // does not find it.
    static constexpr const char* None = "None";
    static constexpr const char* FadeInWindow = "FadeInWindow";
    static constexpr const char* FadeOutWindow = "FadeOuteWindow";
    static constexpr const char* FadeOutPrevWindow = "FadeOutPrevWindow";
    static constexpr const char* FadeInPrevWindow = "FadeInPrevWindow";
    static constexpr const char* ScaleUpWindow = "ScaleUpWindow";
    static constexpr const char* ScaleDownWindow = "ScaleDownWindow";
    static constexpr const char* ScaleUpYWindow = "ScaleUpYWindow";
    static constexpr const char* ScaleDownYWindow = "ScaleDownYWindow";
};

// Loading screen names (equal to their template names under "UI/UILoading").
struct eUILoading {
    // Bare names, unlike the full paths in eWindow: the folder has to be put in front to reach the
    // template, as in "UI/UILoading/UILoadingWait".
    static constexpr const char* Wait = "UILoadingWait";
    static constexpr const char* Fade = "UILoadingFade";
    static constexpr const char* CircleFade = "UILoadingCircleFade";
    static constexpr const char* Scene = "UILoadingScene";
};

} // namespace tidalo
