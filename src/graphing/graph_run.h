// One computation of a graph: the range, every expression's samples, and the way to stop it.
#pragma once

#include "graphing/adaptive_sampler.h"
#include "graphing/expression_sampler.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace quillmox {

struct GraphRequest {
    GraphEnvironment environment;
    std::vector<std::string> expressions; // cp1251, X standing for the sampled value
    std::string fromText = "-10";         // range ends: expressions giving two numbers or two dates
    std::string toText = "10";
    // After panning or zooming: sample this X range (day numbers when viewDates) instead.
    bool useView = false;
    double viewFrom = 0;
    double viewTo = 0;
    bool viewDates = false;
    // The visible Y band when the user has chosen one; low >= high: estimated from the values.
    double bandLow = 0;
    double bandHigh = 0;
    int minPoints = 2000;
    int budgetMilliseconds = 10000; // the whole computation; then it stops with what it has
};

enum class RangeProblem { None, FromFails, ToFails, NotNumbersOrDates, Empty };

struct GraphCurve {
    std::string expression;
    CompiledExpression compiled; // curve < 0: refused, samples empty
    SampledCurve samples;
    bool valuesAreDates = false;
    bool valuesAreWhole = false; // every value was a whole number, shown without decimals
};

struct GraphResult {
    RangeProblem rangeProblem = RangeProblem::None;
    std::string rangeDetail; // the failing end's error or side-effecting name
    double from = 0;
    double to = 0;
    bool datesOfX = false;
    std::vector<double> grid; // the X of every curve's gridValues
    std::vector<GraphCurve> curves;
    bool stopped = false;        // by stop() or the budget
    bool budgetExceeded = false; // the budget ran out
    int evaluations() const;
};

class GraphRun {
public:
    GraphRun(SystemServices& services, GraphRequest request);
    // Computes the graph; blocks. Runs once, on any one thread.
    GraphResult run();
    // Ends a running computation soon; safe from any thread, before or during run().
    void stop();

private:
    void watchBudget(GraphResult& result);
    bool rangeFrom(ExpressionSampler& sampler, GraphResult& result);

    SystemServices& services_;
    GraphRequest request_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    bool stopAsked_ = false;
    ExpressionSampler* sampler_ = nullptr; // while run() works
};

} // namespace quillmox
