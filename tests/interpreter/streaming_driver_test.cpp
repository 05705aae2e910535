// The evaluation driver reading its text line by line: results reach the pane while the text is
// still being read, "?" lines while the program still runs, and nothing piles up in between.
#include "interpreter/evaluation.h"
#include "support/recording_pane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmox::testing {
namespace {

// Hands out lines and notes, for each pane line, how many lines had been read when it came.
class CountingSource : public LineSource {
public:
    // With failAtEnd set, failed() turns true once every line has been handed out, so the lines
    // read before it still count.
    CountingSource(std::vector<std::string> lines, bool failAtEnd = false)
        : lines_(std::move(lines)), failAtEnd_(failAtEnd) {}
    bool nextLine(std::string& line) override {
        if (next_ >= lines_.size()) return false;
        // Lines are kept as UTF-8 and converted to cp1251 only when handed out, since cp1251 is
        // the encoding the driver reads.
        line = Utf8ToCp1251(lines_[next_++]);
        return true;
    }
    bool failed() const override { return failAtEnd_ && next_ >= lines_.size(); }
    // Counts how many lines have been handed out so far; the pane reads it each time a line is
    // written.
    std::size_t read() const { return next_; }

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    bool failAtEnd_;
};

// For every line written through appendLine, keeps how many source lines had been read at that
// moment. source must be set before the run starts.
class WatchingPane : public RecordingPane {
public:
    const CountingSource* source = nullptr;
    std::vector<std::size_t> readWhenWritten;
    // When set, the pane raises this flag once it holds outputLimit lines, which ends a program
    // that would otherwise never stop.
    std::atomic<bool>* stopAfter = nullptr;
    std::size_t outputLimit = 0;
    bool closingLine = false;

    void appendLine(const std::string& text, int style, bool continueParagraph) override {
        readWhenWritten.push_back(source->read());
        RecordingPane::appendLine(text, style, continueParagraph);
    }
    void appendOutputLine(const std::string& line) override {
        RecordingPane::appendMultiline({line});
        // lines counts every line the pane holds, and it is checked after the new line is added.
        if (stopAfter && lines.size() >= outputLimit) stopAfter->store(true);
    }
    // Only notes that the closing line came, so lines holds results and output alone.
    void appendClosingLine() override { closingLine = true; }
};

TEST(StreamingDriver, EachResultIsWrittenBeforeTheNextLineIsRead) {
    Harness h;
    CountingSource source({"1+1", "x = 5", "x * 2"});
    WatchingPane pane;
    pane.source = &source;
    // The third result is x * 2 with x = 5, so "10". readWhenWritten {1, 2, 3} shows that the k-th
    // result was written when exactly k lines had been read, before the next line was read.
    const EvaluationOutcome outcome = RunEvaluation(source, EvaluationMode::Calculator, 10, h.session, pane);
    EXPECT_TRUE(outcome.evaluated);
    ASSERT_EQ(pane.lines.size(), 3u);
    EXPECT_EQ(pane.lines[2].text, "10");
    EXPECT_EQ(pane.readWhenWritten, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_TRUE(pane.closingLine);
}

TEST(StreamingDriver, BlankLinesCountOnlyBeforeALineWithText) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> shown;
        bool evaluated;
    };
    // Blank lines, " " among them, are shown only when a line with text follows. The first case
    // keeps the blank before "1" and the two before "2" and drops its last three lines. A text
    // with no line of text is not evaluated at all.
    const Case cases[] = {
        {{"", "1", "", "", "2", "", " ", ""}, {"", "1", "", "", "2"}, true},
        {{"", " ", ""}, {}, false},
        {{}, {}, false},
    };
    for (const Case& c : cases) {
        Harness h;
        CountingSource source(c.lines);
        WatchingPane pane;
        pane.source = &source;
        const EvaluationOutcome outcome =
            RunEvaluation(source, EvaluationMode::Calculator, 10, h.session, pane);
        std::vector<std::string> shown;
        for (const PaneLine& line : pane.lines)
            shown.push_back(line.text);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(outcome.evaluated, c.evaluated);
    }
}

TEST(StreamingDriver, SameResultsAsTheWholeText) {
    // Line ends mix "\r\n", "\n" and a lone "\r". The five lines counted include the blank one,
    // and the trailing "\n\n" adds none. The streamed run must show what a run of the whole text
    // shows.
    const std::string text =
        "a = 2\r\n\r\nADATES({01.01.2024},{11.01.2024})\n a * 3 \rADATES({01.01.2024},{02.01.2024})\n\n";
    Harness whole;
    const std::vector<std::string> expected = whole.run(text);
    Harness streamed;
    const std::string cp1251 = Utf8ToCp1251(text);
    TextLineSource source(cp1251);
    RecordingPane pane;
    RunEvaluation(source, EvaluationMode::Calculator, 10, streamed.session, pane);
    std::vector<std::string> shown;
    for (const PaneLine& line : pane.lines)
        shown.push_back(line.text);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(expected.size(), 7u); // five lines, the separator and the total
}

TEST(StreamingDriver, AFailedSourceEndsWithoutTheClosingLine) {
    Harness h;
    // The source reports failure after its two lines: both results are written, but the closing
    // line is left out.
    CountingSource source({"1", "2"}, true);
    WatchingPane pane;
    pane.source = &source;
    RunEvaluation(source, EvaluationMode::Calculator, 10, h.session, pane);
    EXPECT_EQ(pane.lines.size(), 2u);
    EXPECT_FALSE(pane.closingLine);
}

TEST(StreamingDriver, ProgramOutputArrivesWhileTheProgramRuns) {
    // An endless loop printing: the pane stops it after 1000 lines, which it can only do when
    // the lines come while the run goes on.
    Harness h;
    CountingSource source({"i = 0", "DO WHILE .T.", "i = i + 1", "? i", "ENDDO"});
    WatchingPane pane;
    pane.source = &source;
    pane.stopAfter = &h.session.StopRequested;
    pane.outputLimit = 1000;
    const EvaluationOutcome outcome = RunEvaluation(source, EvaluationMode::Program, 10, h.session, pane);
    // The stop raised by the pane counts as the one run-time error.
    EXPECT_EQ(outcome.runErrors, 1);
    ASSERT_EQ(pane.errors.size(), 1u);
    EXPECT_NE(pane.errors[0].find("Evaluation stopped"), std::string::npos);
    // The check allows lines past the 1000th. The first line and the thousandth show that the
    // output arrived in order.
    ASSERT_GE(pane.lines.size(), 1000u);
    EXPECT_EQ(pane.lines[0].text, " 1");
    EXPECT_EQ(pane.lines[999].text, " 1000");
}

TEST(LineByLine, ProgramTextsShareTheVariables) {
    Harness h;
    // One calculator keeps its variables across evaluateProgram and evaluate calls: the x = 40
    // from the first text is raised by two in the second, giving " 42".
    LineByLineCalculator calc(h.session);
    RecordingPane pane;
    EXPECT_FALSE(calc.evaluateProgram(Utf8ToCp1251("x = 40"), pane).compileFailed);
    EXPECT_FALSE(
        calc.evaluateProgram(Utf8ToCp1251("FOR i = 1 TO 2\r\nx = x + 1\r\nENDFOR\r\n? x"), pane).runFailed);
    ASSERT_EQ(pane.lines.size(), 1u);
    EXPECT_EQ(pane.lines[0].text, " 42");
    // Names are upper-case in the store, so "Y" set here is found by "y * 2", giving 14. X was set
    // first, so it comes first in variables().
    calc.setVariable("Y", Value::Int32(7));
    EXPECT_EQ(calc.evaluate("y * 2", 10).text, "14");
    const auto variables = calc.variables();
    ASSERT_GE(variables.size(), 3u);
    EXPECT_EQ(variables[0].first, "X");
    EXPECT_TRUE(calc.evaluateProgram("1 +* 2", pane).compileFailed);
}

} // namespace
} // namespace quillmox::testing
