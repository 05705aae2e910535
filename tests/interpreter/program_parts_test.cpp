// Long programs, which are compiled and translated in parts: the same output, results and
// failures as the whole text run by the reference executor, and the lines failures name.
#include "base/errors.h"
#include "base/format_result.h"
#include "interpreter/compiler.h"
#include "interpreter/interpreter.h"
#include "interpreter/procedures.h"
#include "interpreter/variables.h"
#include "support/recording_pane.h"

#include <gtest/gtest.h>

namespace quillmox::testing {
namespace {

constexpr const char* kProcedures = "PROCEDURE Twice\r\nPARAMETERS n\r\nRETURN n * 2\r\n"
                                    "PROCEDURE Mix\r\nPARAMETERS a, b\r\nc = Twice(a) + Twice(b)\r\nRETURN c\r\n";

// Pieces of program text, repeated until the text spans many parts; each leaves x, s and n
// defined. The loop pieces hold so many operations that a part cannot end inside them.
const char* const kPieces[] = {
    "x = x + 1\n? x, s\n",
    "IF MOD(x, 3) = 0\n? 'three', x\nELSE\nn = n + 1\nENDIF\n",
    "FOR i = 1 TO 3\nIF i = 2\nLOOP\nENDIF\ns = s + 'a'\nENDFOR\n",
    "k = 0\nDO WHILE .T.\nk = k + 1\nIF k > 2\nEXIT\nENDIF\nENDDO\n? k + x\n",
    "DO CASE\nCASE MOD(x, 2) = 0\n? 'even'\nCASE MOD(x, 5) = 0\n? 'five'\nOTHERWISE\nn = n - 1\nENDCASE\n",
    "? Twice(x) + Mix(x, 1), LEN(s)\ny = Mix(1, 2) * Twice(3) - Twice(x)\n",
    "s = LEFT(s, 5)\n",
};

std::string LongProgram(int repeats, bool withBigLoop) {
    std::string text = "x = 0\ns = ''\nn = 0\n";
    for (int r = 0; r < repeats; ++r) {
        for (const char* piece : kPieces)
            text += piece;
        if (withBigLoop && r == repeats / 2) {
            // One loop whose body alone is more than a part: its operations stay together.
            text += "FOR j = 1 TO 2\n";
            for (std::size_t i = 0; i < Compiler::kPartOperations; ++i)
                text += "n = n + j\n";
            text += "ENDFOR\n";
        }
    }
    return text + "? x, s, n\nx";
}

struct ProgramRun {
    std::vector<std::string> output;
    std::string failure;
    std::string result;
};

// The whole text compiled at once and run by the reference executor.
ProgramRun RunWhole(const std::string& lines) {
    std::string text; // the lexer's line breaks, as a program run joins its lines
    for (char c : lines)
        c == '\n' ? text += "\r\n" : text += c;
    FakeSystemServices services;
    TSession session{services};
    session.LanguageCode = "eng";
    EXPECT_FALSE(session.procedures().LoadFromText(kProcedures, session).failed);
    session.procedures().RunOperationsAsCompiled(true);
    TVars store;
    Interpreter interpreter(session, store);
    interpreter.SetTranslation(Executor::Translation::Reference);
    interpreter.Compile(text);
    ProgramRun run;
    try {
        run.result = FormatResult(interpreter.Run(interpreter.TakeOperations()), 10, 2, '\0', nullptr, "eng");
    } catch (const ERunError& e) {
        run.failure = RunErrorText(e, "eng", 0);
    }
    run.output = interpreter.OutputLines();
    return run;
}

ProgramRun RunInParts(const std::string& text) {
    Harness h;
    EXPECT_FALSE(h.session.procedures().LoadFromText(kProcedures, h.session).failed);
    ProgramRun run;
    run.output = h.run(text, EvaluationMode::Program);
    EXPECT_FALSE(h.outcome.compileFailed) << h.compileError();
    if (!h.pane.errors.empty()) run.failure = h.pane.errors.front();
    else run.result = FormatResult(h.session.LastResult, 10, 2, '\0', nullptr, "eng");
    return run;
}

struct LongCase {
    const char* name;
    int repeats;
    bool bigLoop;
    const char* tail; // appended text
};

void PrintTo(const LongCase& c, std::ostream* os) {
    *os << c.name;
}

class LongProgramInParts : public ::testing::TestWithParam<LongCase> {};

TEST_P(LongProgramInParts, RunsAsTheWholeTextDoes) {
    const LongCase& c = GetParam();
    const std::string text = LongProgram(c.repeats, c.bigLoop) + c.tail;
    const ProgramRun whole = RunWhole(text);
    const ProgramRun parts = RunInParts(text);
    EXPECT_EQ(parts.output.size(), whole.output.size());
    EXPECT_EQ(parts.output, whole.output);
    EXPECT_EQ(parts.failure, whole.failure);
    EXPECT_EQ(parts.result, whole.result);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LongProgramInParts,
    ::testing::Values(LongCase{"Short", 2, false, ""}, LongCase{"ManyParts", 400, false, ""},
                      LongCase{"LoopLongerThanAPart", 200, true, ""},
                      LongCase{"FailsAtTheEnd", 300, false, "\nz = 1 / (x - x)\n? 'never'"},
                      LongCase{"ReturnEndsEarly", 300, false, "\nRETURN x * 2\n? 'never'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The lines a long program's failures and refusals name are the lines of its text.
TEST(LongProgramLines, FailuresAndRefusalsNameTheirLine) {
    std::string text;
    const int lines = 3 * static_cast<int>(Compiler::kPartOperations);
    for (int i = 1; i < lines; ++i)
        text += "? 1\n";
    {
        Harness h;
        h.run(text + "? 1 / 0\n? 2", EvaluationMode::Program);
        ASSERT_EQ(h.pane.errors.size(), 1u);
        EXPECT_EQ(h.pane.errors[0], "String " + std::to_string(lines) + ", Division by zero");
    }
    {
        Harness h;
        h.run(text + "FOR i = 1 TO 2\n? 1\nx = 'a' * i\nENDFOR", EvaluationMode::Program);
        ASSERT_EQ(h.pane.errors.size(), 1u);
        EXPECT_NE(h.pane.errors[0].find("String " + std::to_string(lines + 2) + ","), std::string::npos)
            << h.pane.errors[0];
    }
    {
        // A loop left open near the start is refused with its line, though many parts follow.
        Harness h;
        h.run("? 0\nDO WHILE .F.\n" + text, EvaluationMode::Program);
        EXPECT_TRUE(h.outcome.compileFailed);
        EXPECT_EQ(h.outcome.compileErrorLine, 1) << h.compileError();
        EXPECT_TRUE(h.pane.lines.empty());
    }
    {
        Harness h;
        h.run(text + "? 1 +", EvaluationMode::Program);
        EXPECT_TRUE(h.outcome.compileFailed);
        EXPECT_EQ(h.outcome.compileErrorLine, lines - 1);
        EXPECT_TRUE(h.pane.lines.empty()); // nothing of the parts before ran
    }
}

// A Proc.prg of many procedures loads, and the first, the last and one calling a later one run.
TEST(LongProcedureFile, EveryProcedureRuns) {
    constexpr int kCount = 3000;
    std::string text = "PROCEDURE First\r\nRETURN P" + std::to_string(kCount - 1) + "(1) * 2\r\n";
    for (int i = 0; i < kCount; ++i)
        text += "* procedure " + std::to_string(i) + "\r\nPROCEDURE P" + std::to_string(i) +
                "\r\nPARAMETERS a\r\nRETURN a + " + std::to_string(i) + "\r\n";
    text += "PROCEDURE Broken\r\nRETURN 1 +\r\n";
    Harness h;
    const ProcedureLoadError error = h.session.procedures().LoadFromText(text, h.session);
    ASSERT_EQ(error.failures.size(), 1u);
    EXPECT_EQ(error.failures[0].procedureName, "Broken");
    EXPECT_EQ(error.failures[0].line, 4 * kCount + 4);
    EXPECT_EQ(h.calc("P0(1)"), "1");
    EXPECT_EQ(h.calc("First()"), "6,000");
    EXPECT_EQ(h.calc("P" + std::to_string(kCount - 1) + "(1)"), "3,000");
    EXPECT_EQ(h.calc("P1500(2) + P2998(0)"), "4,500");
    EXPECT_EQ(h.session.procedures().Loaded.size(), static_cast<std::size_t>(kCount + 1));
    EXPECT_EQ(h.session.procedures().Loaded.back().Description, " procedure " + std::to_string(kCount - 1));
}

} // namespace
} // namespace quillmox::testing
