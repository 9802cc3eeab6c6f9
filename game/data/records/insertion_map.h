#pragma once

#include <utility>
#include <vector>

namespace tidalo {

// A small map that walks its entries in insertion order (records hold tens of entries, so a
// linear search is the cheap choice).
template <class K, class V> class InsertionMap {
public:
    using Entry = std::pair<K, V>;

    V* find(const K& key) {
        for (Entry& e : m_entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    const V* find(const K& key) const { return const_cast<InsertionMap*>(this)->find(key); }
    bool contains(const K& key) const { return find(key) != nullptr; }

    // Adds the entry at the end unless the key is present; returns the entry under the key.
    V& tryEmplace(const K& key, V value) {
        if (V* existing = find(key)) return *existing;
        m_entries.emplace_back(key, std::move(value));
        return m_entries.back().second;
    }
    // Sets the value under the key, adding it at the end when absent.
    V& assign(const K& key, V value) {
        if (V* existing = find(key)) return *existing = std::move(value);
        m_entries.emplace_back(key, std::move(value));
        return m_entries.back().second;
    }

    // Removes the entries `pred(key, value)` picks; returns how many.
    template <class P> size_t eraseIf(P pred) {
        return std::erase_if(m_entries, [&](Entry& e) { return pred(e.first, e.second); });
    }

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }

    bool operator==(const InsertionMap&) const = default;

private:
    std::vector<Entry> m_entries;
};

} // namespace tidalo
