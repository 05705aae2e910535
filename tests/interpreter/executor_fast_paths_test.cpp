// The executor's shortcuts for numbers, conditions and loops give exactly what the general
// operator table gives: same value, same kind, same error.
#include "base/errors.h"
#include "base/value.h"
#include "functions/function_table.h"
#include "interpreter/interpreter.h"
#include "interpreter/procedures.h"
#include "interpreter/session.h"
#include "interpreter/variables.h"
#include "support/fake_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace quillmox::testing {
namespace {

// A value, or the class and message of the error computing it raised.
struct Outcome {
    // Set only when compute threw ERunError; value then stays a default Value.
    bool failed = false;
    Value value;
    std::string error;
};

// Turns an ERunError into data as "Class: message", for example "EOverflow: Floating point
// overflow", so two ways of computing can be compared. Other exceptions pass through.
Outcome Capture(const std::function<Value()>& compute) {
    Outcome o;
    try {
        o.value = compute();
    } catch (const ERunError& e) {
        o.failed = true;
        o.error = e.className() + ": " + e.what();
    }
    return o;
}

// Two outcomes match when both failed with the same text, or both succeeded with the same kind and
// the same shown text. For two reals the sign bit is also compared, so -0.0 against 0.0 is caught
// even where their texts agree.
void ExpectSame(const Outcome& fast, const Outcome& general, const std::string& what) {
    SCOPED_TRACE(what);
    // ASSERT ends the comparison here, since values cannot be compared when only one side failed;
    // both error texts are printed.
    ASSERT_EQ(fast.failed, general.failed) << fast.error << general.error;
    if (fast.failed) {
        EXPECT_EQ(fast.error, general.error);
        return;
    }
    EXPECT_EQ(fast.value.kind(), general.value.kind());
    EXPECT_EQ(fast.value.asText(), general.value.asText());
    if (fast.value.isReal() && general.value.isReal()) {
        EXPECT_EQ(std::signbit(fast.value.realRaw()), std::signbit(general.value.realRaw()));
    }
}

// Operands of every representation the fast paths look at, and their neighbours.
std::vector<std::pair<const char*, Value>> Operands() {
    // Twenty-three operands. They cover each integer width, the int32 limits whose sums leave 32
    // bits, and 2^31, just past int32. Reals of either sign and zero are included, with 1e308,
    // whose doubling overflows. Then come an empty value, a numeric and a non-numeric text, both
    // logicals, and dates named first and last.
    return {
        {"int 7", Value::Int32(7)},
        {"int -3", Value::Int32(-3)},
        {"int 0", Value::Int32(0)},
        {"int max", Value::Int32(std::numeric_limits<std::int32_t>::max())},
        {"int min", Value::Int32(std::numeric_limits<std::int32_t>::min())},
        {"int16 -5", Value::Int16(-5)},
        {"byte 200", Value::UInt8(200)},
        {"word 65535", Value::UInt16(65535)},
        {"int64 big", Value::Int64(std::int64_t{1} << 40)},
        {"real 2.5", Value::Real(2.5)},
        {"real -0.5", Value::Real(-0.5)},
        {"real 0", Value::Real(0.0)},
        {"real huge", Value::Real(1e308)},
        {"real 2^31", Value::Real(2147483648.0)},
        {"empty", Value()},
        {"text 12", Value::Text("12")},
        {"text abc", Value::Text("abc")},
        {"true", Value::Logical(true)},
        {"false", Value::Logical(false)},
        {"date", Value::Date(45000)},
        {"first date", Value::Date(-693593)},
        {"last date", Value::Date(2958465.75)},
        {"real 1", Value::Real(1)},
    };
}

// A new fixture per test, but within one test every Run shares the session and the variable store,
// so variables a program makes stay for the next program.
class ExecutorFastPaths : public ::testing::Test {
protected:
    FakeSystemServices services;
    TSession session{services};
    TVars store;

    // Runs the text with A and B holding the operands; returns the result, or with `readA` the
    // variable A afterwards. The text runs as compiled and again translated into compact code:
    // both must give the same.
    Outcome Run(const std::string& text, const Value& a, const Value& b, bool readA = false) {
        // The reference result is returned, and the compact translation is checked against it on
        // every call, so each test here also tests compact code.
        const Outcome plain = RunOnce(text, a, b, readA, Executor::Translation::Reference);
        ExpectSame(RunOnce(text, a, b, readA, Executor::Translation::Compact), plain, "compact code: " + text);
        return plain;
    }

    Outcome RunOnce(const std::string& text, const Value& a, const Value& b, bool readA,
                    Executor::Translation translation) {
        // A and B are written before each compile, and each pass builds a new Interpreter over the
        // same store; errors from compiling and from running are captured alike.
        store.SetVariable("A", a, "");
        store.SetVariable("B", b, "");
        return Capture([&] {
            Interpreter interpreter(session, store);
            interpreter.SetTranslation(translation);
            interpreter.Compile(WithLineBreaks(text));
            Value result = interpreter.Run(interpreter.Operations());
            // With readA the result is A read back from the store, checking sums stored in place.
            return readA ? store.ReadVariable(store.FindVariable("A", "")) : result;
        });
    }

    // The lines of a text end in CR LF.
    static std::string WithLineBreaks(std::string lines) {
        // The search resumes at at + 2 to step past the inserted CR LF, so its LF is not found
        // again; "a\nb" becomes "a\r\nb".
        for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 2))
            lines.replace(at, 1, "\r\n");
        return lines;
    }
};

// 23 × 23 operand pairs, each under four operators, are checked three ways against Arithmetic: as
// an expression, stored back into A, and returned at once.
TEST_F(ExecutorFastPaths, ArithmeticMatchesTheOperatorTable) {
    struct Op {
        const char* sign;
        ArithOp op;
    };
    const Op ops[] = {
        {"+", ArithOp::Add}, {"-", ArithOp::Subtract}, {"*", ArithOp::Multiply}, {"/", ArithOp::Divide}};
    for (const auto& [leftName, left] : Operands())
        for (const auto& [rightName, right] : Operands())
            for (const Op& op : ops) {
                const std::string what = std::string(leftName) + " " + op.sign + " " + rightName;
                // Arithmetic called directly is the general operator table every form must match.
                const Outcome general = Capture([&] { return Arithmetic(op.op, left, right); });
                ExpectSame(Run(std::string("A ") + op.sign + " B", left, right), general, what);
                // The same sum stored back into its own variable (done in place).
                ExpectSame(Run(std::string("A = A ") + op.sign + " B", left, right, true), general,
                           what + " stored");
                // Returned at once ("RETURN x op y" is one instruction).
                ExpectSame(Run(std::string("RETURN A ") + op.sign + " B", left, right), general,
                           what + " returned");
            }
}

// Six comparisons over every operand pair, checked against Compare as a returned value and as IF
// and DO WHILE conditions.
TEST_F(ExecutorFastPaths, ComparisonsMatchTheOperatorTable) {
    struct Op {
        const char* sign;
        CompareOp op;
    };
    const Op ops[] = {{"=", CompareOp::Equal},         {"<", CompareOp::Less},
                      {">", CompareOp::Greater},       {"<=", CompareOp::LessEqual},
                      {">=", CompareOp::GreaterEqual}, {"<>", CompareOp::NotEqual}};
    for (const auto& [leftName, left] : Operands())
        for (const auto& [rightName, right] : Operands())
            for (const Op& op : ops) {
                const std::string what = std::string(leftName) + " " + op.sign + " " + rightName;
                const Outcome general = Capture([&] { return Value::Logical(Compare(op.op, left, right)); });
                ExpectSame(Run(std::string("RETURN A ") + op.sign + " B", left, right), general, what);
                // As the condition of IF and of DO WHILE.
                const Outcome branch =
                    Run(std::string("x = 0\nIF A ") + op.sign + " B\nx = 1\nENDIF\nRETURN x", left, right);
                // The added x < 1 lets the body run at most once, so x ends as 0 or 1, as in the
                // IF form.
                const Outcome loop = Run(std::string("x = 0\nDO WHILE A ") + op.sign +
                                             " B .AND. x < 1\nx = x + 1\nENDDO\nRETURN x",
                                         left, right);
                // When the comparison itself fails, only the IF form is required to fail too.
                if (general.failed) {
                    EXPECT_TRUE(branch.failed) << what;
                    continue;
                }
                // Expected x is Real 1 when the general comparison gave true, else Real 0.
                const Outcome expected{false, Value::Real(general.value.logicalRaw() ? 1 : 0), {}};
                ExpectSame(branch, expected, what + " in IF");
                // The loop form is compared only when it ran without failing.
                if (!loop.failed) {
                    ExpectSame(loop, expected, what + " in DO WHILE");
                }
            }
}

// A bare condition must act as its comparison with .T.: the IF body runs exactly when
// CompareValues returns 0, and the IF fails exactly when that comparison throws.
TEST_F(ExecutorFastPaths, ConditionsOfEveryKindMatchTheComparisonWithTrue) {
    for (const auto& [name, condition] : Operands()) {
        const Outcome general =
            Capture([&] { return Value::Logical(CompareValues(condition, Value::Logical(true)) == 0); });
        const Outcome branch = Run("x = 0\nIF A\nx = 1\nENDIF\nRETURN x", condition, Value());
        ASSERT_EQ(branch.failed, general.failed) << name;
        if (!general.failed) {
            EXPECT_EQ(branch.value.asNumber(), general.value.logicalRaw() ? 1 : 0) << name;
        }
    }
}

// FOR loops whose counter, limit and step are of mixed kinds, or are the loop variable itself.
TEST_F(ExecutorFastPaths, ForLoopsOfEveryKindCountAsTheGeneralPath) {
    struct Case {
        const char* name;
        const char* program;
        const char* result;
    };
    // Traces: "whole counter" sums 2+3+4 = 9 and ends with i = 5, giving 905. In "step is the
    // variable" the step is read again each pass as i: i goes 1, 2, 4, 8, 16 for five passes and
    // ends at 32, giving 532. "real step down" sums 3+2.5+2+1.5+1 = 10.
    const Case cases[] = {
        {"real counter", "s = 0\nFOR i = 1 TO 10\ns = s + i\nENDFOR\nRETURN s * 100 + i", "5511"},
        {"whole limit", "n = LEN('abcd')\ns = 0\nFOR i = 1 TO n\ns = s + i\nENDFOR\nRETURN s", "10"},
        {"whole counter", "s = 0\nFOR i = LEN('ab') TO 4.5\ns = s + i\nENDFOR\nRETURN s * 100 + i", "905"},
        {"real step down", "s = 0\nFOR i = 3 TO 1 STEP (-0.5)\ns = s + i\nENDFOR\nRETURN s", "10"},
        {"limit is the variable", "n = 0\nFOR i = 1 TO i\nn = n + 1\nIF n > 5\nEXIT\nENDIF\nENDFOR\nRETURN n",
         "1"},
        {"step is the variable", "n = 0\nFOR i = 1 TO 20 STEP i\nn = n + 1\nENDFOR\nRETURN n * 100 + i",
         "532"},
        {"text counter", "n = 0\nFOR i = '1' TO 3\nn = n + 1\nENDFOR\nRETURN n", "3"},
    };
    for (const Case& c : cases) {
        // A and B are empty; the programs make their own variables.
        const Outcome o = Run(c.program, Value(), Value());
        ASSERT_FALSE(o.failed) << c.name << ": " << o.error;
        EXPECT_EQ(o.value.asText(), c.result) << c.name;
    }
}

// Sums that leave the 32-bit range or the double range inside the fast paths.
TEST_F(ExecutorFastPaths, OverflowInLoopsTakesTheGeneralPath) {
    // 2147483000 + 400 three times is 2147484200, past the int32 maximum of 2147483647, so the
    // result must come back as a Real with that exact value.
    const Outcome whole =
        Run("FOR i = 1 TO 3\nA = A + B\nENDFOR\nRETURN A", Value::Int32(2147483000), Value::Int32(400));
    ASSERT_FALSE(whole.failed);
    EXPECT_EQ(whole.value.kind(), ValueKind::Real);
    EXPECT_EQ(whole.value.realRaw(), 2147484200.0);
    // 1e300 × 1e10 is 1e310, beyond the double range on the first pass, so EOverflow is raised.
    const Outcome real =
        Run("FOR i = 1 TO 3\nA = A * B\nENDFOR\nRETURN A", Value::Real(1e300), Value::Real(1e10));
    ASSERT_TRUE(real.failed);
    EXPECT_EQ(real.error, "EOverflow: Floating point overflow");
    // Counter and step are both 1.7e308, so advancing the counter overflows and the run must fail.
    const Outcome counter = Run("n = 0\nFOR i = A TO A STEP B\nn = n + 1\nENDFOR\nRETURN n",
                                Value::Real(1.7e308), Value::Real(1.7e308));
    EXPECT_TRUE(counter.failed);
}

TEST_F(ExecutorFastPaths, ModOfWholeNumbersMatchesTheRealRemainder) {
    // Row of MOD in the function table, used to call it directly.
    const int row = FindFunction("MOD");
    ASSERT_GE(row, 0);
    const double big = 9007199254740992.0; // 2^53: beyond it the fast path steps aside
    // Cases: signs follow the dividend as with fmod (-7 by 3 gives -1). INT_MIN by -1 has an
    // integer remainder that C++ leaves undefined. 2^53 + 2 and 2^60 lie past exact whole doubles,
    // 7.5 is fractional, zero divisors appear, and a numeric text is included.
    const std::pair<Value, Value> cases[] = {
        {Value::Real(7), Value::Real(3)},
        {Value::Real(-7), Value::Real(3)},
        {Value::Real(7), Value::Real(-3)},
        {Value::Real(-6), Value::Real(3)},
        {Value::Int32(10), Value::Int32(5)},
        {Value::Int32(std::numeric_limits<std::int32_t>::min()), Value::Int32(-1)},
        {Value::Real(7.5), Value::Real(2)},
        {Value::Real(big + 2), Value::Real(3)},
        {Value::Real(big - 1), Value::Real(10)},
        {Value::Int64(std::int64_t{1} << 60), Value::Int32(7)},
        {Value::Real(0), Value::Real(0)},
        {Value::Real(5), Value::Real(0)},
        {Value::Int32(5), Value::Int32(0)},
        {Value::Text("9"), Value::Real(4)},
    };
    for (const auto& [a, b] : cases) {
        const std::string what = "MOD(" + a.asText() + ", " + b.asText() + ")";
        // Reference MOD: 0 by 0 is an invalid operation and any other number by 0 a zero division.
        // Otherwise fmod is used, with a -0.0 result made 0.0, as fmod(-6, 3) gives.
        const Outcome general = Capture([&] {
            const double x = a.asNumber(), y = b.asNumber();
            if (y == 0.0) {
                if (x == 0.0) ThrowInvalidOp();
                ThrowZeroDivide();
            }
            const double r = std::fmod(x, y);
            return Value::Real(r == 0.0 ? 0.0 : r);
        });
        const Outcome fast = Capture([&] {
            // CallContext says two arguments were written; the rest of the ten-slot array keeps
            // default values.
            CallContext ctx{session, 2};
            Value args[10] = {a, b};
            return CallFunction(row, ctx, args);
        });
        ExpectSame(fast, general, what);
    }
}

// MOD by a whole literal computes the remainder by multiplication; it must give what MOD by the
// same number held in a variable gives, for every dividend (whole or not, both signs, at and
// past 32 bits, other kinds) and every divisor literal (1, large, negative, fractional, too
// large for the shortcut).
TEST_F(ExecutorFastPaths, ModByALiteralMatchesModByAVariable) {
    const char* divisors[] = {"1", "2", "3", "7", "-3", "10", "1000003", "2147483647", "-2147483647",
                              "2147483648", "0.5", "2.5", "0"};
    // Fixed dividends: both zeros, values around 2^32, the largest exact odd double, fractions,
    // 1e300 and other kinds; random ones are added below.
    std::vector<Value> dividends = {
        Value::Real(0),          Value::Real(-0.0),         Value::Real(1),           Value::Real(-1),
        Value::Real(5000000),    Value::Real(-5000001),     Value::Real(4294967295.0), Value::Real(-4294967295.0),
        Value::Real(4294967296.0), Value::Real(9007199254740991.0), Value::Real(7.5),    Value::Real(-7.5),
        Value::Real(1e300),      Value::Int32(-9),          Value::Int64(std::int64_t{1} << 40),
        Value::Text("12"),       Value(),                   Value::Logical(true),
    };
    // A fixed seed keeps the 300 random dividends the same on every run; next() is a 64-bit linear
    // congruential step.
    std::uint64_t seed = 12345;
    auto next = [&] { return seed = seed * 6364136223846793005ULL + 1442695040888963407ULL; };
    for (int i = 0; i < 300; ++i) {
        const double magnitude = static_cast<double>(next() >> 31); // up to 2^33: both sides of 2^32
        dividends.push_back(Value::Real(next() & 1 ? -magnitude : magnitude));
    }
    for (const char* divisor : divisors) {
        const std::string byLiteral = std::string("RETURN MOD(A, ") + divisor + ")";
        for (const Value& a : dividends) {
            const Outcome literal = Run(byLiteral, a, Value());
            // The divisor is first stored in B, so this MOD sees a variable, not a literal.
            const Outcome variable = Run(std::string("B = ") + divisor + "\nRETURN MOD(A, B)", a, Value());
            ExpectSame(literal, variable, "MOD(" + a.asText() + ", " + divisor + ")");
        }
    }
}

// A loop of nothing but fast operations still looks at the stop flag.
TEST_F(ExecutorFastPaths, TightNumericLoopsStop) {
    // The stop flag is set before any run; each loop below would otherwise run a very long time or
    // forever, and each must end with an EAbort error instead.
    session.StopRequested = true;
    for (const char* program :
         {"s = 0\nFOR i = 1 TO 1000000000000\ns = s + i\nENDFOR",
          "i = 0\nDO WHILE i >= 0\ni = i + 1\nIF MOD(i,3) = 0\ni = i + 0\nENDIF\nENDDO",
          // A loop whose only way back is LOOP, and a FOR whose limit is computed on every pass.
          "i = 0\nDO WHILE i >= 0\ni = i + 1\nLOOP\nENDDO",
          "s = 0\nFOR i = 1 TO LEN('ab') * 1000000000000\ns = s + i\nENDFOR"}) {
        const Outcome o = Run(program, Value(), Value());
        ASSERT_TRUE(o.failed) << program;
        EXPECT_NE(o.error.find("EAbort"), std::string::npos) << o.error;
    }
    session.StopRequested = false;
}

// Programs whose loops, jumps, fused steps and direct calls the compact code reshapes: the same
// result, error and output as the operations run one by one.
TEST_F(ExecutorFastPaths, CompactCodeRunsProgramsAsCompiled) {
    struct Case {
        const char* name;
        const char* program;
        const char* result; // "" where the result is only compared
    };
    // Traces: "computed step down" runs i = 10, 7, 4, 1, building s = 10741 and ending with i =
    // -2, giving 1074098. "LOOP and EXIT in FOR" sums 1+3+5+7 = 16 and exits at i = 9, giving
    // 1609. "inner loop entered again" counts 3+2+1 = 6 passes, with j ending at 4. "sum by
    // halves" sums 0 to 2 by 0.5 for 5, with i ending at 2.5.
    const Case cases[] = {
        {"last value after a loop", "s = 0\nFOR i = 1 TO 5\ns = s + i\nENDFOR", "15"},
        {"last value is the loop variable", "FOR i = 1 TO 3\ni = i + 0\nENDFOR", "3"},
        {"computed step down", "s = 0\nFOR i = 10 TO 1 STEP (-3)\ns = s * 10 + i\nENDFOR\nRETURN s * 100 + i",
         "1074098"},
        {"LOOP and EXIT in FOR",
         "s = 0\nFOR i = 1 TO 10\nIF MOD(i, 2) = 0\nLOOP\nENDIF\nIF i > 7\nEXIT\nENDIF\ns = s + i\nENDFOR\n"
         "RETURN s * 100 + i",
         "1609"},
        {"inner loop entered again",
         "n = 0\nFOR i = 1 TO 3\nFOR j = i TO 3\nn = n + 1\nENDFOR\nENDFOR\nRETURN n * 100 + j", "604"},
        {"LOOP with a computed limit",
         "s = 0\nFOR i = 1 TO LEN('abcde')\nIF i = 2\nLOOP\nENDIF\ns = s + i\nENDFOR\nRETURN s", "13"},
        {"DO WHILE with EXIT and LOOP",
         "i = 0\ns = 0\nDO WHILE .T.\ni = i + 1\nIF i > 6\nEXIT\nENDIF\nIF MOD(i, 3) = 0\nLOOP\nENDIF\n"
         "s = s + i\nENDDO\nRETURN s",
         "12"},
        {"DO CASE in a loop",
         "s = ''\nFOR i = 1 TO 4\nDO CASE\nCASE i = 1\ns = s + 'a'\nCASE i < 3\ns = s + 'b'\nOTHERWISE\n"
         "s = s + 'c'\nENDCASE\nENDFOR\nRETURN s",
         "abcc"},
        {"appending keeps a copy apart",
         "t = ''\nFOR i = 1 TO 3\nt = t + 'ab'\nu = t\nENDFOR\nt = t + '!'\nRETURN u + '|' + t",
         "ababab|ababab!"},
        {"appending a number to a text", "t = 'a'\nFOR i = 1 TO 2\nt = t + i\nENDFOR", ""},
        {"stored result of a failing sum", "A = 'x'\nFOR i = 1 TO 2\nA = 5 - A\nENDFOR", ""},
        {"whole number doubled", "A = LEN('abc')\nFOR i = 1 TO 3\nA = A * 2\nENDFOR\nRETURN A", "24"},
        {"MOD of fractions", "s = 0\nFOR i = 1 TO 4\ns = s + MOD(i * 2.5, 2)\nENDFOR\nRETURN s", "3"},
        {"MOD by zero", "FOR i = 1 TO 2\nx = MOD(i, 0)\nENDFOR", ""},
        {"SQRT of a text", "FOR i = 1 TO 2\nx = SQRT('abc')\nENDFOR", ""},
        {"SQRT of a negative number", "FOR i = 1 TO 2\nx = SQRT(-i)\nENDFOR", ""},
        {"direct calls",
         "s = ''\nFOR i = 1 TO 3\ns = s + STR(SIN(i) + COS(i) + ABS(-i) + INT(i / 2), 8, 3) + LEN(s)\nENDFOR",
         ""},
        {"output and decimals", "FOR i = 1 TO 3\n? i, STR(i * 1.5, 6, 2)\nENDFOR\nSET DECIMALS TO 4\n? 1/3",
         ""},
        {"loop variable becomes a text", "n = 0\nFOR i = 1 TO 5\nn = n + 1\nIF n = 2\ni = 'x'\nENDIF\nENDFOR",
         ""},
        // Loops whose body is one sum run their passes inside the step.
        {"sum of the counter", "s = 0\nFOR i = 1 TO 100\ns = s + i\nENDFOR\nRETURN s * 1000 + i", "5050101"},
        {"sum counting down", "s = 0\nFOR i = 10 TO 1 STEP (-3)\ns = s + i\nENDFOR\nRETURN s * 100 + i", "2198"},
        {"sum of a fixed term", "s = 0\nk = 2.5\nFOR i = 1 TO 4\ns = s + k\nENDFOR\nRETURN s * 100 + i", "1005"},
        {"sum by halves", "s = 0\nFOR i = 0 TO 2 STEP 0.5\ns = s + i\nENDFOR\nRETURN s * 100 + i", "502.5"},
        {"sum loop never entered", "s = 7\nFOR i = 5 TO 1\ns = s + i\nENDFOR\nRETURN s * 100 + i", "705"},
        {"sum of texts", "s = ''\nFOR i = 1 TO 3\ns = s + 'ab'\nENDFOR\nRETURN s", "ababab"},
        {"sum of a whole number", "s = LEN('abc')\nFOR i = 1 TO 3\ns = s + i\nENDFOR\nRETURN s", "9"},
        {"sum that overflows", "k = 10 ^ 308\ns = 0\nFOR i = 1 TO 5\ns = s + k\nENDFOR", ""},
        {"sum that overflows at once", "k = 10 ^ 308\ns = k * 1.5\nFOR i = 1 TO 5\ns = s + k\nENDFOR", ""},
        {"sum of the counter into itself", "FOR i = 1 TO 10\ni = i + i\nENDFOR\nRETURN i", "15"},
        {"sum of itself", "s = 1\nFOR i = 1 TO 10\ns = s + s\nENDFOR\nRETURN s", "1024"},
        {"comparison kept as a value",
         "c = 0\nFOR i = 1 TO 4\nb = i > 2\nIF b\nc = c + 1\nENDIF\nENDFOR\nRETURN c", "2"},
    };
    // A run's outcome together with the lines the program printed.
    struct Run {
        Outcome outcome;
        std::vector<std::string> output;
    };
    // Each run gets a fresh variable store, so both translations start from no variables; the
    // session is shared.
    auto run = [&](const char* program, Executor::Translation translation) {
        TVars fresh;
        Interpreter interpreter(session, fresh);
        interpreter.SetTranslation(translation);
        Run r;
        r.outcome = Capture([&] {
            interpreter.Compile(WithLineBreaks(program));
            return interpreter.Run(interpreter.Operations());
        });
        // Output is read even after a failure, so lines printed before an error are compared too.
        r.output = interpreter.OutputLines();
        return r;
    };
    for (const Case& c : cases) {
        const Run plain = run(c.program, Executor::Translation::Reference);
        const Run compact = run(c.program, Executor::Translation::Compact);
        ExpectSame(compact.outcome, plain.outcome, c.name);
        EXPECT_EQ(compact.output, plain.output) << c.name;
        // Only cases with an expected text check the reference value itself; the others rely on
        // the two translations agreeing.
        if (*c.result) {
            ASSERT_FALSE(plain.outcome.failed) << c.name << ": " << plain.outcome.error;
            EXPECT_EQ(plain.outcome.value.asText(), c.result) << c.name;
        }
    }
}

// Procedures calling themselves keep their variables, their loops and the results they still
// need across the inner call; arguments that are the caller's own variables are read before
// any parameter is written.
TEST_F(ExecutorFastPaths, RecursiveProceduresKeepTheirRunningState) {
    // Traces: SWP(1, 2, 1) swaps once, reaching SWP(2, 1, 0) = 21. TRI(2) gets t = 3 × (TRI(1) +
    // 1) = 105 with k ending at 4, giving 1054. That holds only if t and k outlive the inner
    // calls. SUMUP(4) = SUMUP(1) + SUMUP(2) + SUMUP(3) + 1 = 1 + 2 + 4 + 1 = 8.
    const char* procedures =
        "PROCEDURE Fib\nPARAMETERS n\nIF n < 2\nRETURN n\nENDIF\nRETURN FIB(n-1) + FIB(n-2)\n"
        "PROCEDURE Swp\nPARAMETERS a, b, n\nIF n = 0\nRETURN a * 10 + b\nENDIF\nRETURN SWP(b, a, n - 1)\n"
        "PROCEDURE Sumup\nPARAMETERS n\ns = 0\nFOR i = 1 TO n + 0\nIF i < n\ns = s + "
        "SUMUP(i)\nENDIF\nENDFOR\n"
        "RETURN s + 1\n"
        "PROCEDURE Tri\nPARAMETERS n\nIF n = 0\nRETURN 0\nENDIF\nt = 0\nFOR k = 1 TO 3\nt = t + TRI(n - 1) + "
        "1\n"
        "ENDFOR\nRETURN t * 10 + k\n"
        "PROCEDURE Steps\nPARAMETERS n\nIF n < 0\nRETURN 0\nENDIF\nc = 0\nFOR i = 1 TO STEPS(n - 1) + 1\nc = "
        "c + 1\n"
        "ENDFOR\nRETURN c\n"
        "PROCEDURE Iseven\nPARAMETERS n\nIF n = 0\nRETURN .T.\nENDIF\nRETURN ISODD(n - 1)\n"
        "PROCEDURE Isodd\nPARAMETERS n\nIF n = 0\nRETURN .F.\nENDIF\nRETURN ISEVEN(n - 1)\n"
        // Texts as parameters and as results kept across the inner call: each saved copy holds
        // its own share of the text (the sanitizer build sees a share lost or given back twice).
        "PROCEDURE Wrap\nPARAMETERS t\nIF LEN(t) = 0\nRETURN \"\"\nENDIF\n"
        "RETURN \"<\" + t + WRAP(SUBSTR(t, 2)) + t + \">\"\n";
    // Procedures are declared in mixed case and called in upper case below; loading must succeed
    // before any call.
    ASSERT_FALSE(session.procedures().LoadFromText(WithLineBreaks(procedures), session).failed);
    const std::pair<const char*, const char*> cases[] = {
        {"FIB(15)", "610"},     {"SWP(1, 2, 1)", "21"}, {"SWP(1, 2, 2)", "12"},
        {"SUMUP(4)", "8"},      {"TRI(1)", "34"},       {"TRI(2)", "1054"},
        {"ISEVEN(10)", "True"}, {"ISODD(7)", "True"},   {"STEPS(3)", "4"},
        {"WRAP(\"ab\")", "<ab<bb>ab>"}, {"WRAP(\"xyz\")", "<xyz<yz<zz>yz>xyz>"},
    };
    for (const auto& [call, expected] : cases) {
        // Each call runs through Run, so the compact translation is held to the same recursive
        // results.
        const Outcome o = Run(std::string("RETURN ") + call, Value(), Value());
        ASSERT_FALSE(o.failed) << call << ": " << o.error;
        EXPECT_EQ(o.value.asText(), expected) << call;
    }
}

} // namespace
} // namespace quillmox::testing
