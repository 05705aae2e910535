// Values: conversions, the operator class table, comparisons and the variable store.
#include "base/datetime.h"
#include "base/errors.h"
#include "base/value.h"
#include "interpreter/variables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace quillmox {
namespace {

// Logical true reads as -1 and the empty value as 0. Texts may carry spaces, a sign and an
// exponent, while a comma, a hexadecimal prefix, an empty text or a half-written number throws
// ERunError.
TEST(Conversions, AsNumber) {
    struct C {
        Value v;
        double expected;
    };
    const C cases[] = {{Value::Int16(-3), -3},         {Value::UInt16(65535), 65535},   {Value::Logical(true), -1},
                       {Value::Logical(false), 0},     {Value(), 0},                    {Value::Text(" 2.5 "), 2.5},
                       {Value::Text("-1e3"), -1000},   {Value::Text("+7"), 7},          {Value::Date(36526), 36526}};
    for (const C& c : cases) EXPECT_EQ(c.v.asNumber(), c.expected) << c.v.asText();
    for (const char* bad : {"a", "", "1,5", "1e", "--1", "0x10"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Value::Text(bad).asNumber(), ERunError);
    }
}

// Halves round to the even whole: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. 2147483647.4 rounds
// into the 32-bit range, 2^31 throws an ERangeError, and 2^40 fits only asWhole64.
TEST(Conversions, AsWholeRoundsHalfToEvenAndChecksRange) {
    EXPECT_EQ(Value::Real(2.5).asWhole(), 2);
    EXPECT_EQ(Value::Real(3.5).asWhole(), 4);
    EXPECT_EQ(Value::Real(-2.5).asWhole(), -2);
    EXPECT_EQ(Value::Logical(true).asWhole(), -1);
    EXPECT_EQ(Value::Real(2147483647.4).asWhole(), 2147483647);
    // Uses try and catch rather than EXPECT_THROW, so the class name and the message of the error
    // can be checked.
    try {
        Value::Real(2147483648.0).asWhole();
        FAIL();
    } catch (const ERunError& e) {
        EXPECT_EQ(e.className(), "ERangeError");
        EXPECT_STREQ(e.what(), "Range check error");
    }
    EXPECT_THROW(Value::Int64(1LL << 40).asWhole(), ERunError);
    EXPECT_EQ(Value::Int64(1LL << 40).asWhole64(), 1LL << 40);
}

TEST(Conversions, AsTextAndAsLogical) {
    double d = 0;
    ASSERT_TRUE(TryEncodeDate(2024, 3, 9, d));
    // 0.1 + 0.2 is shown as 0.3 without its binary tail. Whole numbers up to 2^53 - 1 keep every
    // digit, while 1e16 turns to exponent form.
    EXPECT_EQ(Value::Real(0.1 + 0.2).asText(), "0.3");
    EXPECT_EQ(Value::Real(1e15).asText(), "1000000000000000"); // whole below 2^53: every digit
    EXPECT_EQ(Value::Real(9007199254740991.0).asText(), "9007199254740991");
    EXPECT_EQ(Value::Real(1e16).asText(), "1E16");
    EXPECT_EQ(Value::Real(100000000000000.5).asText(), "100000000000001"); // half away from zero
    EXPECT_EQ(Value::Real(-0.1 - 0.2).asText(), "-0.3");
    EXPECT_EQ(Value::Real(123456789012345.0).asText(), "123456789012345");
    EXPECT_EQ(Value::Real(1.5e-7).asText(), "1.5E-7");
    EXPECT_EQ(Value::Real(0.0001).asText(), "0.0001");
    EXPECT_EQ(Value::Date(d).asText(), "09.03.2024");
    // A fraction of a day is shown as a time, so half a day is 12:00:00.
    EXPECT_EQ(Value::Date(d + 0.5).asText(), "09.03.2024 12:00:00");
    EXPECT_EQ(Value::Logical(true).asText(), "True");
    // Texts give logicals through the words true and false in any case, or through a number, where
    // nonzero is true; "yes" throws.
    EXPECT_TRUE(Value::Text("true").asLogical());
    EXPECT_FALSE(Value::Text("False").asLogical());
    EXPECT_TRUE(Value::Text("2").asLogical());
    EXPECT_FALSE(Value::Text("0").asLogical());
    EXPECT_THROW(Value::Text("yes").asLogical(), ERunError);
    EXPECT_TRUE(Value::Real(0.5).asLogical());
}

TEST(Conversions, AsDateReadsDayMonthYear) {
    double d = 0;
    ASSERT_TRUE(TryEncodeDate(2023, 2, 1, d));
    // Text dates are day.month.year. 31.02.2023 does not exist and throws, and a number is taken
    // as a day count.
    EXPECT_EQ(Value::Text("01.02.2023").asDate(), d);
    EXPECT_EQ(Value::Real(5).asDate(), 5);
    EXPECT_THROW(Value::Text("31.02.2023").asDate(), ERunError);
    double parsed = 0;
    // Two-digit years depend on the year passed in: with 2024, "75" reads as 1975 but "73" as
    // 2073. A text without a year takes the passed one, and a day alone is refused.
    ASSERT_TRUE(ParseDateText("1.2.75", 2024, parsed));
    EXPECT_EQ(DecodeDate(parsed).year, 1975);
    ASSERT_TRUE(ParseDateText("1.2.73", 2024, parsed));
    EXPECT_EQ(DecodeDate(parsed).year, 2073);
    ASSERT_TRUE(ParseDateText("15.06", 2024, parsed));
    EXPECT_EQ(DecodeDate(parsed).year, 2024);
    EXPECT_FALSE(ParseDateText("15", 2024, parsed));
}

TEST(DayNumbers, AnchoredAtTheEndOf1899) {
    // Day 0 is 30.12.1899, so 01.01.2000 is day 36526. Year 1 still encodes, and 29.02.2023 is
    // refused.
    const CivilDate zero = DecodeDate(0);
    EXPECT_EQ(zero.day, 30);
    EXPECT_EQ(zero.month, 12);
    EXPECT_EQ(zero.year, 1899);
    EXPECT_EQ(DayOfWeek(0), 7); // a Saturday
    double d = 0;
    ASSERT_TRUE(TryEncodeDate(2000, 1, 1, d));
    EXPECT_EQ(d, 36526);
    ASSERT_TRUE(TryEncodeDate(1, 1, 1, d));
    EXPECT_EQ(DateText(d), "01.01.0001");
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, d));
}

// Result kind and value of the four arithmetic operators for each pair of operand classes.
TEST(OperatorTable, ResultKindFollowsTheClasses) {
    struct C {
        Value l, r;
        ArithOp op;
        ValueKind kind;
        const char* text;
    };
    // Worked rows: Int32 2147483647 + 1 leaves the 32-bit range and becomes Real. 1 + true is 1 +
    // (-1) = 0 as Int32, while true + true is Real -2. Date minus date is a Real count of days,
    // but date 10 minus 4 is date 6, which is 05.01.1900 counted from day 0 at 30.12.1899. A date
    // times a number is a plain Real.
    const C cases[] = {
        {Value(), Value(), ArithOp::Add, ValueKind::Empty, ""},
        {Value::Int32(2), Value::Int32(3), ArithOp::Add, ValueKind::Int32, "5"},
        {Value::Int32(7), Value::Int32(2), ArithOp::Divide, ValueKind::Real, "3.5"},
        {Value::Int32(2147483647), Value::Int32(1), ArithOp::Add, ValueKind::Real, "2147483648"},
        {Value::UInt16(2), Value::Int32(3), ArithOp::Multiply, ValueKind::Int64, "6"},
        {Value::Int64(9000000000000000000), Value::Int64(9000000000000000000), ArithOp::Add, ValueKind::Real,
         "1.8E19"},
        {Value::Int32(1), Value::Logical(true), ArithOp::Add, ValueKind::Int32, "0"},
        {Value::Logical(true), Value::Logical(true), ArithOp::Add, ValueKind::Real, "-2"},
        {Value::Text("ab"), Value(), ArithOp::Add, ValueKind::Character, "ab"},
        {Value::Text("6"), Value::Text("3"), ArithOp::Divide, ValueKind::Real, "2"},
        {Value::Text("2"), Value::Int32(3), ArithOp::Add, ValueKind::Real, "5"},
        {Value::Date(10), Value::Date(4), ArithOp::Subtract, ValueKind::Real, "6"},
        {Value::Date(10), Value::Int32(4), ArithOp::Subtract, ValueKind::Date, "05.01.1900"},
        {Value::Int32(4), Value::Date(10), ArithOp::Add, ValueKind::Date, "13.01.1900"},
        {Value::Date(10), Value::Int32(2), ArithOp::Multiply, ValueKind::Real, "20"},
    };
    for (const C& c : cases) {
        const Value r = Arithmetic(c.op, c.l, c.r);
        EXPECT_EQ(r.kind(), c.kind) << c.text;
        EXPECT_EQ(r.asText(), c.text);
    }
    // Empty plus empty gives empty, but empty divided by empty throws. Text that is no number
    // throws in a sum with a number.
    EXPECT_THROW(Arithmetic(ArithOp::Divide, Value(), Value()), ERunError);
    EXPECT_THROW(Arithmetic(ArithOp::Add, Value::Text("a"), Value::Int32(1)), ERunError);
    // Percent(50, 10) is 10 % of 50, which is 5. -8 to the power 3 is -512, while -8 to the power
    // 0.5 and 0 to the power -1 throw.
    EXPECT_EQ(Percent(Value::Real(50), Value::Real(10)).asNumber(), 5);
    EXPECT_EQ(Power(Value::Real(-8), Value::Real(3)).asNumber(), -512);
    EXPECT_THROW(Power(Value::Real(-8), Value::Real(0.5)), ERunError);
    EXPECT_THROW(Power(Value::Real(0), Value::Real(-1)), ERunError);
}

TEST(OperatorTable, LogicalAndBitwise) {
    // With a logical operand the result is logical. Two number texts give a whole result: "12" AND
    // "10" is 1100 & 1010 = 1000, which is 8, and 12 OR 10 is 14. An Int64 keeps its high bits
    // through XOR, and empty with empty stays empty.
    EXPECT_TRUE(Bitwise(BitOp::And, Value::Logical(true), Value::Text("TRUE")).logicalRaw());
    EXPECT_TRUE(Bitwise(BitOp::Xor, Value::Logical(true), Value()).logicalRaw());
    EXPECT_EQ(Bitwise(BitOp::And, Value::Text("12"), Value::Text("10")).wholeRaw(), 8);
    EXPECT_EQ(Bitwise(BitOp::Or, Value::Real(12), Value::Int32(10)).wholeRaw(), 14);
    EXPECT_EQ(Bitwise(BitOp::Xor, Value::Int64(1LL << 40), Value::Int32(1)).wholeRaw(), (1LL << 40) | 1);
    EXPECT_TRUE(Bitwise(BitOp::And, Value(), Value()).isEmpty());
}

TEST(Comparisons, FirstFittingRowDecides) {
    struct C {
        Value l, r;
        int expected; // -1, 0, 1
    };
    // CompareValues gives -1, 0 or 1. Texts compare byte by byte, so "B" (66) sorts before "a"
    // (97) and the trailing space makes "ab " the greater. "10" against 9 compares as numbers.
    // True counts as -1, so it is below 1 and equal to -1, and date 5 equals the text "5".
    const C cases[] = {
        {Value(), Value(), 0},
        {Value(), Value::Text(""), 0},
        {Value(), Value::Real(-1), 1},
        {Value::Logical(false), Value(), 0},
        {Value::Text("abc"), Value::Text("abd"), -1},
        {Value::Text("ab"), Value::Text("abc"), -1},
        {Value::Text("B"), Value::Text("a"), -1},
        {Value::Text("ab"), Value::Text("ab "), -1},
        {Value::Text("\xE0"), Value::Text("z"), 1}, // bytes compare unsigned: cp1251 letters sort after ASCII
        {Value::Text("TRUE"), Value::Logical(false), 1},
        {Value::Logical(false), Value::Logical(true), -1},
        {Value::Text("10"), Value::Int32(9), 1},
        {Value::Logical(true), Value::Int32(1), -1},
        {Value::Logical(true), Value::Real(-1), 0},
        {Value::UInt16(65535), Value::Logical(true), 1},
        {Value::Date(5), Value::Text("5"), 0},
    };
    for (const C& c : cases) EXPECT_EQ(CompareValues(c.l, c.r), c.expected) << c.l.asText() << " ? " << c.r.asText();
    // The trailing space makes the two texts unequal for NotEqual as well.
    EXPECT_TRUE(Compare(CompareOp::NotEqual, Value::Text("ab"), Value::Text("ab ")));
}

TEST(TextValues, CopiesShareAndAppendsDoNotDisturbCopies) {
    // Copies share one text. Appending to b gives b a text of its own, so a keeps "abc" and b owns
    // its text alone.
    Value a = Value::Text("abc");
    Value b = a;
    b.appendText("def");
    EXPECT_EQ(a.text(), "abc");
    EXPECT_EQ(b.text(), "abcdef");
    EXPECT_TRUE(b.ownsTextAlone());
    // Moving out of b leaves it empty.
    Value c = std::move(b);
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(c.text(), "abcdef");
}

// Assigning a value to itself, by copy or by move, keeps it and its text's single owner (ASan
// sees a text freed too early; the reference count shows one taken and not given back).
TEST(TextValues, AssignmentToItselfKeepsTheValue) {
    Value text = Value::Text("abc");
    Value& same = text;
    // Copying from a reference to itself must leave the text with its one owner, which
    // ownsTextAlone shows.
    text = same;
    EXPECT_EQ(text.text(), "abc");
    EXPECT_TRUE(text.ownsTextAlone());
    text = std::move(same);
    EXPECT_EQ(text.text(), "abc");
    EXPECT_TRUE(text.ownsTextAlone());
    Value number = Value::Real(2.5);
    Value& sameNumber = number;
    number = std::move(sameNumber);
    EXPECT_EQ(number.realRaw(), 2.5);
    // Replacing a text by a copy of another and by a move releases the old one.
    Value other = Value::Text("xyz");
    // After the copy, other shares its text with text. Replacing text by a number gives that share
    // back and leaves other the only owner.
    text = other;
    EXPECT_FALSE(other.ownsTextAlone());
    text = Value::Real(1);
    EXPECT_TRUE(other.ownsTextAlone());
    // Moving leaves other empty and text the sole owner.
    text = std::move(other);
    EXPECT_TRUE(other.isEmpty());
    EXPECT_TRUE(text.ownsTextAlone());
}

// Sums of texts longer than the text limit fail as a run-time error before anything is built, in
// both the plain sum and the in-place append of "s = s + x"; a sum of exactly the limit is built.
TEST(TextValues, SumsBeyondTheTextLimitFailWithOutOfMemory) {
    EXPECT_EQ(TextLengthLimit(), kMaxTextLength);
    // The limit is lowered to 100 for this test, and the old value is kept for the restore at the
    // end.
    const std::size_t saved = SetTextLengthLimit(100);
    const Value half = Value::Text(std::string(50, 'a'));
    Value target = half;
    // 50 + 50 is exactly the limit, so both the sum and the append are built.
    EXPECT_EQ(Arithmetic(ArithOp::Add, half, half).text().size(), 100u);
    target.appendText(half.text());
    EXPECT_EQ(target.text().size(), 100u);
    // Each step would make 101 letters: 100 + 1, 50 + 51, and one letter appended to the 100.
    for (const std::function<void()>& step : std::initializer_list<std::function<void()>>{
             [&] { Arithmetic(ArithOp::Add, target, Value::Text("b")); },
             [&] { Arithmetic(ArithOp::Add, half, Value::Text(std::string(51, 'b'))); },
             [&] { target.appendText("b"); },
         }) {
        try {
            step();
            // Uses ADD_FAILURE rather than FAIL, so the loop goes on and the limit is still
            // restored below.
            ADD_FAILURE() << "a text longer than the limit was built";
        } catch (const ERunError& e) {
            EXPECT_EQ(e.className(), "EOutOfMemory");
            EXPECT_STREQ(e.what(), "Out of memory");
        }
    }
    // The refused append leaves target at 100 letters.
    EXPECT_EQ(target.text().size(), 100u); // left as it was
    // Restored so that later tests run with the usual limit.
    SetTextLengthLimit(saved);
}

TEST(VariableStore, ScopesAreSeparate) {
    TVars store;
    // SetVariable returns the record index, and the same name in scope "p" is a second record.
    const int main = store.SetVariable("x", Value::Real(1), "");
    const int proc = store.SetVariable("X", Value::Real(2), "p");
    EXPECT_NE(main, proc);
    // Names and scopes are stored upper-cased: "p" is kept as "P", and FindVariable with "x" finds
    // nothing.
    EXPECT_EQ(store.FindVariable("X", ""), main);
    EXPECT_EQ(store.FindVariable("X", "P"), proc);
    EXPECT_EQ(store.FindVariable("x", ""), -1); // lookups are exact; names are stored upper-cased
    // Setting an existing name returns its record and overwrites the value.
    EXPECT_EQ(store.SetVariable("X", Value::Real(3), ""), main);
    EXPECT_EQ(store.ReadVariable(main).asNumber(), 3);
    EXPECT_EQ(store.Record(proc).Scope, "P");
}

} // namespace
} // namespace quillmox
