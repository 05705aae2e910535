// The robust value range of a set of samples.
#include "graphing/value_range.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quillmox {
namespace {

// The bulk of the finite values without margin, or nothing when there is no finite value.
std::optional<ValueRange> BulkRange(const std::vector<double>& values) {
    std::vector<double> finite;
    finite.reserve(values.size());
    for (double v : values)
        if (std::isfinite(v)) finite.push_back(v);
    if (finite.empty()) return std::nullopt;
    std::sort(finite.begin(), finite.end());
    const auto at = [&](double fraction) {
        return finite[static_cast<std::size_t>(fraction * static_cast<double>(finite.size() - 1))];
    };
    double low = at(0.05);
    double high = at(0.95);
    // Extremes close to the bulk are shown as well; only far-off ones (poles, spikes) are cut. When
    // the bulk is flat, the few other values are the curve's one feature (a narrow peak): all show.
    const double bulk = high - low;
    const bool flatBulk = bulk <= std::max({1.0, std::abs(low), std::abs(high)}) * 1e-9;
    if (flatBulk || finite.front() >= low - 0.25 * bulk) low = finite.front();
    if (flatBulk || finite.back() <= high + 0.25 * bulk) high = finite.back();
    return ValueRange{low, high};
}

ValueRange WithMargin(ValueRange range) {
    const double low = range.low, high = range.high;
    if (high - low <= std::max(std::abs(low), std::abs(high)) * 1e-12) {
        const double half = std::max(1.0, std::abs(low) * 0.1);
        return ValueRange{low - half, high + half};
    }
    const double margin = (high - low) * 0.05;
    return ValueRange{low - margin, high + margin};
}

} // namespace

ValueRange RobustRange(const std::vector<double>& values) {
    const std::optional<ValueRange> bulk = BulkRange(values);
    return bulk ? WithMargin(*bulk) : ValueRange{0, 1};
}

ValueRange RobustRangeOfCurves(const std::vector<std::vector<double>>& curves) {
    std::optional<ValueRange> all;
    for (const std::vector<double>& values : curves) {
        const std::optional<ValueRange> bulk = BulkRange(values);
        if (!bulk) continue;
        all = all ? ValueRange{std::min(all->low, bulk->low), std::max(all->high, bulk->high)} : *bulk;
    }
    return all ? WithMargin(*all) : ValueRange{0, 1};
}

} // namespace quillmox
