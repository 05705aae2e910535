// Live evaluation: where a run while typing stops (side effects, refused lines, the budget, a stop
// request), what it leaves untouched, and the values and variables it hands to the pane.
#include "interpreter/evaluation.h"
#include "interpreter/procedures.h"
#include "support/recording_pane.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <utility>

namespace quillmox::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Records what the pane is told besides the lines: the first waiting line, the values and the
// variables.
class LivePane : public RecordingPane {
public:
    void appendResult(const std::string& text, int style, bool continueParagraph,
                      const Value& value) override {
        appendLine(text, style, continueParagraph);
        values.push_back(value);
    }
    void waitForEnterFrom(int editorLine) override { waitingFrom = editorLine; }
    bool wantsVariables() const override { return true; }
    void takeVariables(std::vector<std::pair<std::string, Value>> list) override {
        variables = std::move(list);
    }

    int waitingFrom = -1;
    std::vector<Value> values;
    std::vector<std::pair<std::string, Value>> variables;
};

struct LiveHarness {
    FakeSystemServices services;
    TSession session{services};
    LivePane pane;

    EvaluationOutcome run(const std::string& utf8, Clock::duration budget = std::chrono::seconds(10)) {
        pane = LivePane();
        session.StopRequested = false;
        return RunLiveEvaluation(Utf8ToCp1251(utf8), 10, session, pane, Clock::now() + budget);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> list;
        for (const PaneLine& line : pane.lines)
            list.push_back(line.text);
        return list;
    }
};

struct LiveCase {
    const char* name;
    const char* text;
    std::vector<std::string> shown; // the pane's lines
    int waitingFrom;                // -1: every line ran
};

// Lines before the first one that needs Enter show their results; that line and the rest wait.
const LiveCase kCases[] = {
    {"plain lines and the closing line", "1+1\nx = 3\nx*2", {"2", "3", "6", ""}, -1},
    {"a blank line keeps its place", "1\n\n2", {"1", "", "2", ""}, -1},
    {"message box", "1\nShowMessage('hi')\n2", {"1"}, 1},
    {"beep inside an expression", "2\n3 + Iif(.T., 1, Beep())", {"2"}, 1},
    {"lock key setter", "NumLock(.F.)", {}, 0},
    {"file created", "1\nh = FCreate('live.txt')", {"1"}, 1},
    {"file opened for reading", "h = FOpen('x.txt')", {}, 0},
    {"half-typed line", "1\n2+\n3", {"1"}, 1},
    {"statement of program mode", "1\nFOR i = 1 TO 3", {"1"}, 1},
    {"run-time error shows, the run goes on", "1\nVal('a') / 0\n2", {"1", "", "2", ""}, -1},
    {"SET DECIMALS shows in this run", "SET DECIMALS TO 4\n1/3", {"", "0.3333", ""}, -1},
};

class LiveRun : public ::testing::TestWithParam<LiveCase> {};

TEST_P(LiveRun, StopsBeforeTheFirstLineThatNeedsEnter) {
    const LiveCase& c = GetParam();
    LiveHarness h;
    const EvaluationOutcome outcome = h.run(c.text);
    EXPECT_EQ(h.texts(), c.shown);
    EXPECT_EQ(h.pane.waitingFrom, c.waitingFrom);
    EXPECT_EQ(outcome.waitingFrom, c.waitingFrom);
    EXPECT_FALSE(outcome.compileFailed); // a refused line is never an error box while typing
    // Nothing reached outside the calculation.
    EXPECT_TRUE(h.services.messages.empty());
    EXPECT_EQ(h.services.beeps, 0);
    EXPECT_TRUE(h.services.played.empty());
    EXPECT_TRUE(h.services.keyChanges.empty());
    EXPECT_TRUE(h.session.OpenFiles.empty());
}

INSTANTIATE_TEST_SUITE_P(Lines, LiveRun, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(LiveRunProcedures, AProcedureRunsOnlyWhenNothingItCallsHasSideEffects) {
    LiveHarness h;
    ASSERT_FALSE(h.session.procedures()
                     .LoadFromText("PROCEDURE Twice\r\nPARAMETERS n\r\nRETURN n*2\r\n"
                                   "PROCEDURE Tell\r\nPARAMETERS n\r\nShowMessage(Str(n, 6))\r\nRETURN n\r\n"
                                   "PROCEDURE Quiet\r\nPARAMETERS n\r\nRETURN Tell(n)\r\n",
                                   h.session)
                     .failed);
    h.run("Twice(4)\nTwice(5)\nQuiet(1)\nTwice(6)");
    EXPECT_EQ(h.texts(), (std::vector<std::string>{"8", "10"}));
    EXPECT_EQ(h.pane.waitingFrom, 2);
    EXPECT_TRUE(h.services.messages.empty());
}

TEST(LiveRunLimits, TheBudgetAndAStopLeaveTheRestWaiting) {
    LiveHarness h;
    // A budget already spent: nothing runs.
    h.run("1\n2", std::chrono::milliseconds(-1));
    EXPECT_TRUE(h.texts().empty());
    EXPECT_EQ(h.pane.waitingFrom, 0);
    // An endless procedure is cut by the budget, the lines before it keep their results.
    ASSERT_FALSE(
        h.session.procedures()
            .LoadFromText("PROCEDURE Forever\r\nx = 0\r\nDO WHILE .T.\r\nx = x + 1\r\nENDDO\r\nRETURN x",
                          h.session)
            .failed);
    const auto started = Clock::now();
    h.run("7\nForever()\n8", std::chrono::milliseconds(50));
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(h.texts(), std::vector<std::string>{"7"});
    EXPECT_EQ(h.pane.waitingFrom, 1);
    // A stop asked before the run (a newer edit) leaves everything waiting.
    h.pane = LivePane();
    h.session.StopRequested = true;
    RunLiveEvaluation("1", 10, h.session, h.pane, Clock::now() + std::chrono::seconds(10));
    EXPECT_EQ(h.pane.waitingFrom, 0);
}

TEST(LiveRunValues, ResultsCarryTheirValuesAndTheVariablesAreSortedCopies) {
    LiveHarness h;
    h.run("b = 'text'\na = 2\n1/4\n{01.02.2003}");
    ASSERT_EQ(h.pane.values.size(), 4u);
    EXPECT_EQ(h.pane.values[1].asNumber(), 2);
    EXPECT_EQ(h.pane.values[2].asNumber(), 0.25);
    EXPECT_TRUE(h.pane.values[3].isDate());
    ASSERT_EQ(h.pane.variables.size(), 2u);
    EXPECT_EQ(h.pane.variables[0].first, "A");
    EXPECT_EQ(h.pane.variables[1].first, "B");
    EXPECT_EQ(h.pane.variables[1].second.text(), "text");
}

TEST(OrdinaryRunValues, TheCalculatorHandsEachResultWithItsValue) {
    FakeSystemServices services;
    TSession session(services);
    LivePane pane;
    const EvaluationOutcome outcome =
        RunEvaluation(Utf8ToCp1251("x = 5\nVal('a') / 0\nx > 2\nShowMessage('ok')"),
                      EvaluationMode::Calculator, 16, session, pane);
    EXPECT_EQ(outcome.waitingFrom, -1);
    EXPECT_EQ(services.messages.size(), 1u); // Enter runs everything
    // The failed line has no value; the others have theirs, shown in base 16.
    ASSERT_EQ(pane.values.size(), 3u);
    EXPECT_EQ(pane.values[0].asNumber(), 5);
    EXPECT_TRUE(pane.values[1].isLogical());
    EXPECT_EQ(pane.lines[0].text, "05");
    ASSERT_EQ(pane.variables.size(), 1u);
    EXPECT_EQ(pane.variables[0].first, "X");
}

} // namespace
} // namespace quillmox::testing
