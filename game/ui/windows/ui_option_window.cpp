// Sections:
//   row builders and cloud-time text
//   building and opening
//   switches and languages
//   pages
//   cloud save and load

#include "game/ui/windows/ui_option_window.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/console.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/services/url_opener.h"
#include "game/data/cloud/cloud_data.h"
#include "game/data/cloud/user_database_cloud.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/localization/e_string.h"
#include "game/data/localization/game_text_extension.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_setting_db.h"
#include "game/data/social/game_social_manager.h"
#include "game/data/tables/game_table_manager.h"
#include "game/flow/game_scene_manager.h"
#include "game/flow/game_scenes.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/msg/ui_msgs.h"
#include "game/flow/scene_names.h"
#include "game/flow/settings.h"
#include "game/sound/game_sound_manager.h"
#include "game/ui/e_window.h"
#include "game/ui/game_ui_loading_manager.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_strings.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/window_support.h"

namespace tidalo {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace window_support;

// ---------------------------------------------------------------- cloud-time text

namespace {

void toast(eString id) {
    WindowHelper::openToastWindow(StringHelper::get(id), nullptr, 1);
}

// "MMM dd, yyyy(H:mm:ss)" of a cloud save's ticks (100 ns since the epoch of the clock).
std::string formatCloudTime(int64_t ticks) {
    // The month names are fixed English, whatever language the game is set to.
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Ten million ticks make one second and the division drops the rest: 17,000,000,005,000,000
    // ticks give 1,700,000,000 s, half a second lost. The ticks have to count from the same epoch
    // as time_t.
    const std::time_t seconds = static_cast<std::time_t>(ticks / 10000000);
    std::tm local{};
    // Gives the time in the device's zone, and writes into our own struct where plain localtime
    // would use a shared one.
    localtime_r(&seconds, &local);
    char text[48];
    // tm_mon counts from 0, so 2 picks "Mar", and tm_year counts from 1900, so 124 prints as 2024.
    // The hour is not padded: five past nine reads 9:05:00.
    std::snprintf(text, sizeof text, "%s %02d, %04d(%d:%02d:%02d)", kMonths[local.tm_mon % 12], local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// The result may be null. Callers test it, and then either show a default or skip the write.
UserSettingDB* settings() {
    return DBHelper::getDB<UserSettingDB>(eDB::Setting);
}

} // namespace

// ---------------------------------------------------------------- options

// ---------------------------------------------------------------- opening

void UIOptionWindow::onCloseButton() {
    onClose();
}

void UIOptionWindow::makeLanguageButtons() {
    // The language list comes from the table, which does not change while the game runs: its
    // buttons are made once and kept.
    if (const LanguageTable* table = GameTableManager::instance().languageTable();
        table && m_languageGrid && m_languages.empty()) {
        // The click listeners outlive this call, so they hold a Ref and check it before they touch
        // the window.
        engine::Ref<UIOptionWindow> self(this);
        int i = 0;
        for (const LanguageRow& row : table->rows()) {
            const eLanguage language = row.languageType();
            const std::string name = "ButtonLanguage" + std::to_string(static_cast<int>(language));
            // Without a maker nothing is built and m_languages stays empty, so the next opening
            // tries again.
            if (!m_makeLanguageButton) break;
            const LanguageButton made = m_makeLanguageButton(m_languageGrid->transform(), i, name);
            engine::Button* b = made.button.get();
            engine::Text* label = made.label.get();
            if (!b || !label) break;
            // The row's own language is passed along with its text, not the one the game is set
            // to.
            GameTextExtension::setText(*label, StringHelper::get(row.stringLinkId()), language);
            b->onClick.addListener([self, language] {
                if (UIOptionWindow* w = self.get()) w->onClickLanguage(language);
            });
            // Background and label are kept so that refreshLanguages can recolour them when the
            // choice is shown.
            m_languages.push_back({language, made.background, made.label});
            ++i;
        }
    }
}

void UIOptionWindow::initialize(varnik::UIWindowCreateData* createData) {
    refreshSwitches();
    // Has to come before refreshLanguages, which walks the list filled here; the other way round,
    // the first opening would leave the new buttons uncoloured.
    makeLanguageButtons();
    refreshLanguages();
    // Built on the first opening and kept, as the application's version does not change while it
    // runs.
    if (m_version.empty())
        m_version = varnik::format("{0} {1}", "ver", engine::Platform::applicationVersion());
    GameTextExtension::setText(m_textVersion.get(), m_version);
    // The vibration row is hidden on each opening, though its images are still coloured with the
    // others.
    if (GameObject* vibe = m_objVibrationPanel.get()) vibe->setActive(false);
    UIGameWindow::initialize(createData);
}

// ---------------------------------------------------------------- switches and languages

void UIOptionWindow::refreshSwitches() {
    UserSettingDB* s = settings();
    // Colours one on/off pair. The hues are fixed, coral for the on image and grey for the off
    // image; the state shows in the alpha alone. When on is true the on image takes the active
    // alpha and the off image the inactive one, and when it is false they swap.
    auto pair = [this](const engine::Ref<engine::Image>& onImg, const engine::Ref<engine::Image>& offImg,
                       bool on) {
        if (engine::Image* i = onImg.get()) {
            i->color = uib::kCoral;
            i->color.a = (on ? m_soundActiveColor : m_soundDeactiveColor).a;
        }
        if (engine::Image* i = offImg.get()) {
            i->color = uib::kGrey;
            i->color.a = (on ? m_soundDeactiveColor : m_soundActiveColor).a;
        }
    };
    // Without a settings record music, effects and vibration read as on, and calm as off.
    pair(m_imgBgmOn, m_imgBgmOff, !s || s->isActiveBgm());
    pair(m_imgSEOn, m_imgSEOff, !s || s->isActiveSE());
    pair(m_imgVibeOn, m_imgVibeOff, !s || s->isActiveVibration());
    pair(m_imgCalmOn, m_imgCalmOff, s && s->isReduceMotion());
}

void UIOptionWindow::refreshLanguages() {
    UserSettingDB* s = settings();
    // Without a record the language of the app settings is marked instead.
    const eLanguage current = s ? s->language() : GameSettings::get().app.language;
    for (LanguageItem& item : m_languages) {
        const bool selected = item.language == current;
        if (engine::Image* bg = item.background.get()) bg->color = selected ? uib::kTeal : uib::kCard;
        if (engine::Text* t = item.label.get()) t->color = selected ? Color::white() : uib::kInk;
    }
}

// The record keeps the choice and the sound manager applies it now; if one is missing the other
// still gets it. The redraw reads the record back, so without one the switch goes on showing on.
void UIOptionWindow::setBgm(bool on) {
    if (UserSettingDB* s = settings()) s->setActiveBgm(on);
    if (GameSoundManager* sound = GameSoundManager::instance()) sound->setActiveBgm(on);
    refreshSwitches();
}

void UIOptionWindow::setSE(bool on) {
    if (UserSettingDB* s = settings()) s->setActiveSE(on);
    if (GameSoundManager* sound = GameSoundManager::instance()) sound->setActiveSE(on);
    refreshSwitches();
}

// Unlike the two sound switches, this one writes only the record; nothing else is told from here.
// setVibe works the same way.
void UIOptionWindow::setCalm(bool on) {
    if (UserSettingDB* s = settings()) s->setReduceMotion(on);
    refreshSwitches();
}

void UIOptionWindow::setVibe(bool on) {
    if (UserSettingDB* s = settings()) s->setActiveVibration(on);
    refreshSwitches();
}

// ---------------------------------------------------------------- pages

void UIOptionWindow::onPrivacy() {
    engine::UrlOpener::open(GameSettings::get().app.privacyUrl);
}

void UIOptionWindow::onFaceBookLikeIt() {
    engine::UrlOpener::open(GameSettings::get().app.facebookUrl);
}

void UIOptionWindow::onClickLanguage(eLanguage language) {
    // Nothing changes until the player agrees. The record and the app settings are both written
    // before the reload, so the scene comes up again with the new language in place. The handler
    // captures the language alone and does not need the window.
    askYesNo(StringHelper::get(eString::MsgAskChangeLanguage), [language] {
        if (UserSettingDB* s = settings()) s->setLanguage(language);
        GameSettings::get().app.setLanguage(language);
        SceneHelper::loadScenePlayReload();
    });
}

// ---------------------------------------------------------------- cloud save and load

void UIOptionWindow::reportCloudResult(eSocialResult result, bool isLoad) {
    // Called without an instance, so a cloud result that arrives after the window has closed can
    // still be shown.
    switch (result) {
    case eSocialResult::Fail:
        toast(isLoad ? eString::MsgLoadFailed : eString::MsgSaveFailed);
        break;
    case eSocialResult::Success:
        // A successful load stays silent here, because applyCloudLoad still has to decode the
        // bytes and may refuse them.
        if (!isLoad) toast(eString::MsgSaveSuccess);
        break;
    case eSocialResult::InternetReachable:
        toast(eString::MsgNotConnectNetWork);
        break;
    case eSocialResult::NotLogin:
        toast(eString::MsgNotLoginGPGS);
        break;
    case eSocialResult::NoCloudData:
        toast(eString::MsgNoSaveData);
        break;
    }
}

namespace {
// Runs the action behind the waiting overlay, or directly where there is no loading manager. Each
// path through the action has to reach finishWait, failures included, to take the overlay down
// again.
void startWait(std::function<void()> action) {
    GameUILoadingManager* loading = GameUILoadingManager::instance();
    if (!loading) {
        action();
        return;
    }
    varnik::UILoadingCreateData data;
    data.allowHide = false;
    data.container->add<varnik::LoadingItemAction>(std::move(action));
    loading->start<UILoadingWait>(eUILoading::Wait, std::move(data));
}
// Does nothing without a loading manager, which matches the direct path of startWait.
void finishWait(bool immediate) {
    if (GameUILoadingManager* loading = GameUILoadingManager::instance())
        loading->forceDone(eUILoading::Wait, immediate);
}
} // namespace

void UIOptionWindow::onSave() {
    // Tested before the question, so a player without a connection is not asked about a save that
    // cannot start.
    if (!engine::Platform::internetReachable()) {
        toast(eString::MsgNotConnectNetWork);
        return;
    }
    askYesNo(StringHelper::get(eString::MsgAskSave), [] {
        startWait([] {
            UserDatabaseManager* users = UserDatabaseManager::instance();
            GameSocialManager* social = GameSocialManager::instance();
            if (!users || !social) {
                // The early exit ends the wait too; otherwise the overlay would have nothing left
                // to close it.
                finishWait(false);
                reportCloudResult(eSocialResult::Fail, false);
                return;
            }
            // The records are saved on the device before the cloud copy is put together, so the
            // local save is made even when the upload then fails.
            users->saveAllDB();
            social->saveData(
                [](eSocialResult result) {
                    finishWait(false);
                    reportCloudResult(result, false);
                },
                UserDatabaseCloud::getCloudData(*users));
        });
    });
}

// The last step of a load: reports the result, tries the bytes, and starts the LoadData scene with
// them. It changes no records itself.
void applyCloudLoad(eSocialResult result, const std::vector<uint8_t>& bytes) {
    UIOptionWindow::reportCloudResult(result, true);
    if (result != eSocialResult::Success) return;
    // A blob that does not read never reaches the records.
    const auto& crypt = AESSettings::get().db();
    std::string error;
    // A trial run: only the verdict and the error text are used, and the scene is given the bytes
    // as they came.
    if (!CloudData::decode(bytes, crypt.iv, crypt.key, error)) {
        varnik::Console::error("Cloud load refused: " + error);
        toast(eString::MsgNotLoadData);
        return;
    }
    auto data = std::make_shared<LoadDataLoadSceneData>();
    data->data = bytes;
    GameUILoadingManager::startScene(std::make_unique<GameLoadingItemLoadScene>(eScene::LoadData, data));
}

// Goes to the cloud twice: first for the time of the save, which the question shows, and after a
// yes for the data itself. The waiting overlay covers the first trip only.
void UIOptionWindow::onLoad() {
    if (!engine::Platform::internetReachable()) {
        toast(eString::MsgNotConnectNetWork);
        return;
    }
    startWait([] {
        GameSocialManager* social = GameSocialManager::instance();
        if (!social) {
            finishWait(true);
            reportCloudResult(eSocialResult::Fail, true);
            return;
        }
        social->getSavedDataTime([](eSocialResult result, int64_t ticks) {
            finishWait(true);
            // NoCloudData is let through to the tick test below, where a time of 0 gives the same
            // "no save" toast as the report would.
            if (result != eSocialResult::Success && result != eSocialResult::NoCloudData) {
                reportCloudResult(result, true);
                return;
            }
            if (ticks == 0) {
                toast(eString::MsgNoSaveData);
                return;
            }
            askYesNo(StringHelper::get(eString::MsgAskLoad, formatCloudTime(ticks)), [] {
                // Fetched again, because the player may answer long after the lookup above.
                if (GameSocialManager* s = GameSocialManager::instance())
                    s->loadData(
                        [](eSocialResult r, const std::vector<uint8_t>& bytes) { applyCloudLoad(r, bytes); });
            });
        });
    });
}

} // namespace tidalo
