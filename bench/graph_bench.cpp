// Speed of graphs: an expression of X evaluated for many X in the private session, and the
// adaptive sampling of a curve. Goal: 10,000 samples of SIN(X)*X in under 20 ms.
#include "graphing/adaptive_sampler.h"
#include "graphing/expression_sampler.h"
#include "platform/posix_services.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quillmox;

// 10,000 evaluations of one compiled expression through the executor.
void BM_TenThousandSamplesOfSinTimesX(benchmark::State& state) {
    PosixSystemServices services;
    ExpressionSampler sampler(services);
    sampler.prepare(GraphEnvironment{});
    const int curve = sampler.addExpression("SIN(X)*X").curve;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 10000; ++i) sum += sampler.evaluate(curve, i * 0.001);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandSamplesOfSinTimesX)->Unit(benchmark::kMillisecond);

// The whole curve as a graph samples it: a grid of at least 10,000 points plus refinement.
void BM_AdaptiveCurveOfSinTimesX(benchmark::State& state) {
    PosixSystemServices services;
    ExpressionSampler sampler(services);
    sampler.prepare(GraphEnvironment{});
    const int curve = sampler.addExpression("SIN(X)*X").curve;
    const std::vector<double> grid = SamplingGrid(0, 100, 10000);
    int evaluations = 0;
    for (auto _ : state) {
        const SampledCurve sampled = SampleCurve([&](double x) { return sampler.evaluate(curve, x); }, grid,
                                                 SamplingOptions{}, [] { return false; });
        evaluations = sampled.evaluations;
        benchmark::DoNotOptimize(sampled.segments.data());
    }
    state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_AdaptiveCurveOfSinTimesX)->Unit(benchmark::kMillisecond);

// A curve with poles: following each break to its end costs a few dozen evaluations.
void BM_AdaptiveCurveOfTan(benchmark::State& state) {
    PosixSystemServices services;
    ExpressionSampler sampler(services);
    sampler.prepare(GraphEnvironment{});
    const int curve = sampler.addExpression("TAN(X)").curve;
    const std::vector<double> grid = SamplingGrid(-50, 50, 2000);
    int evaluations = 0;
    for (auto _ : state) {
        const SampledCurve sampled = SampleCurve([&](double x) { return sampler.evaluate(curve, x); }, grid,
                                                 SamplingOptions{}, [] { return false; });
        evaluations = sampled.evaluations;
        benchmark::DoNotOptimize(sampled.segments.data());
    }
    state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_AdaptiveCurveOfTan)->Unit(benchmark::kMillisecond);

} // namespace
