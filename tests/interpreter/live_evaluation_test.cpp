// Live evaluation: where a run while typing stops (side effects, refused lines, the budget, a stop
// request), what it leaves untouched, and the values and variables it hands to the pane.
#include "interpreter/evaluation.h"
#include "interpreter/procedures.h"
#include "support/recording_pane.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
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

namespace quillmox::testing {
namespace {

// A pane that marks refused lines in place and goes on, as the window's does.
class InPlacePane : public LivePane {
public:
    bool continuesAfterRefusal() const override { return true; }
    void reportCompileError(const std::string& text, int line) override { reportRunError(text, line); }
};

struct ResumeCase {
    const char* name;
    const char* text;
};

// Texts whose lines carry state to the lines below them: variables, SET DECIMALS, texts, refused
// and failed lines, blank lines, a line that waits for Enter.
const ResumeCase kResumeCases[] = {
    {"variables", "x = 3\ny = x * 2\nx + y\nx = x + 1\ny = y * x\nx * y\nz = 'a'\nz + 'b'\nx - y"},
    {"decimals", "1/3\nSET DECIMALS TO 4\n1/3\n2/3\nSET DECIMALS TO 1\n1/7\n2/7"},
    {"texts and comparisons", "s = 'ab'\ns + 'c'\nLen(s) > 1\ns = s + s\nLen(s) * 2 >= 8\ns"},
    {"refused and failed lines", "a = 1\n2 +\nVal('x') / 0\na + 1\nb\na = a * 10\na"},
    {"blank lines", "k = 5\n\n\nk + 1\n\nk + 2\n\n\n"},
    {"a line that waits", "n = 1\nn + 1\nn + 2\nShowMessage('x')\nn + 3"},
};

class LiveResume : public ::testing::TestWithParam<ResumeCase> {};

// Every checkpoint a run takes starts a run that shows, from its line on, what the whole run showed.
TEST_P(LiveResume, ARunFromACheckpointShowsWhatTheWholeRunShowed) {
    const std::string text = Utf8ToCp1251(GetParam().text);
    FakeSystemServices services;
    TSession session{services};
    InPlacePane whole;
    quillmox::LiveResume taking;
    taking.checkpointEvery = 1;
    const EvaluationOutcome all =
        RunLiveEvaluation(text, 10, session, whole, Clock::now() + std::chrono::seconds(10), taking);
    ASSERT_FALSE(taking.taken.empty());
    std::vector<std::string> lines;
    for (std::size_t from = 0, at; from <= text.size(); from = at + 1) {
        at = text.find('\n', from);
        if (at == std::string::npos) at = text.size();
        lines.push_back(text.substr(from, at - from));
    }
    for (const CalculatorCheckpoint& point : taking.taken) {
        SCOPED_TRACE(point.line);
        std::string rest;
        for (std::size_t i = static_cast<std::size_t>(point.line); i < lines.size(); ++i)
            rest += (rest.empty() && i == static_cast<std::size_t>(point.line) ? "" : "\n") + lines[i];
        TSession fresh{services};
        InPlacePane pane;
        pane.lines.assign(whole.lines.begin(), whole.lines.begin() + point.line); // what the view keeps
        quillmox::LiveResume resume;
        resume.from = &point;
        const EvaluationOutcome part =
            RunLiveEvaluation(rest, 10, fresh, pane, Clock::now() + std::chrono::seconds(10), resume);
        ASSERT_EQ(pane.lines.size(), whole.lines.size());
        for (std::size_t i = 0; i < pane.lines.size(); ++i) {
            EXPECT_EQ(pane.lines[i].text, whole.lines[i].text) << "line " << i;
            EXPECT_EQ(pane.lines[i].style, whole.lines[i].style) << "line " << i;
        }
        EXPECT_EQ(part.waitingFrom, all.waitingFrom);
        EXPECT_EQ(pane.waitingFrom, whole.waitingFrom);
        std::vector<int> later;
        for (int line : whole.errorLines)
            if (line >= point.line) later.push_back(line);
        EXPECT_EQ(pane.errorLines, later);
        ASSERT_EQ(pane.variables.size(), whole.variables.size());
        for (std::size_t i = 0; i < pane.variables.size(); ++i) {
            EXPECT_EQ(pane.variables[i].first, whole.variables[i].first);
            EXPECT_EQ(FormatResult(pane.variables[i].second, 10, 2, ','),
                      FormatResult(whole.variables[i].second, 10, 2, ','));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, LiveResume, ::testing::ValuesIn(kResumeCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Checkpoints are spaced by at least the number of variables, so their copies stay as many as
// the text has lines.
TEST(LiveResumeCheckpoints, ManyVariablesSpaceThemOut) {
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    FakeSystemServices services;
    TSession session{services};
    InPlacePane pane;
    quillmox::LiveResume resume;
    resume.checkpointEvery = 10;
    RunLiveEvaluation(text, 10, session, pane, Clock::now() + std::chrono::seconds(10), resume);
    ASSERT_FALSE(resume.taken.empty());
    std::size_t copies = 0;
    int last = 0;
    for (const CalculatorCheckpoint& point : resume.taken) {
        EXPECT_GE(point.line - last, std::max<int>(10, static_cast<int>(point.variables.size())));
        last = point.line;
        copies += point.variables.size();
    }
    EXPECT_LE(copies, 400u);
}

} // namespace
} // namespace quillmox::testing

namespace quillmox::testing {
namespace {

// Enter from a checkpoint of its own run shows, from that line on, what the whole run showed,
// with the variables of the whole run.
TEST(EnterResume, ARunFromEachCheckpointShowsWhatTheWholeRunShowed) {
    for (const ResumeCase& c : kResumeCases) {
        SCOPED_TRACE(c.name);
        const std::string text = Utf8ToCp1251(c.text);
        FakeSystemServices services;
        TSession session{services};
        InPlacePane whole;
        quillmox::LiveResume taking;
        taking.checkpointEvery = 1;
        RunEvaluationFrom(text, 10, session, whole, taking);
        ASSERT_FALSE(taking.taken.empty());
        for (const CalculatorCheckpoint& point : taking.taken) {
            SCOPED_TRACE(point.line);
            std::size_t at = 0;
            for (int i = 0; i < point.line && at <= text.size(); ++i) {
                const std::size_t end = text.find('\n', at);
                at = end == std::string::npos ? text.size() + 1 : end + 1;
            }
            TSession fresh{services};
            InPlacePane pane;
            pane.lines.assign(whole.lines.begin(), whole.lines.begin() + point.line);
            quillmox::LiveResume resume;
            resume.from = &point;
            const EvaluationOutcome part = RunEvaluationFrom(at > text.size() ? std::string() : text.substr(at), 10, fresh, pane, resume);
            ASSERT_EQ(pane.lines.size(), whole.lines.size());
            for (std::size_t i = 0; i < pane.lines.size(); ++i)
                EXPECT_EQ(pane.lines[i].text, whole.lines[i].text) << "line " << i;
            ASSERT_EQ(pane.variables.size(), whole.variables.size());
            EXPECT_EQ(part.variableNames.size(), whole.variables.size());
        }
    }
}

struct RerunCase {
    const char* text;
    int firstChanging;
    bool sessionChanged;
};

// The judgement a run leaves for the next Enter: the first line whose result may differ on a
// second run, and whether a line changed the session or reached outside.
TEST(EnterResume, TheRunJudgesWhatASecondRunWouldDo) {
    const RerunCase cases[] = {
        {"1 + 2\nx = 3\n'a' + Str(x, 5)\nSqrt(Max(x, 4)) * Round(x / 7, 2)", -1, false},
        {"1\nx = Date()\n2", 1, false},
        {"1\n2\nRand(5)\nTime()", 2, false},
        {"1\n2 +\n3", -1, false},
        {"1\nSET DECIMALS TO 3\n2", 1, true},
        {"1\n2\nFile('x.txt')", 2, false},
        {"1\nFCreate('x.txt')\n2", 1, true},
    };
    // The file lines really run: their file lies in a folder of the test's own.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillmox-rerun-test";
    std::filesystem::create_directories(folder);
    for (const RerunCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        if (const auto at = text.find("x.txt"); at != std::string::npos)
            text.replace(at, 5, (folder / "x.txt").string());
        FakeSystemServices services;
        TSession session{services};
        InPlacePane pane;
        quillmox::LiveResume resume;
        RunEvaluationFrom(Utf8ToCp1251(text), 10, session, pane, resume);
        EXPECT_EQ(resume.firstChanging, c.firstChanging);
        EXPECT_EQ(resume.sessionChanged, c.sessionChanged);
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace quillmox::testing
