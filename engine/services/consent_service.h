#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// The consent SDK's status values.
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* toString(ConsentStatus status);

struct ConsentRequestParameters {
    // Development only: pretend the device is in a region that needs consent (1), and the hashed
    // id of a test device.
    int debugGeography = 0;
    std::string testDeviceHashedId;
};

// Whatever asks the player: a window of the game, or the headless answer below. `answer` is called
// once, on the main thread, with whether the player agreed.
class ConsentFormPresenter {
public:
    virtual ~ConsentFormPresenter() = default;
    virtual void present(std::function<void(bool agreed)> answer) = 0;
};

// Answers without a window, from the preference "ConsentFormAnswer" ("agree", the default, or
// "decline"), and says so in the log.
class PreferenceConsentPresenter : public ConsentFormPresenter {
public:
    void present(std::function<void(bool agreed)> answer) override;
    static constexpr const char* kAnswerKey = "ConsentFormAnswer";
};

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // Shows the form; `dismissed` runs on the main thread once the presenter answered.
    virtual void show(std::function<void()> dismissed);
};

// Stand-in for the consent SDK. The status lives in the preference store ("ConsentStatus"); a
// first start, or a region flagged as needing consent (preference "ConsentRequired", 1 by
// default), reads as Required until the form was answered. No network is involved. Callbacks
// arrive on the main thread in a later frame.
class ConsentService {
public:
    virtual ~ConsentService() = default;
    // The installed service, else the stand-in.
    static ConsentService& current();
    // None puts the stand-in back.
    static void install(std::shared_ptr<ConsentService> service);

    virtual void requestConsentInfoUpdate(const ConsentRequestParameters& params,
                                          std::function<void()> success,
                                          std::function<void(const std::string& error)> failure);
    virtual ConsentStatus consentStatus() const;
    virtual bool isConsentFormAvailable() const;
    virtual void loadForm(std::function<void(std::shared_ptr<ConsentForm>)> success,
                          std::function<void(const std::string& error)> failure);
    // Whether the player agreed when the form was answered (false before).
    virtual bool consentGiven() const;

    // The presenter the form asks; none puts the preference answer back.
    static void setPresenter(std::shared_ptr<ConsentFormPresenter> presenter);
    static ConsentFormPresenter& presenter();

    static constexpr const char* kStatusKey = "ConsentStatus";
    static constexpr const char* kRequiredKey = "ConsentRequired";
    static constexpr const char* kGivenKey = "ConsentGiven";

protected:
    friend class ConsentForm;
    virtual void recordAnswer(bool agreed);
};

} // namespace engine
