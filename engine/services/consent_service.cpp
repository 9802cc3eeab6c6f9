/*
 * Runs the consent flow on the device, with the preference store as its only lasting state.
 * requestConsentInfoUpdate settles whether consent is required, loadForm hands out a form if the
 * status allows one, and the form's show asks the presenter and passes the answer to recordAnswer.
 * Status and answer are read from the preferences on each query, so they carry over between
 * service objects. One mutex guards the installed service and presenter.
 */
#include "engine/services/consent_service.h"

#include <mutex>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/preferences.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::shared_ptr<ConsentFormPresenter> g_presenter;
std::shared_ptr<ConsentService> g_service;

// Without an engine the task runs at once, so a callback can arrive before the call that queued it
// returns.
void later(std::function<void()> task) {
    if (Engine::exists())
        Engine::current().postToNextFrame(std::move(task));
    else
        task();
}

ConsentStatus storedStatus() {
    const int v = Preferences::instance().getInt(ConsentService::kStatusKey, 0);
    // A stored number outside the enum, such as 7, reads as Unknown; the upper bound must follow
    // the enum if it grows.
    return v >= 0 && v <= 3 ? static_cast<ConsentStatus>(v) : ConsentStatus::Unknown;
}
} // namespace

const char* toString(ConsentStatus status) {
    switch (status) {
    case ConsentStatus::Unknown:
        return "Unknown";
    case ConsentStatus::NotRequired:
        return "NotRequired";
    case ConsentStatus::Required:
        return "Required";
    case ConsentStatus::Obtained:
        return "Obtained";
    }
    // Reached only by a value cast from outside the enum.
    return "Unknown";
}

void PreferenceConsentPresenter::present(std::function<void(bool agreed)> answer) {
    const std::string stored = Preferences::instance().getString(kAnswerKey, "agree");
    // Only the exact text "decline" refuses; a missing preference reads as "agree".
    const bool agreed = stored != "decline";
    Log::info(std::string("Consent form answered without a window: ") + (agreed ? "agree" : "decline") +
              " (preference " + kAnswerKey + ")");
    later([answer = std::move(answer), agreed] { answer(agreed); });
}

void ConsentForm::show(std::function<void()> dismissed) {
    ConsentService::presenter().present([dismissed = std::move(dismissed)](bool agreed) {
        // Recorded before dismissed runs, so that callback already sees the new status and answer.
        // The service is looked up when the answer arrives, not when the form is shown.
        ConsentService::current().recordAnswer(agreed);
        if (dismissed) dismissed();
    });
}

ConsentService& ConsentService::current() {
    static ConsentService standIn;
    std::lock_guard lock(g_mutex);
    return g_service ? *g_service : standIn;
}

void ConsentService::install(std::shared_ptr<ConsentService> service) {
    std::lock_guard lock(g_mutex);
    g_service = std::move(service);
}

void ConsentService::setPresenter(std::shared_ptr<ConsentFormPresenter> presenter) {
    std::lock_guard lock(g_mutex);
    g_presenter = std::move(presenter);
}

ConsentFormPresenter& ConsentService::presenter() {
    std::lock_guard lock(g_mutex);
    // Created on first need, and again after setPresenter was given none.
    if (!g_presenter) g_presenter = std::make_shared<PreferenceConsentPresenter>();
    return *g_presenter;
}

void ConsentService::requestConsentInfoUpdate(const ConsentRequestParameters& params,
                                              std::function<void()> success,
                                              std::function<void(const std::string&)> failure) {
    (void)failure; // the stand-in answers from the device itself and never fails
    Preferences& prefs = Preferences::instance();
    // An answered form stays answered: Obtained is not overwritten, so later starts do not return
    // to Required.
    if (storedStatus() != ConsentStatus::Obtained) {
        // A debug geography of 1 wins over the preference. With 0, a preference of 0 gives
        // NotRequired, and a missing one counts as 1 and gives Required.
        const bool required = params.debugGeography == 1 || prefs.getInt(kRequiredKey, 1) != 0;
        prefs.setInt(kStatusKey,
                     static_cast<int>(required ? ConsentStatus::Required : ConsentStatus::NotRequired));
        prefs.save();
    }
    later([success = std::move(success)] {
        if (success) success();
    });
}

ConsentStatus ConsentService::consentStatus() const {
    return storedStatus();
}

bool ConsentService::isConsentFormAvailable() const {
    // Obtained counts too, so a player who has answered can open the form again and change the
    // answer.
    return storedStatus() == ConsentStatus::Required || storedStatus() == ConsentStatus::Obtained;
}

bool ConsentService::consentGiven() const {
    return Preferences::instance().getInt(kGivenKey, 0) != 0;
}

void ConsentService::loadForm(std::function<void(std::shared_ptr<ConsentForm>)> success,
                              std::function<void(const std::string&)> failure) {
    if (!isConsentFormAvailable()) {
        later([failure = std::move(failure)] {
            if (failure) failure("No consent form is available.");
        });
        return;
    }
    later([success = std::move(success)] {
        if (success) success(std::make_shared<ConsentForm>());
    });
}

void ConsentService::recordAnswer(bool agreed) {
    Preferences& prefs = Preferences::instance();
    // Obtained means answered, not agreed: a refusal stores status 3 with a given value of 0, so
    // consentGiven must be asked separately.
    prefs.setInt(kStatusKey, static_cast<int>(ConsentStatus::Obtained));
    prefs.setInt(kGivenKey, agreed ? 1 : 0);
    prefs.save();
}

} // namespace engine
