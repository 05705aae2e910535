// Trigonometric, inverse trigonometric, hyperbolic, logarithmic and exponential functions.
// Floating-point faults are run-time errors; results that are infinite by definition are infinity.
#include "functions/computations.h"

#include "base/errors.h"

#include <cmath>
#include <limits>

namespace quillmox {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kTiny = 1e-16;                     // below this magnitude the special cases apply
constexpr double kTwoPow63 = 9223372036854775808.0; // where the sine and cosine give up

double Arg(const Value* args, int i) {
    return args[i].asNumber();
}

// A result computed from x: NaN is an invalid operation, an infinity from finite x an overflow.
Value Checked(double result, double x) {
    return Value::Real(CheckFloat(result, x, x));
}

// 0/0 is an invalid operation and any other number over zero a division by zero, so Divide(1, 0)
// raises the zero-divide error.
double Divide(double a, double b) {
    if (b == 0.0) {
        if (a == 0.0) ThrowInvalidOp();
        ThrowZeroDivide();
    }
    return CheckFloat(a / b, a, b);
}

double NaturalLog(double x) {
    // Zero is tested before the sign, so 0 raises zero divide while -1 or NaN raise the invalid
    // operation; positive infinity passes and gives infinity.
    if (x == 0.0) ThrowZeroDivide();
    if (x < 0.0 || std::isnan(x)) ThrowInvalidOp();
    return std::log(x);
}

} // namespace

Value ComputeSin(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    // At or beyond 2^63 in magnitude the result is 0 rather than the library's sine.
    return std::fabs(x) >= kTwoPow63 ? Value::Real(0.0) : Checked(std::sin(x), x);
}

Value ComputeCos(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    return std::fabs(x) >= kTwoPow63 ? Value::Real(0.0) : Checked(std::cos(x), x);
}

Value ComputeTan(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    return Checked(std::tan(x), x);
}

Value ComputeCot(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    // The tangent is checked before its reciprocal. Only x = 0 gives a tangent of exactly 0 and so
    // a zero-divide error; near pi the tangent is tiny but not 0 (about -1.2e-16), which gives a
    // huge cotangent instead.
    return Value::Real(Divide(1.0, CheckFloat(std::tan(x), x, x)));
}

Value ComputeSec(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    return Value::Real(Divide(1.0, CheckFloat(std::cos(x), x, x)));
}

Value ComputeCsc(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    return Value::Real(Divide(1.0, CheckFloat(std::sin(x), x, x)));
}

Value ComputeAcos(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    // The negated test also sends NaN to the invalid operation, which a plain comparison would let
    // through.
    if (!(std::fabs(x) <= 1.0)) ThrowInvalidOp();
    return Value::Real(std::acos(x));
}

Value ComputeAsin(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    if (!(std::fabs(x) <= 1.0)) ThrowInvalidOp();
    return Value::Real(std::asin(x));
}

Value ComputeAtan(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    return Checked(std::atan(x), x);
}

Value ComputeArcCot(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    // Near zero both signs give +pi/2; otherwise atan(1/x) is negative for negative x, so -1 gives
    // -pi/4 rather than 3pi/4.
    if (std::fabs(x) <= kTiny) return Value::Real(kHalfPi);
    return Checked(std::atan(1.0 / x), x);
}

Value ComputeArcSec(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    // A tiny x gives infinity instead of a fault; for |x| < 1 the reciprocal lies outside [-1, 1],
    // so 0.5 gives y = 2 and the invalid operation.
    if (std::fabs(x) <= kTiny) return Value::Real(kInfinity);
    double y = 1.0 / x;
    if (!(std::fabs(y) <= 1.0)) ThrowInvalidOp();
    return Value::Real(std::acos(y));
}

Value ComputeArcCsc(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    if (std::fabs(x) <= kTiny) return Value::Real(kInfinity);
    double y = 1.0 / x;
    if (!(std::fabs(y) <= 1.0)) ThrowInvalidOp();
    return Value::Real(std::asin(y));
}

Value ComputeSinh(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    // For tiny arguments the exact limits are returned: 0 here, 1 for cosh and 0 for tanh.
    if (std::fabs(x) <= kTiny) return Value::Real(0.0);
    return Checked(std::sinh(x), x);
}

Value ComputeCosh(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    if (std::fabs(x) <= kTiny) return Value::Real(1.0);
    return Checked(std::cosh(x), x);
}

Value ComputeTanh(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    if (std::fabs(x) <= kTiny) return Value::Real(0.0);
    return Checked(std::tanh(x), x);
}

Value ComputeCoth(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    return Value::Real(Divide(1.0, CheckFloat(std::tanh(x), x, x)));
}

Value ComputeSech(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    // 1 / cosh x without the overflow of cosh: for large |x| it is 2 e^-|x|, down to 0.
    if (std::fabs(x) > 700.0) return Value::Real(2.0 * std::exp(-std::fabs(x)));
    return Checked(1.0 / std::cosh(x), x);
}

Value ComputeCsch(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    if (x == 0.0) ThrowZeroDivide();
    // For |x| beyond about 745 the exponential underflows to 0 and copysign gives -0 for negative
    // x; adding 0.0 turns that into +0.
    if (std::fabs(x) > 700.0) return Value::Real(std::copysign(2.0 * std::exp(-std::fabs(x)), x) + 0.0);
    return Value::Real(Divide(1.0, CheckFloat(std::sinh(x), x, x)));
}

Value ComputeArcCoth(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    // The poles give signed infinities; only the open interval (-1, 1) and NaN reach the invalid
    // operation.
    if (x == 1.0) return Value::Real(kInfinity);
    if (x == -1.0) return Value::Real(-kInfinity);
    // ln((x + 1) / (x - 1)) / 2 is atanh(1 / x); the logarithm's argument is negative for |x| < 1.
    if (!(std::fabs(x) > 1.0)) ThrowInvalidOp();
    return Checked(std::atanh(1.0 / x), x);
}

Value ComputeArcSech(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    // |x| > 1 makes t negative. A negative x in [-1, 0) makes q negative, so NaturalLog raises the
    // invalid operation: x = -0.5 gives q of about -3.73, while 0.5 gives about 1.317.
    if (std::fabs(x) <= kTiny) return Value::Real(kInfinity);
    double t = 1.0 - x * x;
    if (t < 0.0) ThrowInvalidOp();
    double q = (1.0 + std::sqrt(t)) / x;
    return Value::Real(NaturalLog(q));
}

Value ComputeArcCsch(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    if (x == 0.0) ThrowZeroDivide();
    // ln(1/x + sqrt(1 + 1/x^2)) is asinh(1 / x), which keeps its precision for negative x.
    return Checked(std::asinh(CheckFloat(1.0 / x, x, x)), x);
}

Value ComputeLog(CallContext&, const Value* args) {
    return Value::Real(NaturalLog(Arg(args, 0)));
}

Value ComputeLog10(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    // Called only for its faults; the result is discarded.
    NaturalLog(x); // the faults of the natural logarithm
    return Value::Real(std::log10(x));
}

Value ComputeLog2(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    NaturalLog(x);
    return Value::Real(std::log2(x));
}

Value ComputeLogN(CallContext&, const Value* args) {
    double base = Arg(args, 0);
    double x = Arg(args, 1);
    // Both arguments are vetted as logarithms first. A base of 1 gives lb = 0: with x also 1 this
    // is 0/0, an invalid operation, otherwise a zero divide. LogN(2, 8) gives 3.
    NaturalLog(base);
    NaturalLog(x);
    long double lb = std::log(static_cast<long double>(base));
    long double lx = std::log(static_cast<long double>(x));
    if (lb == 0.0L) {
        if (lx == 0.0L) ThrowInvalidOp();
        ThrowZeroDivide();
    }
    return Checked(static_cast<double>(lx / lb), x);
}

Value ComputeExp(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    return Checked(std::exp(x), x);
}

Value ComputeDtoR(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    // The factor is pi/180 as a long double, so the product is formed in long double and only then
    // narrowed to double.
    return Checked(static_cast<double>(x * 0.017453292519943295769L), x);
}

Value ComputeRtoD(CallContext&, const Value* args) {
    double x = Arg(args, 0);
    return Checked(static_cast<double>(x * 57.295779513082320877L), x);
}

Value ComputeAtn2(CallContext&, const Value* args) {
    double y = Arg(args, 0);
    double x = Arg(args, 1);
    // Both arguments go to CheckFloat, so a NaN result is judged against y and x together.
    return Value::Real(CheckFloat(std::atan2(y, x), y, x));
}

Value ComputeHypot(CallContext&, const Value* args) {
    double a = Arg(args, 0);
    double b = Arg(args, 1);
    return Value::Real(CheckFloat(std::hypot(a, b), a, b));
}

} // namespace quillmox
