// Trigonometric, hyperbolic, logarithmic and exponential functions, their special cases and faults.
#include "function_test_support.h"

#include <limits>

namespace quillmox::testing {
namespace {

// The strings below are the run-error messages the fault cases expect.
constexpr double kPi = 3.141592653589793;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr const char* kZeroDivide = "Division by zero";
constexpr const char* kInvalidOp = "Invalid floating point operation";
constexpr const char* kOverflow = "Floating point overflow";

class TrigonometryTest : public FunctionTest {};

TEST_F(TrigonometryTest, CircularFunctions) {
    // A sine or cosine of a huge argument gives 0 rather than a fault. Where the tangent's
    // reciprocal has a zero denominator, as for COT(0) and CSC(0), the result is a
    // division-by-zero error. Text that reads as a number is accepted.
    CheckAll({
        {"SIN", {R(kPi / 2)}, R(1)},
        {"SIN", {R(1e20)}, R(0)}, // beyond 2^63 the sine gives 0, not a fault
        {"COS", {R(-1e19)}, R(0)},
        {"COS", {I(0)}, R(1)},
        {"TAN", {R(kPi / 4)}, R(0.9999999999999999)},
        {"TG", {I(0)}, R(0)},
        {"COT", {R(kPi / 4)}, R(1.0000000000000002)},
        {"COT", {I(0)}, Value(), kZeroDivide},
        {"SEC", {I(0)}, R(1)},
        {"CSC", {R(kPi / 2)}, R(1)},
        {"CSC", {I(0)}, Value(), kZeroDivide},
        {"SIN", {T("0")}, R(0)},
        {"SIN", {T("x")}, Value(), "Could not convert variant of type (String) into type (Double)"},
    });
}

// Arguments outside [-1, 1] are invalid for ACOS and ASIN, while ARCSEC and ARCCSC of 0 give
// +infinity. ARCCOT of 0 and of a tiny negative both give π/2. ATN2 takes y first: ATN2(1, 0) is
// π/2 and ATN2(-1, -1) is -3π/4.
TEST_F(TrigonometryTest, InverseCircularFunctions) {
    CheckAll({
        {"ACOS", {I(-1)}, R(kPi)},
        {"ARCCOS", {I(1)}, R(0)},
        {"ACOS", {R(1.0000001)}, Value(), kInvalidOp},
        {"ASIN", {I(1)}, R(kPi / 2)},
        {"ARCS", {R(-2)}, Value(), kInvalidOp}, // ARCS is ASIN by its alias ARCSIN
        {"ATAN", {I(1)}, R(kPi / 4)},
        {"ARCT", {R(1e300)}, R(kPi / 2)},
        {"ARCCOT", {I(0)}, R(1.5707963267948966)},
        {"ARCCOT", {R(-1e-17)}, R(1.5707963267948966)},
        {"ARCCOT", {I(1)}, R(kPi / 4)},
        {"ARCSEC", {I(0)}, R(kInf)},
        {"ARCSEC", {I(1)}, R(0)},
        {"ARCSEC", {R(0.5)}, Value(), kInvalidOp},
        {"ARCCSC", {I(0)}, R(kInf)},
        {"ARCCSC", {I(1)}, R(kPi / 2)},
        {"ATN2", {I(-1), I(-1)}, R(-3 * kPi / 4)},
        {"ATN2", {I(1), I(0)}, R(kPi / 2)},
        {"ARCTAN2", {I(0), I(-1)}, R(kPi)},
    });
}

// SINH(710) is about 1.117e308 and still fits, while 711 overflows. SECH and CSCH of large
// magnitudes fall to 0 without a fault. ARCCOTH of ±1 gives ±infinity and is invalid inside (-1,
// 1). ARCSECH accepts (0, 1], giving infinity at 0.
TEST_F(TrigonometryTest, HyperbolicFunctions) {
    CheckAll({
        {"SINH", {R(1e-17)}, R(0)},
        {"COSH", {R(1e-17)}, R(1)},
        {"TANH", {R(-1e-17)}, R(0)},
        {"SINH", {I(1)}, R(1.1752011936438014)},
        {"COSH", {I(1)}, R(1.5430806348152437)},
        {"TANH", {I(1000)}, R(1)},
        {"SINH", {I(710)}, R(1.1169973830808557e308)}, // fits although e^710 does not
        {"SINH", {I(711)}, Value(), kOverflow},
        {"COSH", {I(-800)}, Value(), kOverflow},
        {"COTH", {I(0)}, Value(), kZeroDivide},
        {"COTH", {I(1)}, R(1.3130352854993312)},
        {"SECH", {I(0)}, R(1)},
        {"SECH", {I(1000)}, R(0)},
        {"CSCH", {I(0)}, Value(), kZeroDivide},
        {"CSCH", {I(1)}, R(0.8509181282393216)},
        {"CSCH", {I(-1000)}, R(0)},
        {"ARCCOTH", {I(1)}, R(kInf)},
        {"ARCCOTH", {I(-1)}, R(-kInf)},
        {"ARCCOTH", {I(2)}, R(0.5493061443340549)},
        {"ARCCOTH", {R(0.5)}, Value(), kInvalidOp},
        {"ARCCOTH", {I(0)}, Value(), kInvalidOp},
        {"ARCSECH", {I(1)}, R(0)},
        {"ARCSECH", {I(0)}, R(kInf)},
        {"ARCSECH", {R(0.5)}, R(1.3169578969248166)},
        {"ARCSECH", {I(2)}, Value(), kInvalidOp},
        {"ARCSECH", {R(-0.5)}, Value(), kInvalidOp},
        {"ARCCSCH", {I(0)}, Value(), kZeroDivide},
        {"ARCCSCH", {I(1)}, R(0.881373587019543)},
        {"ARCCSCH", {R(-1e-10)}, R(-23.718998110500402)}, // no cancellation for negative x
    });
}

// LOGN takes the base first, so LOGN(2, 8) is 3. A base of 1 divides by log 1, which is 0, so it
// is reported as division by zero, as is a value of 0. EXP(-1000) underflows quietly to 0, while
// EXP(710) overflows. HYPOT(1e200, 1e200) fits, but for 1e308 and 1.5e308 the true result of about
// 1.8e308 exceeds the largest double.
TEST_F(TrigonometryTest, LogarithmsAndPowers) {
    CheckAll({
        {"LOG", {R(2.718281828459045)}, R(1)},
        {"LN", {I(1)}, R(0)},
        {"LOG", {I(0)}, Value(), kZeroDivide},
        {"LOG", {I(-1)}, Value(), kInvalidOp},
        {"LOG10", {I(1000)}, R(3)},
        {"LOG1", {R(0.001)}, R(-3)}, // LOG1 abbreviates LOG10
        {"LOG10", {I(0)}, Value(), kZeroDivide},
        {"LOG2", {I(1024)}, R(10)},
        {"LOG2", {I(-8)}, Value(), kInvalidOp},
        {"LOGN", {I(2), I(8)}, R(3)},
        {"LOGN", {I(10), I(100)}, R(2)},
        {"LOGN", {I(1), I(8)}, Value(), kZeroDivide},
        {"LOGN", {I(2), I(0)}, Value(), kZeroDivide},
        {"LOGN", {I(-2), I(8)}, Value(), kInvalidOp},
        {"EXP", {I(1)}, R(2.718281828459045)},
        {"EXP", {I(-1000)}, R(0)},
        {"EXP", {I(710)}, Value(), kOverflow},
        {"HYPOT", {I(3), I(4)}, R(5)},
        {"HYPOT", {R(1e200), R(1e200)}, R(1.4142135623730952e200)},
        {"HYPOT", {R(1e308), R(1.5e308)}, Value(), kOverflow},
        {"DTOR", {I(180)}, R(kPi)},
        {"RTOD", {R(kPi)}, R(180)},
        {"PI", {}, R(kPi)},
    });
}

// An infinite result can be passed on as an argument: SIN of it gives 0, EXP keeps it infinite,
// and TAN raises ERunError.
TEST_F(TrigonometryTest, InfiniteResultsFlowOnWithoutFaultsWhereTheyAreDefined) {
    // ARCSEC(0) is +infinity; the sine of it is 0 (beyond 2^63), its tangent is no number.
    Value inf = Call("ARCSEC", {I(0)});
    EXPECT_TRUE(SameValue(Call("SIN", {inf}), R(0)));
    EXPECT_THROW(Call("TAN", {inf}), ERunError);
    EXPECT_TRUE(SameValue(Call("EXP", {inf}), R(kInf)));
}

} // namespace
} // namespace quillmox::testing
