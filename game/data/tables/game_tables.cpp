/*
 * Registers the game's tables and checks their JSON text before use. The macro turns each line of
 * kTables into an entry with its key, names, resource path and two function pointers, stamped from
 * the create and validate templates for that table class. Lookups scan this constant array by key
 * or by class name. String tables have no row class here, so validateStringTableText walks their
 * JSON by hand. Both validators return an empty string on success and otherwise the first problem
 * found.
 */
#include "game/data/tables/game_tables.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "core/data/number_parse.h"
#include "core/data/row_reader.h"
#include "core/text_format.h"
#include "game/data/e_language.h"

namespace tidalo {
namespace {

// Has the plain function signature that GameTableInfo::create stores. The shared_ptr converts to
// the base type but still destroys the object as a B.
template <class B> std::shared_ptr<varnik::TableBase> create() {
    return std::make_shared<B>();
}

template <class B> std::string validate(std::string_view text) {
    using Row = typename B::Row;
    // The row type comes from the table class, so the text is read under the same describe() names
    // as that class.
    varnik::RowList<Row> list = varnik::readRows<Row>(text);
    if (!list.ok()) return list.error;
    std::unordered_set<int32_t> seen;
    for (size_t i = 0; i < list.rows.size(); ++i) {
        // insert().second is false when the id is already in the set. Ids 5, 7, 5 stop at i = 2
        // and report "row 3: id 5 repeats an earlier row", counting rows from 1.
        if (!seen.insert(list.rows[i]->id()).second)
            return varnik::format("row {0}: id {1} repeats an earlier row", i + 1, list.rows[i]->id());
    }
    return {};
}

// `#name` supplies both the class name and the end of the path, so renaming a table class also
// changes where its resource is looked for. `row` only becomes text; the type that is read comes
// from B::Row, so the two must be kept in step by hand.
#define TIDALO_TABLE(key, name, row)                                                                         \
    GameTableInfo {                                                                                          \
        eTable::key, #name, #row, "Table/" #name, &create<name>, &validate<name>                             \
    }

const GameTableInfo kTables[] = {
    TIDALO_TABLE(Config, ConfigTable, ConfigRow),
    TIDALO_TABLE(Language, LanguageTable, LanguageRow),
    TIDALO_TABLE(Resource, ResourceTable, ResourceRow),
    TIDALO_TABLE(PlayableField, PlayableFieldTable, PlayableFieldRow),
    TIDALO_TABLE(Player, PlayerTable, PlayerRow),
    TIDALO_TABLE(PlayerAbility, PlayerAbilityTable, PlayerAbilityRow),
    TIDALO_TABLE(Item, ItemTable, ItemRow),
    TIDALO_TABLE(Obstacle, ObstacleTable, ObstacleRow),
    TIDALO_TABLE(StatusEffect, StatusEffectTable, StatusEffectRow),
    TIDALO_TABLE(Achieve, AchieveTable, AchieveRow),
    TIDALO_TABLE(AchieveTrack, AchieveTrackTable, AchieveTrackRow),
    TIDALO_TABLE(Shop, ShopTable, ShopRow),
    TIDALO_TABLE(Reward, RewardTable, RewardRow),
    TIDALO_TABLE(RewardPackage, RewardPackageTable, RewardPackageRow),
    TIDALO_TABLE(Chest, ChestTable, ChestRow),
    TIDALO_TABLE(AdsId, AdsIdTable, AdsIdRow),
    TIDALO_TABLE(AdsSystem, AdsSystemTable, AdsSystemRow),
    TIDALO_TABLE(ResultAdProb, ResultAdProbTable, ResultAdProbRow),
    TIDALO_TABLE(ResultAdCoinPool, ResultAdCoinPoolTable, ResultAdCoinPoolRow),
};

#undef TIDALO_TABLE

} // namespace

std::span<const GameTableInfo> gameTables() {
    // The span and the pointers returned by findGameTable refer to this static array, so callers
    // may keep them and must not free them.
    return kTables;
}

const GameTableInfo* findGameTable(eTable key) {
    for (const GameTableInfo& t : kTables)
        if (t.key == key) return &t;
    return nullptr;
}

const GameTableInfo* findGameTable(std::string_view className) {
    for (const GameTableInfo& t : kTables)
        if (t.className == className) return &t;
    return nullptr;
}

std::string validateStringTableText(std::string_view text) {
    using Json = nlohmann::ordered_json;
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        return std::string("not valid JSON: ") + e.what();
    }
    if (!doc.is_array()) return "expected a JSON array of string objects";
    std::unordered_set<int32_t> seen;
    for (size_t i = 0; i < doc.size(); ++i) {
        const Json& obj = doc[i];
        const std::string where = varnik::format("row {0}", i + 1);
        if (!obj.is_object()) return where + ": expected an object";
        int idCount = 0;
        int languages = 0;
        std::optional<int32_t> id;
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (it.key() == "id") {
                ++idCount;
                const Json& v = it.value();
                if (v.is_number_integer()) {
                    const auto n = v.get<int64_t>();
                    // The range check comes before the narrowing cast: 3000000000 leaves `id`
                    // empty and is refused below instead of wrapping round.
                    if (n >= INT32_MIN && n <= INT32_MAX) id = static_cast<int32_t>(n);
                } else if (v.is_string()) {
                    id = varnik::parseInvariantInt(v.get<std::string>());
                }
                if (!id) return where + ": member \"id\" must be an integer or text holding one";
            } else {
                // Members other than "id" are counted without a look at their names or values.
                ++languages;
            }
        }
        // Also guarantees that `id` holds a value for the dereferences below, because an unusable
        // one has already returned.
        if (idCount != 1) return where + ": expected one member \"id\"";
        if (languages != kLanguageCount)
            return varnik::format("{0} (id {1}): expected {2} language members, found {3}", where, *id,
                                  kLanguageCount, languages);
        // Ids of 0 or less skip the set, so they may repeat.
        if (*id > 0 && !seen.insert(*id).second)
            return varnik::format("{0}: id {1} repeats an earlier row", where, *id);
    }
    return {};
}

} // namespace tidalo
