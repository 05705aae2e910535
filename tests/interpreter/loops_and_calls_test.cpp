// FOR limits computed once per entry and procedure calls: the compact code gives what the
// operations run one by one give (result, failure, output, the run's last value), and a
// procedure's own variables hold afterwards what they held before.
#include "base/errors.h"
#include "base/value.h"
#include "interpreter/interpreter.h"
#include "interpreter/procedures.h"
#include "interpreter/session.h"
#include "interpreter/variables.h"
#include "support/fake_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmox::testing {
namespace {

// A clock that moves on every reading, so that each RAND() differs from the one before.
class TickingServices : public FakeSystemServices {
public:
    std::uint64_t highResolutionCounter() override { return counter += 7919; }
};

// What a run gives: its value (as text, with its kind) or its failure, and its output.
struct Outcome {
    bool failed = false;
    int kind = 0;
    std::string value;
    std::string error;
    std::vector<std::string> output;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << (o.failed ? "failed: " + o.error : "value " + o.value + " kind " + std::to_string(o.kind));
    for (const std::string& line : o.output)
        out << " | " << line;
    return out;
}

std::string WithLineBreaks(std::string lines) {
    for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 2))
        lines.replace(at, 1, "\r\n");
    return lines;
}

// Procedures of the cases below. Tick's k and Visits' seen keep their contents from one call to
// the next; Lim's limit reads its parameter, which its own inner calls write.
constexpr const char* kProcedures =
    "PROCEDURE Tick\nk = IIF(EMPTY(k), 0, k) + 1\nRETURN 10 - 2 * k\n"
    "PROCEDURE Lim\nPARAMETERS n\nIF n = 0\nRETURN 1\nENDIF\ns = 0\nFOR i = 1 TO n * 2\ns = s + LIM(n - 1)\n"
    "ENDFOR\nRETURN s * 10 + i\n"
    "PROCEDURE Sq\nPARAMETERS v\nRETURN v * v\n"
    "PROCEDURE Divs\nPARAMETERS n\ns = 0\nFOR d = 1 TO INT(SQRT(n))\nIF MOD(n, d) = 0\ns = s + d\nENDIF\nENDFOR\n"
    "RETURN s\n"
    "PROCEDURE Hanoi\nPARAMETERS n, from, upto, via\nIF n = 0\nRETURN 0\nENDIF\n"
    "RETURN HANOI(n - 1, from, via, upto) + 1 + HANOI(n - 1, via, upto, from)\n"
    "PROCEDURE Ack\nPARAMETERS m, n\nIF m = 0\nRETURN n + 1\nENDIF\nIF n = 0\nRETURN ACK(m - 1, 1)\nENDIF\n"
    "RETURN ACK(m - 1, ACK(m, n - 1))\n"
    "PROCEDURE Rot\nPARAMETERS a, b, c, n\nIF n = 0\nRETURN a * 100 + b * 10 + c\nENDIF\nRETURN ROT(c, a, b, n - 1)\n"
    // seen: the n of the call before, kept from call to call (after a recursion, the outermost
    // call's); t: written before and after the inner call.
    "PROCEDURE Visits\nPARAMETERS n\nseen = IIF(EMPTY(seen), -1, seen)\nbefore = seen\nseen = n\nt = n\nIF n > 0\n"
    "t = t + VISITS(n - 1)\nENDIF\nRETURN t + before * 1000\n"
    "PROCEDURE Mixed\nPARAMETERS x, y\nw = STR(x, 3) + '/' + y\nIF x > 0\nw = w + MIXED(x - 1, y + '.')\nENDIF\n"
    "RETURN w\n"
    "PROCEDURE Half\nPARAMETERS a, b\nRETURN a * 10 + b\n"
    "PROCEDURE Fails\nPARAMETERS n\nIF n < 0\nm = IIF(EMPTY(m), -1, m)\nRETURN m\nENDIF\nm = n\nIF n = 0\nRETURN 1 / n\nENDIF\n"
    "RETURN FAILS(n - 1)\n";

class LoopsAndCalls : public ::testing::Test {
protected:
    TickingServices services;
    TSession session{services};

    void SetUp() override {
        const ProcedureLoadError error = session.procedures().LoadFromText(WithLineBreaks(kProcedures), session);
        for (const ProcedureLoadFailure& f : error.failures)
            ADD_FAILURE() << f.procedureName << " line " << f.line << ": " << f.message;
    }

    // Runs the program on a fresh store and freshly loaded procedures (their variables empty),
    // the clock starting from the same reading; `after` is run next in the same session and its
    // value appended (what a later call sees of the procedures' variables).
    Outcome RunWith(const std::string& program, const std::string& after, Executor::Translation translation) {
        services.counter = 1000;
        session.procedures().LoadFromText(WithLineBreaks(kProcedures), session);
        session.procedures().RunOperationsAsCompiled(translation == Executor::Translation::Reference);
        TVars store;
        Outcome o;
        auto run = [&](const std::string& text) {
            Interpreter interpreter(session, store);
            interpreter.SetTranslation(translation);
            interpreter.Compile(WithLineBreaks(text));
            const Value v = interpreter.Run(interpreter.Operations());
            for (const std::string& line : interpreter.OutputLines())
                o.output.push_back(line);
            return v;
        };
        try {
            const Value v = run(program);
            o.kind = static_cast<int>(v.kind());
            o.value = v.asText();
        } catch (const ERunError& e) {
            o.failed = true;
            o.error = e.className() + ": " + e.what() + " line " + std::to_string(e.line());
        }
        if (!after.empty()) o.value += " then " + run(after).asText();
        session.procedures().RunOperationsAsCompiled(false);
        return o;
    }

    struct Case {
        const char* name;
        const char* program;
        const char* expected; // the reference's value ("" where only the two are compared)
        const char* after = "";
    };

    void ExpectSameBothWays(const Case& c) {
        SCOPED_TRACE(c.name);
        const Outcome reference = RunWith(c.program, c.after, Executor::Translation::Reference);
        const Outcome compact = RunWith(c.program, c.after, Executor::Translation::Compact);
        EXPECT_EQ(compact, reference);
        if (*c.expected) {
            EXPECT_EQ(reference.failed ? reference.error : reference.value, c.expected);
        }
    }
};

// Limits and steps that stay the same from pass to pass, and ones that do not.
TEST_F(LoopsAndCalls, ForLimitsComputedOnceOrAgainAsTheOperationsSay) {
    const Case cases[] = {
        // The same on every pass: computed once per entry.
        {"square root limit", "n = 30\ns = 0\nFOR d = 1 TO INT(SQRT(n))\ns = s + d\nENDFOR\nRETURN s * 100 + d",
         "1506"},
        {"computed step down", "k = 2\ns = ''\nFOR i = 9 TO 1 STEP -(k + 1)\ns = s + STR(i, 1)\nENDFOR\nRETURN s",
         "963"},
        {"last value is the limit", "n = 10\ns = 0\nFOR i = 1 TO INT(n / 3)\ns = s + i\nENDFOR", "3"},
        {"loop never entered ends with the limit", "n = 0\nFOR i = 1 TO n - 1\nx = 5\nENDFOR", "-1"},
        {"inner limit from the outer counter",
         "c = 0\nFOR i = 1 TO 4\nFOR j = 1 TO INT(i * 1.5)\nc = c + 1\nENDFOR\nENDFOR\nRETURN c * 100 + j", "1407"},
        {"LOOP and EXIT",
         "n = 50\ns = 0\nFOR i = 1 TO INT(n / 2)\nIF MOD(i, 3) = 0\nLOOP\nENDIF\nIF i > 20\nEXIT\nENDIF\n"
         "s = s + i\nENDFOR\nRETURN s * 100 + i",
         "14722"},
        {"entered again after the limit's variable changed",
         "s = 0\nFOR n = 1 TO 20\nFOR d = 2 TO INT(SQRT(n))\nIF MOD(n, d) = 0\ns = s + d\nENDIF\nENDFOR\n"
         "ENDFOR\nRETURN s",
         ""},
        {"procedure with a limit computed once", "RETURN DIVS(36) * 1000 + DIVS(97)", "16001"},
        {"limit read again after recursive calls", "RETURN LIM(3)", ""},
        {"procedure call in the body", "s = 0\nm = 4\nFOR i = 1 TO m * 2\ns = s + SQ(i)\nENDFOR\nRETURN s", "204"},
        {"text limit fails on the first pass", "t = 'ab'\nFOR i = 1 TO t + 'c'\nx = i\nENDFOR", ""},
        {"failing limit", "n = -4\nFOR i = 1 TO SQRT(n)\nx = i\nENDFOR", ""},
        {"computed step of zero", "k = 0\nFOR i = 1 TO 3 STEP k * 2\nx = i\nENDFOR", ""},
        {"limit of a date", "d = CTOD('01.02.2024')\nc = 0\nFOR i = d TO d + 3\nc = c + 1\nENDFOR\nRETURN c", ""},
        {"output inside", "n = 3\nFOR i = 1 TO n + 0\n? i, n\nENDFOR", ""},
        // A variable as the limit, with a literal step: read on every pass.
        {"the body lowers a variable limit", "m = 10\nc = 0\nFOR i = 1 TO m\nm = m - 2\nc = c + 1\nENDFOR\nRETURN c",
         "4"},
        {"a variable limit becomes a text", "m = 5\nFOR i = 1 TO m\nIF i = 2\nm = 'x'\nENDIF\nENDFOR", ""},
        {"the counter as its own limit", "c = 0\nFOR i = 1 TO i\nc = c + 1\nENDFOR\nRETURN c * 100 + i", ""},
        {"a step past the largest number", "m = 1.7 * 10 ^ 308\nFOR i = 10 ^ 308 TO m STEP 1E308\nx = i\nENDFOR", ""},
        {"counting down to a variable", "m = 3\ns = 0\nFOR i = 10 TO m STEP -2\ns = s + i\nENDFOR\nRETURN s * 100 + i",
         "2802"},
        // Not the same on every pass: computed again before every test.
        {"the body lowers the limit", "m = 10\nc = 0\nFOR i = 1 TO m + 0\nm = m - 2\nc = c + 1\nENDFOR\nRETURN c",
         "4"},
        {"the body shortens the text", "t = 'abcdef'\nc = 0\nFOR i = 1 TO LEN(t)\nt = SUBSTR(t, 2)\nc = c + 1\n"
         "ENDFOR\nRETURN c",
         "3"},
        {"the limit reads the counter", "c = 0\nFOR i = 1 TO 10 - i\nc = c + 1\nENDFOR\nRETURN c * 100 + i", "506"},
        {"the step reads the counter", "s = ''\nFOR i = 1 TO 20 STEP i\ns = s + STR(i, 3)\nENDFOR\nRETURN s",
         "  1  2  4  8 16"},
        {"a nested loop's counter is the limit's variable",
         "c = 0\nj = 3\nFOR i = 1 TO j * 2\nFOR j = 1 TO 4\nc = c + 1\nENDFOR\nENDFOR\nRETURN c * 100 + i", "4011"},
        {"random numbers in the limit",
         "c = 0\nFOR i = 1 TO RAND(6) + 2\nc = c + 1\nENDFOR\nRETURN c * 100 + i", ""},
        {"a procedure call in the limit", "c = 0\nFOR i = 1 TO TICK()\nc = c + 1\nENDFOR\nRETURN c * 100 + i",
         "304"},
        {"SET DECIMALS in the body",
         "c = 0\nFOR i = 1 TO VAL(STR(1/3 * 9, 8)) + 1\nSET DECIMALS TO 0\nc = c + 1\nENDFOR\nRETURN c", ""},
    };
    for (const Case& c : cases)
        ExpectSameBothWays(c);
}

// Calls of procedures with several parameters, recursion and failures: the same values, and the
// procedures' variables as a later call finds them.
TEST_F(LoopsAndCalls, ProcedureCallsKeepWhatALaterCallSees) {
    const Case cases[] = {
        {"four parameters", "RETURN HANOI(6, 1, 3, 2)", "63"},
        {"nested recursion", "RETURN ACK(2, 3) * 100 + ACK(1, 5)", "907"},
        {"parameters rotated", "RETURN ROT(1, 2, 3, 1) * 1000 + ROT(1, 2, 3, 2)", "312231"},
        {"variables after the outermost call", "RETURN VISITS(4)", "9010 then 4000", "RETURN VISITS(0)"},
        {"texts across calls", "RETURN MIXED(2, 'a')", "  2/a  1/a.  0/a.."},
        {"fewer arguments than parameters", "x = HALF(1, 2)\nRETURN HALF(5)", "52"},
        {"a failure deep down", "RETURN FAILS(5)", ""},
        {"a procedure variable after a failure", "RETURN FAILS(3)", "", "RETURN FAILS(-1)"},
        {"calls in a loop", "s = 0\nFOR i = 1 TO 30\ns = s + ACK(1, i) + HANOI(3, i, 2, 1)\nENDFOR\nRETURN s",
         "735"},
    };
    for (const Case& c : cases)
        ExpectSameBothWays(c);
}

} // namespace
} // namespace quillmox::testing
