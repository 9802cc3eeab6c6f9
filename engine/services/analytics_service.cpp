/*
 * Appends analytics events to a local file and serves whole-number settings read from another,
 * behind two replaceable services. Settings pass through three maps: setDefaults fills the
 * fallback, fetch fills the fetched values, and activate copies those over the active ones, which
 * getLong reads first. A successful fetch therefore changes no answer until activate runs.
 * Completion callbacks go through later(), and each service guards its own state with its own
 * mutex.
 */
#include "engine/services/analytics_service.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"

namespace engine {

namespace {
std::mutex g_installMutex;
std::shared_ptr<AnalyticsService> g_analytics;
std::shared_ptr<RemoteConfigService> g_remote;

// With an engine the task waits for the next frame; without one it runs before this call returns.
// Callers must have released m_mutex by then, because the callback may call back into the service
// and the mutex is not recursive.
void later(std::function<void()> task) {
    if (Engine::exists())
        Engine::current().postToNextFrame(std::move(task));
    else
        task();
}
} // namespace

// ---------------------------------------------------------------- analytics

AnalyticsService& AnalyticsService::current() {
    // Built on the first call and kept, so its state survives while another service is installed
    // over it.
    static AnalyticsService standIn;
    std::lock_guard lock(g_installMutex);
    return g_analytics ? *g_analytics : standIn;
}

void AnalyticsService::install(std::shared_ptr<AnalyticsService> service) {
    std::lock_guard lock(g_installMutex);
    g_analytics = std::move(service);
}

std::filesystem::path AnalyticsService::filePath() {
    return Platform::persistentDataPath() / "analytics.jsonl";
}

void AnalyticsService::checkAndFixDependencies(std::function<void(int)> done) {
    later([done = std::move(done)] {
        if (done) done(0);
    });
}

void AnalyticsService::logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::json line;
    line["time"] = UnbiasedClock::now();
    line["name"] = name;
    nlohmann::json params = nlohmann::json::object();
    // Each value keeps its JSON type, text or number; if a name occurs twice, the last value wins.
    for (const AnalyticsParameter& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    line["parameters"] = std::move(params);
    const std::string text = line.dump() + "\n";

    // The text is already built, so the lock covers only the append, the failure flag and the
    // count, and lines from different threads do not mix.
    std::lock_guard lock(m_mutex);
    const auto path = filePath();
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) out << text;
    // Flushed before the last check, because a full disk may show only when the buffer is written
    // out, and m_written must not count such an event.
    if (out) out.flush();
    if (!out) {
        if (!m_failureLogged) {
            m_failureLogged = true;
            Log::error("Analytics: cannot write " + path.string() + "; events are dropped from now on");
        }
        return;
    }
    ++m_written;
}

void AnalyticsService::resetWriteFailure() {
    std::lock_guard lock(m_mutex);
    m_failureLogged = false;
}

int AnalyticsService::eventsWritten() const {
    std::lock_guard lock(m_mutex);
    return m_written;
}

// ---------------------------------------------------------------- remote config

RemoteConfigService& RemoteConfigService::current() {
    static RemoteConfigService standIn;
    std::lock_guard lock(g_installMutex);
    return g_remote ? *g_remote : standIn;
}

void RemoteConfigService::install(std::shared_ptr<RemoteConfigService> service) {
    std::lock_guard lock(g_installMutex);
    g_remote = std::move(service);
}

std::filesystem::path RemoteConfigService::filePath() {
    return Platform::persistentDataPath() / "remote_config.json";
}

void RemoteConfigService::setDefaults(const std::map<std::string, int64_t>& defaults,
                                      std::function<void()> done) {
    {
        std::lock_guard lock(m_mutex);
        m_defaults = defaults;
    }
    later([done = std::move(done)] {
        if (done) done();
    });
}

void RemoteConfigService::fetch(double cacheAgeSeconds, std::function<void()> done) {
    (void)cacheAgeSeconds;
    // Stays Failure when the file cannot be read or holds no JSON object.
    FetchStatus status = FetchStatus::Failure;
    std::map<std::string, int64_t> values;
    const auto path = filePath();
    if (auto text = readFile(path)) {
        // The false argument turns parse exceptions off: bad text gives a discarded value, which
        // is not an object and so ends in the warning below.
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        if (!doc.is_object()) {
            Log::warning("Remote config: " + path.string() +
                         " is not a JSON object; the values stay as they are");
        } else {
            status = FetchStatus::Success;
            for (auto& [key, value] : doc.items()) {
                // One bad value does not fail the fetch: {"a": 5, "b": 1.5} yields a = 5, a
                // warning for b and Success.
                if (value.is_number_integer())
                    values[key] = value.get<int64_t>();
                else
                    Log::warning("Remote config: the value of '" + key + "' is not a whole number; ignored");
            }
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_status = status;
        // Success replaces the whole map, so a key gone from the file is gone here too; a failure
        // keeps the previous fetch.
        if (status == FetchStatus::Success) m_fetched = std::move(values);
    }
    later([done = std::move(done)] {
        if (done) done();
    });
}

RemoteConfigService::FetchStatus RemoteConfigService::lastFetchStatus() const {
    std::lock_guard lock(m_mutex);
    return m_status;
}

void RemoteConfigService::activate(std::function<void(bool)> done) {
    bool changed = false;
    {
        std::lock_guard lock(m_mutex);
        // Must be compared before the copy. With fetched {a: 5} and nothing active the first call
        // reports true, and a second one without a new fetch reports false.
        changed = m_active != m_fetched;
        m_active = m_fetched;
    }
    later([done = std::move(done), changed] {
        if (done) done(changed);
    });
}

int64_t RemoteConfigService::getLong(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    // A key that a later fetch and activate dropped falls back to its default: nothing active and
    // a default of 3 give 3.
    if (auto it = m_active.find(key); it != m_active.end()) return it->second;
    if (auto it = m_defaults.find(key); it != m_defaults.end()) return it->second;
    return 0;
}

bool RemoteConfigService::hasKey(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    return m_active.count(key) || m_defaults.count(key);
}

void RemoteConfigService::reset() {
    std::lock_guard lock(m_mutex);
    m_defaults.clear();
    m_fetched.clear();
    m_active.clear();
    m_status = FetchStatus::NoFetchYet;
}

} // namespace engine
