/*
 * Brings up analytics and remote config in a chain of callbacks, then forwards events and answers
 * remote-config reads. The dependency check leads to setting the defaults, and their completion
 * starts a fetch and raises the one shared flag, g_initialized. Event calls test that flag, so it
 * decides whether an event reaches the service. Reads through getLong do not depend on it, since
 * they can fall back on the local defaults.
 */
#include "game/ads/game_analytics.h"

#include <atomic>
#include <nlohmann/json.hpp>
#include <string_view>
#include <type_traits>
#include <variant>

#include "core/console.h"
#include "engine/resources.h"
#include "game/ads/e_analytics.h"

namespace tidalo {

namespace {
// Set from the services' task continuations, which may run off the main thread.
std::atomic<bool> g_initialized{false};
} // namespace

void GameAnalytics::initialize(std::function<void()> callback) {
    // The check's continuation holds the callback through shared ownership, so it outlives this
    // call and copies of the lambda share one function object.
    auto done = std::make_shared<std::function<void()>>(std::move(callback));
    engine::AnalyticsService::current().prepare();
    engine::AnalyticsService::current().checkAndFixDependencies([done](int status) {
        if (status == 0)
            initializeSdk();
        else
            varnik::Console::error("Analytics: could not resolve all dependencies ({0})", status);
        // Runs after a failed check too, so startup is not held up by analytics. It does not wait
        // for the fetch, so its caller can't take remote values as present.
        if (*done) (*done)();
    });
}

void GameAnalytics::initializeSdk() {
    // Readiness depends on the defaults, not on the fetch: the flag goes up right after the fetch
    // is requested, so a failed fetch does not stop events.
    engine::RemoteConfigService::current().setDefaults(remoteDefaults(), [] {
        FetchDataAsync();
        g_initialized = true;
    });
}

void GameAnalytics::FetchDataAsync() {
    auto& remote = engine::RemoteConfigService::current();
    remote.fetch(0, [] {
        auto& config = engine::RemoteConfigService::current();
        // The fetch callback carries no result, so the status is read back from the service. Only
        // Success activates; the other outcomes leave the values in use as they were.
        switch (config.lastFetchStatus()) {
        case engine::RemoteConfigService::FetchStatus::Success:
            config.activate([](bool changed) {
                varnik::Console::info("Remote config activated{0}", changed ? " with new values" : "");
            });
            break;
        case engine::RemoteConfigService::FetchStatus::Pending:
            varnik::Console::info("Remote config fetch still pending; keeping the defaults");
            break;
        default:
            varnik::Console::debug("Remote config: nothing fetched; using the defaults");
            break;
        }
    });
}

bool GameAnalytics::initialized() {
    return g_initialized.load();
}

void GameAnalytics::logEvent(std::string_view name,
                             const std::vector<engine::AnalyticsParameter>& parameters) {
    if (!initialized()) return;
    engine::AnalyticsService::current().logEvent(std::string(name), parameters);
}

void GameAnalytics::logEventView(std::string_view name, std::span<const engine::AnalyticsField> parameters) {
    if (!initialized()) return;
    engine::AnalyticsService::current().logEventView(name, parameters);
}

void GameAnalytics::logEvent(std::string_view name, std::string_view parameterName, std::string_view value) {
    // The field only borrows the caller's text and lives on this stack frame, so the one-element
    // span is valid just for the duration of the call.
    const engine::AnalyticsField field{parameterName, value};
    logEventView(name, {&field, 1});
}

void GameAnalytics::logEvent(std::string_view name, std::string_view parameterName, double value) {
    const engine::AnalyticsField field{parameterName, value};
    logEventView(name, {&field, 1});
}

void GameAnalytics::logEvent(std::string_view name, std::string_view parameterName, int64_t value) {
    const engine::AnalyticsField field{parameterName, value};
    logEventView(name, {&field, 1});
}

void GameAnalytics::logEvent(std::string_view name, std::string_view parameterName, int value) {
    // The cast picks the int64_t overload; without it the call would resolve to this same function
    // and recurse without end.
    logEvent(name, parameterName, static_cast<int64_t>(value));
}

void GameAnalytics::logEvent(std::string_view name) {
    logEventView(name, {});
}

int64_t GameAnalytics::getLong(std::string_view key) {
    const auto& remote = engine::RemoteConfigService::current();
    // A key the service lacks makes this call rebuild the whole default map, loading and parsing
    // the resource again, so avoid such reads every frame. A key found in neither place gives 0.
    if (remote.hasKey(key)) return remote.getLong(key);
    // Before the defaults are set the same defaults answer.
    const auto defaults = remoteDefaults();
    auto it = defaults.find(std::string(key));
    return it == defaults.end() ? 0 : it->second;
}

std::map<std::string, int64_t> GameAnalytics::remoteDefaults() {
    // The built-in values go in first, so the resource can override them or add keys, and a key it
    // omits keeps its built-in value.
    std::map<std::string, int64_t> defaults{
        {eRemoteConfig::MainMenuInterstitial, eRemoteConfig::MainMenuInterstitialDefault},
        {eRemoteConfig::ResultInterstitial, eRemoteConfig::ResultInterstitialDefault},
    };
    auto text = engine::Resources::loadText("Settings/RemoteConfig");
    if (!text) {
        varnik::Console::warning(
            "Settings/RemoteConfig is missing; built-in remote-config defaults are used");
        return defaults;
    }
    // With exceptions turned off, malformed text gives a discarded value. That is not an object,
    // so it takes the same fallback as valid JSON of another shape, such as [1, 2].
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        varnik::Console::warning(
            "Settings/RemoteConfig does not read; built-in remote-config defaults are used");
        return defaults;
    }
    // Only whole-number entries count: 3 replaces a default, while 3.0, "3" or true is skipped and
    // leaves the earlier value standing.
    for (auto& [key, value] : doc.items())
        if (value.is_number_integer()) defaults[key] = value.get<int64_t>();
    return defaults;
}

void GameAnalytics::reset() {
    // Lowering the flag first makes event calls drop out before the remote values are cleared.
    g_initialized = false;
    engine::RemoteConfigService::current().reset();
}

} // namespace tidalo
