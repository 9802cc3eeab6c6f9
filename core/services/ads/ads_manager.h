/*
 * Registers ad units and packages under ids from one counter and turns a request to show a package
 * into a result callback. Packages hold only unit ids, so a show passes them a lookup into the
 * unit map, and a unit whose object is gone comes back as null there. A unit joins its package
 * while it is being registered, so the package has to exist first, and initialize has to run
 * before both because it restarts the ids.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "core/services/ads/ads_unit.h"
#include "core/singleton.h"
#include "engine/platform.h"
#include "engine/services/mobile_ads.h"

namespace varnik {

// Owns ad units and packages by one shared id counter, knows the no-ads flag and shows packages
// with a result callback.
template <class T> class AdsManager : public MonoSingleton<T>, public AdsUnitListener {
public:
    // Ids start again at 1 here, so this belongs before the first addPackage or addUnit; later,
    // new ids could match registered ones and replace their map entries.
    virtual void initialize(bool isNoAds) {
        m_uuid.initialize();
        m_isNoAds = isNoAds;
    }

    template <class P = AdsPackage> int32_t addPackage() {
        auto package = std::make_unique<P>();
        // Units draw from the same counter: a package made first gets 1 and a unit added next gets
        // 2, so one id cannot name both.
        const int32_t id = m_uuid.make();
        package->initialize(id);
        m_packages[id] = std::move(package);
        return id;
    }

    // A new object named after the unit class under the manager.
    template <class U>
    int32_t addUnit(int32_t packageUuid, const std::string& appId, const std::string& unitId) {
        engine::GameObject& object =
            engine::GameObject::create(readableTypeName(typeid(U)), &this->transform());
        object.transform().setLocalPosition(engine::Vec3::zero());
        return registerUnit(object.addComponent<U>(), packageUuid, appId, unitId);
    }
    // An existing unit object, renamed after its class and moved under the manager.
    template <class U>
    int32_t addUnit(U& unit, int32_t packageUuid, const std::string& appId, const std::string& unitId) {
        unit.gameObject().setName(readableTypeName(typeid(U)));
        unit.transform().setParent(&this->transform(), false);
        unit.transform().setLocalPosition(engine::Vec3::zero());
        return registerUnit(unit, packageUuid, appId, unitId);
    }

    AdsUnit* getUnit(int32_t uuid) const {
        auto it = m_units.find(uuid);
        return it == m_units.end() ? nullptr : it->second.get();
    }
    // The first registered unit of that network and kind.
    template <class U> U* getUnit(AdsUnit::eCom com, AdsUnit::eUnit unit) const {
        // The map runs in ascending id order, so the earliest registration wins. A unit that
        // matches network and kind but is not a U is passed over and the search goes on.
        for (const auto& [id, ref] : m_units)
            if (AdsUnit* u = ref.get(); u && u->comType() == com && u->unitType() == unit)
                if (auto* typed = dynamic_cast<U*>(u)) return typed;
        return nullptr;
    }
    AdsPackage* getPackage(int32_t uuid) const {
        auto it = m_packages.find(uuid);
        return it == m_packages.end() ? nullptr : it->second.get();
    }

    void show(int32_t packageUuid, const AdsUnit::Callback& callback) {
        auto answer = [&](eAdsShowResult r) {
            if (callback) callback(r, eAdsPlayResult::None);
        };
        // The connection is tested first, so an unknown package id also answers
        // InternetNotRechable while offline.
        if (!engine::MobileAdsSdk::reachable()) return answer(eAdsShowResult::InternetNotRechable);
        AdsPackage* package = getPackage(packageUuid);
        if (!package) return answer(eAdsShowResult::InvalidPackage);
        // True means a unit has taken the callback and will answer through it. Only on false is
        // the callback still unused, so answering here does not call it twice.
        if (!package->show([this](int32_t id) { return getUnit(id); }, callback))
            answer(eAdsShowResult::Exhausted);
    }

    bool isShowing() const {
        for (const auto& [id, ref] : m_units)
            if (AdsUnit* u = ref.get(); u && u->isShowing()) return true;
        return false;
    }

    void request(int32_t unitUuid) {
        if (AdsUnit* unit = getUnit(unitUuid)) unit->request();
    }

    // Only stores the flag: show and request in this class do not consult it, so code that must
    // respect it has to ask isNoAds.
    virtual void setNoAds(bool isNoAds) { m_isNoAds = isNoAds; }
    bool isNoAds() const { return m_isNoAds; }

    virtual void Dispose() {
        for (auto& [id, ref] : m_units)
            if (AdsUnit* u = ref.get()) u->Dispose();
        for (auto& [id, package] : m_packages)
            package->Dispose();
        // Clearing the units drops handles to scene objects, while clearing the packages deletes
        // them, so both are disposed of before this point.
        m_units.clear();
        m_packages.clear();
    }

    void onDestroy() override {
        // Units stop hearing from the SDK before the manager they report to goes.
        Dispose();
        MonoSingleton<T>::onDestroy();
    }

protected:
    int32_t registerUnit(AdsUnit& unit, int32_t packageUuid, const std::string& appId,
                         const std::string& unitId) {
        const int32_t id = m_uuid.make();
        unit.initialize(id, appId, unitId);
        unit.setListener(this);
        m_units[id] = engine::Ref<AdsUnit>(&unit);
        // A package id that matches nothing still leaves the unit registered: getUnit and request
        // reach it, but no package will show it.
        if (AdsPackage* package = getPackage(packageUuid)) package->addUnit(id);
        return id;
    }

    std::map<int32_t, engine::Ref<AdsUnit>> m_units;
    std::map<int32_t, std::unique_ptr<AdsPackage>> m_packages;
    UUID m_uuid;
    bool m_isNoAds = false;
};

} // namespace varnik
