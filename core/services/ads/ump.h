#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/object.h"

namespace engine {
class ConsentForm;
}

namespace varnik {

// Facade of the consent SDK.
class Ump {
public:
    enum class ConsentStatus : int { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
    using Callback = std::function<void(ConsentStatus)>;

    // Updates the consent information; with `isShowUI` the form follows while consent is required.
    // `callback` receives the status on the main thread.
    static void Init(Callback callback, bool isShowUI, const std::string& testDeviceId);
    static ConsentStatus GetConsentStatus();
    // Shows the form while the status is Required (it comes back after each dismissal until it is
    // not); then calls back with the status.
    static void ShowUI(Callback callback);
};

const char* toString(Ump::ConsentStatus status);

// Relays a consent result to the main thread's next frame, then removes its object.
class UmpAndroidConsentCallback : public engine::Behaviour {
public:
    void post(Ump::Callback callback, Ump::ConsentStatus status);
    void update() override;

private:
    Ump::Callback m_callback;
    Ump::ConsentStatus m_status = Ump::ConsentStatus::Unknown;
    bool m_pending = false;
};

// The device implementation behind the facade.
class UmpAndroid {
public:
    static void Init(Ump::Callback callback, bool isShowUI, const std::string& testDeviceId);
    static Ump::ConsentStatus GetConsentStatus();
    static void ShowUI(Ump::Callback callback);

private:
    static void loadForm(Ump::Callback callback);
    static void onFormLoaded(const std::shared_ptr<engine::ConsentForm>& form, Ump::Callback callback);
    static UmpAndroidConsentCallback* relay();
};

} // namespace varnik
