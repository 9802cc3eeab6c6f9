#pragma once

#include <functional>

namespace engine {

enum class TrackingStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
const char* toString(TrackingStatus status);

// Stand-in for the system's tracking-permission request. The answer is kept in the preference
// store ("TrackingStatus"); while it is not determined, a request answers with the preference
// "TrackingAnswer" ("deny", the default, or "allow"), stores that and logs that no dialog was shown.
class TrackingPermission {
public:
    static TrackingStatus status();
    // `done` runs on the main thread in a later frame.
    static void request(std::function<void(TrackingStatus)> done);

    static constexpr const char* kStatusKey = "TrackingStatus";
    static constexpr const char* kAnswerKey = "TrackingAnswer";
};

} // namespace engine
