/*
 * Keeps a count per item id and reports and saves the counts that play changes. acquire, use and
 * setCount work out a new count and pass it to change, which stores it, calls the listeners and
 * saves, in that order; createItem and readJson write entries without doing either. Maximums are
 * looked up in RecordTables on each call. The listeners belong to the process, not to one record
 * object.
 */
#include "game/data/records/user_item_db.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/console.h"
#include "game/data/database/record_json.h"
#include "game/data/records/record_tables.h"

namespace tidalo {
namespace {
// Held as 64-bit values so that sums and differences of two int32 counts can be compared before
// they are narrowed.
constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();
constexpr int64_t kMinInt = std::numeric_limits<int32_t>::min();

UserItemDB::CountListener& countListener() {
    static UserItemDB::CountListener listener;
    return listener;
}

struct ExtraListener {
    int id = 0;
    UserItemDB::CountListener listener;
};
std::vector<ExtraListener>& extraListeners() {
    static std::vector<ExtraListener> listeners;
    return listeners;
}

// Narrows without wrapping: 2147483648 becomes 2147483647.
int32_t saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp(v, kMinInt, kMaxInt));
}

// Pairs of two lists; a length mismatch is a caller's mistake, logged, and the extra tail dropped.
size_t pairCount(const std::vector<int32_t>& ids, const std::vector<int32_t>& counts, const char* what) {
    if (ids.size() != counts.size())
        varnik::Console::error(std::string("UserItemDB.") + what + ": " + std::to_string(ids.size()) +
                               " ids but " + std::to_string(counts.size()) + " counts");
    return std::min(ids.size(), counts.size());
}
} // namespace

// Replaces the listener set before; an empty function turns the reports off, since change tests it
// before the call.
void UserItemDB::setCountListener(CountListener listener) {
    countListener() = std::move(listener);
}

int UserItemDB::addCountListener(CountListener listener) {
    // Ids start at 1 and are not handed out again after a removal, so removing an old id cannot
    // take off a newer listener.
    static int lastId = 0;
    extraListeners().push_back({++lastId, std::move(listener)});
    return lastId;
}

void UserItemDB::removeCountListener(int id) {
    auto& all = extraListeners();
    all.erase(std::remove_if(all.begin(), all.end(), [id](const ExtraListener& l) { return l.id == id; }),
              all.end());
}

void UserItemDB::constructorArray() {
    // An item with a default of 0 gets no entry; getCount answers 0 for it all the same.
    for (const RecordTables::Item& row : RecordTables::current().items())
        if (row.defaultCount > 0) createItem(row.id, row.defaultCount);
}

// An existing entry keeps its count, which lets acquire and setCount call this without losing a
// balance.
void UserItemDB::createItem(int32_t itemId, int32_t count) {
    m_items.tryEmplace(itemId, UserItem{itemId, count});
}

// The count is stored before the listeners run, so one that asks getCount sees the new value. An
// unchanged count is still reported and saved.
void UserItemDB::change(UserItem& item, int64_t newCount) {
    const int32_t old = item.count;
    item.count = saturate(newCount);
    if (countListener()) countListener()(item.itemId, old, item.count);
    // By index: a listener may add or take off another.
    for (size_t i = 0; i < extraListeners().size(); ++i) {
        // A copy, because a listener that adds another may make the vector move its elements while
        // this one is still running.
        const CountListener call = extraListeners()[i].listener;
        if (call) call(item.itemId, old, item.count);
    }
    save();
}

// Reports the differences between an earlier copy of the entries and the present ones, changing
// and saving nothing. If 40 was shown and the record now holds 100, the listener hears 40 to 100;
// an entry absent from the copy counts from 0.
void UserItemDB::announceCountsSince(const InsertionMap<int32_t, UserItem>& shown) const {
    if (!countListener()) return;
    for (const auto& [id, item] : m_items) {
        const UserItem* was = shown.find(id);
        const int32_t old = was ? was->count : 0;
        if (old != item.count) countListener()(id, old, item.count);
    }
    // An entry the record no longer has counts 0.
    for (const auto& [id, item] : shown)
        if (!m_items.contains(id) && item.count != 0) countListener()(id, item.count, 0);
}

void UserItemDB::acquire(int32_t itemId, int32_t count) {
    UserItem* item = m_items.find(itemId);
    if (!item) {
        createItem(itemId, 0);
        // Looked up again because the entry exists only after createItem.
        item = m_items.find(itemId);
    }
    const int64_t n = item->count;
    // Without a table row the maximum is unknown: only the int32 range bounds the count, so an
    // item table that failed to load cannot wipe a balance.
    const auto row = RecordTables::current().item(itemId);
    // A negative table maximum counts as 0, which keeps the bounds of the clamp below in order.
    const int64_t max = row ? std::max<int64_t>(0, row->maxCount) : kMaxInt;
    // With a maximum of 100, 95 plus 10 gives 105 and is stored as 100. A sum beyond int32 goes
    // straight to the maximum, and when the count is already there nothing is reported or saved.
    if (n + count <= kMaxInt) {
        change(*item, std::clamp<int64_t>(n + count, 0, max));
    } else if (n < max) {
        change(*item, max);
    }
}

void UserItemDB::acquire(const std::vector<int32_t>& itemIds, const std::vector<int32_t>& counts) {
    const size_t n = pairCount(itemIds, counts, "acquire");
    for (size_t i = 0; i < n; ++i)
        acquire(itemIds[i], counts[i]);
}

void UserItemDB::use(int32_t itemId, int32_t count) {
    UserItem* item = m_items.find(itemId);
    if (!item) return;
    // Spending stops at 0: using 50 of 30 leaves 0 and signals nothing, so callers that must be
    // paid in full ask isEnough first, as PlayerShop does.
    change(*item, std::max<int64_t>(0, static_cast<int64_t>(item->count) - count));
}

void UserItemDB::use(const std::vector<int32_t>& itemIds, const std::vector<int32_t>& counts) {
    const size_t n = pairCount(itemIds, counts, "use");
    for (size_t i = 0; i < n; ++i)
        use(itemIds[i], counts[i]);
}

void UserItemDB::setCount(int32_t itemId, int32_t count) {
    // Makes sure that the lookup below finds an entry. One already present keeps its count until
    // change, which reports it as the old value.
    createItem(itemId, 0);
    change(*m_items.find(itemId), count);
}

int32_t UserItemDB::getCount(int32_t itemId) const {
    const UserItem* item = m_items.find(itemId);
    return item ? item->count : 0;
}

int32_t UserItemDB::getMaxCount(int32_t itemId) const {
    const auto row = RecordTables::current().item(itemId);
    return row ? row->maxCount : 0;
}

bool UserItemDB::isFull(int32_t itemId, int64_t count) const {
    const UserItem* item = m_items.find(itemId);
    if (!item) return false;
    const int64_t n = item->count;
    // Written as a difference so that no count, however large, overflows.
    if (count > kMaxInt - n) return true;
    const auto row = RecordTables::current().item(itemId);
    const int64_t max = row ? row->maxCount : kMaxInt;
    // Asks whether adding `count` would pass the maximum: at 95 of 100, 5 still fits and 6 does
    // not. A count below 1 asks whether the item stands exactly at its maximum.
    return count < 1 ? n == max : n + count > max;
}

bool UserItemDB::isEnough(int32_t itemId, int32_t count) const {
    return getCount(itemId) >= count;
}

ItemResult UserItemDB::isFullResult(int32_t itemId, int32_t count) const {
    if (isFull(itemId, count)) return {true, 0};
    return {false, saturate(static_cast<int64_t>(getMaxCount(itemId)) - getCount(itemId))};
}

ItemResult UserItemDB::isEnoughResult(int32_t itemId, int32_t count) const {
    if (isEnough(itemId, count)) return {true, 0};
    // The second value is the shortfall: needing 50 and holding 30 gives 20.
    return {false, saturate(static_cast<int64_t>(count) - getCount(itemId))};
}

ItemResults UserItemDB::isFullResults(const std::vector<int32_t>& itemIds,
                                      const std::vector<int32_t>& counts) const {
    ItemResults out{true, {}};
    const size_t n = pairCount(itemIds, counts, "isFullResults");
    for (size_t i = 0; i < n; ++i) {
        const ItemResult r = isFullResult(itemIds[i], counts[i]);
        out.results[itemIds[i]] = r;
        out.result = out.result && r.result;
    }
    return out;
}

ItemResults UserItemDB::isEnoughResults(const std::vector<int32_t>& itemIds,
                                        const std::vector<int32_t>& counts) const {
    ItemResults out{true, {}};
    const size_t n = pairCount(itemIds, counts, "isEnoughResults");
    for (size_t i = 0; i < n; ++i) {
        const ItemResult r = isEnoughResult(itemIds[i], counts[i]);
        out.results[itemIds[i]] = r;
        // One shortfall makes the whole result false, but the loop goes on so that the other pairs
        // get their entries too. Empty lists give true.
        out.result = out.result && r.result;
    }
    return out;
}

// Lays the stored entries over those the record already has: an id the JSON lacks keeps its count,
// and without "items" nothing changes.
void UserItemDB::readJson(const RecordJson& json) {
    const RecordJson* items = recordjson::object(json, "items");
    if (!items) return;
    for (const auto& [key, value] : items->items()) {
        const int32_t id = recordjson::key(key, "\"items\"");
        recordjson::requireObject(value, "an item");
        UserItem item{id, 0};
        recordjson::read(value, "itemId", item.itemId);
        recordjson::read(value, "count", item.count);
        if (item.itemId != id) {
            varnik::Console::warning("UserItemDB: the entry \"{0}\" names item {1}; read as item {0}", id,
                                     item.itemId);
            // The key wins, so that the id an entry is found under and the id it reports to
            // listeners stay the same.
            item.itemId = id;
        }
        const auto row = RecordTables::current().item(id);
        const int32_t max = row ? std::max<int32_t>(0, row->maxCount) : std::numeric_limits<int32_t>::max();
        // With a maximum of 100, a stored 250 is read as 100 and -3 as 0. Without a table row only
        // negative counts are corrected.
        if (item.count < 0 || item.count > max) {
            const int32_t clamped = std::clamp(item.count, 0, max);
            varnik::Console::warning("UserItemDB: item {0} had the count {1}, outside 0 to {2}; read as {3}",
                                     id, item.count, max, clamped);
            item.count = clamped;
        }
        m_items.assign(id, item);
    }
}

void UserItemDB::writeJson(engine::JsonWriter& json) const {
    json.key("items");
    json.beginObject();
    // Entries are written in insertion order, each with its id both as key and as itemId, the pair
    // readJson compares.
    for (const auto& [id, item] : m_items) {
        json.key(id);
        json.beginObject();
        json.key("itemId");
        json.value(item.itemId);
        json.key("count");
        json.value(item.count);
        json.endObject();
    }
    json.endObject();
}

} // namespace tidalo
