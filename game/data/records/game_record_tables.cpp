/*
 * Adapts the game's design tables to the RecordTables interface by copying table rows into the
 * small value structs the user records work with. Each query fetches its table from
 * GameTableManager again and nothing is cached here, so an answer reflects the tables as they
 * stand at that call. Lists and lookups return copies, so a caller holds no pointer into a table.
 * The class is private to this file and is reached through the factory at the end, which
 * RecordTables::current() calls.
 */
#include <memory>

#include "game/data/records/record_tables.h"
#include "game/data/tables/game_table_manager.h"

namespace tidalo {
namespace {

// The rows as GameTableManager holds them; a table not yet registered reads as empty.
class GameRecordTables final : public RecordTables {
public:
    int32_t defaultPlayerId() const override { return tables().getConfigIntValue(eCommon::DefaultPlayerId); }

    std::vector<Item> items() const override {
        std::vector<Item> out;
        if (const ItemTable* t = tables().itemTable())
            t->forEach([&](int32_t, const ItemRow& r) { out.push_back(toItem(r)); });
        return out;
    }
    // A missing table and an unknown id both give nullopt, so a caller can't tell the two apart.
    std::optional<Item> item(int32_t id) const override {
        const ItemTable* t = tables().itemTable();
        const ItemRow* r = t ? t->getRow(id) : nullptr;
        return r ? std::optional(toItem(*r)) : std::nullopt;
    }

    std::vector<Player> players() const override {
        std::vector<Player> out;
        if (const PlayerTable* t = tables().playerTable())
            t->forEach([&](int32_t, const PlayerRow& r) { out.push_back(toPlayer(r)); });
        return out;
    }
    std::optional<Player> player(int32_t id) const override {
        const PlayerTable* t = tables().playerTable();
        const PlayerRow* r = t ? t->getRow(id) : nullptr;
        return r ? std::optional(toPlayer(*r)) : std::nullopt;
    }

    // Needs no null check of its own: toAbility turns a null row into nullopt.
    std::optional<Ability> ability(int32_t id) const override {
        return toAbility(tables().getAbilityRow(id));
    }
    std::optional<Ability> nextAbility(int32_t abilityId) const override {
        return toAbility(tables().getNextAbilityRow(abilityId));
    }

    std::vector<int32_t> trackIds() const override {
        std::vector<int32_t> out;
        if (const AchieveTrackTable* t = tables().achieveTrackTable())
            t->forEach([&](int32_t id, const AchieveTrackRow&) { out.push_back(id); });
        return out;
    }
    // Keeps the order in which getTrackRows hands out the rows. UserPlayerDB builds its steps in
    // this order and picks the current step by it.
    std::vector<int32_t> stepIds(int32_t trackId) const override {
        std::vector<int32_t> out;
        if (const AchieveTable* t = tables().achieveTable())
            for (const AchieveRow* r : t->getTrackRows(trackId))
                out.push_back(r->id());
        return out;
    }
    std::optional<Step> step(int32_t achieveId) const override {
        const AchieveTable* t = tables().achieveTable();
        const AchieveRow* r = t ? t->getRow(achieveId) : nullptr;
        if (!r) return std::nullopt;
        return Step{r->id(), r->achieveTrackId(), r->achieveArg()};
    }

private:
    static const GameTableManager& tables() { return GameTableManager::instance(); }
    // The values go in by position and must follow the field order of RecordTables::Item; its
    // fields are all int32_t, so a swapped pair would still compile.
    static Item toItem(const ItemRow& r) { return {r.id(), r.maxCount(), r.defaultCount()}; }
    static Player toPlayer(const PlayerRow& r) { return {r.id(), r.startAbilityLinkId(), r.purchasePrice()}; }
    static std::optional<Ability> toAbility(const PlayerAbilityRow* r) {
        if (!r) return std::nullopt;
        return Ability{r->id(), r->nextId(), r->upgradeCost()};
    }
};

} // namespace

std::unique_ptr<RecordTables> makeGameRecordTables() {
    return std::make_unique<GameRecordTables>();
}

} // namespace tidalo
