#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<std::string, double, int64_t>;

struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};

// A parameter whose text is borrowed from the caller for the length of the call.
struct AnalyticsField {
    std::string_view name;
    std::variant<std::string_view, double, int64_t> value;
};

// Stand-in for the analytics SDK: every event becomes one JSON line in "analytics.jsonl" of the
// persistent data folder: {"time": seconds since the epoch, "name": ..., "parameters": {...}}.
// A file that cannot be written is logged once; the events are then lost and the game goes on.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // The installed service, else the stand-in; none puts the stand-in back.
    static AnalyticsService& current();
    static void install(std::shared_ptr<AnalyticsService> service);

    // Dependency check of the SDK: `done` receives 0 (all available) on the main thread in a
    // later frame.
    virtual void checkAndFixDependencies(std::function<void(int status)> done);
    virtual void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {});
    // The same event from borrowed text. Nothing is copied: once the line buffer has grown to the
    // events' size, logging allocates nothing. Parameters are written in name order; a name given
    // twice keeps its last value.
    virtual void logEventView(std::string_view name, std::span<const AnalyticsField> parameters = {});

    static std::filesystem::path filePath();
    // Works out the file's path and makes room for a line now, at start-up, so that the first
    // events in play allocate nothing.
    void prepare();
    // Tests: forget that a write failure was reported.
    void resetWriteFailure();
    int eventsWritten() const;

private:
    // The file's path, worked out again when the data folder changes (the lock held).
    void updatePath();

    mutable std::mutex m_mutex;
    bool m_failureLogged = false;
    int m_written = 0;
    // Kept between events: the line's text and the file's path, worked out again when the data
    // folder changes.
    std::string m_line;
    std::string m_path;
    unsigned m_pathVersion = 0;
    bool m_hasPath = false;
};

// Stand-in for the remote-config SDK. Values are long integers; the "server" is the file
// "remote_config.json" of the persistent data folder (a JSON object of key to integer). No file,
// or a file that does not read, is a failed fetch and leaves the active values as they were.
class RemoteConfigService {
public:
    enum class FetchStatus { NoFetchYet, Success, Failure, Pending };

    virtual ~RemoteConfigService() = default;
    // The installed service, else the stand-in; none puts the stand-in back.
    static RemoteConfigService& current();
    static void install(std::shared_ptr<RemoteConfigService> service);

    virtual void setDefaults(const std::map<std::string, int64_t>& defaults, std::function<void()> done);
    // Reads the server values (the cache age is accepted for the SDK's sake; every fetch reads).
    virtual void fetch(double cacheAgeSeconds, std::function<void()> done);
    virtual FetchStatus lastFetchStatus() const;
    // Makes the fetched values active; `done` receives whether anything changed.
    virtual void activate(std::function<void(bool changed)> done);
    // The active value, else the default, else 0.
    virtual int64_t getLong(std::string_view key) const;
    // Whether the key has an active or a default value.
    virtual bool hasKey(std::string_view key) const;
    // Tests and a fresh start: no defaults, no values, no fetch.
    virtual void reset();

    static std::filesystem::path filePath();
    // A config file is a few hundred bytes; a larger one is a failed fetch.
    static constexpr uint64_t kMaxFileBytes = 1024 * 1024;

    // Looked up by views: reading a value makes no string.
    using Values = std::map<std::string, int64_t, std::less<>>;
    // The values of a config file's text; none when it is not a JSON object. A value that is not a
    // whole number a long holds (from -2^63 to 2^63 - 1) is left out with a warning.
    static std::optional<Values> parseValues(std::string_view text);

private:
    mutable std::mutex m_mutex;
    Values m_defaults;
    Values m_fetched;
    Values m_active;
    FetchStatus m_status = FetchStatus::NoFetchYet;
};

} // namespace engine
