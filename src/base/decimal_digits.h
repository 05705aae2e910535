// The decimal digits a number is shown and rounded with. A double holds 15 significant decimal
// digits for sure; the digits of its binary value beyond them are noise (0.1 + 0.2 is
// 0.3000000000000000444...), so everything that shows or rounds a number starts from its
// 15-significant-digit text.
#pragma once

#include <string>

namespace quillmox {

// |x| = 0.d1 d2 d3 ... × 10^exponent, without trailing zeros; no digits means zero.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// The digits of a finite number as shown: a whole number below 2^53 (which a double holds
// exactly) with all its digits, any other number rounded half away from zero, from its exact
// binary value, to 15 significant digits.
DecimalDigits ShownDigits(double x);
// Rounds half away from zero to a multiple of 10^-places (a negative count rounds to tens,
// hundreds, ...); digits rounded away entirely leave zero.
void RoundAtPlaces(DecimalDigits& d, long long places);
// Keeps at most `keep` significant digits, rounding half away from zero.
void RoundToSignificant(DecimalDigits& d, long long keep);
// The number of digits after the point the digits need (0 for a whole number).
int FractionDigits(const DecimalDigits& d);
// Plain fixed-point text: an optional minus sign, the whole part (at least "0") and, when
// decimals > 0, the point and exactly `decimals` digits (cut, not rounded: round first).
std::string FixedText(const DecimalDigits& d, int decimals);
// The exponent form: the mantissa with the point after its first digit, then "E" and the
// exponent without plus sign or leading zeros (1.23E4, -6.674E-11). Zero gives "0".
std::string ExponentText(const DecimalDigits& d);
// The double nearest to the digits; infinite when they lie beyond the double range.
double DigitsValue(const DecimalDigits& d);

} // namespace quillmox
