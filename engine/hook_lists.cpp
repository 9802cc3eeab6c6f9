/*
 * Keeps behaviours in a vector sorted by key, with at most one entry per key, and finds places by
 * binary search. While a pass runs, removal only blanks an entry, and the end of the last nested
 * pass erases the blanks. The shift counter tells a running pass that its stored position may be
 * stale.
 */
#include "engine/hook_lists.h"

#include <algorithm>

namespace engine {

size_t HookList::from(uint64_t key) const {
    return static_cast<size_t>(std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                                [](const Entry& e, uint64_t k) { return e.key < k; }) -
                               m_entries.begin());
}

size_t HookList::after(uint64_t key) const {
    return static_cast<size_t>(std::upper_bound(m_entries.begin(), m_entries.end(), key,
                                                [](uint64_t k, const Entry& e) { return k < e.key; }) -
                               m_entries.begin());
}

void HookList::add(uint64_t key, Behaviour& behaviour) {
    const size_t at = from(key);
    if (at < m_entries.size() && m_entries[at].key == key) {
        // A place blanked earlier in this pass: filled again without moving anything.
        m_entries[at].behaviour = &behaviour;
        return;
    }
    // Appending changes no existing index, so a running pass keeps its position and the shift
    // count stays as it is.
    if (at == m_entries.size()) {
        m_entries.push_back({key, &behaviour});
        return;
    }
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), Entry{key, &behaviour});
    ++m_shifts;
}

void HookList::remove(uint64_t key) {
    const size_t at = from(key);
    if (at >= m_entries.size() || m_entries[at].key != key) return;
    if (m_passes > 0) {
        m_entries[at].behaviour = nullptr;
        m_hasBlanks = true;
        return;
    }
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
    ++m_shifts;
}

void HookList::endPass() {
    // Passes can nest, so blanks stay until the outermost one ends; erasing earlier would move
    // entries under an outer pass.
    if (--m_passes > 0 || !m_hasBlanks) return;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const Entry& e) { return e.behaviour == nullptr; }),
                    m_entries.end());
    m_hasBlanks = false;
    ++m_shifts;
}

} // namespace engine
