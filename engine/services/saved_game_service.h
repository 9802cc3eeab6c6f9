#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What a saved-game call answers.
enum class SavedGameStatus {
    Success,
    NoData,       // the slot holds no bytes yet
    NotSignedIn,  // the operation needs a signed-in player
    NetworkError, // the service can't be reached
    BadSlot,      // a slot name the service refuses
    Failed,       // anything else (storage error, damaged slot)
};
const char* toString(SavedGameStatus status);

// Metadata of one saved-game slot.
struct SavedGameMetadata {
    std::string name;
    // The played time in 100-nanosecond ticks; the conflict rule keeps the longest.
    int64_t playedTime = 0;
    std::string description;
    // Seconds since the Unix epoch of the last commit (0: never written).
    double lastModified = 0;
    bool isOpen = false;
};

// The change a commit makes to the slot's metadata.
struct SavedGameMetadataUpdate {
    int64_t playedTime = 0;
    std::string description;
};

enum class ConflictResolution { LongestPlaytime, MostRecentlyModified };

// The signed-in player as the service knows them.
struct SavedGamePlayer {
    std::string id;
    std::string name;
    std::string imageUrl;
};

// The play-games service: sign-in of the local player and named saved-game slots. Every callback
// arrives on the main thread in a later frame.
class SavedGameService {
public:
    using AuthCallback = std::function<void(bool success, const std::string& error)>;
    using OpenCallback = std::function<void(SavedGameStatus, const SavedGameMetadata&)>;
    using ReadCallback = std::function<void(SavedGameStatus, const std::vector<uint8_t>&)>;
    using CommitCallback = std::function<void(SavedGameStatus, const SavedGameMetadata&)>;

    virtual ~SavedGameService() = default;

    virtual bool isAuthenticated() const = 0;
    virtual void authenticate(AuthCallback callback) = 0;
    virtual SavedGamePlayer localPlayer() const = 0;

    // Opens (or creates) a slot, resolving conflicting versions by `resolution`.
    virtual void open(const std::string& name, ConflictResolution resolution, OpenCallback callback) = 0;
    virtual void read(const SavedGameMetadata& slot, ReadCallback callback) = 0;
    virtual void commit(const SavedGameMetadata& slot, const SavedGameMetadataUpdate& update,
                        std::vector<uint8_t> data, CommitCallback callback) = 0;

    // The installed service; a LocalSavedGameService unless another was installed.
    static SavedGameService& current();
    // None puts the local stand-in back.
    static void install(std::shared_ptr<SavedGameService> service);
};

// Stand-in that keeps the slots in a local folder shared by every installation pointing at it.
// Each commit adds a version file; opening a slot keeps the version the conflict rule picks and
// removes the rest, as a cloud service does with versions written from several devices.
class LocalSavedGameService : public SavedGameService {
public:
    bool isAuthenticated() const override { return m_signedIn; }
    void authenticate(AuthCallback callback) override;
    SavedGamePlayer localPlayer() const override;
    void open(const std::string& name, ConflictResolution resolution, OpenCallback callback) override;
    void read(const SavedGameMetadata& slot, ReadCallback callback) override;
    void commit(const SavedGameMetadata& slot, const SavedGameMetadataUpdate& update,
                std::vector<uint8_t> data, CommitCallback callback) override;

    // The folder playing the role of the cloud: the override if set, else $TIDALO_CLOUD_DIR, else
    // <persistent data>/cloud.
    static std::filesystem::path folder();
    static void setFolder(std::filesystem::path folder);

    // Tests: whether the next sign-ins succeed, and forgetting the signed-in state.
    void setSignInAvailable(bool available) { m_signInAvailable = available; }
    void signOut() { m_signedIn = false; }

    // Slot names the folder can hold safely: 1–64 of [A-Za-z0-9_-].
    static bool isValidSlotName(const std::string& name);
    // The largest version file read or written: the records' bytes in Base64 and a few fields,
    // far more than the records ever hold. A larger file is refused as a damaged one.
    static constexpr uint64_t kMaxVersionBytes = 4 * 1024 * 1024;

private:
    struct Version {
        std::filesystem::path file;
        SavedGameMetadata metadata;
        std::vector<uint8_t> data;
    };
    std::vector<Version> readVersions(const std::string& name) const;
    static std::filesystem::path slotFolder(const std::string& name);

    bool m_signedIn = false;
    bool m_signInAvailable = true;
};

} // namespace engine
