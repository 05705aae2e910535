// Graphs of dialect expressions: the private session, side-effect refusals, gaps at run-time
// errors, date ranges, Stop and the budget.
#include "graphing/graph_run.h"

#include "base/codepage.h"
#include "support/fake_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace quillmox {
namespace {

using testing::FakeSystemServices;

// Range texts are expressions evaluated like the plotted ones; the default -10..10 and an empty
// environment serve tests that don't care about them.
GraphResult Plot(FakeSystemServices& services, std::vector<std::string> expressions, std::string from = "-10",
                 std::string to = "10", GraphEnvironment environment = {}) {
    GraphRequest request;
    request.environment = std::move(environment);
    request.expressions = std::move(expressions);
    request.fromText = std::move(from);
    request.toText = std::move(to);
    // Each call builds a fresh GraphRun from the request and returns its single result.
    GraphRun run(services, request);
    return run.run();
}

struct ExpressionCase {
    const char* name;
    const char* expression;
    const char* from;
    const char* to;
    std::size_t segments;
    // Whether the curve's values, not X, are dates.
    bool valuesAreDates;
};

class DialectCurves : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(DialectCurves, SegmentsAndKinds) {
    const ExpressionCase& c = GetParam();
    FakeSystemServices services;
    const GraphResult result = Plot(services, {c.expression}, c.from, c.to);
    // The range detail is printed on failure, so a broken range text shows why.
    ASSERT_EQ(result.rangeProblem, RangeProblem::None) << result.rangeDetail;
    ASSERT_EQ(result.curves.size(), 1u);
    const GraphCurve& curve = result.curves[0];
    ASSERT_EQ(curve.compiled.refusal, ExpressionRefusal::None) << curve.compiled.detail;
    EXPECT_EQ(curve.samples.segments.size(), c.segments);
    EXPECT_EQ(curve.valuesAreDates, c.valuesAreDates);
    // However the range is given, the grid holds at least 2000 points.
    EXPECT_GE(result.grid.size(), 2000u);
    if (c.segments) {
        EXPECT_GE(curve.samples.pointCount(), 1000);
    }
    EXPECT_FALSE(result.stopped);
}

// TG over 0..3 has one pole at π/2, so two segments; INT truncates toward zero, so it is 0 on all
// of -1..1 and jumps only at -2, -1, 1 and 2, giving five segments over -2.5..2.5; IIF gives text
// for X ≤ 0, which yields no point, leaving one segment; DOW over dates gives numbers, while a
// date plus 30 stays a date.
INSTANTIATE_TEST_SUITE_P(
    Table, DialectCurves,
    ::testing::Values(
        ExpressionCase{"SinTimesX", "SIN(X)*X", "0", "10", 1, false},
        ExpressionCase{"TanPoles", "TAN(X)", "-5", "5", 5, false},     // four poles
        ExpressionCase{"TgWithEquals", "TG(X) =", "0", "3", 2, false}, // a calculator line's "="
        ExpressionCase{"IntSteps", "INT(X)", "-2.5", "2.5", 5, false}, // four steps (INT truncates)
        ExpressionCase{"ReciprocalError", "1/X", "-1", "1", 2, false}, // division by zero at 0 only
        ExpressionCase{"SqrtDomain", "SQRT(X)", "-1", "1", 1, false},  // no value below 0
        ExpressionCase{"LogNowhere", "LOG(X)", "-1", "0", 0, false},   // no value anywhere
        ExpressionCase{"Constant", "42", "0", "1", 1, false},
        ExpressionCase{"TextSometimes", "IIF(X > 0, 1, 'text')", "-1", "1", 1, false},
        ExpressionCase{"DowOverDates", "DOW(X)", "{01.01.2024}", "{01.03.2024}", 61, false}, // a step a day
        ExpressionCase{"DatePlusDays", "X + 30", "{01.01.2024}", "{01.02.2024}", 1, true},
        ExpressionCase{"Assignment", "Y = X * 2", "0", "1", 1, false},
        ExpressionCase{"ConstantTimesX", "CONST('g_n') * X", "0", "1", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

#if QUILLMOX_TEST_HAVE_UDUNITS
// Conversions are free of side effects: graphs run them, from several threads at once.
INSTANTIATE_TEST_SUITE_P(Units, DialectCurves,
                         ::testing::Values(ExpressionCase{"ConvertTemperature",
                                                          "CONVERT(X, \"degC\", \"degF\")", "-40", "100", 1,
                                                          false},
                                           ExpressionCase{"ConvertIncompatibleNowhere",
                                                          "CONVERT(X, 'degC', 'kg')", "0", "1", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

TEST(GraphRun, DateRangeGivesDayNumbersOfX) {
    FakeSystemServices services;
    // From is an expression and to a date literal; both give dates, so X runs over day numbers.
    const GraphResult result = Plot(services, {"YEAR(X)"}, "CTOD('01.01.2024')", "{31.12.2025}");
    ASSERT_EQ(result.rangeProblem, RangeProblem::None);
    EXPECT_TRUE(result.datesOfX);
    // The ends lie 730 days apart and YEAR steps once between them, so there are two segments.
    EXPECT_EQ(result.to - result.from, 730);
    EXPECT_EQ(result.curves[0].samples.segments.size(), 2u);
    EXPECT_EQ(result.curves[0].samples.gridValues.front(), 2024);
}

TEST(GraphRun, RangeProblems) {
    FakeSystemServices services;
    // A range must rise: equal or reversed ends count as Empty.
    EXPECT_EQ(Plot(services, {"X"}, "1", "1").rangeProblem, RangeProblem::Empty);
    EXPECT_EQ(Plot(services, {"X"}, "2", "1").rangeProblem, RangeProblem::Empty);
    // Mixing a number with a date, or giving text, is neither a range of numbers nor of dates.
    EXPECT_EQ(Plot(services, {"X"}, "1", "{01.01.2024}").rangeProblem, RangeProblem::NotNumbersOrDates);
    EXPECT_EQ(Plot(services, {"X"}, "'a'", "1").rangeProblem, RangeProblem::NotNumbersOrDates);
    // An unknown name fails the from text and leaves a detail to show.
    const GraphResult unknown = Plot(services, {"X"}, "NOSUCH", "1");
    EXPECT_EQ(unknown.rangeProblem, RangeProblem::FromFails);
    EXPECT_FALSE(unknown.rangeDetail.empty());
    EXPECT_EQ(Plot(services, {"X"}, "0", "1/0").rangeProblem, RangeProblem::ToFails);
    // A side effect in a range text makes that text fail rather than run: no message reaches the
    // services.
    EXPECT_EQ(Plot(services, {"X"}, "0", "SHOWMESSAGE('x')").rangeProblem, RangeProblem::ToFails);
    EXPECT_TRUE(services.messages.empty());
}

TEST(GraphRun, SideEffectsAreRefusedAndNeverRun) {
    FakeSystemServices services;
    // INSMODE would change the Insert key's state, so the state before the run is kept to compare.
    const bool insertBefore = services.keys[LockKey::Insert];
    GraphEnvironment environment;
    // The editor's lines, split at CR LF, set variables the graphs see; the message line and B's
    // BEEP are side effects too and must not run.
    environment.editorText = "A = 2\r\nSHOWMESSAGE('from the editor')\r\nB = A * 3 + BEEP()\r\nC = A + 1";
    const GraphResult result = Plot(
        services, {"SHOWMESSAGE(DTOC(X))", "X + BEEP()", "INSMODE(.F.)", "ADATES(X, X)", "X * A * C", "B"},
        "0", "1", environment);
    ASSERT_EQ(result.curves.size(), 6u);
    // Each refused curve names the side-effect function it calls; ADATES is refused along with the
    // plainly noisy ones.
    const char* culprits[] = {"SHOWMESSAGE", "BEEP", "INSMODE", "ADATES"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(result.curves[i].compiled.refusal, ExpressionRefusal::SideEffect);
        EXPECT_EQ(result.curves[i].compiled.detail, culprits[i]);
        EXPECT_TRUE(result.curves[i].samples.segments.empty());
    }
    EXPECT_EQ(result.curves[4].compiled.refusal, ExpressionRefusal::None);
    // At X = 1, X * A * C is 1 * 2 * 3 = 6.
    EXPECT_DOUBLE_EQ(result.curves[4].samples.gridValues.back(), 6); // A = 2 and C = 3 are seen
    // B's line was passed over: B exists (as after a failed calculator line) but holds no number.
    EXPECT_EQ(result.curves[5].compiled.refusal, ExpressionRefusal::None);
    EXPECT_TRUE(result.curves[5].samples.segments.empty());
    // No message, beep or key change happened, whether from the curves or from the editor's lines.
    EXPECT_TRUE(services.messages.empty());
    EXPECT_EQ(services.beeps, 0);
    EXPECT_EQ(services.keys[LockKey::Insert], insertBefore);
}

class ProcedureGraphs : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id so concurrent runs don't share a Proc.prg;
        // TearDown removes the folder.
        dir = std::filesystem::temp_directory_path() / ("quillmox-graph-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // Lines end in CR LF; NOISY beeps, INDIRECT reaches NOISY only through its argument to
        // SQUARE, and FOREVER loops without end.
        std::ofstream(dir / "Proc.prg", std::ios::binary)
            << "PROCEDURE Square\r\nPARAMETERS n\r\nRETURN n*n\r\n"
               "PROCEDURE Fact\r\nPARAMETERS n\r\nIF n <= 1\r\nRETURN 1\r\nENDIF\r\nRETURN n*FACT(n-1)\r\n"
               "PROCEDURE Noisy\r\nPARAMETERS n\r\nBEEP()\r\nRETURN n\r\n"
               "PROCEDURE Indirect\r\nPARAMETERS n\r\nRETURN SQUARE(NOISY(n))\r\n"
               "PROCEDURE Forever\r\nPARAMETERS n\r\nDO WHILE .T.\r\nn = n + 1\r\nENDDO\r\nRETURN n\r\n";
        // programDir points the graphs at this folder so the procedures are found.
        environment.programDir = dir.string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    GraphEnvironment environment;
    FakeSystemServices services;
};

TEST_F(ProcedureGraphs, FreeProceduresRunAndOthersAreRefused) {
    const GraphResult result =
        Plot(services, {"SQUARE(X)", "FACT(INT(X))", "NOISY(X)", "INDIRECT(X)"}, "0", "5", environment);
    ASSERT_EQ(result.curves.size(), 4u);
    EXPECT_EQ(result.curves[0].compiled.refusal, ExpressionRefusal::None);
    // At X = 5, SQUARE gives 25 and FACT(INT(5)) gives 5! = 120.
    EXPECT_DOUBLE_EQ(result.curves[0].samples.gridValues.back(), 25);
    EXPECT_EQ(result.curves[1].compiled.refusal, ExpressionRefusal::None); // recursion alone is free
    EXPECT_DOUBLE_EQ(result.curves[1].samples.gridValues.back(), 120);
    // The detail names the procedure called from the expression, so INDIRECT is refused by its own
    // name although the beep lies in NOISY.
    EXPECT_EQ(result.curves[2].compiled.detail, "NOISY");
    EXPECT_EQ(result.curves[3].compiled.detail, "INDIRECT");
    EXPECT_EQ(services.beeps, 0);
}

TEST_F(ProcedureGraphs, BudgetStopsASlowProcedure) {
    GraphRequest request;
    request.environment = environment;
    request.expressions = {"FOREVER(X)"};
    request.fromText = "0";
    request.toText = "1";
    // FOREVER never returns, so only the 200 ms budget ends the run; the 5 s limit catches a
    // budget that doesn't stop it.
    request.budgetMilliseconds = 200;
    GraphRun run(services, request);
    const auto start = std::chrono::steady_clock::now();
    const GraphResult result = run.run();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Running out of budget both stops the run and sets budgetExceeded, and the curve's own
    // samples are marked stopped.
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(result.budgetExceeded);
    EXPECT_TRUE(result.curves[0].samples.stopped);
}

TEST_F(ProcedureGraphs, StopFromAnotherThread) {
    GraphRequest request;
    request.environment = environment;
    request.expressions = {"FOREVER(X)"};
    request.fromText = "0";
    request.toText = "1";
    GraphRun run(services, request);
    // The other thread calls stop() after 100 ms while run() is busy on this one; with no budget
    // set nothing else can end the loop.
    std::thread stopper([&run] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        run.stop();
    });
    const GraphResult result = run.run();
    stopper.join();
    EXPECT_TRUE(result.stopped);
    // A stop from outside is told apart from the budget: stopped, but not budgetExceeded.
    EXPECT_FALSE(result.budgetExceeded);
}

TEST(GraphRun, ViewRangeReplacesTheRangeTexts) {
    FakeSystemServices services;
    GraphRequest request;
    request.expressions = {"X * X"};
    // "NOT USED" would fail as a range text; with useView set the range texts are passed over.
    request.fromText = "NOT USED";
    request.useView = true;
    request.viewFrom = 2;
    request.viewTo = 3;
    const GraphResult result = GraphRun(services, request).run();
    ASSERT_EQ(result.rangeProblem, RangeProblem::None);
    // The grid starts at viewFrom, and X * X at viewTo = 3 gives 9.
    EXPECT_EQ(result.grid.front(), 2);
    EXPECT_DOUBLE_EQ(result.curves[0].samples.gridValues.back(), 9);
}

} // namespace
} // namespace quillmox
