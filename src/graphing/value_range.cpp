// The robust value range of a set of samples.
#include "graphing/value_range.h"

#include <algorithm>
#include <cmath>

namespace quillmox {

ValueRange RobustRange(const std::vector<double>& values) {
    std::vector<double> finite;
    finite.reserve(values.size());
    for (double v : values)
        if (std::isfinite(v)) finite.push_back(v);
    if (finite.empty()) return ValueRange{0, 1};
    std::sort(finite.begin(), finite.end());
    const auto at = [&](double fraction) {
        return finite[static_cast<std::size_t>(fraction * static_cast<double>(finite.size() - 1))];
    };
    double low = at(0.02);
    double high = at(0.98);
    // Extremes close to the bulk are shown as well; only far-off ones (poles, spikes) are cut. When
    // the bulk is flat, the few other values are the curve's one feature (a narrow peak): all show.
    const double bulk = high - low;
    const bool flatBulk = bulk <= std::max({1.0, std::abs(low), std::abs(high)}) * 1e-9;
    if (flatBulk || finite.front() >= low - 0.25 * bulk) low = finite.front();
    if (flatBulk || finite.back() <= high + 0.25 * bulk) high = finite.back();
    if (high - low <= std::max(std::abs(low), std::abs(high)) * 1e-12) {
        const double half = std::max(1.0, std::abs(low) * 0.1);
        return ValueRange{low - half, high + half};
    }
    const double margin = (high - low) * 0.05;
    return ValueRange{low - margin, high + margin};
}

} // namespace quillmox
