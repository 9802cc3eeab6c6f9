#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/analytics_service.h"

namespace tidalo {

// The game's wrapper of the analytics and remote-config services. Events sent before the
// remote-config defaults are in place are dropped, never queued.
class GameAnalytics {
public:
    // Checks the SDK's dependencies; when they are available starts the SDK. `callback` runs in
    // every case once the check finished.
    static void initialize(std::function<void()> callback);
    // Sets the remote-config defaults; when they are in, starts a fetch and counts as ready.
    static void initializeSdk();
    // Fetches the remote values (cache age 0) and activates them when the fetch succeeded.
    static void FetchDataAsync();
    static bool initialized();

    // Events from borrowed text (the names and values are read during the call): logging one makes
    // no strings.
    static void logEventView(std::string_view name, std::span<const engine::AnalyticsField> parameters);
    static void logEvent(std::string_view name, std::string_view parameterName, std::string_view value);
    static void logEvent(std::string_view name, std::string_view parameterName, double value);
    static void logEvent(std::string_view name, std::string_view parameterName, int64_t value);
    static void logEvent(std::string_view name, std::string_view parameterName, int value);
    static void logEvent(std::string_view name, const std::vector<engine::AnalyticsParameter>& parameters);
    static void logEvent(std::string_view name);

    // A remote-config value as a long integer.
    static int64_t getLong(std::string_view key);
    // The defaults: the resource "Settings/RemoteConfig", or the built-in values when it is missing
    // or does not read.
    static std::map<std::string, int64_t> remoteDefaults();

    // Tests and a fresh start: not ready, no remote values.
    static void reset();
};

} // namespace tidalo
