#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/console.h"
#include "core/data/table.h"
#include "core/singleton.h"
#include "core/text_format.h"

namespace varnik {

// Owns the tables of a game under integer keys. T: the concrete manager, a plain
// object singleton. Main thread only.
template <class T> class TableManager : public NonMonoSingleton<T> {
public:
    virtual ~TableManager() = default;

    // Stores the callback (may be empty) and calls the concrete manager's load().
    void initialize(std::function<void()> loadingCallback = {}) {
        m_loadingCallback = std::move(loadingCallback);
        load();
    }

    // The concrete manager's list of tables to load.
    virtual void load() {}

    // Creates a table of class B, loads it and registers it under `key`, then calls back.
    template <class B>
    void load(int key, std::string_view filePath, std::string_view cryptoIv, std::string_view cryptoKey) {
        auto table = std::make_shared<B>();
        table->load(filePath, cryptoIv, cryptoKey);
        registerTable(key, std::move(table));
    }

    // Starts an asynchronous load; the table is registered (rows in) when the request completes.
    template <class B>
    std::shared_ptr<TableLoadRequest> loadAsync(int key, std::string_view filePath, std::string_view cryptoIv,
                                                std::string_view cryptoKey) {
        auto table = std::make_shared<B>();
        auto request = table->loadAsync(filePath, cryptoIv, cryptoKey);
        attachRegistration(key, table, request);
        return request;
    }

    // The same from a table asset of class A with row assets of class R.
    template <class B, class A, class R> void load(int key, std::string_view filePath) {
        auto table = std::make_shared<B>();
        table->template loadFromAsset<A, R>(filePath);
        registerTable(key, std::move(table));
    }
    template <class B, class A, class R>
    std::shared_ptr<TableLoadRequest> loadAsync(int key, std::string_view filePath) {
        auto table = std::make_shared<B>();
        auto request = table->template loadFromAssetAsync<A, R>(filePath);
        attachRegistration(key, table, request);
        return request;
    }

    // The table under `key` as class B; none when it is of another class. A key that was never
    // registered is a failure: "Failed getTable(), {0} is not found" is logged and none returned.
    template <class B> const B* getTable(int key) const { return dynamic_cast<const B*>(table(key)); }

    // Row `row` of the table under `key` as class R; none when absent or of another class.
    template <class B, class R> const R* getRow(int key, int row) const {
        const B* t = getTable<B>(key);
        return t ? dynamic_cast<const R*>(t->getRow(row)) : nullptr;
    }

    bool existRow(int key, int row) const {
        const ITable* t = table(key);
        return t && t->existRow(row);
    }
    int getRowCount(int key) const {
        const ITable* t = table(key);
        return t ? t->rowCount() : 0;
    }
    int tableCount() const { return static_cast<int>(m_tables.size()); }
    bool hasTable(int key) const { return m_tables.contains(key); }

protected:
    TableManager() = default;

    const ITable* table(int key) const {
        auto it = m_tables.find(key);
        if (it != m_tables.end()) return it->second.get();
        Console::error("Failed getTable(), {0} is not found", key);
        return nullptr;
    }

    void registerTable(int key, std::shared_ptr<ITable> table) {
        if (m_tables.contains(key))
            Console::warning("TableManager: table {0} registered again; replaced", key);
        m_tables[key] = std::move(table);
        if (m_loadingCallback) m_loadingCallback();
    }

    std::map<int, std::shared_ptr<ITable>> m_tables;
    std::function<void()> m_loadingCallback;

private:
    void attachRegistration(int key, std::shared_ptr<ITable> table,
                            const std::shared_ptr<TableLoadRequest>& request) {
        // The table's own handler (rows in) ran before the request completes; this one registers
        // it, unless the manager is gone by then.
        std::weak_ptr<bool> alive = m_alive;
        request->onCompleted([this, alive, key, table = std::move(table)]() mutable {
            if (alive.expired()) return;
            registerTable(key, std::move(table));
        });
    }

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace varnik
