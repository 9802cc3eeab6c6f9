/*
 * Runs the consent flow: refresh the consent information, show the form while the status is
 * Required, then report the status. Init requests the update and, when the UI is wanted, goes on
 * to ShowUI, which loads a form for onFormLoaded to show or to finish with. That finish is posted
 * to a relay object whose next update makes the call, while errors and the paths without a form
 * call back directly.
 */
#include "core/services/ads/ump.h"

#include "core/console.h"
#include "engine/engine.h"
#include "engine/services/consent_service.h"

namespace varnik {

namespace {
engine::Ref<UmpAndroidConsentCallback> g_relay;
} // namespace

const char* toString(Ump::ConsentStatus status) {
    // Converted by number, so the two enums must keep equal values for equal states.
    return engine::toString(static_cast<engine::ConsentStatus>(status));
}

void Ump::Init(Callback callback, bool isShowUI, const std::string& testDeviceId) {
    Console::info("Ump Plugin Version: 0.9");
    UmpAndroid::Init(std::move(callback), isShowUI, testDeviceId);
}

Ump::ConsentStatus Ump::GetConsentStatus() {
    return UmpAndroid::GetConsentStatus();
}

void Ump::ShowUI(Callback callback) {
    UmpAndroid::ShowUI(std::move(callback));
}

// ---------------------------------------------------------------- relay

void UmpAndroidConsentCallback::post(Ump::Callback callback, Ump::ConsentStatus status) {
    m_callback = std::move(callback);
    m_status = status;
    m_pending = true;
}

void UmpAndroidConsentCallback::update() {
    if (!m_pending) return;
    m_pending = false;
    Ump::Callback callback = std::move(m_callback);
    m_callback = nullptr;
    if (callback) callback(m_status);
    engine::GameObject::destroy(&gameObject());
}

// ---------------------------------------------------------------- device implementation

UmpAndroidConsentCallback* UmpAndroid::relay() {
    // Reuses the live relay or builds one that outlasts scene loads. Null means there is no engine
    // to run its update, and onFormLoaded then calls back directly.
    if (UmpAndroidConsentCallback* known = g_relay.get()) return known;
    if (!engine::Engine::exists()) return nullptr;
    engine::GameObject& object = engine::GameObject::create("callback_go");
    engine::GameObject::dontDestroyOnLoad(object);
    g_relay = &object.addComponent<UmpAndroidConsentCallback>();
    return g_relay.get();
}

void UmpAndroid::Init(Ump::Callback callback, bool isShowUI, const std::string& testDeviceId) {
    relay();
    engine::ConsentRequestParameters params;
    if (!testDeviceId.empty()) {
        params.debugGeography = 1;
        params.testDeviceHashedId = testDeviceId;
    }
    // The success and the failure handler both need the callback, so they share one copy instead
    // of moving it into either.
    auto shared = std::make_shared<Ump::Callback>(std::move(callback));
    engine::ConsentService::current().requestConsentInfoUpdate(
        params,
        [shared, isShowUI] {
            if (isShowUI)
                ShowUI(*shared);
            else if (*shared)
                (*shared)(GetConsentStatus());
        },
        [shared](const std::string& error) {
            // A failed update still answers, with the status the service holds at that moment; no
            // form is tried, even when isShowUI is set.
            Console::warning("Consent information update failed: " + error);
            if (*shared) (*shared)(GetConsentStatus());
        });
}

Ump::ConsentStatus UmpAndroid::GetConsentStatus() {
    return static_cast<Ump::ConsentStatus>(engine::ConsentService::current().consentStatus());
}

void UmpAndroid::ShowUI(Ump::Callback callback) {
    // Without an available form the current status is the answer, even if it is still Required.
    if (!engine::ConsentService::current().isConsentFormAvailable()) {
        if (callback) callback(GetConsentStatus());
        return;
    }
    loadForm(std::move(callback));
}

void UmpAndroid::loadForm(Ump::Callback callback) {
    auto shared = std::make_shared<Ump::Callback>(std::move(callback));
    engine::ConsentService::current().loadForm(
        [shared](std::shared_ptr<engine::ConsentForm> form) { onFormLoaded(form, *shared); },
        [shared](const std::string& error) {
            Console::warning("Consent form load failed: " + error);
            if (*shared) (*shared)(GetConsentStatus());
        });
}

// Forms a loop with loadForm: while the status is Required, each dismissal loads another form and
// comes back here. If the first form leads to Obtained, that makes two loads but one showing,
// since the second load only finds the loop finished.
void UmpAndroid::onFormLoaded(const std::shared_ptr<engine::ConsentForm>& form, Ump::Callback callback) {
    if (GetConsentStatus() == Ump::ConsentStatus::Required) {
        // The form comes back after every dismissal until consent is no longer required.
        form->show([callback = std::move(callback)] { loadForm(callback); });
        return;
    }
    if (UmpAndroidConsentCallback* r = relay())
        r->post(std::move(callback), GetConsentStatus());
    else if (callback)
        callback(GetConsentStatus());
}

} // namespace varnik
