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

// ---------------------------------------------------------------- row builders and cloud-time text

namespace {

void toast(eString id) {
    WindowHelper::openToastWindow(StringHelper::get(id), nullptr, 1);
}

// A switch row: icon, name and an on/off pair.
void switchRow(engine::Transform* parent, const char* name, float y, const char* iconPath, eUIString label,
               const char* onName, const char* offName, engine::Image*& onImg, engine::Image*& offImg,
               std::function<void()> on, std::function<void()> off, GameObject** rowOut = nullptr) {
    GameObject& row = uib::node(name, parent);
    uib::place(row, {0.5f, 1}, {0, y}, {880, 150});
    uib::image(row, uib::kCard, 28).raycastTarget = false;
    GameObject& badge = uib::node("Badge", &row.transform());
    uib::place(badge, {0, 0.5f}, {85, 0}, {110, 110});
    uib::image(badge, uib::kTeal, 55).raycastTarget = false;
    uib::icon(&badge.transform(), "Icon", {0.5f, 0.5f}, {0, 0}, {72, 72}, iconPath);
    GameTextExtension::setText(&uib::label(&row.transform(), "Name", {0, 0.5f}, {350, 0}, {360, 80},
                                           uib::kBody, uib::kInk, engine::TextAnchor::MiddleLeft),
                               str(label));
    engine::Text* onText = nullptr;
    engine::Text* offText = nullptr;
    engine::Button& bOn = uib::button(&row.transform(), onName, uib::kCoral, {1, 0.5f}, {-265, 0},
                                      {160, uib::kTouchHeight}, &onText, uib::kBody);
    engine::Button& bOff = uib::button(&row.transform(), offName, uib::kGrey, {1, 0.5f}, {-95, 0},
                                       {160, uib::kTouchHeight}, &offText, uib::kBody);
    // Dark text on the grey of the side not chosen: white on grey is too faint to read.
    offText->color = uib::kInk;
    GameTextExtension::setText(onText, str(eUIString::On));
    GameTextExtension::setText(offText, str(eUIString::Off));
    bOn.onClick.addListener(std::move(on));
    bOff.onClick.addListener(std::move(off));
    onImg = bOn.gameObject().getComponent<engine::Image>();
    offImg = bOff.gameObject().getComponent<engine::Image>();
    if (rowOut) *rowOut = &row;
}

// "MMM dd, yyyy(H:mm:ss)" of a cloud save's ticks (100 ns since the epoch of the clock).
std::string formatCloudTime(int64_t ticks) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = static_cast<std::time_t>(ticks / 10000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[48];
    std::snprintf(text, sizeof text, "%s %02d, %04d(%d:%02d:%02d)", kMonths[local.tm_mon % 12], local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

UserSettingDB* settings() {
    return DBHelper::getDB<UserSettingDB>(eDB::Setting);
}

} // namespace

// ---------------------------------------------------------------- options

// ---------------------------------------------------------------- building and opening

void UIOptionWindow::build(engine::Transform* frame) {
    GameTextExtension::setText(
        &uib::label(frame, "Title", {0.5f, 1}, {0, -100}, {700, 100}, uib::kTitle, uib::kInk),
        str(eUIString::Options));
    engine::Ref<UIOptionWindow> self(this);
    auto call = [self](void (UIOptionWindow::*f)()) {
        return [self, f] {
            if (UIOptionWindow* w = self.get()) (w->*f)();
        };
    };
    uib::closeButton(frame).onClick.addListener(call(&UIOptionWindow::onCloseButton));
    engine::Image *on = nullptr, *off = nullptr;
    switchRow(frame, "Music", -250, "Art/UI/Options/Music", eUIString::Music, "ButtonBgmOn", "ButtonBgmOff",
              on, off, call(&UIOptionWindow::onBgmOn), call(&UIOptionWindow::onBgmOff));
    m_imgBgmOn = on;
    m_imgBgmOff = off;
    switchRow(frame, "Effects", -410, "Art/UI/Options/Effects", eUIString::SoundEffects, "ButtonSEOn",
              "ButtonSEOff", on, off, call(&UIOptionWindow::onSEOn), call(&UIOptionWindow::onSEOff));
    m_imgSEOn = on;
    m_imgSEOff = off;
    GameObject* vibe = nullptr;
    switchRow(frame, "Vibration", -570, "Art/UI/Options/Vibration", eUIString::Vibration, "ButtonVibeOn",
              "ButtonVibeOff", on, off, call(&UIOptionWindow::onVibeOn), call(&UIOptionWindow::onVibeOff),
              &vibe);
    m_imgVibeOn = on;
    m_imgVibeOff = off;
    m_objVibrationPanel = vibe;
    // In the vibration row's place, which a desktop or browser never shows.
    switchRow(frame, "ReduceMotion", -570, "Art/UI/Options/Motion", eUIString::ReduceMotion, "ButtonCalmOn",
              "ButtonCalmOff", on, off, call(&UIOptionWindow::onCalmOn), call(&UIOptionWindow::onCalmOff));
    m_imgCalmOn = on;
    m_imgCalmOff = off;
    GameTextExtension::setText(
        &uib::label(frame, "LanguageTitle", {0.5f, 1}, {0, -705}, {800, 70}, uib::kHeading, uib::kInk),
        str(eUIString::Language));
    GameObject& grid = uib::node("Languages", frame);
    // Five to a row in four rows, below the switches and above the cloud buttons.
    uib::place(grid, {0.5f, 1}, {0, -1046}, {940, 592});
    m_languageGrid = grid.rectTransform();
    struct Btn {
        const char* name;
        eUIString label;
        Color color;
        float x, y;
        void (UIOptionWindow::*f)();
    };
    const Btn buttons[] = {
        {"ButtonSave", eUIString::CloudSave, uib::kCoral, -225, 300, &UIOptionWindow::onSave},
        {"ButtonLoad", eUIString::CloudLoad, uib::kTeal, 225, 300, &UIOptionWindow::onLoad},
        {"ButtonPrivacy", eUIString::PrivacyPolicy, uib::kTeal, -225, 148, &UIOptionWindow::onPrivacy},
        {"ButtonCommunity", eUIString::Community, uib::kTeal, 225, 148, &UIOptionWindow::onFaceBookLikeIt},
    };
    for (const Btn& b : buttons) {
        engine::Text* label = nullptr;
        engine::Button& button =
            uib::button(frame, b.name, b.color, {0.5f, 0}, {b.x, b.y}, {420, 140}, &label, 44);
        GameTextExtension::setText(label, str(b.label));
        button.onClick.addListener(call(b.f));
    }
    m_textVersion = &uib::label(frame, "Version", {0.5f, 0}, {0, 40}, {600, 50}, uib::kSmall,
                                Color{0.4f, 0.5f, 0.55f, 1});
}

void UIOptionWindow::onCloseButton() {
    onClose();
}

void UIOptionWindow::initialize(varnik::UIWindowCreateData* createData) {
    refreshSwitches();
    // The language list comes from the table, which does not change while the game runs: its
    // buttons are made on the first opening and kept.
    if (const LanguageTable* table = GameTableManager::instance().languageTable();
        table && m_languageGrid && m_languages.empty()) {
        engine::Ref<UIOptionWindow> self(this);
        int i = 0;
        for (const LanguageRow& row : table->rows()) {
            const eLanguage language = row.languageType();
            const std::string name = "ButtonLanguage" + std::to_string(static_cast<int>(language));
            engine::Text* label = nullptr;
            // Five to a row, each as tall as a finger needs.
            const float x = (static_cast<float>(i % 5) - 2.0f) * 188;
            const float y = -uib::kTouchHeight / 2 - static_cast<float>(i / 5) * (uib::kTouchHeight + 8);
            engine::Button& b = uib::button(&m_languageGrid->transform(), name.c_str(), uib::kCard, {0.5f, 1},
                                            {x, y}, {184, uib::kTouchHeight}, &label, uib::kSmall);
            // The longest names ("Indonesia", "Português") need the button's whole width.
            uib::stretch(label->gameObject(), 4);
            label->color = uib::kInk;
            GameTextExtension::setText(*label, StringHelper::get(row.stringLinkId()), language);
            b.onClick.addListener([self, language] {
                if (UIOptionWindow* w = self.get()) w->onClickLanguage(language);
            });
            m_languages.push_back({language, b.gameObject().getComponent<engine::Image>(), label});
            ++i;
        }
    }
    refreshLanguages();
    if (m_version.empty())
        m_version = varnik::format("{0} {1}", "ver", engine::Platform::applicationVersion());
    GameTextExtension::setText(m_textVersion.get(), m_version);
    if (GameObject* vibe = m_objVibrationPanel.get()) vibe->setActive(false);
    UIGameWindow::initialize(createData);
}

// ---------------------------------------------------------------- switches and languages

void UIOptionWindow::refreshSwitches() {
    UserSettingDB* s = settings();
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
    pair(m_imgBgmOn, m_imgBgmOff, !s || s->isActiveBgm());
    pair(m_imgSEOn, m_imgSEOff, !s || s->isActiveSE());
    pair(m_imgVibeOn, m_imgVibeOff, !s || s->isActiveVibration());
    pair(m_imgCalmOn, m_imgCalmOff, s && s->isReduceMotion());
}

void UIOptionWindow::refreshLanguages() {
    UserSettingDB* s = settings();
    const eLanguage current = s ? s->language() : GameSettings::get().app.language;
    for (LanguageItem& item : m_languages) {
        const bool selected = item.language == current;
        if (engine::Image* bg = item.background.get()) bg->color = selected ? uib::kTeal : uib::kCard;
        if (engine::Text* t = item.label.get()) t->color = selected ? Color::white() : uib::kInk;
    }
}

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
    askYesNo(StringHelper::get(eString::MsgAskChangeLanguage), [language] {
        if (UserSettingDB* s = settings()) s->setLanguage(language);
        GameSettings::get().app.setLanguage(language);
        SceneHelper::loadScenePlayReload();
    });
}

// ---------------------------------------------------------------- cloud save and load

void UIOptionWindow::reportCloudResult(eSocialResult result, bool isLoad) {
    switch (result) {
    case eSocialResult::Fail:
        toast(isLoad ? eString::MsgLoadFailed : eString::MsgSaveFailed);
        break;
    case eSocialResult::Success:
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
void finishWait(bool immediate) {
    if (GameUILoadingManager* loading = GameUILoadingManager::instance())
        loading->forceDone(eUILoading::Wait, immediate);
}
} // namespace

void UIOptionWindow::onSave() {
    if (!engine::Platform::internetReachable()) {
        toast(eString::MsgNotConnectNetWork);
        return;
    }
    askYesNo(StringHelper::get(eString::MsgAskSave), [] {
        startWait([] {
            UserDatabaseManager* users = UserDatabaseManager::instance();
            GameSocialManager* social = GameSocialManager::instance();
            if (!users || !social) {
                finishWait(false);
                reportCloudResult(eSocialResult::Fail, false);
                return;
            }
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

void applyCloudLoad(eSocialResult result, const std::vector<uint8_t>& bytes) {
    UIOptionWindow::reportCloudResult(result, true);
    if (result != eSocialResult::Success) return;
    // A blob that does not read never reaches the records.
    const auto& crypt = AESSettings::get().db();
    std::string error;
    if (!CloudData::decode(bytes, crypt.iv, crypt.key, error)) {
        varnik::Console::error("Cloud load refused: " + error);
        toast(eString::MsgNotLoadData);
        return;
    }
    auto data = std::make_shared<LoadDataLoadSceneData>();
    data->data = bytes;
    GameUILoadingManager::startScene(std::make_unique<GameLoadingItemLoadScene>(eScene::LoadData, data));
}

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
            if (result != eSocialResult::Success && result != eSocialResult::NoCloudData) {
                reportCloudResult(result, true);
                return;
            }
            if (ticks == 0) {
                toast(eString::MsgNoSaveData);
                return;
            }
            askYesNo(StringHelper::get(eString::MsgAskLoad, formatCloudTime(ticks)), [] {
                if (GameSocialManager* s = GameSocialManager::instance())
                    s->loadData(
                        [](eSocialResult r, const std::vector<uint8_t>& bytes) { applyCloudLoad(r, bytes); });
            });
        });
    });
}

} // namespace tidalo
