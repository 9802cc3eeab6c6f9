#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/records/insertion_map.h"

namespace tidalo {

struct ItemResult {
    bool result = false;
    int32_t diff = 0;
};

struct ItemResults {
    bool result = false;
    std::map<int32_t, ItemResult> results;
};

// The player's item stocks; item 1 is the coin balance. Counts stay within 0 and the item's
// maximum through acquire and use.
class UserItemDB final : public UserDatabase {
public:
    struct UserItem {
        int32_t itemId = 0;
        int32_t count = 0;
        bool operator==(const UserItem&) const = default;
    };
    // Told (item id, old count, new count) after every change, before the save; the on-screen
    // item counters listen here.
    using CountListener = std::function<void(int32_t itemId, int32_t oldCount, int32_t newCount)>;
    static void setCountListener(CountListener listener);
    // Further listeners of the same changes (the badges re-check on the coin balance); the id
    // returned takes one off again.
    static int addCountListener(CountListener listener);
    static void removeCountListener(int id);

    UserItemDB() { constructor(); }

    // An entry for every item row with a default count above 0 (existing entries are kept).
    void constructorArray() override;

    const InsertionMap<int32_t, UserItem>& items() const { return m_items; }
    // Adds the entry if the item has none; does not save.
    void createItem(int32_t itemId, int32_t count);
    void acquire(int32_t itemId, int32_t count);
    void acquire(const std::vector<int32_t>& itemIds, const std::vector<int32_t>& counts);
    void use(int32_t itemId, int32_t count);
    void use(const std::vector<int32_t>& itemIds, const std::vector<int32_t>& counts);
    // Sets the count as given, without the cap, creating the entry if needed.
    void setCount(int32_t itemId, int32_t count);

    // Tells the count listener of every count that differs from `shown`, what the counters
    // showed: the screen follows a record that was put back as it was.
    void announceCountsSince(const InsertionMap<int32_t, UserItem>& shown) const;

    int32_t getCount(int32_t itemId) const;
    int32_t getMaxCount(int32_t itemId) const;
    bool isFull(int32_t itemId, int64_t count) const;
    bool isEnough(int32_t itemId, int32_t count) const;
    // Not full: `diff` is the room left. Not enough: `diff` is the shortfall.
    ItemResult isFullResult(int32_t itemId, int32_t count) const;
    ItemResult isEnoughResult(int32_t itemId, int32_t count) const;
    // Pairwise; an item id given twice keeps the later pair's result.
    ItemResults isFullResults(const std::vector<int32_t>& itemIds, const std::vector<int32_t>& counts) const;
    ItemResults isEnoughResults(const std::vector<int32_t>& itemIds,
                                const std::vector<int32_t>& counts) const;

    void readJson(const RecordJson& json) override;
    std::unique_ptr<Database> createEmpty() const override { return std::make_unique<UserItemDB>(); }

protected:
    void writeJson(engine::JsonWriter& json) const override;

private:
    void change(UserItem& item, int64_t newCount);

    InsertionMap<int32_t, UserItem> m_items;
};

} // namespace tidalo
