/*
 * Opens one yes/no message in a running game, picked by string id through an environment variable.
 * Registration reads the variable once and hooks scene loading; when the Play scene loads, a
 * helper object is created whose routine waits for the lobby and then queues the message. It also
 * fills the AppTracker panel, whatever the variable holds.
 */
#include <cstdlib>
#include <string>

#include "content/ui/ui_templates.h"
#include "core/console.h"
#include "engine/engine.h"
#include "game/data/localization/string_helper.h"
#include "game/flow/game_scenes.h"
#include "game/flow/msg/game_msg_manager.h"
#include "game/flow/msg/game_msgs.h"
#include "game/flow/msg/ui_msgs.h"
#include "game/flow/run/run_game.h"
#include "game/flow/scene_names.h"

namespace tidalo::content {

namespace {
class SampleMessageOpener : public engine::Behaviour {
public:
    int stringId = 0;
    void start() override { startRoutine(coOpen()); }

private:
    // Over the lobby once it takes taps: a message opened during the intro would sit under it.
    engine::Routine coOpen() {
        co_await engine::waitUntil(sampleRunInLobby);
        co_await engine::waitRealSeconds(0.5);
        GameMsgManager::instance()->addMsg(
            MsgYesNoMessageWindow(StringHelper::get(stringId), nullptr, nullptr));
    }
};
} // namespace

bool sampleRunInLobby() {
    // With no current run this yields false, so the wait in coOpen simply goes on until a run
    // exists and reaches the lobby.
    const RunGame* run = currentRunGame();
    return run && run->getCurState() == RunGame::eState::Lobby;
}

void registerSampleMessage(engine::Engine& engine) {
    // Must stay above the early returns below, or the window sample would depend on the message
    // variable being set.
    registerSampleWindow(engine);
    // The AppTracker scene shows its explanation and continue button.
    engine.addSceneLoadedListener([](const std::string& scene) {
        if (scene != eScene::AppTracker) return;
        if (auto* ui = engine::Engine::current().findObjectOfType<UIAppTrackerScene>())
            buildAppTrackerPanel(*ui);
    });
    const char* value = std::getenv("TIDALO_SAMPLE_MESSAGE");
    if (!value || !*value) return;
    // atoi gives 0 for text without leading digits, so "abc" is rejected like "0", while "12abc"
    // passes as 12.
    const int id = std::atoi(value);
    if (id <= 0) {
        varnik::Console::warning("TIDALO_SAMPLE_MESSAGE is not a string id: {0}", std::string(value));
        return;
    }
    engine.addSceneLoadedListener([id](const std::string& scene) {
        if (scene != eScene::Play) return;
        engine::GameObject& o = engine::GameObject::create("SampleMessage");
        o.addComponent<SampleMessageOpener>().stringId = id;
    });
}

} // namespace tidalo::content
