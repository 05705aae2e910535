// The executors' shortcuts for numbers and conditions, and the FOR step, shared by the operation
// loop and the compact-code loop so both give exactly what the general operator table gives.
#pragma once

#include "base/datetime.h"
#include "base/errors.h"
#include "base/messages.h"
#include "base/value.h"
#include "interpreter/lexeme.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace quillmox {

// How many operations run between two looks at the stop flag.
inline constexpr unsigned kStopCheckInterval = 4096;

// The common numeric cases of + - * / (kind one of Plus, Minus, Times, Divide, AppendAssign; the
// last one adds) without the general class table: two whole numbers of
// the 32-bit class (Int32, the kind whole results take) or two numbers of which one is real.
// Gives the same value and kind as Arithmetic; returns false for everything else, and for any
// result the general path has to judge (overflow, division by zero). out may be l or r.
inline bool FastArithmetic(LexemeKind kind, const Value& l, const Value& r, Value& out) {
    const ValueKind lk = l.kind(), rk = r.kind();
    if (lk == ValueKind::Int32 && rk == ValueKind::Int32) {
        const std::int64_t a = l.wholeRaw(), b = r.wholeRaw();
        if (kind == LexemeKind::Divide) {
            // The quotient of two whole numbers is real, and finite when the divisor is not 0.
            if (b == 0) return false;
            out = Value::Real(static_cast<double>(a) / static_cast<double>(b));
            return true;
        }
        // Two 32-bit factors never overflow 64 bits.
        const std::int64_t res = kind == LexemeKind::Minus   ? a - b
                                 : kind == LexemeKind::Times ? a * b
                                                             : a + b;
        // Beyond 32 bits the sum becomes real; the double of the exact result is what the
        // general path's real operation gives, as both round the exact value once.
        if (res >= INT32_MIN && res <= INT32_MAX)
            out = Value::Int32(static_cast<std::int32_t>(res));
        else
            out = Value::Real(static_cast<double>(res));
        return true;
    }
    double a, b;
    if (lk == ValueKind::Real) {
        a = l.realRaw();
        if (rk == ValueKind::Real)
            b = r.realRaw();
        else if (rk == ValueKind::Int32)
            b = static_cast<double>(r.wholeRaw());
        else
            return false;
    } else if (lk == ValueKind::Int32 && rk == ValueKind::Real) {
        a = static_cast<double>(l.wholeRaw());
        b = r.realRaw();
    } else {
        return false;
    }
    if (kind == LexemeKind::Divide && b == 0) return false;
    const double res = kind == LexemeKind::Minus    ? a - b
                       : kind == LexemeKind::Times  ? a * b
                       : kind == LexemeKind::Divide ? a / b
                                                    : a + b;
    if (!std::isfinite(res)) return false; // let the general path report the fault
    out.setReal(res);
    return true;
}

// The operator of + - * / (and of the in-place sum).
inline ArithOp ArithOf(LexemeKind k) {
    return k == LexemeKind::Minus    ? ArithOp::Subtract
           : k == LexemeKind::Times  ? ArithOp::Multiply
           : k == LexemeKind::Divide ? ArithOp::Divide
                                     : ArithOp::Add;
}

// A date and a real number of days: date + n, n + date and date - n give the date, as the
// operator table does, when the result is finite and a day of the calendar; false otherwise
// (the general path then reports the fault). out may be l or r.
inline bool FastDateArithmetic(LexemeKind kind, const Value& l, const Value& r, Value& out) {
    const ValueKind lk = l.kind(), rk = r.kind();
    double res;
    if (kind == LexemeKind::Plus || kind == LexemeKind::AppendAssign) {
        if (lk == ValueKind::Date && rk == ValueKind::Real)
            res = l.dateRaw() + r.realRaw();
        else if (lk == ValueKind::Real && rk == ValueKind::Date)
            res = l.realRaw() + r.dateRaw();
        else
            return false;
    } else if (kind == LexemeKind::Minus && lk == ValueKind::Date && rk == ValueKind::Real) {
        res = l.dateRaw() - r.realRaw();
    } else {
        return false;
    }
    if (!IsCalendarDay(res)) return false; // NaN and the infinities are none
    out = Value::Date(res);
    return true;
}

// l + - * / r into out, by the shortcut when it applies and the operator table otherwise.
inline void ComputeArithmetic(LexemeKind kind, const Value& l, const Value& r, Value& out) {
    if (!FastArithmetic(kind, l, r, out) && !FastDateArithmetic(kind, l, r, out))
        out = Arithmetic(ArithOf(kind), l, r);
}

// The remainder of a 32-bit number by a fixed divisor d > 0 as two multiplications (Lemire,
// Kaser and Kurz, "Faster remainder by direct computation", 2019): exact for every a and d of
// 32 bits, with the multiplier RemainderMultiplier(d) computed once.
inline std::uint64_t RemainderMultiplier(std::uint32_t d) {
    return UINT64_C(0xFFFFFFFFFFFFFFFF) / d + 1; // wraps to 0 for d = 1, whose remainder is 0
}
inline std::uint32_t RemainderBy(std::uint32_t a, std::uint64_t multiplier, std::uint32_t d) {
#if defined(__SIZEOF_INT128__)
    const std::uint64_t low = multiplier * a;
    return static_cast<std::uint32_t>((static_cast<unsigned __int128>(low) * d) >> 64);
#else
    (void)multiplier;
    return a % d;
#endif
}

// MOD(x, d) for a real x that holds a whole number below 2^32 in magnitude and a divisor
// magnitude d > 0, as the general MOD gives it for such numbers (the truncating remainder, its
// sign the dividend's, a zero remainder +0). False when x is not such a number.
inline bool RemainderByConstant(const Value& x, std::uint32_t d, std::uint64_t multiplier, double& out) {
    if (x.kind() != ValueKind::Real) return false;
    const double v = x.realRaw();
    const double magnitude = v < 0 ? -v : v;
    if (!(magnitude < 4294967296.0)) return false;
    const auto whole = static_cast<std::uint32_t>(magnitude);
    if (static_cast<double>(whole) != magnitude) return false;
    const std::uint32_t r = RemainderBy(whole, multiplier, d);
    out = v < 0 && r != 0 ? -static_cast<double>(r) : static_cast<double>(r);
    return true;
}

// CompareValues for two numbers: two whole ones (of any size) compare exactly, a real one with
// any number as reals; the rest goes through it.
inline int FastCompare(const Value& l, const Value& r) {
    const ValueKind lk = l.kind(), rk = r.kind();
    if (lk == ValueKind::Real && rk == ValueKind::Real) { // the common case first
        const double a = l.realRaw(), b = r.realRaw();
        return (a > b) - (a < b);
    }
    if (l.isNumeric() && r.isNumeric()) {
        if (lk != ValueKind::Real && rk != ValueKind::Real) {
            const std::int64_t a = l.wholeRaw(), b = r.wholeRaw();
            return (a > b) - (a < b);
        }
        const double a = lk == ValueKind::Real ? l.realRaw() : static_cast<double>(l.wholeRaw());
        const double b = rk == ValueKind::Real ? r.realRaw() : static_cast<double>(r.wholeRaw());
        return (a > b) - (a < b);
    }
    return CompareValues(l, r);
}

// Whether comparison `kind` holds for a three-way outcome c.
inline bool CompareResult(LexemeKind kind, int c) {
    return kind == LexemeKind::Equal          ? c == 0
           : kind == LexemeKind::Less         ? c < 0
           : kind == LexemeKind::Greater      ? c > 0
           : kind == LexemeKind::LessEqual    ? c <= 0
           : kind == LexemeKind::GreaterEqual ? c >= 0
                                              : c != 0; // NotEqual
}

// The test of IF, CASE and DO WHILE: the condition compared with .T. under the comparison rules.
inline bool ConditionHolds(const Value& condition) {
    if (condition.kind() == ValueKind::Logical) return condition.logicalRaw();
    return CompareValues(condition, Value::Logical(true)) == 0;
}

// One arrival at a FOR loop's head: when `stepping` (every pass after the first) the variable
// takes its step first; then the limit test. Returns true when the loop is done. A step of 0 is
// refused, naming the loop's line.
[[noreturn]] void RaiseForStepZero(int line);
bool StepForLoop(Value& v, const Value& limit, const Value& step, bool stepping, const std::string& language,
                 int line);

// The same for the common case of a real variable, limit and step, neither of them the variable:
// stepped in place. Returns false (nothing changed) when the case does not apply.
inline bool StepRealForLoop(Value& v, const Value& limit, const Value& step, bool stepping,
                            [[maybe_unused]] const std::string& language, int line, bool& done) {
    if (v.kind() != ValueKind::Real || step.kind() != ValueKind::Real || limit.kind() != ValueKind::Real ||
        &limit == &v || &step == &v)
        return false;
    double x = v.realRaw();
    const double by = step.realRaw();
    // Step 0 never reaches the limit (or never starts): refused rather than run.
    if (by == 0) RaiseForStepZero(line);
    if (stepping) {
        x += by;
        if (!std::isfinite(x)) {
            v = Arithmetic(ArithOp::Add, v, step); // reports the fault
            x = v.realRaw();
        }
        v.setReal(x);
    }
    done = by > 0 ? x > limit.realRaw() : x < limit.realRaw();
    return true;
}

} // namespace quillmox
