#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/routine.h"

namespace tidalo {

// Reads the app's current version from its public store listing and says whether to offer an
// update, at most `maxCheckCount` times per store version.
class AndroidVersionChecker : public engine::Behaviour {
public:
    using Callback = std::function<void(bool needUpdate, const std::string& storeVersion)>;

    // Answers (false, "") at once without a network; otherwise in a later frame.
    void check(int maxCheckCount, float timeOut, Callback callback);

    // Counts one offer for `playStoreVersion`; true when it had already reached the maximum.
    static bool isAlreadyCheck(int maxCheckCount, const std::string& playStoreVersion);
    // The version text cut out of a listing page; none when a marker is missing.
    static std::optional<std::string> parseStoreVersion(std::string_view page);
    // The most offers per store version: VersionCheckCount of the config table (0 when absent).
    static int configCheckCount();
    // The listing address of the running app.
    static std::string listingUrl();

private:
    engine::Routine coCheck(int maxCheckCount, float timeOut, Callback callback);
};

} // namespace tidalo
