/*
 * Switches the game's language through the option window and checks that the reloaded game shows
 * its texts in the new one. The test lists the window's texts in English, presses a language
 * button, confirms the question, waits for the LoadData and Play scenes, then lists the texts
 * again and compares them pair by pair. The language setting and the preferences outlive a single
 * engine, so the fixture puts both back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "engine/ui/text.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_setting_db.h"
#include "game/flow/game_scenes.h"
#include "game/flow/scene_names.h"
#include "game/flow/settings.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/ui_strings.h"
#include "game/ui/window_helper.h"
#include "game/ui/windows/ui_option_window.h"
#include "tests/support/temp_folder.h"

using namespace tidalo;

namespace {

struct LanguageReload : ::testing::Test {
    testsupport::TempFolder temp{"language"};
    // Built from temp, which therefore has to be declared first.
    std::filesystem::path dir = temp / "data"; // made by the game's first save
    engine::Engine engine;
    engine::FrameDriver driver{engine};
    // Read while the fixture is constructed, before anything can change it; TearDown restores it.
    eLanguage before = GameSettings::get().app.language;

    void SetUp() override {
        // The path comes before the reload, so that preferences are read from this test's folder.
        engine::Platform::setPersistentDataPath(dir);
        engine::Preferences::instance().reload();
        engine::Resources::setRoot(TIDALO_RESOURCES_DIR);
        content::registerAll(engine);
        engine.loadScene(eScene::Start);
    }
    void TearDown() override {
        GameSettings::get().app.setLanguage(before);
        // Deleted while the path still points at the test's folder; only then is the path cleared
        // and the preferences read again.
        engine::Preferences::instance().deleteAll();
        engine::Platform::setPersistentDataPath({});
        engine::Preferences::instance().reload();
    }

    bool reach(const char* scene) {
        return driver.until([&] { return engine.activeSceneName() == scene; }, 1200);
    }
    // Every text of a window, by object name.
    static std::vector<std::pair<std::string, std::string>> texts(engine::GameObject& root) {
        std::vector<std::pair<std::string, std::string>> out;
        std::vector<engine::GameObject*> stack{&root};
        while (!stack.empty()) {
            // Taking from the back visits the last child first. The order is not the drawn one,
            // but it is the same for equal trees, which the comparison by index needs.
            engine::GameObject* o = stack.back();
            stack.pop_back();
            if (auto* t = o->getComponent<engine::Text>(); t && !t->text.empty())
                out.emplace_back(o->name(), t->text);
            for (engine::Transform* c : o->transform().children())
                stack.push_back(&c->gameObject());
        }
        return out;
    }
    static engine::Button* button(engine::GameObject& root, const std::string& name) {
        // A matching object without a Button does not end the search; it goes on into the
        // children. Inactive objects count too.
        if (root.name() == name)
            if (auto* b = root.getComponent<engine::Button>()) return b;
        for (engine::Transform* c : root.transform().children())
            if (engine::Button* b = button(c->gameObject(), name)) return b;
        return nullptr;
    }
};

} // namespace

TEST_F(LanguageReload, ChoosingALanguageReloadsTheGameAndEveryTextComesBackInIt) {
    ASSERT_TRUE(reach(eScene::Play));
    driver.seconds(1);
    auto* options = WindowHelper::openOptionWindow<UIOptionWindow>();
    ASSERT_NE(options, nullptr);
    driver.seconds(0.5);
    const auto english = texts(options->gameObject());
    ASSERT_NE(button(options->gameObject(), "ButtonLanguage2"), nullptr);
    button(options->gameObject(), "ButtonLanguage2")->press(); // Japanese
    driver.seconds(0.5);
    auto* question = GameUIManager::instance()->getWindowByPath<UIMessageWindow>(eWindow::MessageWindow);
    ASSERT_NE(question, nullptr);
    question->onClickYes();
    ASSERT_TRUE(reach(eScene::LoadData));
    ASSERT_TRUE(reach(eScene::Play));
    driver.seconds(1);
    EXPECT_EQ(DBHelper::getDB<UserSettingDB>(eDB::Setting)->language(), eLanguage::Jp);
    EXPECT_EQ(GameSettings::get().app.language, eLanguage::Jp);

    // The scenes were loaded anew, so the window is opened again instead of being reached through
    // the old pointer.
    options = WindowHelper::openOptionWindow<UIOptionWindow>();
    ASSERT_NE(options, nullptr);
    driver.seconds(0.5);
    const auto japanese = texts(options->gameObject());
    // Texts are paired by index below, so equal counts come first. Empty texts are not listed, and
    // one that lost its words would show here.
    ASSERT_EQ(japanese.size(), english.size());
    // Every text drawn from the string table changed; only the language names (each written in
    // its own language) and the version read the same.
    std::vector<std::string> languageNames;
    for (int id = 110000; id <= 110016; ++id)
        languageNames.push_back(StringHelper::get(id));
    int changed = 0;
    for (size_t i = 0; i < japanese.size(); ++i) {
        const auto& [name, text] = japanese[i];
        if (text != english[i].second) {
            ++changed;
            continue;
        }
        const bool independent = name == "Version" || std::find(languageNames.begin(), languageNames.end(),
                                                                text) != languageNames.end();
        EXPECT_TRUE(independent) << name << " still reads " << text;
    }
    // Keeps the test from passing on a window that shows little besides language names and the
    // version.
    EXPECT_GE(changed, 8);
    // The loop only proves that texts differ; this one pins a text to its Japanese wording.
    EXPECT_EQ(StringHelper::get(static_cast<int>(eUIString::Options)), "設定");
}
