/*
 * Keeps the pending callback of a single ad unit and picks which unit of a package to show. A
 * unit's show() stores the callback and deliver() answers it later; a package walks its units from
 * a saved index.
 */
#include "core/services/ads/ads_unit.h"

namespace varnik {

const char* toString(eAdsShowResult result) {
    switch (result) {
    case eAdsShowResult::Show:
        return "Show";
    case eAdsShowResult::Exhausted:
        return "Exhausted";
    case eAdsShowResult::InternetNotRechable:
        return "InternetNotRechable";
    case eAdsShowResult::InvalidPackage:
        return "InvalidPackage";
    }
    return "Unknown";
}

const char* toString(eAdsPlayResult result) {
    switch (result) {
    case eAdsPlayResult::None:
        return "None";
    case eAdsPlayResult::Done:
        return "Done";
    case eAdsPlayResult::Fail:
        return "Fail";
    case eAdsPlayResult::Stop:
        return "Stop";
    }
    return "Unknown";
}

void AdsUnit::initialize(int32_t uuid, const std::string& appId, const std::string& unitId) {
    m_uuid = uuid;
    m_appId = appId;
    m_unitId = unitId;
}

bool AdsUnit::show(Callback callback) {
    m_callback = std::move(callback);
    m_isShowing = true;
    return false;
}

void AdsUnit::deliver(eAdsShowResult result, eAdsPlayResult play) {
    if (!m_callback) return;
    // Moved out and cleared first, so the callback can start another show without its newly stored
    // callback being wiped.
    Callback callback = std::move(m_callback);
    m_callback = nullptr;
    m_isShowing = false;
    callback(result, play);
}

bool AdsPackage::show(const UnitLookup& lookup, const AdsUnit::Callback& callback) {
    const int32_t n = static_cast<int32_t>(m_units.size());
    for (int32_t tries = 0; tries < n; ++tries) {
        if (m_curShowIndex < 0 || m_curShowIndex >= n) m_curShowIndex = 0;
        AdsUnit* unit = lookup ? lookup(m_units[static_cast<size_t>(m_curShowIndex)]) : nullptr;
        // Advances before the checks, so the next call starts after the unit tried last. With
        // three units, index 2 unloaded and index 0 loaded, 2 is asked to load, 0 shows and the
        // index is left at 1.
        m_curShowIndex = (m_curShowIndex + 1) % n;
        if (!unit) continue;
        // A unit that was handed the callback answers through it, even when the SDK refuses.
        if (unit->isLoaded()) {
            unit->show(callback);
            return true;
        }
        unit->request();
    }
    return false;
}

} // namespace varnik
