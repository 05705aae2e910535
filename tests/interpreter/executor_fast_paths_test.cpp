// The executor's shortcuts for numbers, conditions and loops give exactly what the general
// operator table gives: same value, same kind, same error.
#include "base/errors.h"
#include "base/value.h"
#include "functions/function_table.h"
#include "interpreter/interpreter.h"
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
    bool failed = false;
    Value value;
    std::string error;
};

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

void ExpectSame(const Outcome& fast, const Outcome& general, const std::string& what) {
    SCOPED_TRACE(what);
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
    };
}

class ExecutorFastPaths : public ::testing::Test {
protected:
    FakeSystemServices services;
    TSession session{services};
    TVars store;

    // Runs the text with A and B holding the operands; returns the result, or with `readA` the
    // variable A afterwards.
    Outcome Run(const std::string& text, const Value& a, const Value& b, bool readA = false) {
        store.SetVariable("A", a, "");
        store.SetVariable("B", b, "");
        return Capture([&] {
            std::string lines = text; // the lines of a text end in CR LF
            for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 2))
                lines.replace(at, 1, "\r\n");
            Interpreter interpreter(session, store);
            interpreter.Compile(lines);
            Value result = interpreter.Run(interpreter.Operations());
            return readA ? store.ReadVariable(store.FindVariable("A", "")) : result;
        });
    }
};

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
                const Outcome general = Capture([&] { return Arithmetic(op.op, left, right); });
                ExpectSame(Run(std::string("A ") + op.sign + " B", left, right), general, what);
                // The same sum stored back into its own variable (done in place).
                ExpectSame(Run(std::string("A = A ") + op.sign + " B", left, right, true), general,
                           what + " stored");
            }
}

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
                const Outcome loop = Run(std::string("x = 0\nDO WHILE A ") + op.sign +
                                             " B .AND. x < 1\nx = x + 1\nENDDO\nRETURN x",
                                         left, right);
                if (general.failed) {
                    EXPECT_TRUE(branch.failed) << what;
                    continue;
                }
                const Outcome expected{false, Value::Real(general.value.logicalRaw() ? 1 : 0), {}};
                ExpectSame(branch, expected, what + " in IF");
                if (!loop.failed) {
                    ExpectSame(loop, expected, what + " in DO WHILE");
                }
            }
}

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
        const Outcome o = Run(c.program, Value(), Value());
        ASSERT_FALSE(o.failed) << c.name << ": " << o.error;
        EXPECT_EQ(o.value.asText(), c.result) << c.name;
    }
}

// Sums that leave the 32-bit range or the double range inside the fast paths.
TEST_F(ExecutorFastPaths, OverflowInLoopsTakesTheGeneralPath) {
    const Outcome whole =
        Run("FOR i = 1 TO 3\nA = A + B\nENDFOR\nRETURN A", Value::Int32(2147483000), Value::Int32(400));
    ASSERT_FALSE(whole.failed);
    EXPECT_EQ(whole.value.kind(), ValueKind::Real);
    EXPECT_EQ(whole.value.realRaw(), 2147484200.0);
    const Outcome real =
        Run("FOR i = 1 TO 3\nA = A * B\nENDFOR\nRETURN A", Value::Real(1e300), Value::Real(1e10));
    ASSERT_TRUE(real.failed);
    EXPECT_EQ(real.error, "EOverflow: Floating point overflow");
    const Outcome counter = Run("n = 0\nFOR i = A TO A STEP B\nn = n + 1\nENDFOR\nRETURN n",
                                Value::Real(1.7e308), Value::Real(1.7e308));
    EXPECT_TRUE(counter.failed);
}

TEST_F(ExecutorFastPaths, ModOfWholeNumbersMatchesTheRealRemainder) {
    const int row = FindFunction("MOD");
    ASSERT_GE(row, 0);
    const double big = 9007199254740992.0; // 2^53: beyond it the fast path steps aside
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
            CallContext ctx{session, 2};
            Value args[10] = {a, b};
            return CallFunction(row, ctx, args);
        });
        ExpectSame(fast, general, what);
    }
}

// A loop of nothing but fast operations still looks at the stop flag.
TEST_F(ExecutorFastPaths, TightNumericLoopsStop) {
    session.StopRequested = true;
    for (const char* program :
         {"s = 0\nFOR i = 1 TO 1000000000000\ns = s + i\nENDFOR",
          "i = 0\nDO WHILE i >= 0\ni = i + 1\nIF MOD(i,3) = 0\ni = i + 0\nENDIF\nENDDO"}) {
        const Outcome o = Run(program, Value(), Value());
        ASSERT_TRUE(o.failed) << program;
        EXPECT_NE(o.error.find("EAbort"), std::string::npos) << o.error;
    }
    session.StopRequested = false;
}

} // namespace
} // namespace quillmox::testing
