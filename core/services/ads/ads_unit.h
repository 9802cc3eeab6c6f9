#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/disposable_behaviour.h"
#include "core/services/pool/base_pool.h" // UUID, the library's id source
#include "engine/inplace_function.h"

namespace varnik {

// How a package show went.
enum class eAdsShowResult : int {
    Show = 0,      // a unit was shown; the play result tells the outcome
    Exhausted = 1, // no unit of the package had an ad ready
    InternetNotRechable = 2,
    InvalidPackage = 3
};

// How a shown ad ended.
enum class eAdsPlayResult : int {
    None = 0,
    Done = 1, // watched to the end or closed normally
    Fail = 2, // could not load or show
    Stop = 3  // a rewarded ad closed before the reward was earned
};

enum class eAdsDevice : int { None = 0, Android = 1, IOS = 2 };

const char* toString(eAdsShowResult result);
const char* toString(eAdsPlayResult result);

// A short text kept inside its owner, so that events carrying it need no heap. Text past the room
// is cut.
template <size_t N> class AdsText {
public:
    AdsText() = default;
    AdsText(std::string_view text) { assign(text); }
    void assign(std::string_view text) {
        m_size = std::min(text.size(), N);
        std::copy_n(text.data(), m_size, m_text);
    }
    std::string_view view() const { return {m_text, m_size}; }
    operator std::string_view() const { return view(); }
    friend bool operator==(const AdsText& a, std::string_view b) { return a.view() == b; }

private:
    char m_text[N] = {};
    size_t m_size = 0;
};

// What a rewarded ad reported it earned, handed over on the main thread.
struct AdsPaidEvent {
    int64_t valueMicros = 0;
    AdsText<16> currency;
    AdsText<24> precision;
    AdsText<96> adUnitId;
    AdsText<96> network;
};

// The owner of a unit hears about its show cycle.
class AdsUnitListener {
public:
    virtual ~AdsUnitListener() = default;
    // On the SDK's thread, as the ad closes: only set flags here.
    virtual void onAdsUnitClosing() {}
    // On the main thread, in the frame step that delivers the closed ad's result (before it).
    virtual void onAdsUnitClosed() {}
    // On the main thread: a shown ad reported its paid value.
    virtual void onAdsUnitPaid(const AdsPaidEvent&) {}
};

// One placement id of one network and kind: requests, reports loaded and shows. A scene object,
// so that its per-frame step can deliver results on the main thread.
class AdsUnit : public DisposableBehaviour {
public:
    enum class eCom : int {
        None = 0,
        AdMob = 1,
        AdColony = 2,
        AdEngineAds = 3,
        AppLovin = 4,
        Facebook = 5,
        ADX = 6
    };
    enum class eUnit : int { None = 0, Banner = 1, Interstitial = 2, Reward = 3, Native = 4 };
    // Kept inside the unit until the ad's result comes: room for a handle and a callback of the
    // caller's own.
    using Callback = engine::InplaceFunction<void(eAdsShowResult, eAdsPlayResult), 128>;

    virtual eCom comType() const { return eCom::None; }
    virtual eUnit unitType() const { return eUnit::None; }
    virtual void initialize(int32_t uuid, const std::string& appId, const std::string& unitId);
    // Base: stores the callback (the showing flag is cleared as it is answered), sets showing, false.
    virtual bool show(Callback callback);
    virtual void hide() {}
    virtual bool isLoaded() const { return false; }
    virtual void request() {}

    int32_t uuid() const { return m_uuid; }
    bool isShowing() const { return m_isShowing; }
    const std::string& appId() const { return m_appId; }
    const std::string& unitId() const { return m_unitId; }
    bool hasPendingCallback() const { return static_cast<bool>(m_callback); }
    void setListener(AdsUnitListener* listener) { m_listener = listener; }

protected:
    // Clears the showing flag, then calls the pending callback once and forgets it.
    void deliver(eAdsShowResult result, eAdsPlayResult play);

    int32_t m_uuid = 0;
    bool m_isShowing = false;
    std::string m_appId;
    std::string m_unitId;
    Callback m_callback;
    AdsUnitListener* m_listener = nullptr;
};

// A rotation of units tried in turn.
class AdsPackage {
public:
    using UnitLookup = std::function<AdsUnit*(int32_t)>;

    virtual ~AdsPackage() = default;
    void initialize(int32_t uuid) { m_uuid = uuid; }
    int32_t uuid() const { return m_uuid; }
    void addUnit(int32_t unitUuid) { m_units.push_back(unitUuid); }
    const std::vector<int32_t>& units() const { return m_units; }
    int32_t curShowIndex() const { return m_curShowIndex; }

    // Tries each unit at most once from the current index on: the first loaded one shows (its
    // answer is returned); each unloaded one passed over is asked to load. False when none could.
    virtual bool show(const UnitLookup& lookup, const AdsUnit::Callback& callback);
    virtual void Dispose() { m_units.clear(); }

protected:
    int32_t m_uuid = 0;
    std::vector<int32_t> m_units;
    int32_t m_curShowIndex = 0;
};

} // namespace varnik
