/*
 * Fills a table from resource text and answers id queries over its rows. Blocking and deferred
 * loads meet in addRows, which appends to m_entries in file order, records each position in
 * m_index and then calls loadDone. A load that fails with a message in m_loadError still goes
 * through addRows, with no rows. Loading doesn't clear earlier rows, so a second load adds to
 * them.
 */
#include "core/data/table.h"

#include <exception>

#include "core/console.h"
#include "core/data/aes.h"
#include "core/data/random.h"
#include "engine/engine.h"
#include "engine/resources.h"

namespace varnik {
namespace {

// Re-checks the resource request once per frame on the main thread, then runs `done`.
void pollNextFrame(std::shared_ptr<engine::ResourceRequest<std::string>> resource,
                   std::function<void()> done) {
    // Without an engine there is no next frame to wait for, so `done` runs at once with whatever
    // the request holds. It also runs at once when the resource is already read, so loadAsync can
    // return a request that is already complete.
    if (resource->isDone || !engine::Engine::exists()) {
        done();
        return;
    }
    engine::Engine::current().postToNextFrame([resource, done = std::move(done)]() mutable {
        pollNextFrame(std::move(resource), std::move(done));
    });
}

} // namespace

void TableBase::load(std::string_view filePath, std::string_view cryptoIv, std::string_view cryptoKey) {
    loadFromText(engine::Resources::loadText(filePath), filePath, cryptoIv, cryptoKey);
}

std::shared_ptr<TableLoadRequest> TableBase::loadAsync(std::string_view filePath, std::string_view cryptoIv,
                                                       std::string_view cryptoKey) {
    // The arguments are copied into strings because the callback may run in a later frame, when
    // the caller's views may no longer be valid.
    return whenRead(filePath, [this, path = std::string(filePath), iv = std::string(cryptoIv),
                               key = std::string(cryptoKey)](const std::optional<std::string>& text) {
        loadFromText(text, path, iv, key);
    });
}

void TableBase::load(std::string_view filePath) {
    // rowsFromAsset is virtual, so a Table<T> makes its own row type here.
    loadAssetText(engine::Resources::loadText(filePath), filePath,
                  [this](std::string_view text, std::string& error) { return rowsFromAsset(text, error); });
}

std::shared_ptr<TableLoadRequest> TableBase::loadAsync(std::string_view filePath) {
    return whenRead(filePath, [this, path = std::string(filePath)](const std::optional<std::string>& text) {
        loadAssetText(text, path,
                      [this](std::string_view t, std::string& error) { return rowsFromAsset(t, error); });
    });
}

// `finish` captures the table's `this`. If no shared_ptr owns the table, `keep` is null and the
// caller must keep the table alive until the request completes.
std::shared_ptr<TableLoadRequest>
TableBase::whenRead(std::string_view filePath,
                    std::function<void(const std::optional<std::string>&)> finish) {
    auto request = std::make_shared<TableLoadRequest>();
    // Keeps a shared-owned table alive until its request completes.
    std::shared_ptr<ITable> keep = weak_from_this().lock();
    auto resource = engine::Resources::loadTextAsync(filePath);
    pollNextFrame(resource, [request, resource, keep, finish = std::move(finish)]() {
        try {
            finish(resource->result);
        } catch (const std::exception& e) {
            Console::error("Table load failed: {0}", e.what());
        }
        // Completion comes after `finish`, so anyone waiting on the request finds the rows in
        // place. A std::exception from `finish` is logged above and doesn't prevent completion.
        request->complete();
    });
    return request;
}

void TableBase::loadFromText(const std::optional<std::string>& text, std::string_view filePath,
                             std::string_view cryptoIv, std::string_view cryptoKey) {
    m_loadError.clear();
    std::vector<std::unique_ptr<TableRow>> rows;
    if (!text) {
        m_loadError = "the resource is missing";
    } else {
        try {
            std::string plain;
            const bool encrypted = !cryptoIv.empty() && !cryptoKey.empty();
            if (encrypted) plain = AES::decode(*text, cryptoIv, cryptoKey);
            // Empty output counts as a decryption failure only when there was something to
            // decrypt.
            if (encrypted && plain.empty() && !text->empty()) {
                m_loadError = "the text could not be decrypted";
            } else {
                rows =
                    readRowsFrom(encrypted ? std::string_view(plain) : std::string_view(*text), m_loadError);
            }
        } catch (const std::exception& e) {
            rows.clear();
            m_loadError = e.what();
        }
    }
    // A non-empty m_loadError is the sole sign of failure, whether it was set above or by the
    // reader, and it discards all rows.
    if (!m_loadError.empty()) {
        rows.clear();
        Console::error("Table {0} loads empty: {1}", filePath, m_loadError);
    }
    addRows(std::move(rows), filePath);
}

// `make` must report failure through its error argument, which is m_loadError itself. Exceptions
// are not caught here; typedRowsFromAsset catches its own.
void TableBase::loadAssetText(
    const std::optional<std::string>& text, std::string_view filePath,
    const std::function<std::vector<std::unique_ptr<TableRow>>(std::string_view, std::string&)>& make) {
    m_loadError.clear();
    std::vector<std::unique_ptr<TableRow>> rows;
    if (!text)
        m_loadError = "the resource is missing";
    else
        rows = make(*text, m_loadError);
    if (!m_loadError.empty()) {
        rows.clear();
        Console::error("Table asset {0} loads empty: {1}", filePath, m_loadError);
    }
    addRows(std::move(rows), filePath);
}

void TableBase::addRows(std::vector<std::unique_ptr<TableRow>> rows, std::string_view filePath) {
    m_entries.reserve(m_entries.size() + rows.size());
    m_index.reserve(m_index.size() + rows.size());
    for (auto& row : rows) {
        // Runs before the id is read, so an id changed by initialize() is the one registered. Rows
        // dropped as duplicates are initialized too.
        row->initialize();
        const int32_t id = row->id();
        if (m_index.contains(id)) {
            Console::warning("Table {0}: id {1} repeats; the first row is kept", filePath, id);
            continue;
        }
        // The current size is the position the row is about to take, so this must come before
        // push_back. Ids 7, 3, 7 give the index 7 to 0 and 3 to 1, and the last row is dropped.
        m_index.emplace(id, m_entries.size());
        m_entries.push_back(TableEntry{id, std::move(row)});
    }
    // Also reached when no rows came in, and again after each further load, so overrides must cope
    // with an empty table and with being called repeatedly.
    loadDone();
}

// The fallback for tables that don't override it: the error makes loadAssetText log the failure
// and add no rows.
std::vector<std::unique_ptr<TableRow>> TableBase::rowsFromAsset(std::string_view text,
                                                                std::string& error) const {
    error = "this table does not read table assets";
    return {};
}

std::vector<int32_t> TableBase::getIds() const {
    std::vector<int32_t> ids;
    ids.reserve(m_entries.size());
    for (const TableEntry& e : m_entries)
        ids.push_back(e.id);
    return ids;
}

std::vector<int32_t> TableBase::getSortIds() const {
    std::vector<int32_t> ids = getIds();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Reverses file order, not numeric order: ids stored as 5, 9, 2 come back as 2, 9, 5, whereas
// getSortIds gives 2, 5, 9.
std::vector<int32_t> TableBase::getReverseIds() const {
    std::vector<int32_t> ids = getIds();
    std::reverse(ids.begin(), ids.end());
    return ids;
}

int32_t TableBase::getRandId() const {
    // Zero can also be a real id, so callers that need to tell the cases apart should check
    // rowCount() first.
    if (m_entries.empty()) return 0;
    const int index = Random::range(0, rowCount());
    return m_entries[static_cast<size_t>(index)].id;
}

} // namespace varnik
