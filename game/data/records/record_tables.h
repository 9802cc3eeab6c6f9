#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tidalo {

// The design-table rows the user records read, in table file order. The game reads them from
// GameTableManager; a test or a tool may install its own rows.
class RecordTables {
public:
    struct Item {
        int32_t id = 0;
        int32_t maxCount = 0;
        int32_t defaultCount = 0;
    };
    struct Player {
        int32_t id = 0;
        int32_t startAbilityLinkId = 0;
        int32_t purchasePrice = 0;
    };
    struct Ability {
        int32_t id = 0;
        int32_t nextId = 0;
        int32_t upgradeCost = 0;
    };
    struct Step {
        int32_t id = 0;
        int32_t trackId = 0;
        int32_t achieveArg = 0;
    };

    virtual ~RecordTables() = default;

    virtual int32_t defaultPlayerId() const = 0;
    virtual std::vector<Item> items() const = 0;
    virtual std::optional<Item> item(int32_t id) const = 0;
    virtual std::vector<Player> players() const = 0;
    virtual std::optional<Player> player(int32_t id) const = 0;
    virtual std::optional<Ability> ability(int32_t id) const = 0;
    // The row after `abilityId` in its chain; none at the last row or for an unknown id.
    virtual std::optional<Ability> nextAbility(int32_t abilityId) const = 0;
    virtual std::vector<int32_t> trackIds() const = 0;
    // The steps of a track in table file order.
    virtual std::vector<int32_t> stepIds(int32_t trackId) const = 0;
    virtual std::optional<Step> step(int32_t achieveId) const = 0;

    // The installed rows; the game tables unless something else was installed.
    static const RecordTables& current();
    // None puts the game tables back.
    static void install(std::shared_ptr<const RecordTables> tables);
};

// Rows held in memory, in the order given.
class StaticRecordTables : public RecordTables {
public:
    int32_t defaultPlayer = 1;
    std::vector<Item> itemRows;
    std::vector<Player> playerRows;
    std::vector<Ability> abilityRows;
    std::vector<int32_t> trackRows;
    std::vector<Step> stepRows;

    int32_t defaultPlayerId() const override { return defaultPlayer; }
    std::vector<Item> items() const override { return itemRows; }
    std::optional<Item> item(int32_t id) const override { return findIn(itemRows, id); }
    std::vector<Player> players() const override { return playerRows; }
    std::optional<Player> player(int32_t id) const override { return findIn(playerRows, id); }
    std::optional<Ability> ability(int32_t id) const override { return findIn(abilityRows, id); }
    std::optional<Ability> nextAbility(int32_t abilityId) const override;
    std::vector<int32_t> trackIds() const override { return trackRows; }
    std::vector<int32_t> stepIds(int32_t trackId) const override;
    std::optional<Step> step(int32_t achieveId) const override { return findIn(stepRows, achieveId); }

private:
    template <class R> static std::optional<R> findIn(const std::vector<R>& rows, int32_t id) {
        for (const R& r : rows)
            if (r.id == id) return r;
        return std::nullopt;
    }
};

} // namespace tidalo
