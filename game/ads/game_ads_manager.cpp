/*
 * Turns a request for an ad at a placement into a table lookup, a shown ad and a yes-or-no answer
 * to the caller. initialize() starts a routine that settles consent, starts the ads SDK, waits a
 * limited time for an adapter and then sets up one interstitial and one rewarded unit. Shows pass
 * through GameAdsSystem to showPackage(), which runs one ad at a time and pauses the sound around
 * it. update() keeps the no-ads state in step with the player's info record. The toast and sound
 * handlers are global to the process and guarded by one mutex.
 */
#include "game/ads/game_ads_manager.h"

#include <mutex>
#include <vector>

#include "core/console.h"
#include "core/services/ads/ump.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/services/mobile_ads.h"
#include "game/ads/e_analytics.h"
#include "game/ads/game_analytics.h"
#include "game/data/database/user_database_manager.h"
#include "game/data/localization/string_helper.h"
#include "game/data/records/user_info_db.h"
#include "game/data/tables/game_table_manager.h"

namespace tidalo {

namespace {
using varnik::eAdsPlayResult;
using varnik::eAdsShowResult;
using Console = varnik::Console;

std::mutex g_hookMutex;
GameAdsManager::ToastHandler g_toast;
GameAdsManager::SoundPauseHandler g_soundPause;
bool g_forcedNoAds = false;

double realNow() {
    return engine::Engine::exists() ? engine::Engine::current().time().unscaledTime() : 0.0;
}

UserInfoDB* infoRecord() {
    if (!UserDatabaseManager::isInstantiated()) return nullptr;
    return DBHelper::getDB<UserInfoDB>(eDB::Info);
}

// The toast a failed rewarded ad shows, if any.
std::optional<eString> failureToast(eAdsShowResult result, eAdsPlayResult play) {
    // `play` matters only for Show: a failed play reads like having no ad ready, stopping early
    // has its own text, and a full play needs none. An invalid package stays silent.
    switch (result) {
    case eAdsShowResult::InternetNotRechable:
        return eString::MsgNotConnectNetWork;
    case eAdsShowResult::Exhausted:
        return eString::MsgAdsLoading;
    case eAdsShowResult::Show:
        if (play == eAdsPlayResult::Fail) return eString::MsgAdsLoading;
        if (play == eAdsPlayResult::Stop) return eString::MsgAdsNoStop;
        return std::nullopt;
    case eAdsShowResult::InvalidPackage:
        return std::nullopt;
    }
    return std::nullopt;
}
} // namespace

const char* toString(eAdsSystem type) {
    switch (type) {
    case eAdsSystem::None:
        return "None";
    case eAdsSystem::OpenChest:
        return "OpenChest";
    case eAdsSystem::ResultCoin:
        return "ResultCoin";
    case eAdsSystem::Revive:
        return "Revive";
    case eAdsSystem::ResultTouch:
        return "ResultTouch";
    case eAdsSystem::MainMenuTouch:
        return "MainMenuTouch";
    }
    return "Unknown";
}

// ---------------------------------------------------------------- placement rule

void GameAdsSystem::showAds(eAdsSystem type, GameAdsManager& manager, AdsResultCallback callback) const {
    const AdsSystemTable* table = GameTableManager::instance().adsSystemTable();
    const AdsSystemRow* row = table ? table->getRow(static_cast<int32_t>(type)) : nullptr;
    // A missing table, a missing row and an inactive row all fall through to the false answer.
    // No-ads blocks only rows marked as affected by it, so an unmarked placement still plays for a
    // player without ads.
    if (row && row->active() && !(row->isAffectNoAds() && manager.isNoAds())) {
        switch (row->adsUnit()) {
        case eAdsUnit::Interstitial:
            manager.showInterstitial(row->adsUnitIndex(), std::move(callback));
            return;
        case eAdsUnit::Reward:
            manager.showReward(row->adsUnitIndex(), std::move(callback));
            return;
        case eAdsUnit::None:
        case eAdsUnit::Banner:
            break;
        default:
            // A kind this game cannot show answers like an inactive placement, so no window waits
            // for a result that never comes.
            Console::warning("Ads placement {0} uses a unit kind that cannot be shown", toString(type));
            break;
        }
    }
    // Reached only by requests that were not handed to the manager, so the callback has not been
    // moved from and the caller is still answered.
    if (callback) callback(false);
}

// ---------------------------------------------------------------- manager

void GameAdsManager::setToastHandler(ToastHandler handler) {
    std::lock_guard lock(g_hookMutex);
    g_toast = std::move(handler);
}

void GameAdsManager::setSoundPauseHandler(SoundPauseHandler handler) {
    std::lock_guard lock(g_hookMutex);
    g_soundPause = std::move(handler);
}

// Writes nothing to the info record: initialize() and update() join this flag with the player's
// own.
void GameAdsManager::setForcedNoAds(bool forced) {
    std::lock_guard lock(g_hookMutex);
    g_forcedNoAds = forced;
}

bool GameAdsManager::forcedNoAds() {
    std::lock_guard lock(g_hookMutex);
    return g_forcedNoAds;
}

void GameAdsManager::toast(eString id) {
    ToastHandler handler;
    {
        std::lock_guard lock(g_hookMutex);
        // The handler is copied under the lock and called after it is released. The mutex is not
        // recursive, so a handler that installs another one would otherwise lock it twice.
        handler = g_toast;
    }
    if (handler)
        handler(id);
    else
        Console::info("Toast: {0}", StringHelper::get(id));
}

void GameAdsManager::pauseSound(bool paused) {
    SoundPauseHandler handler;
    {
        std::lock_guard lock(g_hookMutex);
        handler = g_soundPause;
    }
    if (handler) handler(paused);
}

void GameAdsManager::initialize(bool isNoAds) {
    varnik::AdsManager<GameAdsManager>::initialize(isNoAds || forcedNoAds());
    m_initialized = false;
    m_adsUnavailable = false;
    m_umpProcessed = false;
    // Each initialization gets its own flag: an SDK answer to an earlier one still holds the old
    // flag and cannot mark this run as ready.
    m_admobInitialized = std::make_shared<std::atomic<bool>>(false);
    // Stopped first, so that two setup routines do not create units side by side.
    if (m_setup.isRunning()) stopRoutine(m_setup);
    m_setup = startRoutine(coSetup());
}

// Routines keep to plain captures: the steps that hand callbacks out live in ordinary functions.
void GameAdsManager::askConsent() {
    const varnik::Ump::ConsentStatus status = varnik::Ump::GetConsentStatus();
    Console::info("Current consent status: {0}", varnik::toString(status));
    if (status != varnik::Ump::ConsentStatus::Required) {
        m_umpProcessed = true;
        return;
    }
    // The form may be answered after the manager is gone, hence the Ref and the check. Whatever
    // the result, setup goes on.
    engine::Ref<GameAdsManager> self(this);
    varnik::Ump::ShowUI([self](varnik::Ump::ConsentStatus result) {
        Console::info("Result consent status: {0}", varnik::toString(result));
        if (GameAdsManager* m = self.get()) m->m_umpProcessed = true;
    });
}

void GameAdsManager::startSdk() {
    engine::MobileAdsSdk& sdk = engine::MobileAdsSdk::current();
    sdk.setAppPauseOnBackground(true);
    // The SDK answers on its own thread; the answer only prints and sets the shared flag.
    sdk.initialize([ready = m_admobInitialized](const std::vector<engine::AdapterStatus>& states) {
        // One ready adapter is enough to raise the flag. With none ready it stays false and
        // coSetup() waits out its time limit.
        for (const engine::AdapterStatus& s : states) {
            if (!s.ready)
                Console::info("Adapter: " + s.name + " not ready.");
            else
                Console::info("Adapter: " + s.name + " is initialized.");
            Console::info("Adapter " + s.name + " Description : " + s.description);
            if (s.ready) ready->store(true);
        }
    });
}

// m_initialized means that setup is over, not that ads work: after a timeout it is set together
// with m_adsUnavailable, and no unit is set up.
bool GameAdsManager::finishSetup() {
    if (!m_admobInitialized->load()) {
        Console::warning(
            "Ads: no mediation adapter was ready within {0} seconds; the game goes on without ads",
            m_adapterWaitSeconds);
        m_adsUnavailable = true;
        m_initialized = true;
        return false;
    }
    engine::MobileAdsSdk::current().setAppPauseOnBackground(true);
    setupUnits();
    m_initialized = true;
    return true;
}

engine::Routine GameAdsManager::coSetup() {
    askConsent();
    // Consent is settled before the SDK starts. This wait has no time limit; the next one ends at
    // the first ready adapter or after m_adapterWaitSeconds, whichever comes first.
    co_await engine::waitUntil([this] { return m_umpProcessed; });
    startSdk();
    const double start = realNow();
    co_await engine::waitUntil(
        [this, start] { return m_admobInitialized->load() || realNow() - start >= m_adapterWaitSeconds; });
    finishSetup();
}

void GameAdsManager::ensureUnitObjects() {
    // The scene normally places both unit objects under the manager; made here when it did not.
    if (!m_unitAdmobInterstitial) {
        engine::GameObject& o = engine::GameObject::create("AdMobInterstitial", &transform());
        m_unitAdmobInterstitial = &o.addComponent<varnik::AdMobInterstitial>();
    }
    if (!m_unitAdmobReward) {
        engine::GameObject& o = engine::GameObject::create("AdMobRewarded", &transform());
        m_unitAdmobReward = &o.addComponent<varnik::AdMobRewarded>();
    }
}

void GameAdsManager::setupUnits() {
    // Must come first, because the addUnit() calls below dereference both unit references.
    ensureUnitObjects();
    const AdsIdTable* table = GameTableManager::instance().adsIdTable();
    const auto device = static_cast<eDevice>(getDevice());
    const int32_t interstitialPkg = addPackage();
    // Maps the unit index that a placement row carries to the package id from addPackage(). Only
    // index 0 is filled here; showPackage() turns an index it does not find into -1.
    m_interstitialPkgIds[0] = interstitialPkg;
    if (const AdsIdRow* row =
            table ? table->findRow(eAdsCom::AdMob, device, eAdsUnit::Interstitial, 0) : nullptr)
        m_interstitialUuid = addUnit(*m_unitAdmobInterstitial, interstitialPkg, row->appId(), row->unitId());
    const int32_t rewardPkg = addPackage();
    m_rewardPkgIds[0] = rewardPkg;
    if (const AdsIdRow* row = table ? table->findRow(eAdsCom::AdMob, device, eAdsUnit::Reward, 0) : nullptr)
        m_rewardUuid = addUnit(*m_unitAdmobReward, rewardPkg, row->appId(), row->unitId());
    if (m_interstitialUuid < 0 || m_rewardUuid < 0)
        Console::warning("Ads: the ad-id table lacks a unit for this device; those placements stay empty");
    // With no-ads set, the interstitial is not requested ahead. The rewarded ad is, as placements
    // not affected by no-ads can still ask for it.
    if (!isNoAds()) request(m_interstitialUuid);
    request(m_rewardUuid);
}

void GameAdsManager::showAds(eAdsSystem type, AdsResultCallback callback) {
    m_gameAdsSystem.showAds(type, *this, std::move(callback));
}

void GameAdsManager::showInterstitial(int unitIndex, AdsResultCallback callback) {
    showPackage(unitIndex, false, std::move(callback));
}

void GameAdsManager::showReward(int unitIndex, AdsResultCallback callback) {
    showPackage(unitIndex, true, std::move(callback));
}

void GameAdsManager::showPackage(int unitIndex, bool isReward, AdsResultCallback callback) {
    const auto& ids = isReward ? m_rewardPkgIds : m_interstitialPkgIds;
    const auto found = ids.find(unitIndex);
    const int32_t pkgId = found == ids.end() ? -1 : found->second;
    // Refusals leave before the sound is paused. An interstitial needs a connection here, while a
    // rewarded ad goes on to show() without this test, and its result can then raise a toast.
    if (!getPackage(pkgId) || m_isShowing || !(isReward || engine::MobileAdsSdk::reachable())) {
        if (callback) callback(false);
        return;
    }
    // Set before show(), since the answer clears it: set afterwards, an answer given inside the
    // call would leave it raised.
    m_isShowing = true;
    pauseSound(true);
    engine::Ref<GameAdsManager> self(this);
    varnik::AdsManager<GameAdsManager>::show(
        pkgId, [self, isReward, callback = std::move(callback)](eAdsShowResult result, eAdsPlayResult play) {
            // The sound returns first, then the caller hears true only for an ad that was shown
            // and played to its end. m_isShowing drops last, so a show asked for inside the
            // callback is refused. The manager is looked up through the Ref because it may be gone
            // by then.
            pauseSound(false);
            const bool ok = result == eAdsShowResult::Show && play == eAdsPlayResult::Done;
            if (callback) callback(ok);
            if (!ok && isReward)
                if (auto id = failureToast(result, play)) toast(*id);
            if (GameAdsManager* m = self.get()) m->m_isShowing = false;
        });
}

void GameAdsManager::noAds() {
    setNoAds(true);
    // The record must change too, or the next update() would read its old flag and turn ads back
    // on. With no record loaded, only the manager's own state changes.
    if (UserInfoDB* info = infoRecord()) info->setNoAds(true);
}

bool GameAdsManager::isRewardLoaded() const {
    varnik::AdMobRewarded* unit = m_unitAdmobReward.get();
    return unit && unit->isLoaded();
}

void GameAdsManager::asyncRewardLoaded(engine::Behaviour* owner, LoadCallback callback) {
    if (!callback) return;
    // A loaded ad is answered inside this call, so the callback may run before it returns.
    if (isRewardLoaded()) {
        callback(eAdsLoadResult::Done);
        return;
    }
    const size_t key = std::hash<const void*>{}(owner);
    // An owner has one entry at a time. It stays until stopRewardLoaded() or Dispose() removes it,
    // and further requests from that owner are ignored meanwhile.
    if (m_coroutines.count(key)) return;
    m_coroutines[key] =
        startRoutine(coRewardLoaded(engine::Ref<engine::Behaviour>(owner), std::move(callback)));
}

void GameAdsManager::stopRewardLoaded(engine::Behaviour* owner) {
    const size_t key = std::hash<const void*>{}(owner);
    auto it = m_coroutines.find(key);
    if (it == m_coroutines.end()) return;
    // Stopping drops the waiting callback without calling it.
    if (it->second.isRunning()) stopRoutine(it->second);
    m_coroutines.erase(it);
}

// Both parameters are taken by value, because the routine lives on after the call that started it
// has returned.
engine::Routine GameAdsManager::coRewardLoaded(engine::Ref<engine::Behaviour> owner, LoadCallback callback) {
    const double start = engine::UnbiasedClock::now();
    // Asks for an ad once at the start; the loop below only looks whether it has come.
    if (engine::MobileAdsSdk::reachable() && !isRewardLoaded())
        if (varnik::AdMobRewarded* unit = m_unitAdmobReward.get()) unit->request();
    for (;;) {
        // Looked up again after each pause, since the owner may have been destroyed or disabled
        // meanwhile. The wait then ends without an answer.
        engine::Behaviour* o = owner.get();
        if (!o || !o->isActiveAndEnabled()) co_return;
        // Tested before the loaded state, so a lost connection is reported even when an ad is
        // ready. InternetReachable is the answer for having no connection.
        if (!engine::MobileAdsSdk::reachable()) {
            callback(eAdsLoadResult::InternetReachable);
            co_return;
        }
        if (isRewardLoaded()) {
            callback(eAdsLoadResult::Done);
            co_return;
        }
        // Comes after the loaded test, so an ad found at the last look still counts. With a look
        // about every 0.5 seconds, one at exactly 10.0 goes on waiting and the next, near 10.5,
        // reports the timeout.
        if (engine::UnbiasedClock::now() - start > 10.0) {
            callback(eAdsLoadResult::TimeOut);
            co_return;
        }
        co_await engine::waitRealSeconds(0.5);
    }
}

bool GameAdsManager::containRewardPkgId(int32_t pkgId) const {
    // The map is keyed by unit index, so a package id has to be searched for among its values.
    for (const auto& [index, id] : m_rewardPkgIds)
        if (id == pkgId) return true;
    return false;
}

bool GameAdsManager::containInterstitialPkgId(int32_t pkgId) const {
    for (const auto& [index, id] : m_interstitialPkgIds)
        if (id == pkgId) return true;
    return false;
}

varnik::eAdsDevice GameAdsManager::getDevice() {
    // The game ships the Android build's ad units; the desktop build uses them too.
    return varnik::eAdsDevice::Android;
}

void GameAdsManager::update() {
    // The info record can be loaded or replaced at any time (a load, a cloud restore): its flag
    // is followed here.
    if (UserInfoDB* info = infoRecord()) {
        // Works in both directions: a record without the flag turns ads back on unless they are
        // forced off. The comparison keeps setNoAds() to real changes.
        const bool noAdsNow = info->isNoAds() || forcedNoAds();
        if (noAdsNow != isNoAds()) setNoAds(noAdsNow);
    }
}

void GameAdsManager::onAdsUnitPaid(const varnik::AdsPaidEvent& paid) {
    // Read straight from the event's own text.
    const engine::AnalyticsField fields[] = {{eAnalyticsParameter::ValueMicros, paid.valueMicros},
                                             {eAnalyticsParameter::Currency, paid.currency.view()},
                                             {eAnalyticsParameter::Precision, paid.precision.view()},
                                             {eAnalyticsParameter::AdUnitId, paid.adUnitId.view()},
                                             {eAnalyticsParameter::Network, paid.network.view()}};
    GameAnalytics::logEventView(eAnalyticsEvent::PaidAdImpression, fields);
}

void GameAdsManager::Dispose() {
    // The reward waits are stopped before their handles are dropped and the base class is
    // disposed; their callbacks are not called.
    for (auto& [key, handle] : m_coroutines)
        if (handle.isRunning()) stopRoutine(handle);
    m_coroutines.clear();
    varnik::AdsManager<GameAdsManager>::Dispose();
    m_interstitialPkgIds.clear();
    m_rewardPkgIds.clear();
    // A negative id stands for a unit that is not set up, which is what setupUnits() tests for.
    m_interstitialUuid = m_rewardUuid = -1;
}

} // namespace tidalo
