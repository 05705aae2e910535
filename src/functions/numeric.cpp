// Rounding and whole-number functions, MOD, RAND, FACTOR, selection and logic, and the
// conversions between numbers and text (VAL, STR, STRZERO).
#include "functions/computations.h"

#include "base/decimal_digits.h"
#include "base/errors.h"
#include "base/session_state.h"
#include "base/system_services.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace quillmox {
namespace {

std::string NonFiniteText(double x) {
    if (std::isnan(x)) return "NAN";
    return x > 0 ? "INF" : "-INF";
}

// A whole number needs at most 18 digits of precision; 15 of them are significant.
constexpr int kWholePrecision = 18;

// The digits times 10^scale as a whole number below 2^53, when they make one.
bool ScaledWhole(const DecimalDigits& d, int scale, std::int64_t& out) {
    const int length = d.exponent + scale; // digits of the scaled whole number
    const int size = static_cast<int>(d.digits.size());
    if (length > 16 || size > length) return false;
    std::int64_t v = 0;
    for (int i = 0; i < length; ++i)
        v = v * 10 + (i < size ? d.digits[static_cast<std::size_t>(i)] - '0' : 0);
    if (v >= (std::int64_t{1} << 53)) return false;
    out = d.negative ? -v : v;
    return true;
}

// The text of x that fits `width` without losing a digit before the point or the sign: the
// fixed-point text, then the same with fewer decimals (rounded again from the shown digits), then
// the exponent form when it keeps every shown digit; "" when nothing fits.
std::string NumberTextWithin(double x, std::size_t width, std::int32_t decimals) {
    const int precision = static_cast<int>(std::min<std::size_t>(width, kWholePrecision));
    for (int d = std::clamp(decimals, 0, 18); d >= 0; --d) {
        std::string s = FixedPointText(x, precision, d);
        if (s.size() <= width) return s;
    }
    if (!std::isfinite(x)) return std::string();
    std::string s = ExponentText(ShownDigits(x));
    return s.size() <= width ? s : std::string();
}

// STR and STRZERO: the number's text fitted to the width and padded on the left with `pad`, a
// zero pad going after the minus sign; a number that cannot be written in the width gives
// asterisks, the overflow mark, rather than a cut text that reads as another number. An exponent
// form is padded with blanks: zeros in front of it would make no number.
Value FittedNumberText(const Value* args, int argCount, char pad) {
    double x = args[0].asNumber();
    std::int32_t width = args[1].asWhole();
    std::int32_t decimals = argCount >= 3 ? args[2].asWhole() : 0;
    if (width < 0) return Value::Text(std::string());
    if (width == 0) return Value::Text(FixedPointText(x, kWholePrecision, std::max(decimals, 0)));
    std::size_t w = static_cast<std::size_t>(width);
    CheckTextLength(w);
    std::string s = NumberTextWithin(x, w, decimals);
    if (s.empty()) return Value::Text(std::string(w, '*'));
    if (s.find('E') != std::string::npos) pad = ' ';
    const std::size_t padAt = pad == '0' && s[0] == '-' ? 1 : 0;
    s.insert(padAt, w - s.size(), pad);
    return Value::Text(std::move(s));
}

// MOD of two numbers of at most 15 significant digits, computed on their decimal texts scaled to
// whole numbers below 2^53 (7 and 0.1 as 70 and 1): MOD(7, 0.1) is 0 where the binary remainder
// is 0.0999999999999996. False, nothing computed, for any other pair.
bool DecimalRemainder(double a, double b, double& out) {
    if (!std::isfinite(a) || !std::isfinite(b) || b == 0.0) return false;
    const DecimalDigits da = ShownDigits(a);
    const DecimalDigits db = ShownDigits(b);
    if (DigitsValue(da) != a || DigitsValue(db) != b) return false;
    const int scale = std::max(FractionDigits(da), FractionDigits(db));
    std::int64_t wholeA = 0, wholeB = 0;
    if (!ScaledWhole(da, scale, wholeA) || !ScaledWhole(db, scale, wholeB)) return false;
    const std::int64_t remainder = wholeA % wholeB; // the sign of a, as a - b * INT(a / b)
    DecimalDigits r;
    r.negative = remainder < 0;
    r.digits = std::to_string(remainder < 0 ? -remainder : remainder);
    r.exponent = static_cast<int>(r.digits.size()) - scale;
    if (remainder == 0) r.digits.clear();
    out = DigitsValue(r);
    if (out == 0.0) out = 0.0; // no negative zero
    return true;
}

std::uint64_t MixSeed(std::uint64_t x) {
    // splitmix64: spreads nearby counter readings over the whole seed space.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

Value Select(CallContext& ctx, const Value* args, int wantSign) {
    const Value* best = &args[0];
    for (int i = 0; i < ctx.argCount; ++i) {
        int c = CompareValues(args[i], *best);
        if ((wantSign > 0 && c > 0) || (wantSign < 0 && c < 0)) best = &args[i];
    }
    return *best;
}

// Rounds to the nearest whole number (halves to even) and steps once towards the wanted side.
Value StepToWhole(const Value& arg, bool ceiling) {
    double x = arg.asNumber();
    if (!(std::fabs(x) < 4294967296.0)) ThrowRangeError();
    double r = std::nearbyint(x);
    if (ceiling && r < x) r += 1;
    if (!ceiling && r > x) r -= 1;
    if (r < -2147483648.0 || r > 2147483647.0) ThrowRangeError();
    return Value::Int32(static_cast<std::int32_t>(r));
}

// The exponent of an exponent form at `at` ("E5", "e-3", "E+21"), which VAL reads after a digit
// or a point: its value (limited to ±99999) and the position after it; false when none stands
// there.
bool ReadExponent(const std::string& text, std::size_t at, std::size_t end, int& exponent,
                  std::size_t& after) {
    if (at >= end || (text[at] != 'e' && text[at] != 'E')) return false;
    std::size_t i = at + 1;
    const bool negative = i < end && text[i] == '-';
    if (i < end && (text[i] == '-' || text[i] == '+')) ++i;
    if (i >= end || text[i] < '0' || text[i] > '9') return false;
    int value = 0;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 99999);
    exponent = negative ? -value : value;
    after = i;
    return true;
}

} // namespace

std::string FixedPointText(double x, int precision, int decimals) {
    if (!std::isfinite(x)) return NonFiniteText(x);
    const int p = std::clamp(precision, 2, 18);
    const int d = std::clamp(decimals, 0, 18);
    DecimalDigits digits = ShownDigits(x);
    RoundToSignificant(digits, std::min<long long>(p, static_cast<long long>(digits.exponent) + d));
    if (!digits.digits.empty() && digits.exponent > p) return ExponentText(digits);
    return FixedText(digits, d);
}

double ValOfText(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    bool negative = false;
    int part = 1;
    int exponent = 0;
    std::string whole, fraction;
    for (std::size_t i = b; i < e; ++i) {
        char c = text[i];
        if (c == '-')
            negative = !negative;
        else if (c >= '0' && c <= '9')
            (part == 1 ? whole : fraction).push_back(c);
        else if (c == ',' || c == '.')
            ++part;
        else if (i > b && (whole.size() + fraction.size()) > 0 &&
                 ((text[i - 1] >= '0' && text[i - 1] <= '9') || text[i - 1] == '.') &&
                 ReadExponent(text, i, e, exponent, i))
            break; // the exponent form the calculator writes (1.5E20) ends the number
    }
    if (whole.empty() && fraction.empty()) return 0.0;
    // whole + fraction / 10^count, digit groups of any length, times 10^exponent, read as one
    // decimal text so the result is correctly rounded.
    std::string composed = whole.empty() ? std::string("0") : whole;
    if (!fraction.empty()) composed.append(".").append(fraction);
    if (exponent != 0) composed.append("e").append(std::to_string(exponent));
    double v = 0;
    auto res = std::from_chars(composed.data(), composed.data() + composed.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large for a double is an overflow; too small to tell from zero is zero.
        const std::size_t firstWhole = whole.find_first_not_of('0');
        const long long magnitude = firstWhole != std::string::npos
                                        ? static_cast<long long>(whole.size() - firstWhole) + exponent
                                        : exponent - static_cast<long long>(fraction.find_first_not_of('0'));
        if (magnitude > 0) ThrowOverflow();
        return 0.0;
    }
    if (v == 0.0) return 0.0;
    return negative ? -v : v;
}

Value ComputeMax(CallContext& ctx, const Value* args) {
    return Select(ctx, args, 1);
}
Value ComputeMin(CallContext& ctx, const Value* args) {
    return Select(ctx, args, -1);
}

Value ComputeVal(CallContext&, const Value* args) {
    return Value::Real(ValOfText(args[0].asText()));
}

Value ComputeAbs(CallContext&, const Value* args) {
    return Value::Real(std::fabs(args[0].asNumber()));
}

Value ComputeSqrt(CallContext&, const Value* args) {
    double x = args[0].asNumber();
    if (x < 0) ThrowInvalidOp();
    return Value::Real(std::sqrt(x));
}

Value ComputeInt(CallContext&, const Value* args) {
    const double x = args[0].asNumber();
    // Below 2^52 in magnitude a whole number of 64 bits holds the truncation exactly, and the
    // conversion costs less than a call of trunc.
    double r = std::fabs(x) < 4503599627370496.0 ? static_cast<double>(static_cast<std::int64_t>(x)) : std::trunc(x);
    return Value::Real(r == 0.0 ? 0.0 : r);
}

Value ComputeRound(CallContext&, const Value* args) {
    const double x = args[0].asNumber();
    if (!std::isfinite(x)) return Value::Real(x);
    // The shown digits rounded at the place asked for: ROUND(2.675, 2) is 2.68 as written, not
    // 2.67 as its binary value 2.67499999999999982 would give. A negative count rounds to tens,
    // hundreds, ...; a count beyond the digits changes nothing.
    DecimalDigits digits = ShownDigits(x);
    RoundAtPlaces(digits, args[1].asWhole());
    const double r = DigitsValue(digits);
    if (std::isinf(r)) ThrowOverflow();
    return Value::Real(r == 0.0 ? 0.0 : r);
}

Value ComputeStr(CallContext& ctx, const Value* args) {
    return FittedNumberText(args, ctx.argCount, ' ');
}
Value ComputeStrZero(CallContext& ctx, const Value* args) {
    return FittedNumberText(args, ctx.argCount, '0');
}

Value ComputeCeiling(CallContext&, const Value* args) {
    return StepToWhole(args[0], true);
}
Value ComputeFloor(CallContext&, const Value* args) {
    return StepToWhole(args[0], false);
}

Value ComputeSign(CallContext&, const Value* args) {
    double x = args[0].asNumber();
    return Value::Int32(x > 0 ? 1 : (x < 0 ? -1 : 0));
}

Value ComputeEmpty(CallContext&, const Value* args) {
    const Value& v = args[0];
    switch (v.kind()) {
    case ValueKind::Int32:
    case ValueKind::Int16:
    case ValueKind::UInt16:
    case ValueKind::UInt8:
    case ValueKind::Int64:
        return Value::Logical(v.wholeRaw() == 0);
    case ValueKind::Real:
        return Value::Logical(v.realRaw() == 0.0);
    case ValueKind::Logical:
        return Value::Logical(!v.logicalRaw());
    case ValueKind::Character:
        for (char c : v.text())
            if (static_cast<unsigned char>(c) > ' ') return Value::Logical(false);
        return Value::Logical(true);
    default:
        return Value::Logical(false);
    }
}

Value ComputeRand(CallContext& ctx, const Value* args) {
    std::int32_t n = args[0].asWhole();
    std::mt19937_64 generator(MixSeed(ctx.session.services.highResolutionCounter()));
    if (n == 0) return Value::Real(static_cast<double>(generator() >> 11) * 0x1.0p-53);
    // A negative n draws from n + 1 to 0, the mirror of 0 to n - 1.
    std::int64_t low = n > 0 ? 0 : static_cast<std::int64_t>(n) + 1;
    std::int64_t high = n > 0 ? static_cast<std::int64_t>(n) - 1 : 0;
    std::uniform_int_distribution<std::int64_t> pick(low, high);
    return Value::Real(static_cast<double>(pick(generator)));
}

Value ComputeMod(CallContext&, const Value* args) {
    // fmod of exact whole numbers is the truncating remainder: the same result without the
    // slow library call.
    double whole = 0;
    if (WholeRemainder(args[0], args[1], whole)) return Value::Real(whole);
    double a = args[0].asNumber();
    double b = args[1].asNumber();
    if (DecimalRemainder(a, b, whole)) return Value::Real(whole);
    if (b == 0.0) {
        if (a == 0.0) ThrowInvalidOp();
        ThrowZeroDivide();
    }
    // fmod is a - b * INT(a / b) computed exactly: the remainder keeps the sign of a.
    double r = CheckFloat(std::fmod(a, b), a, b);
    return Value::Real(r == 0.0 ? 0.0 : r);
}

Value ComputePi(CallContext&, const Value*) {
    return Value::Real(3.14159265358979323846);
}

Value ComputeIif(CallContext&, const Value* args) {
    return args[0].asLogical() ? args[1] : args[2];
}

Value ComputeNot(CallContext&, const Value* args) {
    return Value::Logical(!args[0].asLogical());
}

Value ComputeFactor(CallContext&, const Value* args) {
    double n = std::nearbyint(args[0].asNumber());
    if (!(n >= 1)) return Value::Real(1.0);
    if (n > 170) ThrowOverflow(); // 171! lies beyond the double range
    long double product = 1;
    for (int i = 2; i <= static_cast<int>(n); ++i)
        product *= i;
    return Value::Real(static_cast<double>(product));
}

} // namespace quillmox
