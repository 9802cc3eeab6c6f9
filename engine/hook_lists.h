#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Behaviour;

// The behaviours that take part in one hook (fixed step, frame or after frame), kept in the order
// the hook runs them: the survive-scene-switch set first, then the active scene, each in the order
// objects joined it, and within an object its components in the order they were added. A pass
// visits only these, never the whole scene. Entries join when a behaviour is enabled on an active
// object and leave when it is disabled or destroyed; a leaving entry only blanks its place while a
// pass runs, so the pass's position stays valid.
class HookList {
public:
    struct Entry {
        uint64_t key = 0;
        Behaviour* behaviour = nullptr;
    };

    HookList() { m_entries.reserve(4096); }

    void add(uint64_t key, Behaviour& behaviour);
    void remove(uint64_t key);
    size_t size() const { return m_entries.size(); }
    // Counts insertions, which move entries: a running pass finds its place again when it changes.
    uint64_t shifts() const { return m_shifts; }
    const Entry& at(size_t i) const { return m_entries[i]; }
    // The first place whose key is greater than `key` (or not less, with `inclusive`).
    size_t after(uint64_t key) const;
    size_t from(uint64_t key) const;

    void beginPass() { ++m_passes; }
    // Drops the blanked places once no pass is running.
    void endPass();

private:
    std::vector<Entry> m_entries;
    uint64_t m_shifts = 0;
    int m_passes = 0;
    bool m_hasBlanks = false;
};

} // namespace engine
