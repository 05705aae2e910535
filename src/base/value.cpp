// Values: construction, conversions and the operator tables of the language.
#include "base/value.h"

#include "base/datetime.h"
#include "base/decimal_digits.h"
#include "base/errors.h"
#include "base/text_lines.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

namespace quillmox {
namespace {

// A shared empty string, so text() can return a reference for values that hold no text.
const std::string kEmptyText;

// Type names that fill %1 of the conversion error. The target name passed by the caller fills %2.
const char* VariantTypeName(ValueKind k) {
    switch (k) {
    case ValueKind::Empty:
        return "Empty";
    case ValueKind::Int32:
        return "Integer";
    case ValueKind::Int16:
        return "Smallint";
    case ValueKind::UInt16:
        return "Word";
    case ValueKind::UInt8:
        return "Byte";
    case ValueKind::Int64:
        return "Int64";
    case ValueKind::Real:
        return "Double";
    case ValueKind::Character:
        return "String";
    case ValueKind::Date:
        return "Date";
    case ValueKind::Logical:
        return "Boolean";
    }
    return "Unknown";
}

// Never returns: it raises an EVariantTypeCastError run error naming the value's type and the
// target type.
[[noreturn]] void CannotConvert(const Value& v, const char* target) {
    RaiseRunError("EVariantTypeCastError", MessageId::MsgCannotConvert, {VariantTypeName(v.kind()), target});
}

// The current local year, passed to the date text parser. localtime_s and localtime_r fill a local
// tm rather than a shared one.
int CurrentYear() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    return tm.tm_year + 1900;
}

// Only the characters of a are upper-cased, so b must already be in capitals. "true" matches
// "TRUE", and texts of different lengths never match.
bool EqualsNoCase(std::string_view a, const char* b) {
    std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != b[i]) return false;
    }
    return true;
}

// How a binary +, -, *, / combines two operand classes.
enum class Cell : std::uint8_t { E, W, I, R, S, L, D };

// Rows are the left operand's class and columns the right one's. Both are indexed by OperandClass
// cast to int, so the enumerators must run 0..6 in the heading's order. E: empty result; W: 32-bit
// whole; I: 64-bit whole; R: real; S: text; L: logical; D: date. A date operand always gives D.
// Whole with Char gives R, so 1 + "2" is Real 3.
constexpr Cell kArithCells[7][7] = {
    //            Empty    Whole    Wide     Real     Char     Logical  Date
    /* Empty */ {Cell::E, Cell::W, Cell::I, Cell::R, Cell::S, Cell::L, Cell::D},
    /* Whole */ {Cell::W, Cell::W, Cell::I, Cell::R, Cell::R, Cell::W, Cell::D},
    /* Wide  */ {Cell::I, Cell::I, Cell::I, Cell::R, Cell::R, Cell::I, Cell::D},
    /* Real  */ {Cell::R, Cell::R, Cell::R, Cell::R, Cell::R, Cell::R, Cell::D},
    /* Char  */ {Cell::S, Cell::R, Cell::R, Cell::R, Cell::S, Cell::L, Cell::D},
    /* Logic */ {Cell::L, Cell::W, Cell::I, Cell::R, Cell::L, Cell::L, Cell::D},
    /* Date  */ {Cell::D, Cell::D, Cell::D, Cell::D, Cell::D, Cell::D, Cell::D},
};

Cell ArithCell(const Value& l, const Value& r) {
    return kArithCells[static_cast<int>(l.operandClass())][static_cast<int>(r.operandClass())];
}

double RealDivide(double a, double b) {
    // 0/0 and NaN/0 are invalid operations, and any other number over zero is a division by zero:
    // 5/0 raises the zero divide error.
    if (b == 0.0) {
        if (a == 0.0 || std::isnan(a)) ThrowInvalidOp();
        ThrowZeroDivide();
    }
    return CheckFloat(a / b, a, b);
}

double RealArith(ArithOp op, double a, double b) {
    switch (op) {
    case ArithOp::Add:
        return CheckFloat(a + b, a, b);
    case ArithOp::Subtract:
        return CheckFloat(a - b, a, b);
    case ArithOp::Multiply:
        return CheckFloat(a * b, a, b);
    case ArithOp::Divide:
        return RealDivide(a, b);
    }
    return 0;
}

// Divide always gives a Real, even for two wholes: 7/2 is 3.5. The compiler builtins report 64-bit
// overflow without undefined behaviour.
Value WholeArith(ArithOp op, std::int64_t a, std::int64_t b, bool wide) {
    if (op == ArithOp::Divide) return Value::Real(RealDivide(static_cast<double>(a), static_cast<double>(b)));
    std::int64_t r = 0;
    bool overflow = false;
    switch (op) {
    case ArithOp::Add:
        overflow = __builtin_add_overflow(a, b, &r);
        break;
    case ArithOp::Subtract:
        overflow = __builtin_sub_overflow(a, b, &r);
        break;
    case ArithOp::Multiply:
        overflow = __builtin_mul_overflow(a, b, &r);
        break;
    // Not reached, since Divide returned above. It only keeps the switch complete.
    case ArithOp::Divide:
        break;
    }
    if (!overflow) {
        if (wide) return Value::Int64(r);
        // A narrow result must also fit 32 bits. Otherwise, or on 64-bit overflow, the operation
        // is redone in doubles: 2147483647 + 1 gives Real 2147483648.
        if (r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max())
            return Value::Int32(static_cast<std::int32_t>(r));
    }
    return Value::Real(RealArith(op, static_cast<double>(a), static_cast<double>(b)));
}

int Sign(double d) {
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}
template <typename T> int Cmp(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::int64_t WholeOrLogical64(const Value& v) {
    // A true logical counts as -1 and false as 0, the same as asWhole64, so logical and whole
    // operands compare as numbers.
    if (v.isLogical()) return v.logicalRaw() ? -1 : 0;
    if (v.isEmpty()) return 0;
    return v.wholeRaw();
}

} // namespace

void Value::releaseText() noexcept {
    // Drops this value's reference to the shared text and frees the text when no reference is
    // left.
    if (--text_->refs == 0) delete text_;
}

Value Value::Date(double dayNumber) noexcept {
    Value r;
    r.kind_ = ValueKind::Date;
    r.d_ = dayNumber;
    return r;
}

Value Value::Text(std::string v) {
    Value r;
    // A new text starts with one reference, held by this value.
    r.text_ = new TextRep{1, std::move(v)};
    r.kind_ = ValueKind::Character;
    return r;
}

const std::string& Value::text() const noexcept {
    // Other kinds give an empty text rather than converting, unlike asText: for Int32 5 this
    // returns "".
    return kind_ == ValueKind::Character ? text_->s : kEmptyText;
}

void Value::appendText(std::string_view tail) {
    // The combined length is checked before anything changes, so a refused append leaves the value
    // as it was.
    CheckTextLength(static_cast<std::uint64_t>(text().size()) + tail.size());
    if (kind_ != ValueKind::Character) {
        *this = Text(asText().append(tail));
        return;
    }
    // Text shared with other values is copied first, so the other holders keep the old text. A
    // sole holder appends in place.
    if (text_->refs > 1) {
        std::string copy;
        copy.reserve(text_->s.size() + tail.size());
        copy = text_->s;
        copy.append(tail);
        *this = Text(std::move(copy));
        return;
    }
    text_->s.append(tail);
}

OperandClass Value::operandClass() const noexcept {
    switch (kind_) {
    case ValueKind::Empty:
        return OperandClass::Empty;
    case ValueKind::Int32:
    case ValueKind::Int16:
    case ValueKind::UInt8:
        return OperandClass::Whole;
    // UInt16 and Int64 are Wide and go through 64-bit arithmetic. Int32, Int16 and UInt8 are
    // Whole.
    case ValueKind::UInt16:
    case ValueKind::Int64:
        return OperandClass::Wide;
    case ValueKind::Real:
        return OperandClass::Real;
    case ValueKind::Character:
        return OperandClass::Character;
    case ValueKind::Logical:
        return OperandClass::Logical;
    case ValueKind::Date:
        return OperandClass::Date;
    }
    return OperandClass::Empty;
}

double Value::otherAsNumber() const {
    switch (kind_) {
    case ValueKind::Empty:
        return 0.0;
    case ValueKind::Int32:
    case ValueKind::Int16:
    case ValueKind::UInt16:
    case ValueKind::UInt8:
    case ValueKind::Int64:
        return static_cast<double>(i_);
    case ValueKind::Real:
    case ValueKind::Date:
        return d_;
    case ValueKind::Logical:
        // A true logical gives -1.0.
        return i_ ? -1.0 : 0.0;
    case ValueKind::Character: {
        double d = 0;
        // A text that does not parse as a number, such as "12abc", raises a conversion error to
        // Double.
        if (ParseNumber(text_->s, d)) return d;
        CannotConvert(*this, "Double");
    }
    }
    return 0.0;
}

std::int32_t Value::asWhole() const {
    const std::int64_t v = asWhole64();
    // Converts through 64 bits, then checks the 32-bit range: 3000000000 raises a range error.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        ThrowRangeError();
    return static_cast<std::int32_t>(v);
}

std::int64_t Value::asWhole64() const {
    if (isWhole()) return i_;
    switch (kind_) {
    case ValueKind::Empty:
        return 0;
    case ValueKind::Logical:
        return i_ ? -1 : 0;
    default: {
        // Halves go to the even neighbour (the default rounding mode).
        const double d = std::nearbyint(asNumber());
        // The check is written so that NaN fails it too, since every comparison with NaN is false.
        // 2^63 itself is out of range.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) ThrowRangeError();
        return static_cast<std::int64_t>(d);
    }
    }
}

std::string Value::asText() const {
    switch (kind_) {
    case ValueKind::Empty:
        return std::string();
    case ValueKind::Int32:
    case ValueKind::Int16:
    case ValueKind::UInt16:
    case ValueKind::UInt8:
    case ValueKind::Int64:
        return std::to_string(i_);
    case ValueKind::Real:
        return GeneralNumberText(d_);
    case ValueKind::Date:
        return DateTimeText(d_);
    case ValueKind::Logical:
        // Always the English words, whatever the session language. LogicalWord gives the
        // language-dependent ones.
        return i_ ? "True" : "False";
    case ValueKind::Character:
        return text_->s;
    }
    return std::string();
}

bool Value::asLogical() const {
    switch (kind_) {
    case ValueKind::Empty:
        return false;
    case ValueKind::Logical:
        return i_ != 0;
    case ValueKind::Int32:
    case ValueKind::Int16:
    case ValueKind::UInt16:
    case ValueKind::UInt8:
    case ValueKind::Int64:
        return i_ != 0;
    case ValueKind::Real:
        return d_ != 0.0;
    case ValueKind::Character: {
        // The text is trimmed and then compared without case to TRUE and FALSE. Failing that, it
        // is parsed as a number, true when non-zero: " true " is true and "0" is false. Any other
        // text, such as "yes", raises a conversion error.
        std::string_view t = TrimControl(text_->s);
        if (EqualsNoCase(t, "TRUE")) return true;
        if (EqualsNoCase(t, "FALSE")) return false;
        double d = 0;
        if (ParseNumber(text_->s, d)) return d != 0.0;
        CannotConvert(*this, "Boolean");
    }
    case ValueKind::Date:
        // A date never converts to a logical.
        CannotConvert(*this, "Boolean");
    }
    return false;
}

double Value::asDate() const {
    switch (kind_) {
    case ValueKind::Empty:
        return 0.0;
    case ValueKind::Date:
    case ValueKind::Real:
        return d_;
    case ValueKind::Int32:
    case ValueKind::Int16:
    case ValueKind::UInt16:
    case ValueKind::UInt8:
    case ValueKind::Int64:
        return static_cast<double>(i_);
    case ValueKind::Character: {
        double d = 0;
        // A text that is not a date raises an invalid-date error quoting the text.
        if (ParseDateText(text_->s, CurrentYear(), d)) return d;
        ThrowInvalidDate(text_->s);
    }
    case ValueKind::Logical:
        CannotConvert(*this, "Date");
    }
    return 0.0;
}

std::string KindName(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Empty:
        return std::string();
    case ValueKind::Character:
        return "Символьный";
    case ValueKind::Logical:
        return "Логический";
    case ValueKind::Date:
        // A date whose day text equals the fixed day gets the first word, and every other date the
        // second. All numeric kinds share one word, and Empty gives an empty text.
        return DateText(v.dateRaw()) == "30.12.1899" ? "Время" : "Дата";
    default:
        return "Цифровой";
    }
}

Value Arithmetic(ArithOp op, const Value& left, const Value& right) {
    // In the E cell both operands are Empty. The result is Empty, except for division, which
    // raises a zero divide.
    switch (ArithCell(left, right)) {
    case Cell::E:
        if (op == ArithOp::Divide) ThrowZeroDivide();
        return Value();
    case Cell::W:
        return WholeArith(op, left.asWhole(), right.asWhole(), false);
    case Cell::I:
        return WholeArith(op, left.asWhole64(), right.asWhole64(), true);
    // The S cell covers text with text or with Empty; an Empty side adds an empty text. Other
    // operators parse both sides as numbers: "6" - "2" is Real 4, and "a" * "b" raises a
    // conversion error.
    case Cell::S:
        if (op == ArithOp::Add) {
            const std::string& a = left.text();
            const std::string& b = right.text();
            CheckTextLength(static_cast<std::uint64_t>(a.size()) + b.size());
            std::string s;
            s.reserve(a.size() + b.size());
            s.append(a).append(b);
            return Value::Text(std::move(s));
        }
        return Value::Real(RealArith(op, left.asNumber(), right.asNumber()));
    case Cell::R:
    // The L cell computes in doubles, with true as -1: TRUE + TRUE is Real -2.
    case Cell::L:
        return Value::Real(RealArith(op, left.asNumber(), right.asNumber()));
    case Cell::D: {
        double r = RealArith(op, left.asNumber(), right.asNumber());
        const bool dateResult =
            op == ArithOp::Add || (op == ArithOp::Subtract && !(left.isDate() && right.isDate()));
        if (!dateResult) return Value::Real(r);
        // A date outside the calendar would show as a year nobody can read back.
        if (!IsCalendarDay(r)) ThrowRangeError();
        return Value::Date(r);
    }
    }
    return Value();
}

Value Percent(const Value& left, const Value& right) {
    // x % y is x * y / 100 through the table. The final division always gives a Real: 50 % 200 is
    // 10000 / 100, Real 100.
    return Arithmetic(ArithOp::Divide, Arithmetic(ArithOp::Multiply, left, right), Value::Int32(100));
}

double PowerOf(double base, double exponent) {
    // An exponent of zero gives 1 for every base, zero included.
    if (exponent == 0.0) return 1.0;
    if (base == 0.0) {
        if (exponent > 0.0) return 0.0;
        ThrowZeroDivide();
    }
    // A negative base with a fractional exponent, such as (-8)^0.5, is an invalid operation rather
    // than NaN.
    if (base < 0.0 && exponent != std::trunc(exponent)) ThrowInvalidOp();
    return CheckFloat(std::pow(base, exponent), base, exponent);
}

Value Power(const Value& left, const Value& right) {
    // Always a Real, even for two whole operands: 2^3 is Real 8.
    return Value::Real(PowerOf(left.asNumber(), right.asNumber()));
}

Value Bitwise(BitOp op, const Value& left, const Value& right) {
    if (left.isEmpty() && right.isEmpty()) return Value();
    Cell cell = ArithCell(left, right);
    // The L cell covers logical with logical, Empty or text. Each side is converted to a logical,
    // so "TRUE" AND TRUE is TRUE.
    if (cell == Cell::L) {
        bool a = left.asLogical(), b = right.asLogical();
        switch (op) {
        case BitOp::And:
            return Value::Logical(a && b);
        case BitOp::Or:
            return Value::Logical(a || b);
        case BitOp::Xor:
            return Value::Logical(a != b);
        }
    }
    // 64-bit bits when either side is Wide and neither side is Real, text or a date.
    if (cell == Cell::I) {
        std::int64_t a = left.asWhole64(), b = right.asWhole64();
        switch (op) {
        case BitOp::And:
            return Value::Int64(a & b);
        case BitOp::Or:
            return Value::Int64(a | b);
        case BitOp::Xor:
            return Value::Int64(a ^ b);
        }
    }
    // Everything else is converted to 32 bits: reals are rounded and range-checked, texts are
    // parsed, and true counts as -1. TRUE AND 5 gives -1 & 5 = 5, and 6 AND 3 gives 2.
    std::int32_t a = left.asWhole(), b = right.asWhole();
    switch (op) {
    case BitOp::And:
        return Value::Int32(a & b);
    case BitOp::Or:
        return Value::Int32(a | b);
    case BitOp::Xor:
        return Value::Int32(a ^ b);
    }
    return Value();
}

// Gives -1, 0 or 1. Empty equals Empty.
int CompareValues(const Value& left, const Value& right) {
    OperandClass lc = left.operandClass(), rc = right.operandClass();
    if (lc == OperandClass::Empty || rc == OperandClass::Empty) {
        if (lc == rc) return 0;
        const Value& other = lc == OperandClass::Empty ? right : left;
        // The other value is compared against the zero of its own class, then the sign is flipped
        // when Empty is on the left. Empty equals "" and FALSE, is less than "a", and is greater
        // than -3, since -1 * Cmp(-3, 0) = 1.
        int sign = lc == OperandClass::Empty ? -1 : 1; // compare "other" against the empty stand-in
        int c = 0;
        switch (other.operandClass()) {
        case OperandClass::Character:
            c = other.text().empty() ? 0 : 1;
            break;
        case OperandClass::Logical:
            c = other.logicalRaw() ? 1 : 0;
            break;
        case OperandClass::Date:
            c = Sign(other.dateRaw());
            break;
        case OperandClass::Real:
            c = Sign(other.realRaw());
            break;
        default:
            c = Cmp<std::int64_t>(other.wholeRaw(), 0);
            break;
        }
        return sign * c;
    }
    // A date with any non-empty operand is compared by number.
    if (lc == OperandClass::Date || rc == OperandClass::Date) return Cmp(left.asNumber(), right.asNumber());
    if (lc == OperandClass::Character && rc == OperandClass::Character) {
        const std::string& a = left.text();
        const std::string& b = right.text();
        std::size_t n = std::min(a.size(), b.size());
        // Texts are compared byte by byte, case-sensitively, and when one is a prefix of the other
        // the shorter comes first. "B" < "a" and "ab" < "abc". memcmp compares unsigned bytes, so
        // cp1251 letters sort after ASCII.
        int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
        if (c != 0) return c < 0 ? -1 : 1;
        return Cmp(a.size(), b.size());
    }
    if ((lc == OperandClass::Character && rc == OperandClass::Logical) ||
        (lc == OperandClass::Logical && rc == OperandClass::Character) ||
        (lc == OperandClass::Logical && rc == OperandClass::Logical))
        return Cmp<int>(left.asLogical(), right.asLogical());
    if (lc == OperandClass::Character || rc == OperandClass::Character || lc == OperandClass::Real ||
        rc == OperandClass::Real)
        return Cmp(left.asNumber(), right.asNumber());
    // What is left are mixes of Whole, Wide and Logical, compared in 64 bits. True counts as -1,
    // so TRUE < 0.
    return Cmp(WholeOrLogical64(left), WholeOrLogical64(right));
}

bool Compare(CompareOp op, const Value& left, const Value& right) {
    int c = CompareValues(left, right);
    switch (op) {
    case CompareOp::Equal:
        return c == 0;
    case CompareOp::Less:
        return c < 0;
    case CompareOp::Greater:
        return c > 0;
    case CompareOp::LessEqual:
        return c <= 0;
    case CompareOp::GreaterEqual:
        return c >= 0;
    case CompareOp::NotEqual:
        return c != 0;
    }
    return false;
}

std::string GeneralNumberText(double v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    // Plus and minus zero both show as "0".
    if (v == 0.0) return "0";
    const DecimalDigits d = ShownDigits(v);
    // Plain digits from 1E-4 up to 15 digits before the point, and for every whole number a
    // double holds exactly; the exponent form beyond.
    const int power = d.exponent - 1;
    // Below 2^53 every whole double is exact, so it shows in plain digits. 1e20 is beyond that and
    // has 21 digits before the point, so it takes the exponent form, as does 0.00001.
    const bool exactWhole = std::fabs(v) < 9007199254740992.0 && v == std::trunc(v);
    if (exactWhole || (power >= -4 && power < 15)) return FixedText(d, FractionDigits(d));
    return ExponentText(d);
}

// Accepts an optional sign, digits with an optional point and fraction, and an optional exponent.
// The mantissa needs at least one digit: ".5" and "5." parse, "." does not. "1,5", "0x10", "inf"
// and an empty or all-blank text fail.
bool ParseNumber(std::string_view text, double& out) {
    std::string_view t = TrimControl(text);
    if (t.empty()) return false;
    std::size_t i = 0;
    std::string buf;
    buf.reserve(t.size());
    if (t[i] == '+' || t[i] == '-') buf.push_back(t[i++]);
    std::size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        buf.push_back(t[i++]), ++digits;
    if (i < t.size() && t[i] == '.') {
        buf.push_back(t[i++]);
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            buf.push_back(t[i++]), ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        buf.push_back('e');
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) buf.push_back(t[i++]);
        std::size_t expDigits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            buf.push_back(t[i++]), ++expDigits;
        // An exponent needs digits: "1e" and "1e+" fail.
        if (expDigits == 0) return false;
    }
    // The whole trimmed text must be used: "12abc" fails.
    if (i != t.size()) return false;
    // from_chars ignores the C locale, which a GUI toolkit may have switched to a comma decimal.
    const char* first = buf.c_str();
    // from_chars does not accept a leading '+', so it is stepped over. A '-' stays.
    if (*first == '+') ++first;
    auto res = std::from_chars(first, buf.c_str() + buf.size(), out);
    // A number outside the double's range, such as "1e400", is rejected rather than clamped.
    if (res.ec == std::errc::result_out_of_range) return false;
    return res.ec == std::errc() && std::isfinite(out);
}

} // namespace quillmox
