// Calculator-mode results of single lines: operators, precedence, literals and the refusals.
#include "support/recording_pane.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quillmox::testing {
namespace {

struct Case {
    const char* text;
    const char* shown;
};

class CalculatorLine : public ::testing::TestWithParam<Case> {};

// A fresh Harness per case keeps variables and SET changes from one case out of the next; the
// input text goes into the failure message so a failing case names itself.
TEST_P(CalculatorLine, ShowsExpectedResult) {
    Harness h;
    EXPECT_EQ(h.calc(GetParam().text), GetParam().shown) << GetParam().text;
}

// The grammar is pinned here. ^ groups to the right, so 2^3^2 is 2^9 = 64, while - groups to the
// left, so 10-2-3 = 5. Unary minus applies after ^: -2^2 is -(4), while (-2)^2 is 4. A comparison
// next to arithmetic needs brackets, yet a lone trailing = is dropped and 2+2= shows 4. Two
// numbers with no operator between them are refused, and an empty line shows an empty result.
INSTANTIATE_TEST_SUITE_P(Precedence, CalculatorLine,
                         ::testing::Values(Case{"2+3*4", "14"}, Case{"(2+3)*4", "20"}, Case{"2^3^2", "64"},
                                           Case{"10-2-3", "5"}, Case{"50%10", "5"}, Case{"2**3", "8"},
                                           Case{"1+2=3", "error: String 1, Put brackets around the arithmetic: (1+2)=3."}, Case{"(1+2)=3", "True"}, Case{"7/2", "3.5"},
                                           Case{"-5+2", "-3"}, Case{"2*(-3)", "-6"}, Case{"(-2)^2", "4"},
                                           Case{"-2^2", "-4"}, Case{"2+2=", "4"}, Case{"0.5", "0.5"},
                                           Case{"1 2", "error: String 1, An operator is missing between 1 and 2."}, Case{".T.", "True"}, Case{"", ""}));

// Mixed kinds: a text beside a number is read as a number ('2' + 3 = 5), but two texts join. Text
// order is case-sensitive ('B' before 'a'), a prefix ranks first, and a trailing blank makes texts
// unequal. .T. counts as -1, so .T. + 1 is 0. AND, OR and XOR on numbers work bit by bit: 1100 and
// 1010 give 8, 14 and 6. Shown numbers are rounded to two decimals with thousands separators.
INSTANTIATE_TEST_SUITE_P(
    OperandClasses, CalculatorLine,
    ::testing::Values(Case{"'2' + 3", "5"}, Case{"'2' + '3'", "23"}, Case{".T. + 1", "0"},
                      Case{".T. .AND. 'TRUE'", "True"}, Case{"'abc' < 'abd'", "True"},
                      Case{"'ab' < 'abc'", "True"}, Case{"'B' < 'a'", "True"}, Case{"'ab' = 'ab '", "False"},
                      Case{".T. = 1", "False"}, Case{".T. = (-1)", "True"},
                      Case{"{01.01.2000} + 1", "02.01.2000"}, Case{"{10.01.2000} - {01.01.2000}", "9"},
                      Case{"{01.01.2000} - 1", "31.12.1999"}, Case{"{01.01.2000}", "01.01.2000"},
                      Case{"'text'", "text"}, Case{"12 AND 10", "8"}, Case{"12 OR 10", "14"},
                      Case{"12 XOR 10", "6"}, Case{".T. .OR. .F.", "True"}, Case{".T. .И. .F.", "False"},
                      Case{"x != 1", "error: String 1, Unknown variable \"X\""}, Case{"1 != 1", "False"},
                      Case{"1 <> 2", "True"}, Case{"!(.T.)", "False"}, Case{"NOT(.F.)", "True"},
                      Case{"1234567.891", "1,234,567.89"}, Case{"1/3", "0.33"}, Case{"10/4", "2.5"}));

// Lines that compile but fail while running are prefixed "run:" instead of "error:". 0/0 is
// reported as an invalid operation rather than a division by zero. 10^400 passes the double range.
INSTANTIATE_TEST_SUITE_P(RunTimeFailures, CalculatorLine,
                         ::testing::Values(Case{"'a' + 1", "run: String 1, Could not convert variant "
                                                           "of type (String) into type (Double)"},
                                           Case{"1/0", "run: String 1, Division by zero"},
                                           Case{"0/0", "run: String 1, Invalid floating point operation"},
                                           Case{"10^400", "run: String 1, Floating point overflow"}));

// A number needs digits on both sides of its point, so .5 and 5. are refused, yet a minus right
// after * is taken as unary. A tab between tokens counts as a blank. Some messages carry the
// "String 1," prefix and some do not, so the whole text is compared.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CalculatorLine,
    ::testing::Values(Case{"1 +* 2", "error: String 1, Error in expression."},
                      Case{"2*-3", "-6"},
                      Case{".5", "error: String 1, Error in expression."},
                      Case{"5.", "error: String 1, Error in expression."},
                      Case{"y", "error: String 1, Unknown variable \"Y\""},
                      Case{"FOO(1)", "error: Function \"FOO\" is not defined."},
                      Case{"SIN()", "error: String 1, Function \"SIN\": fewer parameters than 1."},
                      Case{"MAX(1)", "error: String 1, Function \"MAX\": fewer parameters than 2."},
                      Case{"DATE(1)", "error: String 1, Function \"DATE\": more parameters than 0."},
                      Case{"(1,2)", "error: String 1, Error in expression."},
                      Case{"(1)5", "error: String 1, An operator is missing between ) and 5."},
                      Case{"1\t+2", "3"},
                      Case{"'abc", "error: String 1, Error in expression."},
                      Case{"1 & 2", "error: String 1, Error in expression."},
                      Case{"{31.02.2020}", "error: '31.02.2020' is not a valid date."},
                      Case{"SET COLOR TO 1", "error: Operator \"COLOR\" for operator 'Set' is not defined."},
                      Case{"DO FOO", "error: Operator \"FOO\" is not defined."},
                      Case{"RETURN", "error: *Ret  .String 1, Error in expression."}));

// One text of six lines yields seven results: a blank line gives an empty one and an empty entry
// follows the last line. The x set on the first line is read on the third.
TEST(CalculatorMode, EveryLineHasItsResultAndVariablesCarry) {
    Harness h;
    const auto lines = h.run("x = 5\n\nx * 2\n'a' + 'b'\n{01.01.2000}\n.T. = .T.");
    EXPECT_EQ(lines, (std::vector<std::string>{"5", "", "10", "ab", "01.01.2000", "True", ""}));
    // Expected style number of each pane line by index; the blank line and the trailing entry both
    // expect 0, and the assignment and the product expect the same number.
    const std::vector<int> styles = {9, 0, 9, 7, 8, 13, 0};
    for (std::size_t i = 0; i < styles.size(); ++i)
        EXPECT_EQ(h.pane.lines[i].style, styles[i]) << i;
}

// A whole text with the results expected line by line; name becomes the suffix of each generated
// test.
struct TextCase {
    const char* name;
    const char* text;
    std::vector<std::string> shown;
};

class CalculatorText : public ::testing::TestWithParam<TextCase> {};

// The second check prints the compile error if one happened, so a short result list caused by a
// refusal is told apart from a wrong value.
TEST_P(CalculatorText, ShowsOneResultPerLine) {
    Harness h;
    EXPECT_EQ(h.run(GetParam().text), GetParam().shown);
    EXPECT_FALSE(h.outcome.compileFailed) << h.compileError();
}

// Blanks and tabs before the text's first character are not part of its first expression;
// blank lines before it keep their empty results.
INSTANTIATE_TEST_SUITE_P(
    LeadingSpace, CalculatorText,
    ::testing::Values(TextCase{"BlankLines", "\n\n1+1", {"", "", "2", ""}},
                      TextCase{"Tab", "\t1+1", {"2", ""}}, TextCase{"Blanks", "   1+1\n2", {"2", "2", ""}},
                      TextCase{"TabsAndBlanks", " \t \t1+1\n3", {"2", "3", ""}},
                      TextCase{"TabOnBlankLinesBefore", "\t\n \t\n\t5", {"", "", "5", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A line whose run fails shows no value; an earlier line's value beside it would be a wrong number.
INSTANTIATE_TEST_SUITE_P(
    FailedLines, CalculatorText,
    ::testing::Values(TextCase{"DivisionByZero", "7\n1/0\n8", {"7", "", "8", ""}},
                      TextCase{"DateBeyondCalendar", "2^30\n{31.12.9999}+1", {"1,073,741,824", "", ""}},
                      TextCase{"FirstLine", "1/0\n2", {"", "2", ""}},
                      TextCase{"TwoInARow", "5\n1/0\n'a'+1\n6", {"5", "", "", "6", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Tabs between tokens act as blanks, but a tab inside quotes stays part of the text.
TEST(CalculatorMode, TabsAreBlanksInEveryLine) {
    Harness h;
    EXPECT_EQ(h.run("1\n\t2\t+\t3\n'a\tb'"), (std::vector<std::string>{"1", "5", "a\tb", ""}));
}

// With this pane the first refused line ends the run: the two lines before it keep their results
// and nothing after it shows. The message counts lines from 1 ("String 3") while compileErrorLine
// counts from 0 (2).
TEST(CalculatorMode, CompileErrorStopsTheRunAndNamesTheEditorLine) {
    Harness h;
    const auto lines = h.run("1\n2\n1 +* 2\n4");
    EXPECT_TRUE(h.outcome.compileFailed);
    EXPECT_EQ(h.compileError(), "String 3, Error in expression.");
    EXPECT_EQ(h.outcome.compileErrorLine, 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"1", "2"}));
}

// A pane that marks refusals in place (the window's) hears of each refused line and the run goes
// on; the command-line pane above keeps the first refusal ending the run.
class MarkingPane : public RecordingPane {
public:
    // Returning true makes the run go on past a refused line instead of ending there.
    bool continuesAfterRefusal() const override { return true; }
    // Each refusal text is turned back from the Windows-1251 code page to UTF-8 and kept, in
    // order, with its zero-based line.
    void reportCompileError(const std::string& text, int line) override {
        refusals.push_back(Cp1251ToUtf8(text));
        refusalLines.push_back(line);
    }
    bool wantsVariables() const override { return true; }
    // Each run's list replaces the one kept from the run before.
    void takeVariables(std::vector<std::pair<std::string, Value>> list) override { variables = std::move(list); }
    std::vector<std::string> refusals;
    std::vector<int> refusalLines;
    std::vector<std::pair<std::string, Value>> variables;
};

// Every case runs once through RunEvaluation and once live on the same session; refused lines,
// failed lines, the refusal count and the line count must agree with the expectations.
TEST(CalculatorMode, RefusedLinesAreReportedInPlaceAndTheRestStillRuns) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
        std::vector<int> refusedLines;
        std::vector<int> failedLines;
    };
    const Case kCases[] = {
        {"1\n2 +\n3", {"1", "", "3", ""}, {1}, {}},
        {"1 +* 2\n2^3\n4 *", {"", "8", "", ""}, {0, 2}, {}},
        // A line that uses what a failed or refused line should have set fails in its turn.
        {"x = 2 +\nx * 2\n5", {"", "", "5", ""}, {0, 1}, {}},
        {"x = 1/0\nx * 2\n5", {"", "", "5", ""}, {1}, {0}},
        {"y = 4\nSIN()\ny / 2", {"4", "", "2", ""}, {1}, {}},
    };
    // SCOPED_TRACE attaches the case text to every failure below; services, session and pane are
    // made anew for each case.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        FakeSystemServices services;
        TSession session{services};
        MarkingPane pane;
        const EvaluationOutcome outcome =
            RunEvaluation(Utf8ToCp1251(c.text), EvaluationMode::Calculator, 10, session, pane);
        std::vector<std::string> texts;
        for (const auto& line : pane.lines)
            texts.push_back(line.text);
        EXPECT_EQ(texts, c.lines);
        EXPECT_EQ(pane.refusalLines, c.refusedLines);
        EXPECT_EQ(pane.errorLines, c.failedLines);
        EXPECT_EQ(outcome.compileErrors, static_cast<int>(c.refusedLines.size()));
        if (!c.refusedLines.empty()) {
            EXPECT_EQ(outcome.compileErrorLine, c.refusedLines.front());
        }
        EXPECT_EQ(pane.refusals.size(), c.refusedLines.size());
        // Live, the refused line is marked the same way and the lines after it still compute.
        MarkingPane live;
        // The live run gets a deadline ten seconds from now and reuses the session the first run
        // left behind.
        RunLiveEvaluation(Utf8ToCp1251(c.text), 10, session, live,
                          std::chrono::steady_clock::now() + std::chrono::seconds(10));
        EXPECT_EQ(live.refusalLines, c.refusedLines);
        // For the live run only the number of pane lines is compared, not their texts.
        EXPECT_EQ(live.lines.size(), pane.lines.size());
    }
}

// One session serves a program run and then a calculator run.
TEST(CalculatorMode, VariablesOfAFailedRunAreOnlyThoseItSet) {
    FakeSystemServices services;
    TSession session{services};
    MarkingPane pane;
    RunEvaluation(Utf8ToCp1251("a = 1\nb = 1/0\nc = 2 +"), EvaluationMode::Program, 10, session, pane);
    EXPECT_TRUE(pane.variables.empty()); // a refused program sets nothing
    // Calculator lines that failed or were refused leave no name behind.
    RunEvaluation(Utf8ToCp1251("a = 1\nb = 1/0\nc = 2 +\nd = 4"), EvaluationMode::Calculator, 10, session,
                  pane);
    // The second run's list replaces the first; only lines that ran to the end, the first and the
    // last, leave names, in the order they were made.
    std::vector<std::string> names;
    for (const auto& [name, value] : pane.variables)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "D"}));
}

TEST(ProgramMode, RefusalNamesItsEditorLine) {
    Harness h;
    h.run("x = 1\n? x\n? SIN()\n? 2", EvaluationMode::Program);
    EXPECT_TRUE(h.outcome.compileFailed);
    EXPECT_EQ(h.outcome.compileErrorLine, 2);
}

TEST(CalculatorMode, RunTimeErrorShowsNoValueAndGoesOn) {
    Harness h;
    const auto lines = h.run("7\n1/0\n8");
    EXPECT_EQ(lines, (std::vector<std::string>{"7", "", "8", ""}));
    // errorLines holds zero-based lines that failed while running; ASSERT stops before indexing
    // pane.lines if the list is wrong.
    ASSERT_EQ(h.pane.errorLines, std::vector<int>{1});
    // The failed line shows no text and carries style 0, the same as a blank line.
    EXPECT_EQ(h.pane.lines[1].style, 0);
}

TEST(CalculatorMode, LineWithOutputShowsItsText) {
    Harness h;
    // Each printed item is preceded by a blank, giving " 1 2".
    EXPECT_EQ(h.calc("? 1, 2"), " 1 2");
    EXPECT_EQ(h.pane.lines.front().style, 7);
}

TEST(CalculatorMode, SetDecimalsChangesLaterResults) {
    Harness h;
    // DECI is accepted for DECIMALS; the SET line itself shows an empty result, and the later 1/3
    // shows four decimals.
    EXPECT_EQ(h.run("SET DECI TO 4\n1/3"), (std::vector<std::string>{"", "0.3333", ""}));
    EXPECT_EQ(h.session.Decimals, 4);
    EXPECT_EQ(h.calc("SET DECIMALS 0"), "");
    // With 0 decimals a nonzero fraction switches to exponent form instead of rounding to 0, while
    // 3.5 still rounds to 4.
    EXPECT_EQ(h.calc("1/3"), "3.33333333333333E-1"); // a nonzero number never shows as 0
    EXPECT_EQ(h.calc("7/2"), "4");
    // A request for 300 decimals is held at 44.
    EXPECT_EQ(h.calc("SET DECIMALS TO 300"), "");
    EXPECT_EQ(h.session.Decimals, 44);
    // The argument must be a single term: 2+1 is refused, but (2+1) is accepted and also becomes
    // the line's shown result.
    EXPECT_EQ(h.calc("SET DECIMALS TO 2+1"), "error: String 1, Error in expression.");
    EXPECT_EQ(h.calc("SET DECIMALS TO (2+1)"), "3"); // the parenthesised sum is the line's last result
    EXPECT_EQ(h.session.Decimals, 3);
    EXPECT_EQ(h.calc("SET EXACT ON"), "");
    EXPECT_EQ(h.calc("SET DATE TO 'BRITISH'"), "");
    // An unquoted word after SET DATE TO is read as a variable, so the setting has to be given as
    // a quoted text.
    EXPECT_EQ(h.calc("SET DATE TO BRITISH"), "error: String 1, Unknown variable \"BRITISH\"");
    EXPECT_EQ(h.calc("SET DECIMALS"), "error: String 1, Error in expression.");
}

// The executor tells a function how many arguments were written, so a left-out one is not the number 0.
INSTANTIATE_TEST_SUITE_P(
    OmittedArguments, CalculatorLine,
    ::testing::Values(Case{"PADR('abcdef', 10) + '|'", "abcdef    |"},
                      Case{"PADC('HELLO', 10) + '|'", "  HELLO   |"}, Case{"PADL('ab', 5)", "   ab"},
                      Case{"PADL('ab', 5, 0)", "000ab"}, Case{"STRTRAN('AA', 'A') + '|'", "|"},
                      Case{"STRTRAN('abab', 'b', '')", "aa"}, Case{"SUBSTR('abcdef', 2, 0) + '|'", "|"},
                      Case{"SUBSTR('abcdef', 2)", "bcdef"}, Case{"AT('a', 'banana')", "2"},
                      Case{"ROUND(2.5)", "3"}, Case{"DTOC({05.01.2024})", "05.01.2024"}));

// Date arithmetic stays inside the calendar: 01.01.0001 to 31.12.9999.
INSTANTIATE_TEST_SUITE_P(
    DateRange, CalculatorLine,
    ::testing::Values(Case{"{31.12.9999}", "31.12.9999"}, Case{"{01.01.0001}", "01.01.0001"},
                      Case{"{30.12.9999} + 1", "31.12.9999"}, Case{"{02.01.0001} - 1", "01.01.0001"},
                      Case{"1 + {30.12.9999}", "31.12.9999"},
                      Case{"{31.12.9999} + 0.5", "31.12.9999 12:00:00"},
                      Case{"{31.12.9999} - {01.01.0001}", "3,652,058"},
                      Case{"{31.12.9999} + 1", "run: String 1, Range check error"},
                      Case{"{01.01.0001} - 1", "run: String 1, Range check error"},
                      Case{"{01.01.2000} + 1000000000", "run: String 1, Range check error"},
                      Case{"{01.01.2000} - 1000000000", "run: String 1, Range check error"},
                      Case{"{01.01.2000} + 0/0", "run: String 1, Invalid floating point operation"},
                      Case{"{01.01.2000} * 2", "73,052"}));

// run("42") leaves 42 as the session's last result; the failing calc after it shows an empty line
// but does not overwrite that value.
TEST(CalculatorMode, LastResultSurvivesFromRunToRun) {
    Harness h;
    h.run("42");
    EXPECT_EQ(h.calc("1/0"), "run: String 1, Division by zero");
    EXPECT_EQ(h.pane.lines.front().text, "");       // the failed line shows no value...
    EXPECT_EQ(h.session.LastResult.asNumber(), 42); // ...while the last completed value is kept
}

// A text of only blanks and line ends is not evaluated at all, so the pane keeps the 5 from the
// run before.
TEST(CalculatorMode, BlankTextTouchesNothing) {
    Harness h;
    h.run("5");
    h.run(" \n \r\n");
    EXPECT_FALSE(h.outcome.evaluated);
    EXPECT_EQ(h.pane.lines.front().text, "5");
}

// The names the editor offers to complete: the main text's variables after the run, in the order
// they were made, also those after a line that failed at run time.
struct VariablesCase {
    // text, its mode and the expected names in upper case, in the order made.
    const char* text;
    EvaluationMode mode;
    std::vector<std::string> names;
};

class VariablesAfterRun : public ::testing::TestWithParam<VariablesCase> {};

// variableNames lists each name once: X assigned twice appears once.
TEST_P(VariablesAfterRun, ListsTheMainTextsVariables) {
    Harness h;
    h.run(GetParam().text, GetParam().mode);
    EXPECT_EQ(h.outcome.variableNames, GetParam().names) << GetParam().text;
}

// In calculator mode TOTAL is listed though 1/0 failed on the line before it; a FOR counter counts
// as made; texts with no assignment give an empty list.
INSTANTIATE_TEST_SUITE_P(
    BothModes, VariablesAfterRun,
    ::testing::Values(VariablesCase{"rate = 2\nbase = rate * 10\n1/0\ntotal = base + 1",
                                    EvaluationMode::Calculator,
                                    {"RATE", "BASE", "TOTAL"}},
                      VariablesCase{"x = 1\nx = x + 1", EvaluationMode::Calculator, {"X"}},
                      VariablesCase{"FOR i = 1 TO 3\n  s = i\nENDFOR", EvaluationMode::Program, {"I", "S"}},
                      VariablesCase{"2 + 2", EvaluationMode::Calculator, {}},
                      VariablesCase{" \n ", EvaluationMode::Calculator, {}}));

} // namespace
} // namespace quillmox::testing
