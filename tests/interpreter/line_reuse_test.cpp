// Calculator lines share one interpreter and its storage from line to line. Whatever a line leaves
// behind (half-built statements after a refusal, a run stopped halfway, "?" output, intermediate
// texts, SET options) must not change the next line: every line gives what it gave when each line
// had an interpreter of its own, which the reference below still does.
#include "base/errors.h"
#include "base/text_lines.h"
#include "interpreter/interpreter.h"
#include "interpreter/variables.h"
#include "support/recording_pane.h"

#include <gtest/gtest.h>

#include <new>

namespace quillmox::testing {
namespace {

// What one line shows, and the session's last result after it.
struct Shown {
    bool compileFailed = false;
    std::string compileError;
    bool runFailed = false;
    std::string runError;
    std::string text;
    int style = 0;
    std::string lastResult;

    // The defaulted comparison covers every field, so a different style or last result fails a
    // line just as a different text does.
    bool operator==(const Shown&) const = default;
};

// Lets gtest print a failing Shown readably, with each CP1251 text converted to UTF-8.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "{compile " << s.compileFailed << " '" << Cp1251ToUtf8(s.compileError) << "', run "
               << s.runFailed << " '" << Cp1251ToUtf8(s.runError) << "', '" << Cp1251ToUtf8(s.text)
               << "' style " << s.style << ", last '" << Cp1251ToUtf8(s.lastResult) << "'}";
}

std::string LastResultText(const TSession& session) {
    // A fixed base, precision and separator are used, so SET DECIMALS or the scenario's base
    // cannot change how the stored last result compares.
    return FormatResult(session.LastResult, 10, 6, ',');
}

// The reference: a new interpreter for the line, compiled and run against the shared store.
Shown FreshInterpreterLine(const std::string& rawLine, int index, int base, TSession& session, TVars& store) {
    Shown shown;
    std::string line = TrimBlanks(rawLine);
    // A trailing "=" is dropped after trimming, so "1+1 =" is evaluated as "1+1".
    if (!line.empty() && line.back() == '=') line.pop_back();
    // A new interpreter for each line, but the shared session and store, so variables still carry
    // from line to line.
    Interpreter interpreter(session, store);
    // Messages number the line from 1, while the index counts the lines compiled before this one
    // from 0.
    interpreter.NumberEveryLine(index + 1);
    try {
        interpreter.Compile(line);
    } catch (const ESyntaxError& e) {
        shown.compileFailed = true;
        shown.compileError = CompileErrorText(e.what());
    } catch (const ERunError& e) {
        shown.compileFailed = true;
        shown.compileError = CompileErrorText(e.message(interpreter.Messages()));
    }
    if (shown.compileFailed) {
        // A refused line leaves the session's last result as the previous line's, and it is
        // recorded that way.
        shown.lastResult = LastResultText(session);
        return shown;
    }
    const std::vector<TOperInfo> ops = interpreter.TakeOperations();
    try {
        // LastResult is replaced only when the run succeeds; a failed run keeps the previous
        // value.
        session.LastResult = interpreter.Run(ops);
        std::string kind;
        // Formatted with the session's current decimals and separator, so a SET DECIMALS on an
        // earlier line shows here.
        shown.text = FormatResult(session.LastResult, base, session.Decimals, session.ThousandsSeparator,
                                  &kind, session.LanguageCode);
        // The style is chosen from the kind name that FormatResult writes.
        shown.style = StyleForKindName(kind);
    } catch (const ERunError& e) {
        shown.runFailed = true;
        shown.runError = RunErrorText(e, session.LanguageCode, index + 1);
    }
    shown.lastResult = LastResultText(session);
    return shown;
}

struct Scenario {
    const char* name;
    std::vector<std::string> lines; // UTF-8
    int base = 10;
};

const Scenario kScenarios[] = {
    {"VariablesCarry", {"x = 5", "x * 2", "y = x + 1", "y", "x = 'a'", "x + 'b'", "1+1", "x"}},
    {"RefusedLinesLeaveNothingBehind",
     {"1 +* 2", "3", "(1",           "4",  "MAX(1,", "5",  "1 2",  "6",    "x = 1 +* 2", "7", "IF .T.", "8",
      "y",      "9", "{31.02.2020}", "10", "SIN()",  "11", "2*-3", "'abc", "12"}},
    {"RunsStoppedHalfway",
     {"'a' + 1", "2", "x = 1/0", "3", "LEN(REPLICATE('ab', 3) + 1/0)", "4", "1/0", "'t'", "0/0", "1+1",
      "10^400", ".T."}},
    {"ValuesOfEveryKindInTurn",
     {"'text'", "1.5", "{01.01.2000}", ".T.", "'b' + 'c'", "{01.01.2000} + 1", "1 = 1", "7/2", "''", "0"}},
    {"DecimalsSetOnALine",
     {"1/3", "SET DECIMALS TO 5", "1/3", "2/3", "SET DECIMALS TO 0", "1/3", "7/2", "1.5"}},
    {"OutputOfQuestionMarkIsDropped", {"? 1", "2", "? 'a', 'b'", "3+4", "? 1/0", "5"}},
    {"OtherBase", {"255", "x = 16", "x * 2", "1/0", "-1", "'s'", "2.5"}, 16},
    {"BinaryBase", {"5", "1+1", "16777216", "-5", "x = 3", "x"}, 2},
    {"LongTextsBetweenShortLines",
     {"REPLICATE('x', 5000)", "'a'", "LEN(REPLICATE('ab', 4000))", "1+1", "s = REPLICATE('y', 9000)",
      "LEN(s)"}},
    {"PlainAndCompiledLinesMixed",
     {"1+1", "x = 3", "1+2*3", "x*2", "1/0", "x", "4/2", "(4/2)", "5 - 6", "x - 6"}},
};

// Only the name is printed, so a failing parameter is shown by name and not by its list of lines.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

class LineReuse : public ::testing::TestWithParam<Scenario> {};

// The interactive calculator goes on after a refused line, so every line of a scenario runs.
TEST_P(LineReuse, EachLineShowsWhatAFreshInterpreterShows) {
    const Scenario& scenario = GetParam();
    FakeSystemServices services, referenceServices;
    // Separate services and sessions keep the calculator and the reference from sharing any state.
    TSession session(services), referenceSession(referenceServices);
    LineByLineCalculator calculator(session);
    TVars referenceStore;
    // Counts only the lines that compiled; in RefusedLinesLeaveNothingBehind "1 +* 2" is refused,
    // so "3" is still numbered as the first line.
    int referenceIndex = 0;
    for (const std::string& utf8 : scenario.lines) {
        SCOPED_TRACE(utf8);
        const std::string line = Utf8ToCp1251(utf8);
        const LineByLineCalculator::LineResult result = calculator.evaluate(line, scenario.base);
        Shown shown{result.compileFailed, result.compileError, result.runFailed,       result.runError,
                    result.text,          result.style,        LastResultText(session)};
        const Shown expected =
            FreshInterpreterLine(line, referenceIndex, scenario.base, referenceSession, referenceStore);
        if (!expected.compileFailed) ++referenceIndex;
        EXPECT_EQ(shown, expected);
        // Decimals are not part of Shown, so they are compared here to catch a SET DECIMALS that
        // only one side kept.
        EXPECT_EQ(session.Decimals, referenceSession.Decimals);
    }
}

// A whole text ends at its first refused line; up to there the pane shows the reference's results.
TEST_P(LineReuse, AWholeTextShowsWhatAFreshInterpreterShows) {
    const Scenario& scenario = GetParam();
    Harness h;
    std::string text;
    for (const std::string& line : scenario.lines)
        text += line + "\n";
    h.run(text, EvaluationMode::Calculator, scenario.base);

    FakeSystemServices referenceServices;
    TSession reference(referenceServices);
    // The same language code keeps the reference's messages in the language the harness uses.
    reference.LanguageCode = h.session.LanguageCode;
    TVars store;
    std::vector<std::string> expectedLines, expectedErrors;
    std::string expectedCompileError;
    for (std::size_t i = 0; i < scenario.lines.size(); ++i) {
        // Passing i is the same as counting compiled lines, because the loop stops at the first
        // refusal.
        const Shown line = FreshInterpreterLine(Utf8ToCp1251(scenario.lines[i]), static_cast<int>(i),
                                                scenario.base, reference, store);
        if (line.compileFailed) {
            expectedCompileError = Cp1251ToUtf8(line.compileError);
            break;
        }
        // A failed run adds its message to the errors and still adds its line, whose text stays
        // empty because text is only set on success.
        if (line.runFailed) expectedErrors.push_back(Cp1251ToUtf8(line.runError));
        expectedLines.push_back(Cp1251ToUtf8(line.text));
    }
    // When the text runs through, the pane ends with an empty closing line; after a refusal it
    // does not.
    if (expectedCompileError.empty()) expectedLines.push_back(""); // the closing line

    std::vector<std::string> shown;
    for (const PaneLine& line : h.pane.lines)
        shown.push_back(line.text);
    EXPECT_EQ(shown, expectedLines);
    EXPECT_EQ(h.pane.errors, expectedErrors);
    EXPECT_EQ(h.compileError(), expectedCompileError);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, LineReuse, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

} // namespace
} // namespace quillmox::testing
