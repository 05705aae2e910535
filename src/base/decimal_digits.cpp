// The decimal digits a number is shown and rounded with.
#include "base/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace quillmox {
namespace {

constexpr double kExactWholeLimit = 9007199254740992.0; // 2^53
constexpr int kShownSignificantDigits = 15;
// Every decimal digit of a double's binary value: at most 767 significant digits.
constexpr int kAllDigits = 770;

// The digits of a positive number's scientific text ("d.ddde+XX" or "de-XX").
DecimalDigits FromScientific(std::string_view s) {
    DecimalDigits d;
    const std::size_t e = s.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.') d.digits.push_back(s[i]);
    std::string_view exponent = s.substr(e + 1);
    if (!exponent.empty() && exponent[0] == '+') exponent.remove_prefix(1);
    int exp10 = 0;
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), exp10);
    d.exponent = exp10 + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

DecimalDigits ScientificDigits(double magnitude, int precision) {
    char buf[kAllDigits + 32];
    const auto res =
        precision < 0
            ? std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific)
            : std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, precision);
    return FromScientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

} // namespace

DecimalDigits ShownDigits(double x) {
    const bool negative = std::signbit(x);
    const double magnitude = std::fabs(x);
    DecimalDigits d;
    if (magnitude == 0.0 || !std::isfinite(magnitude)) return d;
    if (magnitude < kExactWholeLimit && magnitude == std::trunc(magnitude)) {
        char buf[32];
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(magnitude));
        d.digits.assign(buf, res.ptr);
        d.exponent = static_cast<int>(d.digits.size());
        while (d.digits.back() == '0')
            d.digits.pop_back();
    } else {
        // The shortest text that reads back as a normal number is its 15-digit rounding whenever
        // it has at most 15 digits: the binary value lies within half a binary step of it, far
        // inside half a step of the 15th digit. Subnormal numbers have coarser steps.
        if (magnitude >= std::numeric_limits<double>::min()) d = ScientificDigits(magnitude, -1);
        if (d.digits.empty() || d.digits.size() > kShownSignificantDigits) {
            // 17 digits decide the rounding at the 15th unless they end in "50" (16 digits once
            // the trailing zero is dropped): then only the exact binary value tells a half from a
            // little less.
            d = ScientificDigits(magnitude, 16);
            if (d.digits.size() == 16 && d.digits[15] == '5') d = ScientificDigits(magnitude, kAllDigits);
            RoundToSignificant(d, kShownSignificantDigits);
        }
    }
    d.negative = negative;
    return d;
}

void RoundToSignificant(DecimalDigits& d, long long keep) {
    if (keep >= static_cast<long long>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const std::size_t kept = static_cast<std::size_t>(keep);
    const bool up = d.digits[kept] >= '5';
    d.digits.resize(kept);
    if (up) {
        std::size_t i = kept;
        while (i > 0 && d.digits[i - 1] == '9')
            d.digits[--i] = '0';
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.exponent++;
        } else {
            ++d.digits[i - 1];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

void RoundAtPlaces(DecimalDigits& d, long long places) {
    if (d.digits.empty()) return;
    RoundToSignificant(d, static_cast<long long>(d.exponent) + places);
}

int FractionDigits(const DecimalDigits& d) {
    const int count = static_cast<int>(d.digits.size()) - d.exponent;
    return count > 0 ? count : 0;
}

std::string FixedText(const DecimalDigits& d, int decimals) {
    std::string s = d.negative && !d.digits.empty() ? "-" : "";
    const int size = static_cast<int>(d.digits.size());
    if (d.digits.empty() || d.exponent <= 0) {
        s.push_back('0');
    } else {
        for (int i = 0; i < d.exponent; ++i)
            s.push_back(i < size ? d.digits[static_cast<std::size_t>(i)] : '0');
    }
    if (decimals > 0) {
        s.push_back('.');
        for (int i = 0; i < decimals; ++i) {
            const long long at = static_cast<long long>(d.exponent) + i;
            s.push_back(at >= 0 && at < size ? d.digits[static_cast<std::size_t>(at)] : '0');
        }
    }
    return s;
}

std::string ExponentText(const DecimalDigits& d) {
    if (d.digits.empty()) return "0";
    std::string s = d.negative ? "-" : "";
    s.push_back(d.digits[0]);
    if (d.digits.size() > 1) s.append(".").append(d.digits, 1);
    s.append("E").append(std::to_string(d.exponent - 1));
    return s;
}

double DigitsValue(const DecimalDigits& d) {
    if (d.digits.empty()) return d.negative ? -0.0 : 0.0;
    const std::string text = "0." + d.digits + "e" + std::to_string(d.exponent);
    double v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec == std::errc::result_out_of_range)
        v = d.exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return d.negative ? -v : v;
}

} // namespace quillmox
