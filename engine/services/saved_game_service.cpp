/*
 * Plays a cloud saved-game service on the local disk. A slot is a folder of version files, one
 * JSON document per commit with the bytes in Base64. Opening ranks the versions and deletes the
 * losers, reading ranks what is there again and hands out the winner's bytes, and committing adds
 * a file beside the existing ones. A caller signs in first, opens a slot, then passes the metadata
 * it received to read and commit, which refuse metadata not marked open. The disk work happens
 * inside the call; just the answer goes through deliver.
 */
#include "engine/services/saved_game_service.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/clock.h"
#include "engine/crypto/crypto.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"

namespace engine {
namespace {
// Guards g_service and g_folder. The version counter is atomic and needs no lock.
std::mutex g_mutex;
std::shared_ptr<SavedGameService> g_service;
std::filesystem::path g_folder;
std::atomic<unsigned> g_versionCounter{0};

// The service answers in a later frame on the main thread, as the real one does.
void deliver(std::function<void()> task) {
    // Without an engine there is no next frame, so the callback runs before the service call
    // returns; callers must not hold a lock their callback takes.
    if (Engine::exists())
        Engine::current().postToNextFrame(std::move(task));
    else
        task();
}

// Time, process id and counter together keep names apart when several processes share the folder
// or one process commits twice within a clock tick. The "v-" start and ".slot" ending are what
// readVersions filters on; ranking uses the times stored inside the file, not the name.
std::string newVersionName() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return "v-" + std::to_string(ns) + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(g_versionCounter++) + ".slot";
}

// Picks the version the conflict rule keeps: the longest played time (or the newest commit);
// ties go to the newer commit.
bool better(const SavedGameMetadata& a, const SavedGameMetadata& b, ConflictResolution resolution) {
    // With A played 500 ticks and modified at 10, and B played 300 and modified at 20,
    // LongestPlaytime keeps A and MostRecentlyModified keeps B.
    if (resolution == ConflictResolution::LongestPlaytime && a.playedTime != b.playedTime)
        return a.playedTime > b.playedTime;
    return a.lastModified > b.lastModified;
}
} // namespace

const char* toString(SavedGameStatus status) {
    switch (status) {
    case SavedGameStatus::Success:
        return "success";
    case SavedGameStatus::NoData:
        return "no data";
    case SavedGameStatus::NotSignedIn:
        return "not signed in";
    case SavedGameStatus::NetworkError:
        return "network error";
    case SavedGameStatus::BadSlot:
        return "bad slot name";
    case SavedGameStatus::Failed:
        return "failed";
    }
    // Reached just by a value outside the enum, such as a cast integer.
    return "unknown";
}

SavedGameService& SavedGameService::current() {
    std::lock_guard lock(g_mutex);
    // Made on first use, and again after install was given null; the new instance starts signed
    // out. The returned reference does not keep the service alive, so fetch it again after an
    // install.
    if (!g_service) g_service = std::make_shared<LocalSavedGameService>();
    return *g_service;
}

void SavedGameService::install(std::shared_ptr<SavedGameService> service) {
    std::lock_guard lock(g_mutex);
    g_service = std::move(service);
}

std::filesystem::path LocalSavedGameService::folder() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_folder.empty()) return g_folder;
    }
    // A variable that is set but empty counts as unset. The lookup is repeated on each call, so a
    // changed folder applies from the next slot access.
    if (const char* env = std::getenv("TIDALO_CLOUD_DIR"); env && *env) return env;
    return Platform::persistentDataPath() / "cloud";
}

void LocalSavedGameService::setFolder(std::filesystem::path folder) {
    std::lock_guard lock(g_mutex);
    g_folder = std::move(folder);
}

bool LocalSavedGameService::isValidSlotName(const std::string& name) {
    // The name becomes a folder name, so dots and separators are refused: "slot_1" passes, while
    // "..", "a/b" and an empty name do not.
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

std::filesystem::path LocalSavedGameService::slotFolder(const std::string& name) {
    return folder() / name;
}

void LocalSavedGameService::authenticate(AuthCallback callback) {
    std::string error;
    if (!Platform::internetReachable())
        error = "the network is unreachable";
    else if (!m_signInAvailable)
        error = "sign-in was refused";
    // The state changes at once, ahead of the callback, and a failed attempt also ends an earlier
    // sign-in.
    m_signedIn = error.empty();
    deliver([callback = std::move(callback), error] {
        if (callback) callback(error.empty(), error);
    });
}

SavedGamePlayer LocalSavedGameService::localPlayer() const {
    if (!m_signedIn) return {};
    return {"local-player", "Player", ""};
}

std::vector<LocalSavedGameService::Version>
LocalSavedGameService::readVersions(const std::string& name) const {
    std::vector<Version> versions;
    std::error_code ec;
    std::filesystem::directory_iterator it(slotFolder(name), ec), end;
    // A slot folder that does not exist sets ec, so the loop is skipped and the slot counts as
    // having no versions.
    for (; !ec && it != end; it.increment(ec)) {
        const auto& path = it->path();
        const std::string file = path.filename().string();
        // Temporaries of an interrupted commit start with a dot and are never read.
        if (file.rfind("v-", 0) != 0 || path.extension() != ".slot") continue;
        ReadRefusal refusal{};
        const auto text = readFileLimited(path, kMaxVersionBytes, &refusal);
        if (!text) {
            // A file can vanish between the listing and the read, for instance when another
            // process opens the slot and removes it, so a missing one is skipped without a
            // warning.
            if (refusal != ReadRefusal::Missing)
                Log::warning("Saved game: ignoring damaged version " + path.string() + ": it " +
                             describeRefusal(refusal, kMaxVersionBytes));
            continue;
        }
        // With exceptions off, broken JSON gives a discarded value that fails is_object. That test
        // must come first because value() throws on anything but an object; the null defaults make
        // an absent field fail like one of the wrong type.
        const auto doc = nlohmann::json::parse(*text, nullptr, false);
        if (!doc.is_object() || !doc.value("playedTime", nlohmann::json()).is_number_integer() ||
            !doc.value("data", nlohmann::json()).is_string()) {
            Log::warning("Saved game: ignoring damaged version " + path.string());
            continue;
        }
        auto bytes = crypto::base64Decode(doc["data"].get<std::string>());
        if (!bytes) {
            Log::warning("Saved game: ignoring damaged version " + path.string());
            continue;
        }
        Version v;
        v.file = path;
        v.metadata.name = name;
        v.metadata.playedTime = doc["playedTime"].get<int64_t>();
        v.metadata.description = doc.value("description", std::string());
        v.metadata.lastModified = doc.value("lastModified", 0.0);
        // Not stored in the file: metadata handed out by open is what marks a slot as open.
        v.metadata.isOpen = true;
        v.data = std::move(*bytes);
        versions.push_back(std::move(v));
    }
    return versions;
}

void LocalSavedGameService::open(const std::string& name, ConflictResolution resolution,
                                 OpenCallback callback) {
    SavedGameStatus status = SavedGameStatus::Success;
    SavedGameMetadata meta;
    meta.name = name;
    if (!Platform::internetReachable())
        status = SavedGameStatus::NetworkError;
    else if (!m_signedIn)
        status = SavedGameStatus::NotSignedIn;
    else if (!isValidSlotName(name))
        status = SavedGameStatus::BadSlot;
    // The name has passed its check before it becomes part of a path.
    if (status == SavedGameStatus::Success) {
        std::vector<Version> versions = readVersions(name);
        auto best =
            std::max_element(versions.begin(), versions.end(), [&](const Version& a, const Version& b) {
                // max_element wants "a ranks below b", hence the swapped arguments: a is below b
                // when b is better.
                return better(b.metadata, a.metadata, resolution);
            });
        if (best != versions.end()) {
            meta = best->metadata;
            // When removing a loser fails, the error is dropped; the file stays and is ranked
            // again by the next open.
            for (const Version& v : versions) {
                std::error_code ec;
                if (v.file != best->file) std::filesystem::remove(v.file, ec);
            }
        }
        // A slot without versions opens too, with zero played time and nothing written until a
        // commit.
        meta.isOpen = true;
    } else {
        Log::warning(std::string("Saved game: cannot open \"") + name + "\": " + toString(status));
    }
    deliver([callback = std::move(callback), status, meta] {
        if (callback) callback(status, meta);
    });
}

void LocalSavedGameService::read(const SavedGameMetadata& slot, ReadCallback callback) {
    SavedGameStatus status = SavedGameStatus::Success;
    std::vector<uint8_t> data;
    if (!Platform::internetReachable())
        status = SavedGameStatus::NetworkError;
    else if (!m_signedIn)
        status = SavedGameStatus::NotSignedIn;
    else if (!slot.isOpen || !isValidSlotName(slot.name))
        status = SavedGameStatus::BadSlot;
    if (status == SavedGameStatus::Success) {
        std::vector<Version> versions = readVersions(slot.name);
        // Commits made since the open may have added versions, so the choice is made again, here
        // by played time whatever rule open was given.
        auto best =
            std::max_element(versions.begin(), versions.end(), [&](const Version& a, const Version& b) {
                return better(b.metadata, a.metadata, ConflictResolution::LongestPlaytime);
            });
        // An existing version that holds zero bytes answers NoData, just like an empty slot.
        if (best == versions.end() || best->data.empty())
            status = SavedGameStatus::NoData;
        else
            data = std::move(best->data);
    }
    deliver([callback = std::move(callback), status, data = std::move(data)] {
        if (callback) callback(status, data);
    });
}

void LocalSavedGameService::commit(const SavedGameMetadata& slot, const SavedGameMetadataUpdate& update,
                                   std::vector<uint8_t> data, CommitCallback callback) {
    SavedGameStatus status = SavedGameStatus::Success;
    SavedGameMetadata meta = slot;
    if (!Platform::internetReachable())
        status = SavedGameStatus::NetworkError;
    else if (!m_signedIn)
        status = SavedGameStatus::NotSignedIn;
    else if (!slot.isOpen || !isValidSlotName(slot.name))
        status = SavedGameStatus::BadSlot;
    if (status == SavedGameStatus::Success) {
        meta.playedTime = update.playedTime;
        meta.description = update.description;
        meta.lastModified = UnbiasedClock::now();
        nlohmann::json doc = {{"playedTime", meta.playedTime},
                              {"description", meta.description},
                              {"lastModified", meta.lastModified},
                              {"data", crypto::base64Encode(std::span<const uint8_t>(data))}};
        std::string error;
        const std::string text = doc.dump();
        // The limit matches the one readVersions applies. Base64 turns 3 bytes into 4 characters,
        // so 3 MiB of data alone fills the 4 MiB and the fields push it over.
        if (text.size() > kMaxVersionBytes) {
            // A version no device could read back.
            Log::error("Saved game: commit of \"" + slot.name + "\" refused: " + std::to_string(text.size()) +
                       " bytes, more than " + std::to_string(kMaxVersionBytes));
            status = SavedGameStatus::Failed;
        } else if (!writeFileAtomically(slotFolder(slot.name) / newVersionName(), text, &error)) {
            Log::error("Saved game: commit of \"" + slot.name + "\" failed: " + error);
            status = SavedGameStatus::Failed;
        }
    }
    deliver([callback = std::move(callback), status, meta] {
        if (callback) callback(status, meta);
    });
}

} // namespace engine
