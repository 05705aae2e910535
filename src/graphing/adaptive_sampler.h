// Where to evaluate a function of X so that its drawn curve is faithful: a regular grid of round
// steps, more points where the curve bends or jumps, and gaps where it has no value or breaks.
#pragma once

#include <functional>
#include <vector>

namespace quillmox {

struct PlotPoint {
    double x = 0;
    double y = 0;
};

// A sampled curve: continuous pieces, drawn each as one line; between two pieces lies a gap.
struct SampledCurve {
    std::vector<std::vector<PlotPoint>> segments;
    std::vector<double> gridValues; // the value at each grid point (NaN: none), for exact read-outs
    int evaluations = 0;
    bool stopped = false; // sampling ended early; the pieces hold what was computed
    int pointCount() const;
};

struct SamplingOptions {
    int maxBendDepth = 6;       // halvings of a grid step where the curve bends
    int maxJumpDepth = 40;      // halvings while following a jump before calling it a break
    int maxEdgeDepth = 24;      // halvings locating where the function starts or stops having values
    int maxEvaluations = 60000; // beyond the grid, per curve
    // The band of Y that will be visible; when lo >= hi it is estimated from the grid values.
    double bandLow = 0;
    double bandHigh = 0;
};

// Points from `from` to `to`: both ends and every whole multiple of a round step (1, 2 or 5 times a
// power of ten) between them, the step chosen so that there are at least minPoints points.
std::vector<double> SamplingGrid(double from, double to, int minPoints);

// f returns the function's value at x, or NaN where it has none. shouldStop is asked before each
// evaluation; once it answers true, sampling ends with what it has.
using CurveFunction = std::function<double(double)>;
SampledCurve SampleCurve(const CurveFunction& f, const std::vector<double>& grid,
                         const SamplingOptions& options, const std::function<bool()>& shouldStop);

} // namespace quillmox
