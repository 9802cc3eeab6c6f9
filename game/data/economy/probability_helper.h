#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tidalo {

// Weighted picks and chance tests for game decisions, on the engine float random.
class ProbabilityHelper {
public:
    // Entries (id, weight) added in order; selectId picks one with chance proportional to its
    // weight.
    class Selector {
    public:
        void add(int32_t id, float weight) { m_entries.push_back({id, weight}); }
        void clear() { m_entries.clear(); }
        size_t size() const { return m_entries.size(); }
        bool empty() const { return m_entries.empty(); }
        float totalWeight() const;

        // 1. r uniform in [0, total weight]; 2. the entries are shuffled in place; 3. walking
        // them with a running sum s and the previous sum p (from -1), the first entry with
        // p < r <= s is picked. Its id is returned and, unless `overlap`, it is removed. 0 when
        // nothing is picked.
        int32_t selectId(bool overlap = true);

    private:
        struct Entry {
            int32_t id;
            float weight;
        };
        std::vector<Entry> m_entries;
    };

    // True when p is at least an engine float random in [0, 1].
    static bool isIn(float p);
};

} // namespace tidalo
