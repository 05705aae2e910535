// Rounding and whole-number functions, MOD, RAND, FACTOR, selection and logic, and the
// conversions between numbers and text (VAL, STR, STRZERO).
#include "functions/computations.h"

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

// A finite number as decimal digits: |x| = 0.d1 d2 d3 ... × 10^exponent; no digits means zero.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// The 18 significant decimal digits of x, correctly rounded (locale-independent).
DecimalDigits ExpandDigits(double x) {
    DecimalDigits d;
    d.negative = std::signbit(x);
    if (x == 0.0) return d;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 17);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf)); // "d.ddddddddddddddddde+XX"
    std::size_t e = s.find('e');
    d.digits.push_back(s[0]);
    d.digits.append(s.substr(2, e - 2));
    int exp10 = 0;
    std::string_view es = s.substr(e + 1);
    if (!es.empty() && es[0] == '+') es.remove_prefix(1);
    std::from_chars(es.data(), es.data() + es.size(), exp10);
    d.exponent = exp10 + 1;
    return d;
}

// Keeps the first `keep` digits, rounding halves away from zero at the last one kept.
void RoundDigits(DecimalDigits& d, int keep) {
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    if (keep >= static_cast<int>(d.digits.size())) keep = static_cast<int>(d.digits.size());
    bool up = keep < static_cast<int>(d.digits.size()) && d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9')
            d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.exponent++;
        } else {
            d.digits[static_cast<std::size_t>(i)]++;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

std::string NonFiniteText(double x) {
    if (std::isnan(x)) return "NAN";
    return x > 0 ? "INF" : "-INF";
}

// The general form of rounded digits: mantissa with the point after its first digit, trailing
// zeros dropped, then "E" and the exponent without plus sign or leading zeros (1.23E4).
std::string ScientificText(const DecimalDigits& d) {
    std::string s = d.negative ? "-" : "";
    s.push_back(d.digits[0]);
    if (d.digits.size() > 1) s.append(".").append(d.digits, 1);
    s.append("E").append(std::to_string(d.exponent - 1));
    return s;
}

double ParseBack(const std::string& text, double fallback) {
    double v = 0;
    return ParseNumber(text, v) ? v : fallback;
}

// The general form of x with as many significant digits as fit `width`, or "" when none fits.
std::string GeneralTextWithin(double x, std::size_t width) {
    for (int keep = 18; keep >= 1; --keep) {
        DecimalDigits d = ExpandDigits(x);
        RoundDigits(d, keep);
        if (d.digits.empty()) return std::string();
        std::string s = ScientificText(d);
        if (s.size() <= width) return s;
    }
    return std::string();
}

// The text of x that fits `width` without losing a digit or the sign: the fixed-point text,
// then the same with fewer decimals (rounded again), then the general form; "" when nothing fits.
std::string NumberTextWithin(double x, std::size_t width, std::int32_t decimals) {
    const int precision = static_cast<int>(std::min<std::size_t>(width, 18));
    for (int d = std::clamp(decimals, 0, 18); d >= 0; --d) {
        std::string s = FixedPointText(x, precision, d);
        if (s.size() <= width) return s;
    }
    return std::isfinite(x) ? GeneralTextWithin(x, width) : std::string();
}

// STR and STRZERO: the number's text fitted to the width and padded on the left with `pad`, a
// zero pad going after the minus sign; a number that cannot be written in the width gives
// asterisks, the overflow mark, rather than a cut text that reads as another number.
Value FittedNumberText(const Value* args, int argCount, char pad) {
    double x = args[0].asNumber();
    std::int32_t width = args[1].asWhole();
    std::int32_t decimals = argCount >= 3 ? args[2].asWhole() : 0;
    if (width < 0) return Value::Text(std::string());
    if (width == 0) return Value::Text(FixedPointText(x, width, std::max(decimals, 0)));
    std::size_t w = static_cast<std::size_t>(width);
    CheckTextLength(w);
    std::string s = NumberTextWithin(x, w, decimals);
    if (s.empty()) return Value::Text(std::string(w, '*'));
    const std::size_t padAt = pad == '0' && s[0] == '-' ? 1 : 0;
    s.insert(padAt, w - s.size(), pad);
    return Value::Text(std::move(s));
}

// x rounded, halves away from zero, to a multiple of 10^places (places 1 to 15), at most 15
// significant digits kept.
double RoundToTens(double x, int places) {
    DecimalDigits d = ExpandDigits(x);
    if (d.digits.empty()) return 0.0;
    RoundDigits(d, std::min(15, d.exponent - places));
    if (d.digits.empty()) return 0.0;
    std::string text = d.digits + "E" + std::to_string(d.exponent - static_cast<int>(d.digits.size()));
    double r = 0;
    std::from_chars(text.data(), text.data() + text.size(), r);
    return d.negative ? -r : r;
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

} // namespace

std::string FixedPointText(double x, int precision, int decimals) {
    if (!std::isfinite(x)) return NonFiniteText(x);
    int p = std::clamp(precision, 2, 18);
    int d = std::clamp(decimals, 0, 18);
    DecimalDigits digits = ExpandDigits(x);
    if (!digits.digits.empty()) RoundDigits(digits, std::min(p, digits.exponent + d));
    if (digits.digits.empty()) digits.negative = false;
    if (!digits.digits.empty() && digits.exponent > p) return ScientificText(digits);

    std::string s = digits.negative ? "-" : "";
    if (digits.digits.empty() || digits.exponent <= 0) {
        s.push_back('0');
    } else {
        for (int i = 0; i < digits.exponent; ++i)
            s.push_back(i < static_cast<int>(digits.digits.size())
                            ? digits.digits[static_cast<std::size_t>(i)]
                            : '0');
    }
    if (d > 0) {
        s.push_back('.');
        for (int i = 0; i < d; ++i) {
            int idx = digits.exponent + i;
            bool inside = !digits.digits.empty() && idx >= 0 && idx < static_cast<int>(digits.digits.size());
            s.push_back(inside ? digits.digits[static_cast<std::size_t>(idx)] : '0');
        }
    }
    return s;
}

double ValOfText(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    bool negative = false;
    int part = 1;
    std::string whole, fraction;
    for (std::size_t i = b; i < e; ++i) {
        char c = text[i];
        if (c == '-')
            negative = !negative;
        else if (c >= '0' && c <= '9')
            (part == 1 ? whole : fraction).push_back(c);
        else if (c == ',' || c == '.')
            ++part;
    }
    if (whole.empty() && fraction.empty()) return 0.0;
    // whole + fraction / 10^count, digit groups of any length, read as one decimal text so the
    // result is correctly rounded.
    std::string composed = whole.empty() ? std::string("0") : whole;
    if (!fraction.empty()) composed.append(".").append(fraction);
    double v = 0;
    auto res = std::from_chars(composed.data(), composed.data() + composed.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large for a double is an overflow; too small to tell from zero is zero.
        if (whole.find_first_not_of('0') != std::string::npos) ThrowOverflow();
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
    double r = std::trunc(args[0].asNumber());
    return Value::Real(r == 0.0 ? 0.0 : r);
}

Value ComputeRound(CallContext&, const Value* args) {
    double x = args[0].asNumber();
    const std::int32_t count = args[1].asWhole();
    if (!std::isfinite(x)) return Value::Real(x);
    // A negative count rounds to tens, hundreds, ...; beyond 15 places every double rounds to 0.
    if (count < 0) {
        double r = count < -15 ? 0.0 : RoundToTens(x, -count);
        return Value::Real(r == 0.0 ? 0.0 : r);
    }
    int decimals = static_cast<std::uint8_t>(count);
    double r = ParseBack(FixedPointText(x, 15, decimals), x);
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

namespace {} // namespace

Value ComputeMod(CallContext&, const Value* args) {
    // fmod of exact whole numbers is the truncating remainder: the same result without the
    // slow library call.
    double whole = 0;
    if (WholeRemainder(args[0], args[1], whole)) return Value::Real(whole);
    double a = args[0].asNumber();
    double b = args[1].asNumber();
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
