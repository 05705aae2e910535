// The computations of the function table's rows, one per row, grouped by the file that holds them,
// and the few helpers those files share.
#pragma once

#include "base/errors.h"
#include "base/value.h"
#include "functions/function_table.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillmox {

// Fails as a stopped run when the session was asked to stop; long loops call it now and then.
void CheckStopRequested(const CallContext& ctx);

// A whole number as the language's numeric value: Int32 when it fits, else a real number.
Value WholeResult(std::int64_t v);

// The fixed-point text of ROUND, STR and STRZERO: x rounded (halves away from zero) to at most
// `precision` significant digits (2 to 18) and `decimals` digits after the point (0 to 18); the
// exponent form 1.23E4 when more than `precision` digits stand before the point.
std::string FixedPointText(double x, int precision, int decimals);
// VAL's reading of a text: signs, digits and separators anywhere, everything else ignored.
double ValOfText(const std::string& text);

// The number as a whole number of at most 53 bits, when it is one: such numbers are exact as
// doubles, whatever kind holds them.
inline bool ExactWholeNumber(const Value& v, std::int64_t& out) {
    constexpr std::int64_t kExact = std::int64_t{1} << 53;
    if (v.isWhole()) {
        out = v.wholeRaw();
        return out > -kExact && out < kExact;
    }
    if (!v.isReal()) return false;
    const double d = v.realRaw();
    if (!(d > -static_cast<double>(kExact) && d < static_cast<double>(kExact))) return false;
    out = static_cast<std::int64_t>(d);
    return static_cast<double>(out) == d;
}

// MOD of two exact whole numbers: fmod of such numbers is the truncating remainder, the same
// result without the slow library call. False (nothing computed) for any other pair.
inline bool WholeRemainder(const Value& a, const Value& b, double& out) {
    std::int64_t wholeA = 0, wholeB = 0;
    if (!ExactWholeNumber(a, wholeA) || !ExactWholeNumber(b, wholeB) || wholeB == 0) return false;
    out = static_cast<double>(wholeA % wholeB);
    return true;
}

#define QMX_COMPUTE(name) Value name(CallContext& ctx, const Value* args)

// numeric.cpp: elementary functions, rounding, selection and logic, numbers and text.
QMX_COMPUTE(ComputeMax);
QMX_COMPUTE(ComputeMin);
QMX_COMPUTE(ComputeVal);
QMX_COMPUTE(ComputeAbs);
QMX_COMPUTE(ComputeSqrt);
QMX_COMPUTE(ComputeRound);
QMX_COMPUTE(ComputeInt);
QMX_COMPUTE(ComputeStrZero);
QMX_COMPUTE(ComputeStr);
QMX_COMPUTE(ComputeCeiling);
QMX_COMPUTE(ComputeFloor);
QMX_COMPUTE(ComputeEmpty);
QMX_COMPUTE(ComputeRand);
QMX_COMPUTE(ComputeMod);
QMX_COMPUTE(ComputePi);
QMX_COMPUTE(ComputeSign);
QMX_COMPUTE(ComputeIif);
QMX_COMPUTE(ComputeNot);
QMX_COMPUTE(ComputeFactor);

// trigonometry.cpp: trigonometric, hyperbolic, logarithmic and exponential functions.
QMX_COMPUTE(ComputeSin);
QMX_COMPUTE(ComputeCos);
QMX_COMPUTE(ComputeTan);
QMX_COMPUTE(ComputeCot);
QMX_COMPUTE(ComputeSec);
QMX_COMPUTE(ComputeCsc);
QMX_COMPUTE(ComputeAcos);
QMX_COMPUTE(ComputeAsin);
QMX_COMPUTE(ComputeAtan);
QMX_COMPUTE(ComputeArcCot);
QMX_COMPUTE(ComputeArcSec);
QMX_COMPUTE(ComputeArcCsc);
QMX_COMPUTE(ComputeSinh);
QMX_COMPUTE(ComputeCosh);
QMX_COMPUTE(ComputeTanh);
QMX_COMPUTE(ComputeCoth);
QMX_COMPUTE(ComputeSech);
QMX_COMPUTE(ComputeCsch);
QMX_COMPUTE(ComputeArcCoth);
QMX_COMPUTE(ComputeArcSech);
QMX_COMPUTE(ComputeArcCsch);
QMX_COMPUTE(ComputeLog);
QMX_COMPUTE(ComputeLog10);
QMX_COMPUTE(ComputeLog2);
QMX_COMPUTE(ComputeLogN);
QMX_COMPUTE(ComputeExp);
QMX_COMPUTE(ComputeDtoR);
QMX_COMPUTE(ComputeRtoD);
QMX_COMPUTE(ComputeAtn2);
QMX_COMPUTE(ComputeHypot);

// strings.cpp: extraction, search, padding, trimming, case, tests, replacement, code pages.
QMX_COMPUTE(ComputeAsc);
QMX_COMPUTE(ComputeAt);
QMX_COMPUTE(ComputeAtc);
QMX_COMPUTE(ComputeRat);
QMX_COMPUTE(ComputeChr);
QMX_COMPUTE(ComputeLeft);
QMX_COMPUTE(ComputeRight);
QMX_COMPUTE(ComputeSubstr);
QMX_COMPUTE(ComputePadC);
QMX_COMPUTE(ComputePadL);
QMX_COMPUTE(ComputePadR);
QMX_COMPUTE(ComputeReplicate);
QMX_COMPUTE(ComputeAllTrim);
QMX_COMPUTE(ComputeLTrim);
QMX_COMPUTE(ComputeRTrim);
QMX_COMPUTE(ComputeSpace);
QMX_COMPUTE(ComputeLen);
QMX_COMPUTE(ComputeUpper);
QMX_COMPUTE(ComputeLower);
QMX_COMPUTE(ComputeProper);
QMX_COMPUTE(ComputeStuff);
QMX_COMPUTE(ComputeChrTran);
QMX_COMPUTE(ComputeStrTran);
QMX_COMPUTE(ComputeIsUpper);
QMX_COMPUTE(ComputeIsLower);
QMX_COMPUTE(ComputeIsDigit);
QMX_COMPUTE(ComputeIsAlpha);
QMX_COMPUTE(ComputeOccurs);
QMX_COMPUTE(ComputeAnsiToOem);
QMX_COMPUTE(ComputeOemToAnsi);

// transform.cpp: the picture formatter.
QMX_COMPUTE(ComputeTransform);

// dates.cpp: date and time functions.
QMX_COMPUTE(ComputeDate);
QMX_COMPUTE(ComputeTime);
QMX_COMPUTE(ComputeSeconds);
QMX_COMPUTE(ComputeDay);
QMX_COMPUTE(ComputeMonth);
QMX_COMPUTE(ComputeYear);
QMX_COMPUTE(ComputeDow);
QMX_COMPUTE(ComputeCdow);
QMX_COMPUTE(ComputeCmonth);
QMX_COMPUTE(ComputeDmy);
QMX_COMPUTE(ComputeMdy);
QMX_COMPUTE(ComputeDtoc);
QMX_COMPUTE(ComputeDtos);
QMX_COMPUTE(ComputeCtod);
QMX_COMPUTE(ComputeGoMonth);
QMX_COMPUTE(ComputeIsLeapYear);
QMX_COMPUTE(ComputeAdates);

// bits.cpp: bit operations and the number-base readers.
QMX_COMPUTE(ComputeBitAnd);
QMX_COMPUTE(ComputeBitOr);
QMX_COMPUTE(ComputeBitXor);
QMX_COMPUTE(ComputeBitNot);
QMX_COMPUTE(ComputeBitLShift);
QMX_COMPUTE(ComputeBitRShift);
QMX_COMPUTE(ComputeBitSet);
QMX_COMPUTE(ComputeBitClear);
QMX_COMPUTE(ComputeHex);
QMX_COMPUTE(ComputeBin);
QMX_COMPUTE(ComputeOct);

// files.cpp: file functions on the system's handles.
QMX_COMPUTE(ComputeFile);
QMX_COMPUTE(ComputeFCreate);
QMX_COMPUTE(ComputeFOpen);
QMX_COMPUTE(ComputeFWrite);
QMX_COMPUTE(ComputeFPuts);
QMX_COMPUTE(ComputeFSeek);
QMX_COMPUTE(ComputeFClose);

// system.cpp: questions to and actions on the machine.
QMX_COMPUTE(ComputeDiskSpace);
QMX_COMPUTE(ComputeMemory);
QMX_COMPUTE(ComputeSys);
QMX_COMPUTE(ComputeOs);
QMX_COMPUTE(ComputeBeep);
QMX_COMPUTE(ComputeShowMessage);
QMX_COMPUTE(ComputeCapsLock);
QMX_COMPUTE(ComputeNumLock);
QMX_COMPUTE(ComputeInsMode);
QMX_COMPUTE(ComputeParameters);

// units.cpp: conversion between units of measurement and the physical constants.
QMX_COMPUTE(ComputeConvert);
QMX_COMPUTE(ComputeConst);

#undef QMX_COMPUTE

} // namespace quillmox
