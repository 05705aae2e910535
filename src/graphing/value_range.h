// The range of values to show on an axis: all of them, except a few far-off outliers.
#pragma once

#include <vector>

namespace quillmox {

struct ValueRange {
    double low = 0;
    double high = 1;
};

// The range covering the bulk of the finite values (the 5th to 95th percentile, widened to the
// extremes when these lie close or the bulk is flat), with a margin; a single value gets a range around it.
// NaNs are ignored; with no finite value at all the range is 0..1.
ValueRange RobustRange(const std::vector<double>& values);
// The union of the robust ranges of several curves' values: one curve's pole does not hide
// another curve's peaks.
ValueRange RobustRangeOfCurves(const std::vector<std::vector<double>>& curves);

} // namespace quillmox
