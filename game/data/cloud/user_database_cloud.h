#pragma once

#include <cstdint>
#include <vector>

namespace tidalo {

class UserDatabaseManager;

// The cloud side of the user database manager: all records as one blob and back, and the small
// restore blob that carries selected fields through a reinstall.
struct UserDatabaseCloud {
    // The cloud blob of every registered database, in registration order; empty on failure.
    static std::vector<uint8_t> getCloudData(const UserDatabaseManager& manager);
    // Replaces the records the blob holds and saves all. A blob that can't be decrypted or read,
    // or that names a record under the wrong class or an unknown name, changes nothing.
    static bool setCloudData(UserDatabaseManager& manager, const std::vector<uint8_t>& bytes);

    // The restore blob, merged into `stored` (the blob kept by the platform, possibly empty);
    // empty when no database contributes an entry.
    static std::vector<uint8_t> getRestoreData(const UserDatabaseManager& manager,
                                               const std::vector<uint8_t>& stored);
    // The same, with the blob the social layer keeps.
    static std::vector<uint8_t> getRestoreData(const UserDatabaseManager& manager);
    // Hands every entry to its record, then saves all. A bad blob changes nothing.
    static bool setRestoreData(UserDatabaseManager& manager, const std::vector<uint8_t>& bytes);
};

} // namespace tidalo
