#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/data/row_reader.h"
#include "core/data/table_load_request.h"
#include "core/data/table_row.h"
#include "engine/resources.h"

namespace varnik {

// One entry of a table's id-to-row map, in file order.
struct TableEntry {
    int32_t id;
    std::unique_ptr<TableRow> row;
};

// Interface of a loaded table, used by the manager.
class ITable : public std::enable_shared_from_this<ITable> {
public:
    virtual ~ITable() = default;

    // From encrypted JSON text; when `cryptoIv` or `cryptoKey` is empty the text is plain JSON.
    virtual void load(std::string_view filePath, std::string_view cryptoIv, std::string_view cryptoKey) = 0;
    virtual std::shared_ptr<TableLoadRequest> loadAsync(std::string_view filePath, std::string_view cryptoIv,
                                                        std::string_view cryptoKey) = 0;
    // From a table asset with plain row assets (ids only); Table<T>::loadFromAsset<A, R> is the
    // typed form.
    virtual void load(std::string_view filePath) = 0;
    virtual std::shared_ptr<TableLoadRequest> loadAsync(std::string_view filePath) = 0;

    virtual const TableRow* getRow(int32_t row) const = 0;
    virtual bool existRow(int32_t row) const = 0;
    virtual int rowCount() const = 0;
    virtual std::vector<int32_t> getSortIds() const = 0;
    // The id-to-row map in file order.
    virtual const std::vector<TableEntry>& getEnumerator() const = 0;
};

// The untyped part of Table<T>: storage (file order plus an id index) and the load steps.
class TableBase : public ITable {
public:
    void load(std::string_view filePath, std::string_view cryptoIv, std::string_view cryptoKey) override;
    std::shared_ptr<TableLoadRequest> loadAsync(std::string_view filePath, std::string_view cryptoIv,
                                                std::string_view cryptoKey) override;
    void load(std::string_view filePath) override;
    std::shared_ptr<TableLoadRequest> loadAsync(std::string_view filePath) override;

    // Fills the table from a resource text as it was read (steps 2 to 5); none: the resource is
    // missing. Public so that tools and benchmarks can load from memory.
    void loadFromText(const std::optional<std::string>& text, std::string_view filePath,
                      std::string_view cryptoIv, std::string_view cryptoKey);

    const TableRow* getRow(int32_t row) const override {
        auto it = m_index.find(row);
        return it == m_index.end() ? nullptr : m_entries[it->second].row.get();
    }
    bool existRow(int32_t row) const override { return m_index.contains(row); }
    int rowCount() const override { return static_cast<int>(m_entries.size()); }
    std::vector<int32_t> getIds() const;
    std::vector<int32_t> getSortIds() const override;
    std::vector<int32_t> getReverseIds() const;
    const std::vector<TableEntry>& getEnumerator() const override { return m_entries; }
    // An id picked uniformly at random (engine integer random over [0, rowCount)); undefined on an
    // empty table (gives 0 here).
    int32_t getRandId() const;

    // The reason the last load gave no rows (empty when it read).
    const std::string& loadError() const { return m_loadError; }

protected:
    // Called once after all rows of a load are in; concrete tables build their indexes here.
    virtual void loadDone() {}
    // Deserializes a plain table text into rows (Table<T> reads rows of T).
    virtual std::vector<std::unique_ptr<TableRow>> readRowsFrom(std::string_view text,
                                                                std::string& error) const = 0;
    // From a table-asset text (ids only for the untyped form).
    virtual std::vector<std::unique_ptr<TableRow>> rowsFromAsset(std::string_view text,
                                                                 std::string& error) const;

    static void setRowId(TableRow& row, int32_t id) { row.m_id = id; }
    // Registers rows in order (a repeated id keeps the first row and is logged), then loadDone().
    void addRows(std::vector<std::unique_ptr<TableRow>> rows, std::string_view filePath);
    // Fills from a table-asset text as it was read, with rows made by `make`.
    void loadAssetText(
        const std::optional<std::string>& text, std::string_view filePath,
        const std::function<std::vector<std::unique_ptr<TableRow>>(std::string_view, std::string&)>& make);
    // Runs `finish` on the main thread once the resource request is done.
    std::shared_ptr<TableLoadRequest> whenRead(std::string_view filePath,
                                               std::function<void(const std::optional<std::string>&)> finish);

    std::vector<TableEntry> m_entries;
    std::unordered_map<int32_t, size_t> m_index;
    std::string m_loadError;
};

// A table asset: row cells as a JSON object {"rows": [[cell, cell,...],...]} (cells are
// strings; other JSON values stand for their JSON text). R: a TableRowAsset class.
template <class R> struct TableAsset { std::vector<R> rows; };
// Parses a table-asset text: each row's cells go through R::parse. Throws RowReadError.
template <class R> TableAsset<R> readTableAsset(std::string_view text) {
    const Json doc = rowio::parseDocument(text);
    if (!doc.is_object() || !doc.contains("rows") || !doc["rows"].is_array())
        throw RowReadError("expected a table asset {\"rows\": [...]}");
    TableAsset<R> asset;
    for (const Json& cellsJson : doc["rows"]) {
        if (!cellsJson.is_array())
            throw RowReadError("expected an array of cells, got " + rowio::kindOf(cellsJson));
        TableRowAsset::Cells cells;
        for (const Json& c : cellsJson)
            cells.push_back(c.is_string() ? c.get<std::string>() : c.dump());
        R r;
        int i = 0;
        r.parse(cells, i);
        asset.rows.push_back(std::move(r));
    }
    return asset;
}

// A table of rows of class T (T derives from TableRow and has a static describe()).
template <class T> class Table : public TableBase {
public:
    using Row = T;

    const T* getRow(int32_t row) const override { return static_cast<const T*>(TableBase::getRow(row)); }

    // Calls back with (id, row) for every row in file order.
    template <class F> void forEach(F&& callback) const {
        for (const TableEntry& e : m_entries)
            callback(e.id, static_cast<const T&>(*e.row));
    }
    // The first row in file order for which the predicate holds, or none.
    template <class F> const T* findRow(F&& predicate) const {
        for (const TableEntry& e : m_entries)
            if (predicate(static_cast<const T&>(*e.row))) return static_cast<const T*>(e.row.get());
        return nullptr;
    }
    // The rows in file order, as `const T&` (for range-for).
    class RowRange {
    public:
        class iterator {
        public:
            using Base = std::vector<TableEntry>::const_iterator;
            using value_type = T;
            using difference_type = std::ptrdiff_t;
            using reference = const T&;
            using pointer = const T*;
            using iterator_category = std::forward_iterator_tag;
            iterator() = default;
            explicit iterator(Base it) : m_it(it) {}
            reference operator*() const { return static_cast<const T&>(*m_it->row); }
            pointer operator->() const { return static_cast<const T*>(m_it->row.get()); }
            iterator& operator++() {
                ++m_it;
                return *this;
            }
            iterator operator++(int) {
                iterator old = *this;
                ++m_it;
                return old;
            }
            bool operator==(const iterator& o) const { return m_it == o.m_it; }

        private:
            Base m_it;
        };
        explicit RowRange(const std::vector<TableEntry>& entries) : m_entries(&entries) {}
        iterator begin() const { return iterator(m_entries->begin()); }
        iterator end() const { return iterator(m_entries->end()); }
        size_t size() const { return m_entries->size(); }

    private:
        const std::vector<TableEntry>* m_entries;
    };
    RowRange rows() const { return RowRange(m_entries); }

    // From a table asset of class A (a TableAsset<R>) with row assets of class R: every row is
    // a new T given its row asset through initialize(asset).
    template <class A = TableAsset<TableRowAsset>, class R = TableRowAsset>
    void loadFromAsset(std::string_view filePath);
    template <class A = TableAsset<TableRowAsset>, class R = TableRowAsset>
    std::shared_ptr<TableLoadRequest> loadFromAssetAsync(std::string_view filePath);

protected:
    std::vector<std::unique_ptr<TableRow>> readRowsFrom(std::string_view text,
                                                        std::string& error) const override {
        // Strict about everything but enumeration values this version does not name.
        RowList<T> list = readRows<T>(text, EnumValues::KeepUnnamed);
        for (const std::string& note : list.notes)
            Console::warning("Table row {0}", note);
        error = std::move(list.error);
        std::vector<std::unique_ptr<TableRow>> out;
        out.reserve(list.rows.size());
        for (auto& r : list.rows)
            out.push_back(std::move(r));
        return out;
    }

    std::vector<std::unique_ptr<TableRow>> rowsFromAsset(std::string_view text,
                                                         std::string& error) const override {
        return typedRowsFromAsset<TableRowAsset>(text, error);
    }

    template <class R>
    std::vector<std::unique_ptr<TableRow>> typedRowsFromAsset(std::string_view text,
                                                              std::string& error) const {
        std::vector<std::unique_ptr<TableRow>> out;
        try {
            TableAsset<R> asset = readTableAsset<R>(text);
            for (const R& r : asset.rows) {
                auto row = std::make_unique<T>();
                setRowId(*row, r.id());
                static_cast<TableRow&>(*row).initialize(static_cast<const TableRowAsset&>(r));
                out.push_back(std::move(row));
            }
        } catch (const std::exception& e) {
            out.clear();
            error = e.what();
        }
        return out;
    }
};

template <class T> template <class A, class R> void Table<T>::loadFromAsset(std::string_view filePath) {
    static_assert(std::is_same_v<A, TableAsset<R>>, "A must be TableAsset<R>");
    loadAssetText(
        engine::Resources::loadText(filePath), filePath,
        [this](std::string_view text, std::string& error) { return typedRowsFromAsset<R>(text, error); });
}

template <class T>
template <class A, class R>
std::shared_ptr<TableLoadRequest> Table<T>::loadFromAssetAsync(std::string_view filePath) {
    static_assert(std::is_same_v<A, TableAsset<R>>, "A must be TableAsset<R>");
    return whenRead(filePath, [this, path = std::string(filePath)](const std::optional<std::string>& text) {
        loadAssetText(text, path, [this](std::string_view t, std::string& error) {
            return typedRowsFromAsset<R>(t, error);
        });
    });
}

} // namespace varnik
