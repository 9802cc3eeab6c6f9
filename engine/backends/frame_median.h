#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// The median of a ring of per-frame figures, worked out in `scratch` so the ring keeps its order
// and no memory is taken once the scratch has grown to the ring's size; 0 for none.
inline double frameMedian(const std::vector<float>& values, std::vector<float>& scratch) {
    if (values.empty()) return 0;
    scratch.assign(values.begin(), values.end());
    auto mid = scratch.begin() + static_cast<std::ptrdiff_t>(scratch.size() / 2);
    std::nth_element(scratch.begin(), mid, scratch.end());
    return *mid;
}

} // namespace engine
