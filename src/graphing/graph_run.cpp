// Computing a graph on the calling thread, with a budget watched by a second one.
#include "graphing/graph_run.h"

#include "base/value.h"

#include <chrono>
#include <thread>

namespace quillmox {

// Adds up the evaluation counts recorded in each curve's samples, counting refused curves with
// whatever their untouched samples hold.
int GraphResult::evaluations() const {
    int total = 0;
    for (const GraphCurve& curve : curves)
        total += curve.samples.evaluations;
    return total;
}

GraphRun::GraphRun(SystemServices& services, GraphRequest request)
    : services_(services), request_(std::move(request)) {}

// Under the mutex, stop() sees sampler_ exactly as run() sets and clears it. Called before run(),
// it only sets the flag, and run() passes that on once the sampler exists. Called after run(),
// sampler_ is null and only the flag changes.
void GraphRun::stop() {
    std::lock_guard lock(mutex_);
    stopAsked_ = true;
    if (sampler_) sampler_->requestStop();
}

// The X range comes either from the view after panning or zooming, or from evaluating both end
// texts in the prepared sampler. It returns false with result.rangeProblem set when no usable
// range results.
bool GraphRun::rangeFrom(ExpressionSampler& sampler, GraphResult& result) {
    if (request_.useView) {
        result.from = request_.viewFrom;
        result.to = request_.viewTo;
        result.datesOfX = request_.viewDates;
    } else {
        const ConstantResult from = sampler.evaluateConstant(request_.fromText);
        const ConstantResult to = sampler.evaluateConstant(request_.toText);
        if (from.refusal != ExpressionRefusal::None || to.refusal != ExpressionRefusal::None) {
            // When both ends fail, the from end's problem and detail are the ones reported.
            const bool fromFails = from.refusal != ExpressionRefusal::None;
            result.rangeProblem = fromFails ? RangeProblem::FromFails : RangeProblem::ToFails;
            result.rangeDetail = fromFails ? from.detail : to.detail;
            return false;
        }
        // X counts as dates only when both ends are dates. Otherwise both ends must be numeric, so
        // a date paired with a number passes only if Value counts that date as numeric.
        const bool dates = from.value.isDate() && to.value.isDate();
        if (!dates && !(from.value.isNumeric() && to.value.isNumeric())) {
            result.rangeProblem = RangeProblem::NotNumbersOrDates;
            return false;
        }
        result.datesOfX = dates;
        result.from = dates ? from.value.dateRaw() : from.value.asNumber();
        result.to = dates ? to.value.dateRaw() : to.value.asNumber();
    }
    // A range whose grid comes out empty is refused here, so the sampling below always has at
    // least one X.
    result.grid = SamplingGrid(result.from, result.to, request_.minPoints);
    if (result.grid.empty()) {
        result.rangeProblem = RangeProblem::Empty;
        return false;
    }
    return true;
}

GraphResult GraphRun::run() {
    GraphResult result;
    // The sampler lives on this stack frame. It is published through sampler_ under the mutex so
    // that stop() and the watchdog can reach it, and a stop asked before run() began is handed on
    // at once.
    ExpressionSampler sampler(services_);
    {
        std::lock_guard lock(mutex_);
        sampler_ = &sampler;
        if (stopAsked_) sampler.requestStop();
    }
    // The watchdog starts before prepare(), so the budget also covers loading procedures, running
    // the editor's lines and evaluating the range ends.
    std::thread watchdog([this, &result] { watchBudget(result); });
    sampler.prepare(request_.environment);
    if (rangeFrom(sampler, result)) {
        sampler.setDatesOfX(result.datesOfX);
        SamplingOptions options;
        options.bandLow = request_.bandLow;
        options.bandHigh = request_.bandHigh;
        const auto shouldStop = [&sampler] { return sampler.stopRequested(); };
        for (const std::string& expression : request_.expressions) {
            GraphCurve curve;
            curve.expression = expression;
            curve.compiled = sampler.addExpression(expression);
            // A refused expression keeps its empty samples but is still appended, so curves stay
            // index for index with request_.expressions.
            if (curve.compiled.curve >= 0) {
                const int index = curve.compiled.curve;
                curve.samples =
                    SampleCurve([&sampler, index](double x) { return sampler.evaluate(index, x); },
                                result.grid, options, shouldStop);
                curve.valuesAreDates = sampler.resultIsDate(index);
                curve.valuesAreWhole = sampler.resultIsWhole(index);
            }
            result.curves.push_back(std::move(curve));
        }
    }
    {
        // done_ is set and sampler_ cleared under the mutex before the sampler leaves scope, so
        // the watchdog can never call requestStop() on a destroyed sampler.
        std::lock_guard lock(mutex_);
        done_ = true;
        sampler_ = nullptr;
        result.stopped = sampler.stopRequested();
    }
    finished_.notify_all();
    // Joining before the return makes the watchdog's write of budgetExceeded visible in the
    // returned result.
    watchdog.join();
    return result;
}

// The deadline counts from the watchdog's start. For example, with budgetMilliseconds 10000, the
// wait returns false only if done_ is still false 10 s later; a notify after run() ends makes it
// return true early.
void GraphRun::watchBudget(GraphResult& result) {
    std::unique_lock lock(mutex_);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(request_.budgetMilliseconds);
    if (!finished_.wait_until(lock, deadline, [this] { return done_; })) {
        result.budgetExceeded = true; // written before run() reads result again: it waits on join
        if (sampler_) sampler_->requestStop();
    }
}

} // namespace quillmox
