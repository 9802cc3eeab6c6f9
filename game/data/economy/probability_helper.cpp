/*
 * Picks an entry by weight and tests chances, both driven by the engine's random source, so
 * results depend on its seed and on how many draws came before.
 */
#include "game/data/economy/probability_helper.h"

#include <cstddef>
#include <utility>

#include "core/data/random.h"

namespace tidalo {

float ProbabilityHelper::Selector::totalWeight() const {
    float total = 0;
    for (const Entry& e : m_entries)
        total += e.weight;
    return total;
}

int32_t ProbabilityHelper::Selector::selectId(bool overlap) {
    if (m_entries.empty()) return 0;
    const float r = varnik::Random::range(0.0f, totalWeight());
    // Fisher-Yates shuffle on the engine integer random.
    for (size_t i = m_entries.size() - 1; i > 0; --i) {
        const auto j = static_cast<size_t>(varnik::Random::range(0, static_cast<int32_t>(i + 1)));
        std::swap(m_entries[i], m_entries[j]);
    }
    // p starts below zero so that r = 0 still lands in the first interval. With weights 1 and 3 in
    // that order and r = 2.5, the first interval ends at 1 and the second, from 1 to 4, is picked.
    float s = 0;
    float p = -1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        s += m_entries[i].weight;
        if (p < r && r <= s) {
            const int32_t id = m_entries[i].id;
            if (!overlap) m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            return id;
        }
        p = s;
    }
    return 0;
}

bool ProbabilityHelper::isIn(float p) {
    // With p = 1 the test passes for any draw, with a negative p for none.
    return p >= varnik::Random::value();
}

} // namespace tidalo
