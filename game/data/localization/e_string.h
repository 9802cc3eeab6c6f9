#pragma once

#include <array>

namespace tidalo {

// String ids the code names. Every other string id comes from the data tables (nameId, descId, ...).
enum class eString : int {
    MsgSaveSuccess = 1001,
    MsgSaveFailed = 1002,
    MsgLoadSuccess = 1003,
    MsgLoadFailed = 1004,
    MsgAskLoad = 1005, // {0}: the moment of the cloud save
    MsgAskSave = 1006,
    MsgNoSaveData = 1009,
    MsgNotLoadData = 1010,
    MsgNotLoginGPGS = 1011,
    LoginFailed = 1012,
    MsgAskLoadRestore = 1013,
    MsgNotConnectNetWork = 3001,
    MsgAdsNoStop = 3002,
    MsgAdsExhausted = 3003,
    MsgAdsLoading = 3004,
    MsgNewVersion = 4004,
    MsgAskChangeLanguage = 11001,
    MsgAskQuit = 11004,
    MsgAskPause = 11006,
    ResultAdsDesc = 11008, // {0}: the coin reward
    MsgNoRestoreData = 12002,
    MsgPurchaseComplete = 12005,
    MsgNotEnoughCoin = 12006,
    MsgEquipped = 12007,
    Lv = 100006, // {0}: a level
    Skip = 100050,
    ExtraScore = 100081, // {0}: the bonus score
};

// Every value of eString, for checks over the whole table.
inline constexpr std::array kAllStrings = {
    eString::MsgSaveSuccess,
    eString::MsgSaveFailed,
    eString::MsgLoadSuccess,
    eString::MsgLoadFailed,
    eString::MsgAskLoad,
    eString::MsgAskSave,
    eString::MsgNoSaveData,
    eString::MsgNotLoadData,
    eString::MsgNotLoginGPGS,
    eString::LoginFailed,
    eString::MsgAskLoadRestore,
    eString::MsgNotConnectNetWork,
    eString::MsgAdsNoStop,
    eString::MsgAdsExhausted,
    eString::MsgAdsLoading,
    eString::MsgNewVersion,
    eString::MsgAskChangeLanguage,
    eString::MsgAskQuit,
    eString::MsgAskPause,
    eString::ResultAdsDesc,
    eString::MsgNoRestoreData,
    eString::MsgPurchaseComplete,
    eString::MsgNotEnoughCoin,
    eString::MsgEquipped,
    eString::Lv,
    eString::Skip,
    eString::ExtraScore,
};

} // namespace tidalo
