// Program mode: statements, control structures, jumps and their refusals.
#include "support/recording_pane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quillmox::testing {
namespace {

// One program run and what it must give: the lines "?" wrote, each item behind a space, then one
// "run: " line per run-time error, or instead a single "error: " line when compiling failed.
struct ProgramCase {
    const char* name;
    const char* program;
    std::vector<std::string> output; // or {"error: ..."}
};

// gtest finds this by argument-dependent lookup when it prints a failing parameter, and printing
// only the name keeps the multi-line program text out of the report.
void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes its cases from every INSTANTIATE_TEST_SUITE_P below that names it, so each case runs as a
// test of its own.
class Program : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Program, WritesExpectedOutput) {
    Harness h;
    auto lines = h.run(GetParam().program, EvaluationMode::Program);
    // A compile failure replaces any written lines with the one compiler message, so the cases of
    // a failed compile list nothing else.
    if (h.outcome.compileFailed) lines = {"error: " + h.compileError()};
    // Run-time errors come after the output written before them, which lets a case such as
    // StepVariable expect {" x", "run: String 3, ..."}.
    for (const auto& e : h.pane.errors)
        lines.push_back("run: " + e);
    EXPECT_EQ(lines, GetParam().output);
}

// Worked cases: "ForCountsAndLeavesVariable" leaves i at 4, one step past the limit, and
// "ForZeroTimes" leaves it at its start, 3. In "ForLimitEvaluatedEachPass" n drops to 2 during the
// first pass, so i = 3 already fails the limit and only two lines come. "IfOneTakesElse" and
// "IfMinusOneTakesThen" pin that a condition of 1 goes to ELSE while -1 goes to THEN. In "y = x =
// 5" only the first "=" assigns and the second compares. A bare "?" writes an empty line.
INSTANTIATE_TEST_SUITE_P(
    Statements, Program,
    ::testing::Values(
        ProgramCase{"OutputLists", "? 1, 2.5, 'abc'\n? .T., .F.\n?", {" 1 2.5 abc", " True False", ""}},
        ProgramCase{"OutputWithEmptyValue", "x = 1\n? 1, x = 2 .AND. .F., 3", {" 1 False 3"}},
        ProgramCase{"IfElse", "x = 5\nIF x > 3\n? 'big'\nELSE\n? 'small'\nENDIF", {" big"}},
        ProgramCase{"IfWithoutElseFalse", "IF 1 > 2\n? 'no'\nENDIF\n? 'after'", {" after"}},
        ProgramCase{"IfOneTakesElse", "IF 1\n? 'then'\nELSE\n? 'else'\nENDIF", {" else"}},
        ProgramCase{"IfMinusOneTakesThen", "IF (-1)\n? 'then'\nENDIF", {" then"}},
        ProgramCase{
            "NestedIfInElse", "x = 3\nIF x = 1\n? 1\nELSE\nIF x = 2\n? 2\nELSE\n? 3\nENDIF\nENDIF", {" 3"}},
        ProgramCase{
            "ForCountsAndLeavesVariable", "FOR i = 1 TO 3\n? i\nENDFOR\n? i", {" 1", " 2", " 3", " 4"}},
        ProgramCase{"ForZeroTimes", "FOR i = 3 TO 1\n? i\nENDFOR\n? i", {" 3"}},
        ProgramCase{
            "ForNegativeStep", "FOR i = 3 TO 1 STEP (-1)\n? i\nENDFOR\n? i", {" 3", " 2", " 1", " 0"}},
        ProgramCase{"ForLimitEvaluatedEachPass", "n = 3\nFOR i = 1 TO n\nn = 2\n? i\nENDFOR", {" 1", " 2"}},
        ProgramCase{
            "DoWhileWithExit", "i = 0\nDO WHILE .T.\ni = i + 1\nIF i = 3\nEXIT\nENDIF\nENDDO\n? i", {" 3"}},
        ProgramCase{
            "NestedWhileEachExitOwnLoop",
            "a = 0\nDO WHILE a < 2\na = a + 1\nb = 0\nDO WHILE .T.\nb = b + 1\nIF b = 2\nEXIT\nENDIF\n"
            "ENDDO\n? a, b\nENDDO",
            {" 1 2", " 2 2"}},
        ProgramCase{"LoopInWhile",
                    "i = 0\nDO WHILE i < 5\ni = i + 1\nIF i = 2 .OR. i = 4\nLOOP\nENDIF\n? i\nENDDO",
                    {" 1", " 3", " 5"}},
        ProgramCase{"LoopInFor", "FOR i = 1 TO 4\nIF i = 2\nLOOP\nENDIF\n? i\nENDFOR", {" 1", " 3", " 4"}},
        ProgramCase{
            "LoopInNestedLoops",
            "FOR i = 1 TO 2\nj = 0\nDO WHILE j < 3\nj = j + 1\nIF j = 2\nLOOP\nENDIF\n? i, j\nENDDO\nENDFOR",
            {" 1 1", " 1 3", " 2 1", " 2 3"}},
        ProgramCase{"ExitFromInnerForRestartsCleanly",
                    "FOR a = 1 TO 2\nFOR b = 1 TO 5\nIF b = 2\nEXIT\nENDIF\n? a, b\nENDFOR\nENDFOR",
                    {" 1 1", " 2 1"}},
        ProgramCase{
            "DoCaseSecondHolds",
            "x = 2\nDO CASE\nCASE x = 1\n? 'one'\nCASE x = 2\n? 'two'\nCASE x = 3\n? 'three'\nENDCASE",
            {" two"}},
        ProgramCase{"DoCaseNoneHolds",
                    "x = 9\nDO CASE\nCASE x = 1\n? 1\nCASE x = 2\n? 2\nENDCASE\n? 'end'",
                    {" end"}},
        ProgramCase{
            "DoCaseOtherwise", "x = 9\nDO CASE\nCASE x = 1\n? 1\nOTHERWISE\n? 'other'\nENDCASE", {" other"}},
        ProgramCase{
            "NestedDoCase",
            "x = 1\ny = 2\nDO CASE\nCASE x = 1\nDO CASE\nCASE y = 1\n? 'a'\nCASE y = 2\n? 'b'\nENDCASE\n"
            "CASE x = 2\n? 'c'\nENDCASE",
            {" b"}},
        ProgramCase{
            "CommentsAndAbbreviations",
            "* a comment\nx = 1 && trailing\ny = 2 // also\nIF x = 1\n? y\nENDI\ni = 0\nDO WHIL i < 1\n"
            "i = i + 1\nENDD\n? i",
            {" 2", " 1"}},
        ProgramCase{"OnOffAreVariablesOutsideSet", "on = 1\noff = 2\n? on + off", {" 3"}},
        ProgramCase{"AssignmentComparesLater", "x = 5\ny = x = 5\n? y", {" True"}},
        ProgramCase{"ProcedureLineStopsMainText", "? 1\nPROCEDURE Foo\n? 2", {" 1"}},
        ProgramCase{"SignAtStartOfLaterLine", "x = 1\n-5\n? -x", {" -1"}},
        ProgramCase{"StepMinusOne", "FOR i = 3 TO 1 STEP -1\n? i\nENDFOR", {" 3", " 2", " 1"}}));

INSTANTIATE_TEST_SUITE_P(
    Refusals, Program,
    ::testing::Values(
        ProgramCase{"EndIfWithoutIf", "ENDIF", {"error: String 1, Mismatch If...Else...EndIf."}},
        ProgramCase{
            "EndCaseWithoutDoCase", "x = 1\nENDCASE", {"error: String 2, Mismatch Do Case....EndCase."}},
        ProgramCase{"ExitOutsideLoop", "EXIT", {"error: String 1, Exit operator out of a cycle."}},
        ProgramCase{"LoopOutsideLoop", "LOOP", {"error: String 1, Loop operator out of a cycle."}},
        ProgramCase{"EndDoOutsideLoop", "ENDDO", {"error: String 1, EndDo operator out of a cycle."}},
        ProgramCase{"EndForWithoutFor", "ENDFOR", {"error: String 1, EndFor operator out of a cycle."}},
        ProgramCase{"ToOutsideFor", "x = 1\nx TO 3", {"error: String 2, Error in For operator."}},
        ProgramCase{
            "StringForLimit", "FOR i = 1 TO 'a'\nENDFOR", {"error: String 1, Error in For operator."}},
        ProgramCase{
            "ReturnWithoutValue", "x = 1\n\n\nRETURN", {"error: *Ret  .String 4, Error in expression."}},
        ProgramCase{"ParametersEmptyItem", "PARAMETERS a,,b", {"error: Error in string of parametres."}},
        ProgramCase{"ProcedureWithoutName",
                    "PROCEDURE ",
                    {"error: Error at the description of a name of procedure."}},
        ProgramCase{"DuplicateProcedure",
                    "PROCEDURE A\nPROCEDURE A",
                    {"error: String 2, \"A\" Duplication of a name of procedure."}},
        ProgramCase{"UnclosedIf", "IF .T.\n? 1", {"error: String 1, Mismatch If...Else...EndIf."}},
        ProgramCase{"UnclosedWhile", "DO WHILE .F.\n? 1", {"error: String 1, Mismatch If...Else...EndIf."}},
        ProgramCase{"CaseAfterEndCase",
                    "DO CASE\nENDCASE\nCASE .T.",
                    {"error: String 3, Mismatch Do Case....EndCase."}},
        ProgramCase{"QuestionMarkNotFirst", "x = 1 ? 2", {"error: String 1, Error in expression."}},
        ProgramCase{"UnterminatedString", "x = 1\n? 'abc", {"error: String 2, Error in expression."}}));

// Line breaks inside a text literal count: the lines after it keep the numbers the editor shows.
INSTANTIATE_TEST_SUITE_P(
    LinesAfterMultilineLiterals, Program,
    ::testing::Values(
        ProgramCase{"OneBreak", "x = 'a\nb'\ny", {"error: String 3, Unknown variable \"Y\""}},
        ProgramCase{"TwoBreaks", "x = 'a\n\nb'\n1 +* 2", {"error: String 4, Error in expression."}},
        ProgramCase{"DoubleQuotes", "x = \"a\nb\"\n? 1\ny", {"error: String 4, Unknown variable \"Y\""}},
        ProgramCase{
            "TwoLiteralsOnALine", "x = 'a\nb' + 'c\nd'\ny", {"error: String 4, Unknown variable \"Y\""}},
        ProgramCase{"NoBreak", "x = 'ab'\n1 +* 2", {"error: String 2, Error in expression."}},
        ProgramCase{"RunTimeLine",
                    "s = 'a\nb'\nFOR i = 1 TO 3 STEP 0\nENDFOR",
                    {"run: String 3, Step 0 in For operator"}}));

// A FOR loop with step 0 would never reach its limit, or never start: refused when it is reached.
INSTANTIATE_TEST_SUITE_P(
    ForStepZero, Program,
    ::testing::Values(
        ProgramCase{"StartBelowLimit",
                    "FOR i = 1 TO 3 STEP 0\n? i\nENDFOR",
                    {"run: String 1, Step 0 in For operator"}},
        ProgramCase{"StartAboveLimit",
                    "FOR i = 5 TO 3 STEP 0\n? i\nENDFOR\n? 'after'",
                    {"run: String 1, Step 0 in For operator"}},
        ProgramCase{"StepVariable",
                    "s = 0\n? 'x'\nFOR i = 1 TO 3 STEP s\nENDFOR",
                    {" x", "run: String 3, Step 0 in For operator"}},
        ProgramCase{"StepBecomesZero",
                    "s = 1\nFOR i = 1 TO 9 STEP s\n? i\ns = 0\nENDFOR",
                    {" 1", "run: String 2, Step 0 in For operator"}},
        ProgramCase{"StepTwoStillRuns", "FOR i = 1 TO 5 STEP 2\n? i\nENDFOR", {" 1", " 3", " 5"}},
        ProgramCase{
            "StepFractionStillRuns", "n = 0\nFOR i = 1 TO 2 STEP 0.25\nn = n + 1\nENDFOR\n? n", {" 5"}}));

TEST(ProgramMode, ForStepZeroSpeaksTheInterfaceLanguage) {
    Harness h;
    h.session.LanguageCode = "eng";
    h.run("x = 1\nFOR i = 1 TO 3 STEP 0\nENDFOR", EvaluationMode::Program);
    ASSERT_EQ(h.pane.errors.size(), 1u);
    EXPECT_EQ(h.pane.errors[0], "String 2, Step 0 in For operator");
}

TEST(ProgramMode, DoCaseNestedDeeperThanTenIsRefused) {
    std::string text;
    for (int i = 0; i < 11; ++i)
        text += "DO CASE\nCASE .T.\n";
    Harness h;
    h.run(text, EvaluationMode::Program);
    EXPECT_EQ(h.compileError(), "String 21, Mismatch Do Case....EndCase.");
}

// One first argument and thirty more make 31 arguments, one beyond the 30 that the message names.
TEST(ProgramMode, TooManyArgumentsNameThirty) {
    std::string text = "? MAX(1";
    for (int i = 0; i < 30; ++i)
        text += ",1";
    text += ")";
    Harness h;
    h.run(text, EvaluationMode::Program);
    EXPECT_EQ(h.compileError(), "String 1, Function \"MAX\": more parameters than 30.");
}

TEST(ProgramMode, RunTimeErrorKeepsOutputWrittenBefore) {
    Harness h;
    const auto lines = h.run("? 1\nx = 1/0\n? 2", EvaluationMode::Program);
    EXPECT_EQ(lines, std::vector<std::string>{" 1"});
    ASSERT_EQ(h.pane.errors.size(), 1u);
    // The pane records -1 as the line of this run-time error.
    EXPECT_EQ(h.pane.errorLines.front(), -1);
}

TEST(ProgramMode, TextGrowsByAppending) {
    Harness h;
    const auto lines =
        h.run("s = ''\nt = 'x'\nFOR i = 1 TO 3\ns = s + 'ab'\nENDFOR\nu = s\ns = s + s\n? s, u, t",
              EvaluationMode::Program);
    EXPECT_EQ(lines, std::vector<std::string>{" abababababab ababab x"});
}

TEST(ProgramMode, StopFlagEndsAnEndlessLoop) {
    Harness h;
    // Sets the session's stop flag from a second thread after 50 ms. The loop has an empty body,
    // so only this flag can end the run.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        h.session.StopRequested = true;
    });
    h.run("DO WHILE .T.\nENDDO", EvaluationMode::Program);
    // Joined before the checks, so the thread has finished with the harness.
    stopper.join();
    ASSERT_EQ(h.pane.errors.size(), 1u);
    EXPECT_NE(h.pane.errors.front().find("Evaluation stopped"), std::string::npos);
}

TEST(ProgramMode, HostileTextsNeverCrashTheCompiler) {
    Harness h;
    // Ten thousand nested parentheses around one number must still compile. The same harness is
    // used for all three texts.
    h.run(std::string(10000, '(') + "1" + std::string(10000, ')'), EvaluationMode::Program);
    EXPECT_FALSE(h.outcome.compileFailed);
    std::string bytes;
    // Fills 4096 bytes from a fixed formula, so the text is the same on each run. Such a text must
    // fail to compile rather than crash.
    for (int i = 0; i < 4096; ++i)
        bytes.push_back(static_cast<char>((i * 7919) & 0xFF));
    h.run(bytes, EvaluationMode::Program);
    EXPECT_TRUE(h.outcome.compileFailed);
    std::string many;
    // One hundred thousand distinct variables, one assignment per line, must all compile in a
    // single program.
    for (int i = 0; i < 100000; ++i)
        many += "v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    h.run(many, EvaluationMode::Program);
    EXPECT_FALSE(h.outcome.compileFailed);
}

} // namespace
} // namespace quillmox::testing
