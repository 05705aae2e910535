// Expressions as people type them: signs, comparisons next to arithmetic, percent, exponents,
// operands without an operator, what a statement leaves over, and statement words on their line.
#include "base/codepage.h"
#include "interpreter/bracket_suggestion.h"
#include "interpreter/procedures.h"
#include "support/recording_pane.h"

#include <gtest/gtest.h>

namespace quillmox::testing {
namespace {

// One calculator-mode check: the input program and the exact text LastResult must return for it.
// Both fields are plain string literals, so every instantiation below stays a constant table.
struct Case {
    const char* text; // lines joined with "\n"; the last line's result is compared
    // Expected text exactly as LastResult builds it. A refusal carries the prefix and the number
    // of the refused line, and blank lines are counted: in "1\n\n2^3 >= 8" the comparison is on
    // the third line, so the text starts "error: String 3".
    const char* shown;
};

// gtest finds this overload by argument-dependent lookup and uses it to name a failing parameter.
// Printing only the input program keeps the failure report readable instead of a byte dump of the
// struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.text;
}

// The last line's result in calculator mode, or "error: ..." / "run: ...".
std::string LastResult(Harness& h, const std::string& text) {
    // Runs with run's default mode, which the comment above calls calculator mode. ProgramOutput
    // passes EvaluationMode::Program instead.
    const auto lines = h.run(text);
    // A compile failure is checked before runtime errors, so a refused expression such as "2 * 3 =
    // 6" yields "error: String 1, Put brackets around ..." and any returned lines are ignored.
    if (h.outcome.compileFailed) return "error: " + h.compileError();
    // Only the first runtime error is reported. Later errors, and any lines returned before it,
    // are dropped.
    if (!h.pane.errors.empty()) return "run: " + h.pane.errors.front();
    // With fewer than two lines there is no result line, and the empty string is returned.
    return lines.size() >= 2 ? lines[lines.size() - 2] : std::string(); // the last line is the closing one
}

// The output lines of a program, or {"error: ..."}.
std::vector<std::string> ProgramOutput(Harness& h, const std::string& text) {
    // Program mode: every output line is kept, not only the last result.
    auto lines = h.run(text, EvaluationMode::Program);
    // A compile failure replaces the whole output with one entry, so the expected vector for a
    // refused program holds exactly that line.
    if (h.outcome.compileFailed) return {"error: " + h.compileError()};
    // Runtime errors are appended after the output in the order the pane holds them. An expected
    // vector therefore lists the printed lines first and then each "run: " entry.
    for (const auto& e : h.pane.errors)
        lines.push_back("run: " + e);
    return lines;
}

// Parameterized over Case and holding no state of its own; each test body builds its own Harness,
// so cases do not share one harness object.
class CalculatorExpression : public ::testing::TestWithParam<Case> {};

TEST_P(CalculatorExpression, ShowsValueOrRefusal) {
    Harness h;
    EXPECT_EQ(LastResult(h, GetParam().text), GetParam().shown);
}

// A sign is an operand's sign wherever an operand may begin, and binds tighter than every
// binary operator but "^".
INSTANTIATE_TEST_SUITE_P(Signs, CalculatorExpression,
                         ::testing::Values(Case{"-5 + 3", "-2"}, Case{"-2^2", "-4"}, Case{"+5", "5"},
                                           Case{"- -5", "5"}, Case{"10 / -2", "-5"}, Case{"(1+2)*-3", "-9"},
                                           Case{"2^-1", "0.5"}, Case{"3 - -2", "5"}, Case{"3 + +2", "5"},
                                           Case{"x = 4\nx * -1", "-4"}, Case{"5 > -3", "True"},
                                           Case{"x = 5\nx > -1", "True"}, Case{"-3 < -2", "True"},
                                           Case{"x = -5\n-x", "5"}, Case{"x = 5\n-x^2", "-25"},
                                           Case{"5 > 1 AND -1 < 0", "True"}, Case{"(-2)^2", "4"},
                                           Case{"MAX(-1, -2)", "-1"}, Case{"y = -3\ny", "-3"},
                                           Case{"-0", "0"}, Case{"-(2 + 3) * 2", "-10"},
                                           Case{"SET DECIMALS TO +3\n1/3", "0.333"}, Case{"2 - -2^2", "6"}));

// A comparison binds tighter than arithmetic; feeding arithmetic it is refused with the form
// that was meant. In brackets it keeps its meaning, and AND/OR/XOR take comparisons as before.
INSTANTIATE_TEST_SUITE_P(
    ComparisonsNextToArithmetic, CalculatorExpression,
    ::testing::Values(
        Case{"2 * 3 = 6", "error: String 1, Put brackets around the arithmetic: (2 * 3) = 6."},
        Case{"0.1 + 0.2 = 0.3", "error: String 1, Put brackets around the arithmetic: (0.1 + 0.2) = 0.3."},
        Case{"SQRT(2)^2 = 2", "error: String 1, Put brackets around the arithmetic: (SQRT(2)^2) = 2."},
        Case{"10 - 3 = 7", "error: String 1, Put brackets around the arithmetic: (10 - 3) = 7."},
        Case{"4 * 2 + 1 > 5 - 3",
             "error: String 1, Put brackets around the arithmetic: (4 * 2 + 1) > (5 - 3)"},
        Case{"1\n\n2^3 >= 8", "error: String 3, Put brackets around the arithmetic: (2^3) >= 8."},
        Case{"(1 + 2 = 3)", "error: String 1, Put brackets around the arithmetic: ((1 + 2) = 3)"},
        Case{"? 1 + 2 = 3", "error: String 1, Put brackets around the arithmetic: ? (1 + 2) = 3."},
        Case{"MAX(1, 1 + 1 = 2)", "error: String 1, Put brackets around the arithmetic: MAX(1, (1 + 1) = 2)"},
        Case{"10 - 3 = 7 AND 1 < 2",
             "error: String 1, Put brackets around the arithmetic: (10 - 3) = 7 AND 1 < 2."},
        Case{"y = 2 * 3 = 6", "error: String 1, Put brackets around the arithmetic: y = (2 * 3) = 6."},
        Case{"5 > 1 AND 2 + 1",
             "error: String 1, A comparison's result is used in arithmetic: put brackets around what belongs "
             "together."},
        Case{"-12 AND 10", "error: String 1, Put brackets around the sign and what it applies to: -(a AND b) "
                           "or (-a) AND b."},
        Case{"(2 * 3) = 6", "True"}, Case{"1 + (2 = 3)", "1"}, Case{"5 > 1 AND 2 < 3", "True"},
        Case{"-(12 AND 10)", "-8"}, Case{"(-12) AND 10", "0"}, Case{"1 = 1 = .T.", "True"},
        Case{"'ab' + 'c' = 'abc'",
             "error: String 1, Put brackets around the arithmetic: ('ab' + 'c') = 'abc'"}));

// Two operands side by side are refused, never computed from the last one.
INSTANTIATE_TEST_SUITE_P(
    MissingOperators, CalculatorExpression,
    ::testing::Values(Case{"1 000 + 5", "error: String 1, An operator is missing between 1 and 000."},
                      Case{"1 250 000 * 2", "error: String 1, An operator is missing between 1 and 250."},
                      Case{"2 (3)", "error: String 1, An operator is missing between 2 and ("},
                      Case{"(2) 3", "error: String 1, An operator is missing between ) and 3."},
                      Case{"'a' 'b'", "error: String 1, An operator is missing between 'a' and 'b'"},
                      Case{"x = 1\nx SIN(1)", "error: String 2, An operator is missing between X and SIN."},
                      Case{"{01.01.2000} 5",
                           "error: String 1, An operator is missing between {01.01.2000} and 5."},
                      Case{"10% + 5 (1)", "error: String 1, An operator is missing between 5 and ("}));

// Exponents in number literals; a literal beyond the range of numbers is refused, not read as 0.
INSTANTIATE_TEST_SUITE_P(
    Exponents, CalculatorExpression,
    ::testing::Values(Case{"1e3", "1,000"}, Case{"1.5E-3 * 1000", "1.5"}, Case{"2E+2", "200"},
                      Case{"1E0 + 1e-0", "2"}, Case{"2.5e2 / 5", "50"},
                      Case{"1e400", "error: String 1, The number is beyond the range of numbers: 1e400."},
                      Case{"1e-400", "error: String 1, The number is beyond the range of numbers: 1e-400."},
                      Case{"e3 = 5\n1e3 + e3", "1,005"}));

// A percent sign after an operand: of the left operand after + and -, a hundredth otherwise.
INSTANTIATE_TEST_SUITE_P(Percent, CalculatorExpression,
                         ::testing::Values(Case{"100 + 10%", "110"}, Case{"200 - 25%", "150"},
                                           Case{"80 * 15%", "12"}, Case{"50 / 10%", "500"},
                                           Case{"15%", "0.15"}, Case{"50%10", "5"}, Case{"50 % 10", "5"},
                                           Case{"(100 + 10%) * 2", "220"}, Case{"100 + (10%)", "100.1"},
                                           Case{"MAX(10%, 0.05)", "0.1"}, Case{"-10%", "-0.1"},
                                           Case{"x = 200\nx - 25%", "150"}, Case{"100 + 10% * 2", "100.2"},
                                           Case{"2^10%", "1.07"}, Case{"10%% * 1000", "1"},
                                           Case{"1 + 2 + 50%", "4.5"}));

// A line that is only a value shows it.
INSTANTIATE_TEST_SUITE_P(LoneValues, CalculatorExpression,
                         ::testing::Values(Case{"x = 5\nx", "5"}, Case{".T.", "True"}, Case{".F.", "False"},
                                           Case{"{01.01.2000}", "01.01.2000"}, Case{"'abc'", "abc"},
                                           Case{"s = 'a'\ns", "a"}, Case{"(7)", "7"}));

// One program-mode check. Through Name, name becomes the test-name suffix, so gtest requires it to
// be unique within its instantiation and to hold only letters, digits and underscores. output is
// the exact vector ProgramOutput must return, and each printed line in these tables carries the
// leading space that the "?" output shows.
struct ProgramCase {
    const char* name;
    const char* text;
    std::vector<std::string> output;
};

// Prints the case name rather than the multi-line program, matching the suffix shown in the test
// name.
void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramText : public ::testing::TestWithParam<ProgramCase> {};

// Comparing whole vectors checks the number and order of the lines as well as their text. In
// StepAfterOutput, for example, the earlier "? 1" line must come before the loop's " 3", " 2", "
// 1".
TEST_P(ProgramText, WritesOutputOrRefuses) {
    Harness h;
    EXPECT_EQ(ProgramOutput(h, GetParam().text), GetParam().output);
}

// Name generator passed as the last argument of the ProgramText instantiations. The generic lambda
// receives gtest's parameter info and returns the case name unchanged.
auto Name = [](const auto& info) { return std::string(info.param.name); };

// The sign after the words that take an expression.
INSTANTIATE_TEST_SUITE_P(
    SignsAfterWords, ProgramText,
    ::testing::Values(
        ProgramCase{"If", "x = -5\nIF x < -1\n? 'then'\nENDIF", {" then"}},
        ProgramCase{"IfStartsWithSign", "IF -1 < 0\n? 1\nENDIF", {" 1"}},
        ProgramCase{"Case", "DO CASE\nCASE -1 > 0\n? 'a'\nCASE -1 < 0\n? 'b'\nENDCASE", {" b"}},
        ProgramCase{"DoWhile", "i = -3\nDO WHILE -i > 0\ni = i + 1\nENDDO\n? i", {" 0"}},
        ProgramCase{"ForStartAndLimit", "FOR i = -2 TO -1\n? i\nENDFOR", {" -2", " -1"}},
        ProgramCase{"ForStep", "FOR i = 3 TO 1 STEP -1\n? i\nENDFOR", {" 3", " 2", " 1"}},
        ProgramCase{"ForNegativeLimitNoPass", "FOR i = 1 TO -3\n? i\nENDFOR\n? 'done'", {" done"}},
        ProgramCase{"Output", "? -1, -2", {" -1 -2"}}, ProgramCase{"Return", "RETURN -1", {}},
        ProgramCase{"PrimeCount",
                    "c = 0\nFOR n = 2 TO 30\nd = 2\np = .T.\nDO WHILE (d * d) <= n\n"
                    "IF INT(n / d) * d = n\np = .F.\nENDIF\nd = d + 1\nENDDO\nIF p\nc = c + 1\n"
                    "ENDIF\nENDFOR\n? c",
                    {"error: String 6, Put brackets around the arithmetic: IF (INT(n / d) * d) = n."}},
        ProgramCase{"PrimeCountBracketed",
                    "c = 0\nFOR n = 2 TO 30\nd = 2\np = .T.\nDO WHILE (d * d) <= n\n"
                    "IF (INT(n / d) * d) = n\np = .F.\nENDIF\nd = d + 1\nENDDO\nIF p\nc = c + 1\n"
                    "ENDIF\nENDFOR\n? c",
                    {" 10"}},
        ProgramCase{"IfRefused",
                    "d = 2\nn = 4\nIF d * d <= n\n? 'then'\nENDIF",
                    {"error: String 3, Put brackets around the arithmetic: IF (d * d) <= n."}}),
    Name);

// One statement never feeds the next: each of these is refused as it is without the "?" line.
INSTANTIATE_TEST_SUITE_P(
    Leftovers, ProgramText,
    ::testing::Values(
        ProgramCase{"OperatorWithoutLeft", "? 1\n1 +* 2", {"error: String 2, Error in expression."}},
        ProgramCase{"OutputOfProduct", "? 10\n? * 2", {"error: String 2, Error in expression."}},
        ProgramCase{"IfEqual", "? 1\nIF = 1\nENDIF", {"error: String 2, Error in expression."}},
        ProgramCase{"DoWhileLess", "? 1\nDO WHILE < 5\nENDDO", {"error: String 2, Error in expression."}},
        ProgramCase{"OutputComma", "? 1\n? , 4", {"error: String 2, Error in expression."}},
        ProgramCase{"ForLimitAfterOutput", "? 7\nFOR i = 1 TO -3\n? i\nENDFOR", {" 7"}},
        ProgramCase{"StepAfterOutput", "? 1\nFOR i = 3 TO 1 STEP -1\n? i\nENDFOR", {" 1", " 3", " 2", " 1"}},
        ProgramCase{"CalculationThenSign", "2 + 3\n-4\n? 'ok'", {" ok"}}),
    Name);

// Statement words stand first on their line; the words that close a block stand alone.
INSTANTIATE_TEST_SUITE_P(
    StatementWords, ProgramText,
    ::testing::Values(
        ProgramCase{"TwoForsOnALine",
                    "n=3FOR i=0TO 3FOR i TO n\nENDFOR ENDFOR",
                    {"error: String 1, FOR must be the first word of its line."}},
        ProgramCase{"SecondForAfterTo",
                    "FOR i = 0 TO 3 FOR i TO 5\nENDFOR\nENDFOR",
                    {"error: String 1, FOR must be the first word of its line."}},
        ProgramCase{"TwoEndFors",
                    "FOR i = 1 TO 2\nENDFOR ENDFOR",
                    {"error: String 2, Nothing may follow ENDFOR on its line."}},
        ProgramCase{"ElseWithStatement",
                    "IF .T.\n? 1\nELSE ? 2\nENDIF",
                    {"error: String 3, Nothing may follow ELSE on its line."}},
        ProgramCase{"IfAfterAssignment",
                    "x = 1 IF x = 1\nENDIF",
                    {"error: String 1, IF must be the first word of its line."}},
        ProgramCase{"ReturnAfterOutput",
                    "? 1 RETURN 2",
                    {"error: String 1, RETURN must be the first word of its line."}},
        ProgramCase{"CaseAfterValue",
                    "DO CASE\n1 CASE .T.\nENDCASE",
                    {"error: String 2, CASE must be the first word of its line."}},
        ProgramCase{"OtherwiseWithStatement",
                    "DO CASE\nCASE .F.\nOTHERWISE ? 1\nENDCASE",
                    {"error: String 3, Nothing may follow OTHERWISE on its line."}},
        ProgramCase{"TwoTos", "FOR i = 1 TO 2 TO 3\nENDFOR", {"error: String 1, Error in For operator."}},
        ProgramCase{
            "StepBeforeTo", "FOR i = 1 STEP 1 TO 3\nENDFOR", {"error: String 1, Error in For operator."}},
        ProgramCase{
            "ToInBody", "x = 1\nFOR i = 1 TO 2\nx TO 3\nENDFOR", {"error: String 3, Error in For operator."}},
        ProgramCase{"CrossedLoops",
                    "i = 0\nDO WHILE i < 2\nFOR j = 1 TO 2\ni = i + 1\nENDDO\nENDFOR",
                    {"error: String 5, ENDDO does not close the innermost loop."}},
        ProgramCase{"NestedLoopsRun",
                    "FOR i = 1 TO 2\nj = 0\nDO WHILE j < i\nj = j + 1\n? i * 10 + j\nENDDO\nENDFOR",
                    {" 11", " 21", " 22"}}),
    Name);

// Procedures are loaded from one text in the CP1251 code page with CRLF line ends, and each
// PROCEDURE line opens the next procedure. Neg checks a sign right after RETURN, Twice a lone
// value as its last line, Bad the comparison refusal, and Step the word RETU followed at once by a
// bracket.
TEST(ProcedureBodies, SignsAndLoneValuesInBodies) {
    Harness h;
    // LoadFromText reports failures in the returned ProcedureLoadError. Loading does not stop at a
    // failure, so the procedures after Bad still load and can be called below.
    const ProcedureLoadError error = h.session.procedures().LoadFromText(
        Utf8ToCp1251("PROCEDURE Neg\r\nPARAMETERS a\r\nRETURN -a\r\n"
                     "PROCEDURE Twice\r\nPARAMETERS a\r\nb = a * 2\r\nb\r\n"
                     "PROCEDURE Bad\r\nPARAMETERS a\r\nRETURN a * 2 = 4\r\n"
                     // The bracketed form the refusal suggests, and brackets right after RETURN.
                     "PROCEDURE Fixed\r\nPARAMETERS a\r\nRETURN (a * 2) = 4\r\n"
                     "PROCEDURE Step\r\nPARAMETERS a\r\nRETU (3 * a) + 1\r\n"),
        h.session);
    // The procedure with a refused text is left out and reported like any compile error.
    ASSERT_TRUE(error.failed);
    // Exactly one failure: only Bad is refused, while Neg, Twice, Fixed and Step load.
    ASSERT_EQ(error.failures.size(), 1u);
    // The message is stored in CP1251 and is converted before the search. On failure the whole
    // converted message is streamed, so the actual wording can be seen.
    EXPECT_NE(Cp1251ToUtf8(error.failures.front().message)
                  .find("Put brackets around the arithmetic: RETURN (a * 2) = 4"),
              std::string::npos)
        << Cp1251ToUtf8(error.failures.front().message);
    // Neg(2): RETURN -a gives -2, so the sign after RETURN negates the parameter.
    EXPECT_EQ(h.calc("Neg(2)"), "-2");
    // Twice(3): b = 3 * 2 = 6, and the lone line b makes 6 the result.
    EXPECT_EQ(h.calc("Twice(3)"), "6");
    // Fixed(2): (2 * 2) = 4 is a comparison, shown as True.
    EXPECT_EQ(h.calc("Fixed(2)"), "True");
    // Step(2): (3 * 2) + 1 = 7, so the bracket directly after RETU is read as the start of the
    // returned expression.
    EXPECT_EQ(h.calc("Step(2)"), "7");
    // Bad was left out, so calling it is an error. rfind with position 0 checks only that the text
    // starts with Function "BAD" and leaves the rest of the message free.
    EXPECT_EQ(h.calc("BAD(2)").rfind("error: Function \"BAD\"", 0), 0u);
}

// A source line and the text SuggestComparisonBrackets should return for it.
struct SuggestionCase {
    const char* line;
    const char* suggested;
};

// The cases fix these rules. Surrounding spaces are trimmed. Leading words such as IF, DO WHILE,
// CASE and an assignment stay outside the brackets, and each arithmetic side is bracketed
// separately. A bracketed side, a lone sign or percent ("a > -1", "a > 10%") and quoted text are
// left alone, but "a + b%" is bracketed. Text after "&&" stays as it was. A line without a
// comparison, such as the FOR line or the empty line, comes back unchanged.
TEST(BracketSuggestion, BracketsEachArithmeticSideOfAComparison) {
    const SuggestionCase cases[] = {
        {"2 * 3 = 6", "(2 * 3) = 6"},
        {"  x+1>y-1  ", "(x+1)>(y-1)"},
        {"IF d * d <= n", "IF (d * d) <= n"},
        {"DO WHILE i + 1 < n", "DO WHILE (i + 1) < n"},
        {"CASE a*2 <> 4", "CASE (a*2) <> 4"},
        {"x = a + 1 = b", "x = (a + 1) = b"},
        {"1 < x + 1 < 3", "1 < (x + 1) < 3"},
        {"MAX(a + 1 = b, 2)", "MAX((a + 1) = b, 2)"},
        {"(a + b) = c", "(a + b) = c"},
        {"a > -1", "a > -1"},
        {"a > 10%", "a > 10%"},
        {"a + b% > c", "(a + b%) > c"},
        {"'a+b' = x", "'a+b' = x"},
        {"a + 1 = 2 .AND. b - 1 = 0", "(a + 1) = 2 .AND. (b - 1) = 0"},
        {"a + 1 = 2 && a + 1 = 2", "(a + 1) = 2 && a + 1 = 2"},
        {"5.5 = 2 + 1", "5.5 = (2 + 1)"},
        {"FOR i = 1 + 1 TO 3", "FOR i = 1 + 1 TO 3"},
        {"", ""},
    };
    // SCOPED_TRACE adds the input line to any failure in this iteration, so a mismatch names its
    // case.
    for (const SuggestionCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SuggestComparisonBrackets(c.line), c.suggested);
    }
}

} // namespace
} // namespace quillmox::testing
