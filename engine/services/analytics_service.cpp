/*
 * Writes analytics events as JSON lines to a local file and serves whole-number settings read from
 * another. Each service has a replaceable shared instance, with a built-in one used while none is
 * installed. An event's parameters are sorted by index, written into a reused line buffer and
 * appended to the file under the service's lock. Settings pass through two steps: fetch fills a
 * waiting set, and activate copies it to the set that lookups read before the defaults. Completion
 * callbacks go through one helper that defers them to the next frame.
 */
#include "engine/services/analytics_service.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/json_writer.h"
#include "engine/log.h"
#include "engine/platform.h"

namespace engine {

namespace {
// Guards both instance pointers below; the data inside a service has its own mutex.
std::mutex g_installMutex;
std::shared_ptr<AnalyticsService> g_analytics;
std::shared_ptr<RemoteConfigService> g_remote;

// These overloads turn a stored parameter value into its field form. Text is borrowed, not copied,
// so the parameters must outlive the fields made from them.
std::string_view view(const std::string& text) {
    return text;
}
double view(double v) {
    return v;
}
int64_t view(int64_t v) {
    return v;
}

// Appends the whole line to the file (made when missing), in one write where the system allows.
bool appendLine(const char* path, std::string_view line) {
    int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT) {
        // The data folder is missing (removed since it was first made): make it again.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    if (fd < 0) return false;
    size_t written = 0;
    // A write may take only part of the line, so the loop goes on from the first unsent byte. An
    // interrupted call is simply repeated.
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may overwrite errno, so the write's own error is kept and put back for the
            // caller.
            const int code = errno;
            ::close(fd);
            errno = code;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only on close, so its result counts too.
    return ::close(fd) == 0;
}

// Without an engine the task runs at once, before the caller returns. Callers therefore release
// their mutex first, so that a callback can use the service again.
void later(std::function<void()> task) {
    if (Engine::exists())
        Engine::current().postToNextFrame(std::move(task));
    else
        task();
}
} // namespace

// ---------------------------------------------------------------- analytics

AnalyticsService& AnalyticsService::current() {
    static AnalyticsService standIn;
    std::lock_guard lock(g_installMutex);
    return g_analytics ? *g_analytics : standIn;
}

// Installing null brings the built-in instance back.
void AnalyticsService::install(std::shared_ptr<AnalyticsService> service) {
    std::lock_guard lock(g_installMutex);
    g_analytics = std::move(service);
}

std::filesystem::path AnalyticsService::filePath() {
    return Platform::persistentDataPath() / "analytics.jsonl";
}

// Checks nothing here: it reports 0 through the deferred callback.
void AnalyticsService::checkAndFixDependencies(std::function<void(int)> done) {
    later([done = std::move(done)] {
        if (done) done(0);
    });
}

// Up to 8 parameters are converted in a stack array, and more use a heap vector. The fields borrow
// the names and texts in `parameters`, which stays alive through the call below.
void AnalyticsService::logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    constexpr size_t kInline = 8;
    std::array<AnalyticsField, kInline> inlineFields;
    std::vector<AnalyticsField> moreFields;
    std::span<AnalyticsField> fields;
    if (parameters.size() <= kInline) {
        fields = std::span(inlineFields).first(parameters.size());
    } else {
        moreFields.resize(parameters.size());
        fields = moreFields;
    }
    for (size_t i = 0; i < parameters.size(); ++i) {
        fields[i].name = parameters[i].name;
        std::visit([&](const auto& v) { fields[i].value = view(v); }, parameters[i].value);
    }
    logEventView(name, fields);
}

void AnalyticsService::logEventView(std::string_view name, std::span<const AnalyticsField> parameters) {
    // The line is the object {"name", "parameters", "time"} with its members, and the parameters,
    // in name order: the order a JSON object keeps its members in.
    constexpr size_t kInline = 16;
    std::array<uint16_t, kInline> inlineOrder;
    std::vector<uint16_t> moreOrder;
    std::span<uint16_t> order;
    // Indices are 16 bits wide, so parameters past the first 65535 are left out.
    const size_t count = std::min<size_t>(parameters.size(), UINT16_MAX);
    if (count <= kInline) {
        order = std::span(inlineOrder).first(count);
    } else {
        moreOrder.resize(count);
        order = moreOrder;
    }
    for (size_t i = 0; i < count; ++i)
        order[i] = static_cast<uint16_t>(i);
    // An insertion sort: stable (of equal names the last one given comes last and is the one kept)
    // and, unlike std::stable_sort, free of a temporary buffer; events have a handful of parameters.
    for (size_t i = 1; i < order.size(); ++i) {
        const uint16_t moving = order[i];
        size_t j = i;
        // The strict comparison stops at an equal name, which keeps the given order. Names b, a, b
        // end up as indices 1, 0, 2.
        for (; j > 0 && parameters[moving].name < parameters[order[j - 1]].name; --j)
            order[j] = order[j - 1];
        order[j] = moving;
    }

    // Held until the line is in the file, because m_line, the path and the counters are shared
    // between callers.
    std::lock_guard lock(m_mutex);
    m_line.clear();
    JsonWriter json(m_line);
    json.beginObject();
    json.key("name");
    json.value(name);
    json.key("parameters");
    json.beginObject();
    for (size_t i = 0; i < order.size(); ++i) {
        // Equal names are neighbours after the sort, so skipping all but the last leaves one key
        // for each name. With b, a, b this writes a, then the second b.
        if (i + 1 < order.size() && parameters[order[i]].name == parameters[order[i + 1]].name) continue;
        const AnalyticsField& p = parameters[order[i]];
        json.key(p.name);
        std::visit([&](const auto& v) { json.value(v); }, p.value);
    }
    json.endObject();
    json.key("time");
    json.value(UnbiasedClock::now());
    json.endObject();
    m_line += '\n';
    // Checked before the file is touched, so a bad event leaves no partial line.
    if (!json.ok()) {
        Log::error("Analytics: the event '" + std::string(name) + "' holds text that is not UTF-8; dropped");
        return;
    }

    updatePath();
    if (!appendLine(m_path.c_str(), m_line)) {
        // Only the message is held back after the first failure; later events still try the file.
        // A successful write does not clear the flag, resetWriteFailure does.
        if (!m_failureLogged) {
            m_failureLogged = true;
            Log::error("Analytics: cannot write " + m_path + "; events are dropped from now on");
        }
        return;
    }
    ++m_written;
}

// Rebuilds the cached path only when the data path's version has changed. Call with m_mutex held.
// The version is read before the path, so a change in between is noticed on the next call.
void AnalyticsService::updatePath() {
    if (m_hasPath && m_pathVersion == Platform::persistentDataPathVersion()) return;
    m_pathVersion = Platform::persistentDataPathVersion();
    m_path = filePath().string();
    m_hasPath = true;
}

// Makes the line buffer and path ahead of time, so the first event need not.
void AnalyticsService::prepare() {
    // An event line is a few hundred bytes at most; a longer one grows the room once.
    constexpr size_t kLineRoom = 512;
    std::lock_guard lock(m_mutex);
    m_line.reserve(kLineRoom);
    updatePath();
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
        // Replaces the whole set: a default missing from the new map is gone.
        m_defaults = Values(defaults.begin(), defaults.end());
    }
    later([done = std::move(done)] {
        if (done) done();
    });
}

void RemoteConfigService::fetch(double cacheAgeSeconds, std::function<void()> done) {
    (void)cacheAgeSeconds;
    // Stays Failure unless the file is read and parsed. A missing file gives this status without a
    // warning.
    FetchStatus status = FetchStatus::Failure;
    Values values;
    const auto path = filePath();
    ReadRefusal refusal{};
    if (auto text = readFileLimited(path, kMaxFileBytes, &refusal)) {
        if (auto parsed = parseValues(*text)) {
            status = FetchStatus::Success;
            values = std::move(*parsed);
        } else {
            Log::warning("Remote config: " + path.string() +
                         " is not a JSON object; the values stay as they are");
        }
    } else if (refusal != ReadRefusal::Missing) {
        Log::warning("Remote config: " + path.string() + " " + describeRefusal(refusal, kMaxFileBytes) +
                     "; the values stay as they are");
    }
    {
        std::lock_guard lock(m_mutex);
        m_status = status;
        // A failed fetch keeps the values fetched earlier. Lookups see new values only after
        // activate.
        if (status == FetchStatus::Success) m_fetched = std::move(values);
    }
    later([done = std::move(done)] {
        if (done) done();
    });
}

std::optional<RemoteConfigService::Values> RemoteConfigService::parseValues(std::string_view text) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so ends here too.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    // A bad entry is skipped without losing the rest: {"a": 3, "b": 1.5} gives only a. 3.0 is
    // skipped as well, since the parser keeps it as a floating-point number.
    Values values;
    for (auto& [key, value] : doc.items()) {
        // From 2^63 up the parser keeps an unsigned number, which a signed read would wrap.
        if (value.is_number_unsigned() &&
            value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
            Log::warning("Remote config: the value of '" + key + "' is out of range; ignored");
        else if (value.is_number_integer())
            values[key] = value.get<int64_t>();
        else
            Log::warning("Remote config: the value of '" + key + "' is not a whole number; ignored");
    }
    return values;
}

RemoteConfigService::FetchStatus RemoteConfigService::lastFetchStatus() const {
    std::lock_guard lock(m_mutex);
    return m_status;
}

void RemoteConfigService::activate(std::function<void(bool)> done) {
    bool changed = false;
    {
        std::lock_guard lock(m_mutex);
        // Compares whole sets before copying, so activating twice with no new values between
        // reports false the second time.
        changed = m_active != m_fetched;
        m_active = m_fetched;
    }
    later([done = std::move(done), changed] {
        if (done) done(changed);
    });
}

// An activated value wins over a default, even when it is 0. An unknown key also gives 0; hasKey
// tells the two apart.
int64_t RemoteConfigService::getLong(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    if (auto it = m_active.find(key); it != m_active.end()) return it->second;
    if (auto it = m_defaults.find(key); it != m_defaults.end()) return it->second;
    return 0;
}

bool RemoteConfigService::hasKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    return m_active.contains(key) || m_defaults.contains(key);
}

// Drops all three sets and the status together, under one lock, so no reader sees a half-reset
// state.
void RemoteConfigService::reset() {
    std::lock_guard lock(m_mutex);
    m_defaults.clear();
    m_fetched.clear();
    m_active.clear();
    m_status = FetchStatus::NoFetchYet;
}

} // namespace engine
