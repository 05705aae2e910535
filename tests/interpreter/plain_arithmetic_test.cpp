// Plain arithmetic lines skip the compiler: which lines do, and that they give exactly what the
// compiled line gives (value, kind, run-time error), checked against the same line in brackets,
// which always takes the compiler's road.
#include "base/errors.h"
#include "interpreter/compiler.h"
#include "interpreter/plain_arithmetic.h"
#include "support/recording_pane.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>

namespace quillmox::testing {
namespace {

// Each case says whether EvaluatePlainArithmetic takes the line; a line it refuses is left to the
// compiler.
TEST(PlainArithmetic, TakesOnlyNumbersJoinedByTheFourOperators) {
    struct Case {
        std::string text;
        bool plain;
    };
    // One "1" and 32 more "+1" make 33 numbers, a line of plain form that the short road still
    // refuses for its count.
    std::string thirtyThreeNumbers = "1";
    for (int i = 1; i < 33; ++i)
        thirtyThreeNumbers += "+1";
    const Case cases[] = {
        {"1+1", true},
        {"7", true},
        {"0.5", true},
        {"1 + 2 * 3 - 4 / 5", true},
        {"123456789012345678901234567890*2", true},
        {"", false},
        {"-1", false}, // a leading sign is a 0 the lexer adds
        {"+1", false},
        {"1 2", false},  // two numbers: no value
        {"2*-3", false}, // refused by the compiler
        {"2**3", false}, // power
        {"1//2", false}, // a comment
        {"5.", false},
        {".5", false},
        {"1.5.3", false},
        {"1+", false},
        {"x+1", false},
        {"1+1=", false},
        {"1\t+2", false},
        {"(1)", false},
        {"1%2", false},
        {"2^3", false},
        {"1e5", false},
        {std::string(257, '1'), false},
        {thirtyThreeNumbers, false}, // more numbers than the short road takes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Value value;
        EXPECT_EQ(EvaluatePlainArithmetic(c.text, value), c.plain);
        if (!c.plain) {
            // A refused line leaves the value empty, so nothing half computed reaches the compiled
            // run that follows.
            EXPECT_TRUE(value.isEmpty()); // nothing computed
        }
    }
}

// The line's value (kind and bits) or its run-time error, after the driver ran it.
std::string Outcome(Harness& h, const std::string& line) {
    // Failures come back as the shown text with a "run: " or "error: " prefix and are compared as
    // text, with no value read.
    const std::string shown = h.calc(line);
    if (shown.rfind("run: ", 0) == 0 || shown.rfind("error: ", 0) == 0) return shown;
    const Value& v = h.session.LastResult;
    // Values that aren't numbers count as 0 here; their kind and shown text still tell them apart.
    double d = v.isNumeric() ? v.asNumber() : 0;
    std::uint64_t bits;
    // The double's bits are compared, not the double, so 0 and -0 differ and a NaN equals a NaN of
    // the same bits, which == on doubles would not give.
    std::memcpy(&bits, &d, sizeof bits);
    return std::to_string(static_cast<int>(v.kind())) + ":" + std::to_string(bits) + " " + shown;
}

void ExpectSameAsCompiled(const std::string& line) {
    SCOPED_TRACE(line);
    // Two separate harnesses, so neither run sees the other's last result or session state.
    Harness plain, compiled;
    Value value;
    bool taken = true; // a run-time error is thrown only on the short road
    try {
        taken = EvaluatePlainArithmetic(line, value);
    } catch (const ERunError&) {
    }
    ASSERT_TRUE(taken);
    // In brackets the line is no longer plain ("(1)" is refused above), so the second harness
    // always runs it through the compiler.
    EXPECT_EQ(Outcome(plain, line), Outcome(compiled, "(" + line + ")"));
}

TEST(PlainArithmetic, GivesWhatTheCompiledLineGives) {
    const char* lines[] = {"1+1",
                           "2+3*4",
                           "10-2-3",
                           "7/2",
                           "1/3",
                           "1/3*3",
                           "0.1+0.2",
                           "2-3*4+5/2-1",
                           "100/10/5",
                           "8-6/3*2+1",
                           "1/0",
                           "0/0",
                           "1/0+0/0",
                           "0/0*1/0",
                           "5-5",
                           "0-0",
                           "0*5",
                           "1.5",
                           "99999999999999999999",
                           "123456789012345.6789",
                           "0.000000000000000001*1000000000000000000",
                           "999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                           "9999999999999999999*"
                           "999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                           "9999999999999999999/0.0000000000000000000000000000001",
                           "1 +  2 *3"};
    for (const char* line : lines)
        ExpectSameAsCompiled(line);
}

TEST(PlainArithmetic, GivesWhatTheCompiledLineGivesForRandomLines) {
    // A fixed seed, so a failing line turns up again on every run.
    std::mt19937 random(20240611);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 2000; ++round) {
        std::string line;
        const int numbers = 1 + pick(6);
        for (int i = 0; i < numbers; ++i) {
            // An operator goes before every number but the first.
            if (i) line += "+-*/"[pick(4)];
            // Numbers 0 and 3 may have up to 20 digits, the rest up to 4; a third of the numbers
            // start with a 0, so leading zeros such as "05" are tried too.
            const int digits = 1 + pick(i % 3 == 0 ? 20 : 4);
            for (int d = 0; d < digits; ++d)
                line += static_cast<char>('0' + (d == 0 && pick(3) == 0 ? 0 : pick(10)));
            // Half the numbers get a point and 1 to 8 digits after it, never the "5." or ".5"
            // forms the short road refuses.
            if (pick(2)) {
                line += '.';
                for (int d = 1 + pick(8); d > 0; --d)
                    line += static_cast<char>('0' + pick(10));
            }
        }
        ExpectSameAsCompiled(line);
    }
}

TEST(NumberLiteral, ReadsTheDoubleNearestToTheDigits) {
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Fixed literals first: 9007199254740993 is 2^53 + 1, which lies halfway between two doubles,
    // so it tests how ties round.
    std::vector<std::string> literals = {"0",
                                         "1",
                                         "0.1",
                                         "2.675",
                                         "9007199254740993",
                                         "123456789012345",
                                         "1234567890123456",
                                         "0.000000000000001",
                                         "999999999999999.9"};
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // 1 to 17 digits before the point and, on half the literals, 1 to 17 after it.
        for (int d = 1 + pick(17); d > 0; --d)
            text += static_cast<char>('0' + pick(10));
        if (pick(2)) {
            text += '.';
            for (int d = 1 + pick(17); d > 0; --d)
                text += static_cast<char>('0' + pick(10));
        }
        literals.push_back(text);
    }
    for (const std::string& text : literals) {
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        // Exact equality: NumberLiteralValue must give the same double std::from_chars reads, the
        // one nearest to the digits.
        EXPECT_EQ(NumberLiteralValue(text), expected) << text;
    }
}

} // namespace
} // namespace quillmox::testing
