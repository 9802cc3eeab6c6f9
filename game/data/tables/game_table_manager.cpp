/*
 * Loads the tables listed by gameTables() and answers lookups from the registered ones. load()
 * starts one request per table; each completion registers its table and then raises the count, and
 * the last one sets the loaded flag. The synchronous loaders reach the same state in one pass. The
 * lookups take null for a table that is not registered yet and fall back to null or an empty
 * value.
 */
#include "game/data/tables/game_table_manager.h"

#include "core/console.h"
#include "engine/resources.h"
#include "game/flow/settings.h"

namespace tidalo {

// Returns copies, so replacing the override later does not change the key and IV a caller already
// holds.
GameTableManager::Crypto GameTableManager::crypto() const {
    if (m_cryptoOverride) return *m_cryptoOverride;
    const AESSettings::Crypto& c = AESSettings::get().table();
    return Crypto{c.iv, c.key};
}

void GameTableManager::load() {
    if (m_loadStarted) {
        varnik::Console::warning("GameTableManager: tables are loaded once; load() ignored");
        return;
    }
    // Set before the first request starts, so a call to load() made from within a completion is
    // ignored too.
    m_loadStarted = true;
    const Crypto c = crypto();
    const auto tables = gameTables();
    // Set before the loop, because a request may complete while the others are still being
    // started. With 0 expected, the first completion (1 >= 0) would already report everything as
    // loaded.
    m_expected = static_cast<int>(tables.size());
    m_requests.clear();
    // Every request is awaited, not only the last one: requests may complete in any order.
    for (const GameTableInfo& info : tables) {
        auto table = info.create();
        auto request = m_requestStarter ? m_requestStarter(*table, info, c.iv, c.key)
                                        : table->loadAsync(info.path, c.iv, c.key);
        const bool notStarted = !request;
        // A placeholder request takes the place of the missing one, so the table is still
        // registered and counted. Without it the count would stop at 18 of 19 and isLoaded() would
        // stay false.
        if (notStarted) {
            varnik::Console::error("GameTableManager: {0} could not be requested; it loads empty", info.path);
            request = std::make_shared<varnik::TableLoadRequest>();
        }
        const int key = static_cast<int>(info.key);
        // Registration first (rows are in by then), then the count; nothing once the manager is
        // gone.
        std::weak_ptr<bool> alive = m_alive;
        request->onCompleted([this, alive, key, table]() mutable {
            if (!alive.expired()) registerTable(key, std::move(table));
        });
        request->onCompleted([this, alive]() {
            if (!alive.expired()) onRequestCompleted();
        });
        // The placeholder has nothing to finish it, so it is completed by hand, after both
        // handlers are attached.
        if (notStarted) request->complete();
        m_requests.push_back(std::move(request));
    }
    if (m_expected == 0) varnik::Console::warning("GameTableManager: no tables to load");
}

void GameTableManager::onRequestCompleted() {
    ++m_completed;
    // With nineteen tables the flag turns at the nineteenth completion, whichever table that is;
    // the second test lets this happen once.
    if (m_completed >= m_expected && !m_isLoaded) {
        m_isLoaded = true;
        m_requests.clear();
    }
}

void GameTableManager::loadAllSync() {
    loadAllFromTexts([](std::string_view path) { return engine::Resources::loadText(path); });
}

void GameTableManager::loadAllFromTexts(
    const std::function<std::optional<std::string>(std::string_view path)>& source) {
    // Marks loading as started, so a later load() does not request the tables again.
    m_loadStarted = true;
    const Crypto c = crypto();
    const auto tables = gameTables();
    m_expected = static_cast<int>(tables.size());
    for (const GameTableInfo& info : tables) {
        auto table = info.create();
        // A missing text is passed on as an empty optional, and the table is registered and
        // counted all the same.
        table->loadFromText(source(info.path), info.path, c.iv, c.key);
        registerTable(static_cast<int>(info.key), std::move(table));
        ++m_completed;
    }
    m_isLoaded = true;
}

const ConfigRow* GameTableManager::getConfigRow(eCommon id) const {
    const ConfigTable* t = configTable();
    return t ? t->getRow(static_cast<int>(id)) : nullptr;
}

// A missing row and a row that holds 0 look the same here; getConfigRow tells them apart.
int32_t GameTableManager::getConfigIntValue(eCommon id) const {
    const ConfigRow* r = getConfigRow(id);
    return r ? r->intValue() : 0;
}

float GameTableManager::getConfigFloatValue(eCommon id) const {
    const ConfigRow* r = getConfigRow(id);
    return r ? r->floatVlaue() : 0.0f;
}

std::string GameTableManager::getConfigStringValue(eCommon id) const {
    const ConfigRow* r = getConfigRow(id);
    return r ? r->value() : std::string();
}

std::string GameTableManager::getResourceFullPath(int resourceId) const {
    const ResourceTable* t = resourceTable();
    const ResourceRow* r = t ? t->getRow(resourceId) : nullptr;
    return r ? r->fullPath() : std::string();
}

std::string GameTableManager::getResourceFileName(int resourceId) const {
    const ResourceTable* t = resourceTable();
    const ResourceRow* r = t ? t->getRow(resourceId) : nullptr;
    return r ? r->fileName() : std::string();
}

const PlayerAbilityRow* GameTableManager::getAbilityRow(int abilityId) const {
    const PlayerAbilityTable* t = playerAbilityTable();
    return t ? t->getRow(abilityId) : nullptr;
}

const PlayerAbilityRow* GameTableManager::getNextAbilityRow(int abilityId) const {
    const PlayerAbilityRow* row = getAbilityRow(abilityId);
    // A nextId of 0 or less ends the chain. A positive one that names no row also gives null,
    // through getAbilityRow.
    if (!row || row->nextId() <= 0) return nullptr;
    return getAbilityRow(row->nextId());
}

std::vector<std::string> GameTableManager::emptyCoreTables() const {
    static constexpr eTable kCore[] = {eTable::Config,       eTable::Player,   eTable::PlayerAbility,
                                       eTable::Item,         eTable::Obstacle, eTable::StatusEffect,
                                       eTable::PlayableField};
    std::vector<std::string> out;
    for (eTable key : kCore) {
        const GameTableInfo* info = findGameTable(key);
        // Fetched as the common base type, since only the row count is needed and the tables
        // differ in type.
        const varnik::TableBase* table = find<varnik::TableBase>(key);
        // A table that is not registered counts as empty, so a call made before loading ends also
        // names the tables still on their way.
        if (info && (!table || table->rowCount() == 0)) out.emplace_back(info->className);
    }
    return out;
}

} // namespace tidalo
