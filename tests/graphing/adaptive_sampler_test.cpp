// Sampling grids and adaptive sampling of plain C++ functions: point counts and gaps.
#include "graphing/adaptive_sampler.h"
#include "graphing/value_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace quillmox {
namespace {

// A quiet NaN marks "no value here": the functions below return it outside their domain, and
// RobustRange gets one to show it is skipped.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each case asks for at least minPoints points over from..to on a round step: for -10..10 with
// 2000 points the step 0.01 gives 20 / 0.01 + 1 = 2001 points, both ends included.
TEST(SamplingGrid, RoundStepsCoverTheRangeWithEnoughPoints) {
    struct Case {
        double from, to;
        int minPoints;
        std::size_t expected; // 0: only the bounds are checked
    };
    const Case cases[] = {
        {-10, 10, 2000, 2001}, // step 0.01
        {0, 1, 2000, 2001},    // step 0.0005
        {0, 2 * std::numbers::pi, 2000, 0},
        {45292, 45658, 2000, 0}, // a year of day numbers
        {1e15, 1e15 + 1e3, 2000, 0},
        {-1e-9, 1e-9, 2000, 2001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        const std::vector<double> grid = SamplingGrid(c.from, c.to, c.minPoints);
        if (c.expected) {
            EXPECT_EQ(grid.size(), c.expected);
        }
        EXPECT_GE(grid.size(), static_cast<std::size_t>(c.minPoints));
        // The upper bound lets the round step be up to 2.5 times finer than strictly needed: with
        // 2000 points asked for, at most 2000 * 5 / 2 + 2 = 5002 points pass.
        EXPECT_LE(grid.size(), static_cast<std::size_t>(c.minPoints) * 5 / 2 + 2);
        // The ends must equal from and to exactly, even where, as for 0..2π, they are no multiple
        // of the round step.
        EXPECT_EQ(grid.front(), c.from);
        EXPECT_EQ(grid.back(), c.to);
        // Strictly rising points rule out a duplicate where a bound lands next to a round step,
        // and at 1e15 they show each step still gives a distinct double.
        for (std::size_t i = 1; i < grid.size(); ++i)
            ASSERT_LT(grid[i - 1], grid[i]) << i;
    }
    // Zero-width, reversed, NaN and infinite ranges all give an empty grid rather than points.
    EXPECT_TRUE(SamplingGrid(1, 1, 2000).empty());
    EXPECT_TRUE(SamplingGrid(2, 1, 2000).empty());
    EXPECT_TRUE(SamplingGrid(kNaN, 1, 2000).empty());
    EXPECT_TRUE(SamplingGrid(0, std::numeric_limits<double>::infinity(), 2000).empty());
}

// A function, its range and what its sampled curve must look like.
struct CurveCase {
    const char* name;
    double (*f)(double);
    double from, to;
    // How many separate pieces the sampled curve must fall into; 0 when the function has no value
    // anywhere.
    std::size_t segments;
    // Points where the function breaks: no segment may hold points on both sides of one.
    std::vector<double> breaks;
};

double Tan(double x) {
    return std::tan(x);
}
double Floor(double x) {
    return std::floor(x);
}
double Constant(double) {
    return 5;
}
double Sqrt(double x) {
    // Negative x gives NaN without reaching std::sqrt, so the sampler sees a domain edge at 0 with
    // no values to its left.
    return x < 0 ? kNaN : std::sqrt(x);
}
double Reciprocal(double x) {
    // Only exactly 0 gives NaN, so values close by are huge with opposite signs on either side and
    // the sampler must still split the curve there.
    return x == 0 ? kNaN : 1 / x;
}
double Nothing(double) {
    return kNaN;
}
double SinTimesX(double x) {
    return std::sin(x) * x;
}
double Steep(double x) {
    // atan(1000x) climbs from near -π/2 to near π/2 within a few thousandths of 0 but stays
    // continuous: the case expects one segment, so a steep part must not be taken for a break.
    return std::atan(1000 * x);
}
double Sign(double x) {
    // A jump with a value on both sides and no NaN anywhere, yet the case expects two segments
    // split at 0.
    return x < 0 ? -1 : 1;
}

class SampledCurves : public ::testing::TestWithParam<CurveCase> {};

TEST_P(SampledCurves, HaveGapsExactlyAtBreaks) {
    const CurveCase& c = GetParam();
    const std::vector<double> grid = SamplingGrid(c.from, c.to, 2000);
    // The stop callback always answers false, so sampling runs to the end and stopped must stay
    // false.
    const SampledCurve curve = SampleCurve(c.f, grid, SamplingOptions{}, [] { return false; });
    EXPECT_EQ(curve.segments.size(), c.segments);
    // gridValues keeps one value per grid point, apart from the points refinement adds to the
    // segments.
    EXPECT_EQ(curve.gridValues.size(), grid.size());
    EXPECT_FALSE(curve.stopped);
    if (c.segments > 0) {
        // A curve with values must keep at least 1000 points, half of the 2000-point grid, after
        // the gaps are cut out.
        EXPECT_GE(curve.pointCount(), 1000);
    }
    for (const auto& segment : curve.segments) {
        for (std::size_t i = 1; i < segment.size(); ++i) {
            ASSERT_LT(segment[i - 1].x, segment[i].x);
            // Two neighbours on opposite sides of a break mean a line is drawn across it; the
            // strict comparisons let a point sit exactly on the break.
            for (double b : c.breaks)
                ASSERT_FALSE(segment[i - 1].x < b && segment[i].x > b) << "line drawn across " << b;
        }
    }
}

const double kHalfPi = std::numbers::pi / 2;
// tan over -5..5 has poles at ±π/2 and ±3π/2, so four breaks give five segments; floor over
// -3.5..3.5 jumps at the seven integers -3..3, giving eight.
INSTANTIATE_TEST_SUITE_P(
    Functions, SampledCurves,
    ::testing::Values(CurveCase{"tan", Tan, -5, 5, 5, {-3 * kHalfPi, -kHalfPi, kHalfPi, 3 * kHalfPi}},
                      CurveCase{"floor", Floor, -3.5, 3.5, 8, {-3, -2, -1, 0, 1, 2, 3}},
                      CurveCase{"sign", Sign, -1, 1, 2, {0}}, CurveCase{"constant", Constant, 0, 1, 1, {}},
                      CurveCase{"sqrt", Sqrt, -1, 1, 1, {}},
                      CurveCase{"reciprocal", Reciprocal, -1, 1, 2, {0}},
                      CurveCase{"nothing", Nothing, 0, 1, 0, {}},
                      CurveCase{"sinTimesX", SinTimesX, 0, 100, 1, {}},
                      CurveCase{"steep", Steep, -1, 1, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SampledCurves, SmoothCurvesCostLittleMoreThanTheGrid) {
    const std::vector<double> grid = SamplingGrid(0, 10, 2000);
    const SampledCurve curve = SampleCurve(SinTimesX, grid, SamplingOptions{}, [] { return false; });
    // On a smooth curve refinement must cost fewer extra evaluations than half the grid's point
    // count.
    EXPECT_LT(curve.evaluations, static_cast<int>(grid.size()) * 3 / 2);
}

TEST(SampledCurves, BendsGetMorePointsThanStraightParts) {
    // A narrow peak bends only near 0: the points added lie there.
    const std::vector<double> grid = SamplingGrid(-1, 1, 2000);
    // The peak has width 0.002: at x = 0.01 the exponent is -(5 * 5) = -25 and the value about
    // 1.4e-11, so outside |x| < 0.01 the curve is flat and needs no added points.
    const SampledCurve curve = SampleCurve([](double x) { return std::exp(-(x / 0.002) * (x / 0.002)); },
                                           grid, SamplingOptions{}, [] { return false; });
    ASSERT_EQ(curve.segments.size(), 1u);
    EXPECT_GT(curve.pointCount(), static_cast<int>(grid.size()));
    for (const PlotPoint& p : curve.segments[0]) {
        // binary_search is valid because the grid rises strictly; a point not found there was
        // added by refinement.
        const bool onGrid = std::binary_search(grid.begin(), grid.end(), p.x);
        if (!onGrid) {
            EXPECT_LT(std::abs(p.x), 0.01) << p.x;
        }
    }
}

TEST(SampledCurves, DomainEdgeIsLocatedClosely) {
    const SampledCurve curve =
        SampleCurve(Sqrt, SamplingGrid(-1, 1, 2000), SamplingOptions{}, [] { return false; });
    ASSERT_EQ(curve.segments.size(), 1u);
    // A first x below 1e-6, well under the grid's step, shows the sampler searched between the
    // last NaN and the first value instead of starting at the first grid point with a value.
    EXPECT_LT(curve.segments[0].front().x, 1e-6);
}

TEST(SampledCurves, StopEndsSamplingWithWhatWasComputed) {
    int calls = 0;
    // The comma expression counts the call and returns x, a straight line, so no point is added
    // and each evaluation is one grid point.
    const SampledCurve curve = SampleCurve([&](double x) { return ++calls, x; }, SamplingGrid(0, 1, 2000),
                                           SamplingOptions{}, [&] { return calls >= 500; });
    // stop turns true once 500 calls are made; exactly 500 evaluations and 500 kept points show no
    // evaluation follows it and nothing computed is thrown away.
    EXPECT_TRUE(curve.stopped);
    EXPECT_EQ(curve.evaluations, 500);
    ASSERT_EQ(curve.segments.size(), 1u);
    EXPECT_EQ(curve.segments[0].size(), 500u);
}

TEST(RobustRange, IgnoresFarOutliersButKeepsNearExtremes) {
    std::vector<double> values;
    for (int i = 0; i <= 1000; ++i)
        values.push_back(std::sin(i / 100.0));
    values.push_back(1e9); // a spike next to a pole
    values.push_back(kNaN);
    // The one spike among 1003 values is dropped and the NaN ignored, while the sine's ±1 is kept
    // with a margin under 0.2.
    ValueRange r = RobustRange(values);
    EXPECT_LT(r.high, 1.2);
    EXPECT_GE(r.high, 1.0);
    EXPECT_LE(r.low, -1.0);
    EXPECT_GT(r.low, -1.2);

    // A pole of one curve does not cut the peaks of another.
    std::vector<double> tangent, wave;
    // The wave sin(x)·x reaches about 18.3 at x = 20 and about -17.3 near x = 17.3; the bounds ask
    // for those extremes plus a margin while the tangent's huge values beside its poles are cut.
    for (int i = 0; i <= 2000; ++i) {
        tangent.push_back(std::tan(i / 100.0));
        wave.push_back(std::sin(i / 100.0) * i / 100.0);
    }
    r = RobustRangeOfCurves({tangent, wave});
    EXPECT_GE(r.high, 19.0);
    EXPECT_LE(r.high, 25.0);
    EXPECT_LE(r.low, -17.0);
    EXPECT_GE(r.low, -23.0);

    // Equal values are widened around 5 so the range never has zero width.
    r = RobustRange({5, 5, 5});
    EXPECT_LT(r.low, 5);
    EXPECT_GT(r.high, 5);
    // With no finite value at all the range falls back to 0..1.
    r = RobustRange({kNaN});
    EXPECT_EQ(r.low, 0);
    EXPECT_EQ(r.high, 1);
}

} // namespace
} // namespace quillmox
