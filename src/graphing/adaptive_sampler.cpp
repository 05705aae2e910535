// Adaptive sampling of one curve over a grid.
#include "graphing/adaptive_sampler.h"

#include "graphing/value_range.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillmox {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// A round step (1, 2 or 5 times a power of ten) no larger than raw.
double RoundStepAtMost(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {5.0, 2.0, 1.0})
        if (factor * power <= raw) return factor * power;
    return power;
}

struct Sample {
    double x;
    double y;
    bool has() const { return std::isfinite(y); }
};

// Follows one curve between grid points, emitting the points it adds and the breaks it finds.
class Refiner {
public:
    Refiner(const CurveFunction& f, const SamplingOptions& options, const std::function<bool()>& shouldStop,
            double bandLow, double bandHigh, SampledCurve& out)
        : f_(f), options_(options), shouldStop_(shouldStop), bandLow_(bandLow), bandHigh_(bandHigh),
          out_(out) {
        const double height = bandHigh - bandLow;
        bendTolerance_ = height / 1000; // about half a pixel of a tall graph
        jumpTolerance_ = height / 200;  // a few pixels
    }

    Sample evaluate(double x) {
        if (out_.stopped || shouldStop_()) {
            out_.stopped = true;
            return Sample{x, kNoValue};
        }
        ++out_.evaluations;
        return Sample{x, f_(x)};
    }

    bool budgetLeft() const { return !out_.stopped && out_.evaluations < budget_; }
    void setBudget(int evaluations) { budget_ = evaluations; }

    // Whether the step from a to b is far larger than the steps beside it: a break or a steep part
    // worth following. neighbour: the larger of the two neighbouring steps.
    bool jumpCandidate(const Sample& a, const Sample& b, double neighbour) const {
        const double step = std::abs(b.y - a.y);
        return step > jumpTolerance_ && (step > 3 * neighbour || step > (bandHigh_ - bandLow_) / 2);
    }
    bool bends(const Sample& a, const Sample& m, const Sample& b) const {
        return a.has() && m.has() && b.has() && std::abs(m.y - (a.y + b.y) / 2) > bendTolerance_;
    }

    // Adds the points between a and b (exclusive). following: when this interval is followed as a
    // possible break, the step of the interval it came from (or its own, at the grid), else 0. A
    // break keeps its full step as the interval narrows; a steep but continuous part does not.
    void refine(const Sample& a, const Sample& b, int depth, bool bent, double following) {
        if (!budgetLeft()) return;
        const double mid = a.x + (b.x - a.x) / 2;
        const bool exhausted = mid <= a.x || mid >= b.x; // no double lies between them
        if (!a.has() && !b.has()) return;
        double step = 0;
        if (a.has() != b.has()) {
            if (depth >= options_.maxEdgeDepth || exhausted) return; // the NaN end makes the gap
        } else {
            step = std::abs(b.y - a.y);
            // A jump that stays above or below the visible band needs no break: nothing of it shows.
            const bool jumping = following > 0 && step > 0.75 * following && !outsideTogether(a, b);
            if (jumping) {
                if (depth >= options_.maxJumpDepth || exhausted) {
                    out_.segments.emplace_back(); // a break: the step never shrinks as it narrows
                    return;
                }
            } else if (!bent || depth >= options_.maxBendDepth || exhausted || outsideTogether(a, b)) {
                return;
            }
        }
        const Sample m = evaluate(mid);
        if (out_.stopped) return;
        const bool bentHalves = bends(a, m, b);
        const double follow =
            (a.has() && b.has() && following > 0 && step > 0.75 * following && !outsideTogether(a, b)) ? step
                                                                                                       : 0;
        refine(a, m, depth + 1, bentHalves, follow);
        emit(m);
        refine(m, b, depth + 1, bentHalves, follow);
    }

    void emit(const Sample& s) {
        if (!s.has()) {
            if (!out_.segments.back().empty()) out_.segments.emplace_back();
            return;
        }
        out_.segments.back().push_back(PlotPoint{s.x, s.y});
    }

private:
    bool outsideTogether(const Sample& a, const Sample& b) const {
        return (a.y > bandHigh_ && b.y > bandHigh_) || (a.y < bandLow_ && b.y < bandLow_);
    }

    const CurveFunction& f_;
    const SamplingOptions& options_;
    const std::function<bool()>& shouldStop_;
    double bandLow_;
    double bandHigh_;
    double bendTolerance_ = 0;
    double jumpTolerance_ = 0;
    int budget_ = std::numeric_limits<int>::max();
    SampledCurve& out_;
};

double StepAt(const std::vector<Sample>& s, std::size_t i) { // |s[i+1] - s[i]|, 0 without both values
    if (i + 1 >= s.size() || !s[i].has() || !s[i + 1].has()) return 0;
    return std::abs(s[i + 1].y - s[i].y);
}

} // namespace

int SampledCurve::pointCount() const {
    int count = 0;
    for (const auto& segment : segments)
        count += static_cast<int>(segment.size());
    return count;
}

std::vector<double> SamplingGrid(double from, double to, int minPoints) {
    std::vector<double> grid;
    if (!(std::isfinite(from) && std::isfinite(to)) || !(from < to) || minPoints < 2) return grid;
    const double step = RoundStepAtMost((to - from) / minPoints);
    const double first = std::floor(from / step) + 1;
    const double last = std::ceil(to / step) - 1;
    grid.reserve(static_cast<std::size_t>(std::max(0.0, last - first)) + 3);
    grid.push_back(from);
    // Far from zero a round step is lost in the precision of X; evenly spaced points serve then.
    if (std::abs(first) > 1e12 || std::abs(last) > 1e12) {
        for (int i = 1; i < minPoints; ++i)
            grid.push_back(from + (to - from) * i / minPoints);
    } else {
        for (double k = first; k <= last; ++k) {
            const double x = k * step;
            if (x > grid.back() && x < to) grid.push_back(x);
        }
    }
    grid.push_back(to);
    return grid;
}

SampledCurve SampleCurve(const CurveFunction& f, const std::vector<double>& grid,
                         const SamplingOptions& options, const std::function<bool()>& shouldStop) {
    SampledCurve curve;
    curve.segments.emplace_back();
    std::vector<Sample> samples;
    samples.reserve(grid.size());
    double bandLow = options.bandLow, bandHigh = options.bandHigh;
    Refiner refiner(f, options, shouldStop, 0, 1, curve);
    for (double x : grid) {
        samples.push_back(refiner.evaluate(x));
        curve.gridValues.push_back(samples.back().y);
    }
    if (!(bandLow < bandHigh)) {
        const ValueRange range = RobustRange(curve.gridValues);
        bandLow = range.low;
        bandHigh = range.high;
    }
    Refiner follower(f, options, shouldStop, bandLow, bandHigh, curve);
    follower.setBudget(curve.evaluations + options.maxEvaluations);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        follower.emit(samples[i]);
        if (i + 1 == samples.size()) break;
        const Sample& a = samples[i];
        const Sample& b = samples[i + 1];
        const double neighbour = std::max(i > 0 ? StepAt(samples, i - 1) : 0.0, StepAt(samples, i + 1));
        const bool bent = (i > 0 && follower.bends(samples[i - 1], a, b)) ||
                          (i + 2 < samples.size() && follower.bends(a, b, samples[i + 2]));
        const double following =
            a.has() && b.has() && follower.jumpCandidate(a, b, neighbour) ? std::abs(b.y - a.y) : 0;
        follower.refine(a, b, 0, bent, following);
    }
    while (!curve.segments.empty() && curve.segments.back().empty())
        curve.segments.pop_back();
    std::erase_if(curve.segments, [](const std::vector<PlotPoint>& s) { return s.empty(); });
    return curve;
}

} // namespace quillmox
