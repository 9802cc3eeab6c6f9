/*
 * Answers a permission request from the preference store and remembers the result, so later
 * requests repeat the stored status instead of deciding again.
 */
#include "engine/services/tracking_permission.h"

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/preferences.h"

namespace engine {

const char* toString(TrackingStatus status) {
    switch (status) {
    case TrackingStatus::NotDetermined:
        return "NotDetermined";
    case TrackingStatus::Restricted:
        return "Restricted";
    case TrackingStatus::Denied:
        return "Denied";
    case TrackingStatus::Authorized:
        return "Authorized";
    }
    return "NotDetermined";
}

TrackingStatus TrackingPermission::status() {
    const int v = Preferences::instance().getInt(kStatusKey, 0);
    // The range is checked before the cast: a stored 7 or -1 reads as NotDetermined, so the next
    // request decides afresh.
    return v >= 0 && v <= 3 ? static_cast<TrackingStatus>(v) : TrackingStatus::NotDetermined;
}

void TrackingPermission::request(std::function<void(TrackingStatus)> done) {
    TrackingStatus answer = status();
    // Once an answer is stored, changing the kAnswerKey preference has no effect until the stored
    // status is NotDetermined again.
    if (answer == TrackingStatus::NotDetermined) {
        Preferences& prefs = Preferences::instance();
        // Just the exact text "allow" grants permission; "Allow" or any other value denies it.
        answer = prefs.getString(kAnswerKey, "deny") == "allow" ? TrackingStatus::Authorized
                                                                : TrackingStatus::Denied;
        prefs.setInt(kStatusKey, static_cast<int>(answer));
        prefs.save();
        Log::info(std::string("Tracking permission answered without a dialog: ") + toString(answer) +
                  " (preference " + kAnswerKey + ")");
    }
    auto task = [done = std::move(done), answer] {
        if (done) done(answer);
    };
    // Without an engine, `done` runs before request() returns.
    if (Engine::exists())
        Engine::current().postToNextFrame(std::move(task));
    else
        task();
}

} // namespace engine
