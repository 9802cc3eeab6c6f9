#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/table_manager.h"
#include "game/data/tables/game_tables.h"

namespace tidalo {

// The game's table manager: loads the nineteen tables of eTable, says when they are
// all in, and offers shortcuts. Main thread only.
//
// Start-up: `GameTableManager::instance().initialize()` (or `startLoading()`), then wait frame by
// frame for `isLoaded()`. Each table is registered as soon as its own request completes;
// `isLoaded()` turns true once every request has completed (in whatever order they finish).
class GameTableManager : public varnik::TableManager<GameTableManager> {
public:
    GameTableManager() = default;

    // Issues an asynchronous load of every table in eTable order with the key and IV of
    // AESSettings.table (or the override). Runs once; later calls are ignored.
    void load() override;
    // The same as initialize(): what the Init scene calls.
    void startLoading(std::function<void()> loadingCallback = {}) { initialize(std::move(loadingCallback)); }
    // True once all nineteen tables are registered.
    bool isLoaded() const { return m_isLoaded; }
    // Number of tables whose load has completed.
    int loadedCount() const { return m_completed; }
    // The tables a run cannot do without (config, fish, abilities, items, obstacles, status
    // effects, fields) that hold no rows, by class name; empty when they all loaded.
    std::vector<std::string> emptyCoreTables() const;

    // Loads every table now, synchronously (tools, tests, benchmarks); sets isLoaded.
    void loadAllSync();
    // Loads every table from texts given by `source` (resource path -> text, none: missing),
    // synchronously; sets isLoaded.
    void loadAllFromTexts(const std::function<std::optional<std::string>(std::string_view path)>& source);

    void loadTableForEditor() { m_isTableForEditorLoaded = true; }
    bool isTableForEditorLoaded() const { return m_isTableForEditorLoaded; }

    // How load() starts one table's request; the default is table.loadAsync(path, iv, key).
    // Tests replace it to complete requests in an order of their choosing.
    using RequestStarter = std::function<std::shared_ptr<varnik::TableLoadRequest>(
        varnik::TableBase& table, const GameTableInfo& info, const std::string& iv, const std::string& key)>;
    void setRequestStarter(RequestStarter starter) { m_requestStarter = std::move(starter); }

    // Key and IV (Base64) used instead of AESSettings.table (tests); empty strings: plain JSON.
    void setCryptoOverride(std::string iv, std::string key) {
        m_cryptoOverride = Crypto{std::move(iv), std::move(key)};
    }

    // --- loads with the table key and IV ---
    using TableManager::load;
    using TableManager::loadAsync;
    template <class B> void load(eTable key, std::string_view filename) {
        const Crypto c = crypto();
        TableManager::load<B>(static_cast<int>(key), filename, c.iv, c.key);
    }
    template <class B>
    std::shared_ptr<varnik::TableLoadRequest> loadAsync(eTable key, std::string_view filename) {
        const Crypto c = crypto();
        return TableManager::loadAsync<B>(static_cast<int>(key), filename, c.iv, c.key);
    }
    template <class B, class A, class R> void load(eTable key, std::string_view filename) {
        TableManager::load<B, A, R>(static_cast<int>(key), filename);
    }
    template <class B, class A, class R>
    std::shared_ptr<varnik::TableLoadRequest> loadAsync(eTable key, std::string_view filename) {
        return TableManager::loadAsync<B, A, R>(static_cast<int>(key), filename);
    }

    // --- lookups by eTable (an unregistered key logs "Failed getTable()" and gives none) ---
    using TableManager::existRow;
    using TableManager::getRow;
    using TableManager::getRowCount;
    using TableManager::getTable;
    template <class B> const B* getTable(eTable key) const { return getTable<B>(static_cast<int>(key)); }
    template <class B, class R> const R* getRow(eTable key, int row) const {
        return getRow<B, R>(static_cast<int>(key), row);
    }
    bool existRow(eTable key, int row) const { return existRow(static_cast<int>(key), row); }
    int getRowCount(eTable key) const { return getRowCount(static_cast<int>(key)); }

    // The table of each kind; none until it is registered (never throws).
    const ConfigTable* configTable() const { return find<ConfigTable>(eTable::Config); }
    const LanguageTable* languageTable() const { return find<LanguageTable>(eTable::Language); }
    const ResourceTable* resourceTable() const { return find<ResourceTable>(eTable::Resource); }
    const PlayableFieldTable* playableFieldTable() const {
        return find<PlayableFieldTable>(eTable::PlayableField);
    }
    const PlayerTable* playerTable() const { return find<PlayerTable>(eTable::Player); }
    const PlayerAbilityTable* playerAbilityTable() const {
        return find<PlayerAbilityTable>(eTable::PlayerAbility);
    }
    const ItemTable* itemTable() const { return find<ItemTable>(eTable::Item); }
    const ObstacleTable* obstacleTable() const { return find<ObstacleTable>(eTable::Obstacle); }
    const StatusEffectTable* statusEffectTable() const {
        return find<StatusEffectTable>(eTable::StatusEffect);
    }
    const AchieveTable* achieveTable() const { return find<AchieveTable>(eTable::Achieve); }
    const AchieveTrackTable* achieveTrackTable() const {
        return find<AchieveTrackTable>(eTable::AchieveTrack);
    }
    const ShopTable* shopTable() const { return find<ShopTable>(eTable::Shop); }
    const RewardTable* rewardTable() const { return find<RewardTable>(eTable::Reward); }
    const RewardPackageTable* rewardPackageTable() const {
        return find<RewardPackageTable>(eTable::RewardPackage);
    }
    const ChestTable* chestTable() const { return find<ChestTable>(eTable::Chest); }
    const AdsIdTable* adsIdTable() const { return find<AdsIdTable>(eTable::AdsId); }
    const AdsSystemTable* adsSystemTable() const { return find<AdsSystemTable>(eTable::AdsSystem); }
    const ResultAdProbTable* resultAdProbTable() const {
        return find<ResultAdProbTable>(eTable::ResultAdProb);
    }
    const ResultAdCoinPoolTable* resultAdCoinPoolTable() const {
        return find<ResultAdCoinPoolTable>(eTable::ResultAdCoinPool);
    }

    // --- shortcuts; a missing row (or table) gives 0, 0.0 or the empty string ---
    int32_t getConfigIntValue(eCommon id) const;
    float getConfigFloatValue(eCommon id) const;
    std::string getConfigStringValue(eCommon id) const;
    const ConfigRow* getConfigRow(eCommon id) const;
    // The resource row's path and fileName joined; its fileName.
    std::string getResourceFullPath(int resourceId) const;
    std::string getResourceFileName(int resourceId) const;
    // The ability row, or none.
    const PlayerAbilityRow* getAbilityRow(int abilityId) const;
    // None when abilityId has no row; else the row named by its nextId, or none when nextId <= 0.
    const PlayerAbilityRow* getNextAbilityRow(int abilityId) const;

private:
    struct Crypto {
        std::string iv;
        std::string key;
    };
    Crypto crypto() const;
    template <class B> const B* find(eTable key) const {
        return hasTable(static_cast<int>(key)) ? getTable<B>(static_cast<int>(key)) : nullptr;
    }
    void onRequestCompleted();

    bool m_isLoaded = false;
    bool m_isTableForEditorLoaded = false;
    bool m_loadStarted = false;
    int m_completed = 0;
    int m_expected = 0;
    std::optional<Crypto> m_cryptoOverride;
    RequestStarter m_requestStarter;
    std::vector<std::shared_ptr<varnik::TableLoadRequest>> m_requests;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tidalo
