/*
 * Runs full-screen ads and banners through the mobile-ads SDK. For a full-screen ad, request()
 * builds a new ad object, hooks its events and starts the load; show() stores the caller's
 * callback and puts the ad up. Event handlers leave their news in atomics and a mutex-guarded
 * list, which update() empties, answering the caller and requesting the next ad after a close or a
 * refused show. The banner has no events here, so its show() answers on the spot.
 */
#include "core/services/ads/admob.h"

#include "core/console.h"
#include "engine/engine.h"
#include "engine/services/mobile_ads.h"

namespace varnik {

namespace {
constexpr size_t kPaidRoom = 8;

// Debug lines are only put together when they are written.
bool debugOn() {
    return Console::isActive() && Console::level() >= Console::eLevel::Debug;
}
} // namespace

AdMobFullScreen::AdMobFullScreen() {
    m_paid.reserve(kPaidRoom);
    m_paidWork.reserve(kPaidRoom);
}

void AdMobFullScreen::request() {
    if (m_isLoading.load() || m_isShowing) return;
    if (!engine::Engine::exists()) return;
    // Set before load(), since the loaded or failed event may arrive on another thread and clear
    // it at once.
    m_isLoading = true;
    releaseAd();
    (void)createAdRequest();
    m_ad = engine::MobileAdsSdk::current().createAd(
        isRewarded() ? engine::AdFormat::Rewarded : engine::AdFormat::Interstitial, m_unitId);
    engine::AdEvents events;
    attachEvents(events);
    m_ad->setEvents(std::move(events));
    m_ad->load();
}

bool AdMobFullScreen::isLoaded() const {
    return m_ad && m_ad->isLoaded();
}

bool AdMobFullScreen::show(Callback callback) {
    // Answered here directly; the stored callback and the showing flag stay untouched.
    if (!isLoaded()) {
        if (callback) callback(eAdsShowResult::Show, eAdsPlayResult::Fail);
        return false;
    }
    // Stored before the ad goes up, so that a quick refusal or close finds a callback to answer.
    AdsUnit::show(std::move(callback));
    m_ad->show();
    return true;
}

void AdMobFullScreen::attachEvents(engine::AdEvents& e) {
    const bool rewarded = isRewarded();
    // These run on the SDK's thread; destroy() on the ad waits for a running one and detaches
    // them, so `this` outlives every call.
    e.loaded = [this, rewarded](std::string_view adapter) {
        m_isLoading = false;
        if (debugOn())
            Console::debug("{0} {1}",
                           rewarded ? "HandleRewardedAdLoaded event received"
                                    : "HandleVideoAdLoaded event received",
                           adapter);
    };
    e.failedToLoad = [this, rewarded](std::string_view error) {
        m_isLoading = false;
        if (rewarded && debugOn())
            Console::debug("HandleRewardedAdFailedToLoad event received with message: {0}", error);
        m_loadFailed = true;
    };
    e.opening = [rewarded] {
        if (rewarded) Console::debug("HandleRewardedAdOpening event received");
    };
    e.failedToShow = [this, rewarded](std::string_view error) {
        if (debugOn())
            Console::debug("{0}{1}",
                           rewarded ? "HandleRewardedAdFailedToShow event received with message: "
                                    : "HandleVideoFailedToShow event received with message: ",
                           error);
        m_showFailed = true;
    };
    e.closed = [this, rewarded] {
        if (rewarded) Console::debug("HandleRewardedAdClosed event received");
        m_isLoading = false;
        m_failedCount = 0;
        if (m_listener) m_listener->onAdsUnitClosing();
        // Raised last, so that the listener's closing call is over before update() can see the
        // flag.
        m_isClosed = true;
    };
    if (!rewarded) return;
    e.earnedReward = [this](const engine::AdReward& reward) {
        if (debugOn())
            Console::debug("HandleRewardedAdRewarded event received for {0} {1}", reward.amount, reward.type);
        m_isRecivedReward = true;
    };
    e.paid = [this](const engine::AdValue& value, std::string_view adapter) {
        if (debugOn())
            Console::debug("HandleAdPaidEvent received with ad value (in micros): {0}, precision: {1}, "
                           "currency: {2} from ad network adapter {3}",
                           value.valueMicros, engine::toString(value.precision), value.currencyCode, adapter);
        // The event holds its own copies of the texts and so can outlive this call; a network name
        // of 120 characters keeps its first 96. Filling it before taking the lock keeps the locked
        // part down to the push.
        AdsPaidEvent paid;
        paid.valueMicros = value.valueMicros;
        paid.currency.assign(value.currencyCode);
        paid.precision.assign(engine::toString(value.precision));
        paid.adUnitId.assign(m_unitId);
        paid.network.assign(adapter);
        std::lock_guard lock(m_paidMutex);
        m_paid.push_back(paid);
    };
}

void AdMobFullScreen::update() {
    // exchange reads and clears the flag in one step, so each raised flag is handled once.
    if (m_showFailed.exchange(false)) {
        // The SDK refused to put the ad up: the caller gets its answer instead of waiting forever.
        if (m_callback) deliver(eAdsShowResult::Show, eAdsPlayResult::Fail);
        // deliver() clears this only when a callback is pending, and request() returns early while
        // it is set.
        m_isShowing = false;
        request();
    }
    if (m_loadFailed.exchange(false) && m_callback) deliver(eAdsShowResult::Show, eAdsPlayResult::Fail);
    if (m_isClosed.exchange(false)) {
        if (m_listener) m_listener->onAdsUnitClosed();
        eAdsPlayResult result = eAdsPlayResult::Done;
        if (isRewarded()) {
            // A rewarded ad closed after its reward event gives Done, otherwise Stop. The flag is
            // then cleared so that the next ad starts unearned.
            result = m_isRecivedReward.load() ? eAdsPlayResult::Done : eAdsPlayResult::Stop;
            m_isRecivedReward = false;
        }
        if (m_callback) deliver(eAdsShowResult::Show, result);
        m_isShowing = false;
        request();
    }
    {
        std::lock_guard lock(m_paidMutex);
        if (m_paid.empty()) return;
        // m_paidWork is empty here, so the swap takes the events and hands back an empty buffer
        // with its room. The listener then runs outside the lock and cannot hold up the SDK's
        // thread on it.
        m_paidWork.swap(m_paid);
    }
    for (const AdsPaidEvent& paid : m_paidWork)
        if (m_listener) m_listener->onAdsUnitPaid(paid);
    m_paidWork.clear();
}

void AdMobFullScreen::releaseAd() {
    // Without an ad this does nothing, so Dispose and onDestroy can both call it.
    if (!m_ad) return;
    m_ad->destroy();
    m_ad.reset();
}

void AdMobFullScreen::Dispose(bool disposing) {
    if (disposing) releaseAd();
    AdMob::Dispose(disposing);
}

void AdMobFullScreen::onDestroy() {
    releaseAd();
}

// ---------------------------------------------------------------- banner

void AdMobBanner::request() {
    if (!engine::Engine::exists()) return;
    releaseView();
    (void)createAdRequest();
    m_view = engine::MobileAdsSdk::current().createBanner(m_unitId);
}

bool AdMobBanner::isLoaded() const {
    return m_view != nullptr;
}

bool AdMobBanner::show(Callback callback) {
    if (!m_view) {
        if (callback) callback(eAdsShowResult::Show, eAdsPlayResult::Fail);
        return false;
    }
    m_view->show();
    // A banner stays up until hidden: there is no result to wait for.
    if (callback) callback(eAdsShowResult::Show, eAdsPlayResult::Done);
    return true;
}

// The view is kept, so a later show() needs no new request.
void AdMobBanner::hide() {
    if (m_view) m_view->hide();
}

bool AdMobBanner::isVisible() const {
    return m_view && m_view->isVisible();
}

void AdMobBanner::releaseView() {
    if (!m_view) return;
    m_view->destroy();
    m_view.reset();
}

void AdMobBanner::Dispose(bool disposing) {
    if (disposing) releaseView();
    AdMob::Dispose(disposing);
}

void AdMobBanner::onDestroy() {
    releaseView();
}

} // namespace varnik
