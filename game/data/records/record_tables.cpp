/*
 * Holds the one shared source of table rows and the searches over rows kept in memory. The game
 * tables are built lazily, on the first current() call after start or after install(nullptr).
 */
#include "game/data/records/record_tables.h"

namespace tidalo {

std::unique_ptr<RecordTables> makeGameRecordTables();

namespace {
std::shared_ptr<const RecordTables> g_installed;
} // namespace

const RecordTables& RecordTables::current() {
    if (!g_installed) g_installed = makeGameRecordTables();
    return *g_installed;
}

// Don't keep a reference from current() across this call: the old tables are destroyed unless
// someone else shares them.
void RecordTables::install(std::shared_ptr<const RecordTables> tables) {
    g_installed = std::move(tables);
}

std::optional<RecordTables::Ability> StaticRecordTables::nextAbility(int32_t abilityId) const {
    const auto row = ability(abilityId);
    if (!row || row->nextId <= 0) return std::nullopt;
    return ability(row->nextId);
}

std::vector<int32_t> StaticRecordTables::stepIds(int32_t trackId) const {
    std::vector<int32_t> out;
    for (const Step& s : stepRows)
        if (s.trackId == trackId) out.push_back(s.id);
    return out;
}

} // namespace tidalo
