// Bit operations on signed 32-bit numbers and the readers of hexadecimal, binary and octal texts.
#include "functions/computations.h"

#include "base/codepage.h"
#include "base/errors.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmox {
namespace {

std::uint32_t Bits(const Value& v) {
    return static_cast<std::uint32_t>(v.asWhole());
}
Value FromBits(std::uint32_t bits) {
    return Value::Int32(static_cast<std::int32_t>(bits));
}

// a with bit n set or cleared; a unchanged when n is not a bit number of 32-bit values.
Value ChangeBit(const Value* args, bool set) {
    std::uint32_t a = Bits(args[0]);
    std::int32_t n = args[1].asWhole();
    if (n < 0 || n > 31) return FromBits(a);
    std::uint32_t mask = std::uint32_t{1} << n;
    return FromBits(set ? (a | mask) : (a & ~mask));
}

// Sums digit value × base^(length - position) over the text, blanks around it left out; a
// character that is not a digit of the base fails the call rather than counting as 0.
Value ReadBase(const Value& arg, int base) {
    std::string s = arg.asText();
    if (base == 16) s = UpperCp1251(s);
    const std::size_t first = s.find_first_not_of(' ');
    const std::size_t last = s.find_last_not_of(' ');
    const std::string_view digits =
        first == std::string::npos ? std::string_view() : std::string_view(s).substr(first, last - first + 1);
    long double sum = 0;
    for (char ch : digits) {
        int digit = base; // not a digit
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        if (digit >= base) ThrowInvalidInteger(arg.asText());
        sum = sum * base + digit;
    }
    double result = static_cast<double>(sum);
    if (std::isinf(result)) ThrowOverflow();
    return Value::Real(result);
}

} // namespace

Value ComputeBitAnd(CallContext&, const Value* args) {
    return FromBits(Bits(args[0]) & Bits(args[1]));
}
Value ComputeBitOr(CallContext&, const Value* args) {
    return FromBits(Bits(args[0]) | Bits(args[1]));
}
Value ComputeBitXor(CallContext&, const Value* args) {
    return FromBits(Bits(args[0]) ^ Bits(args[1]));
}
Value ComputeBitNot(CallContext&, const Value* args) {
    return FromBits(~Bits(args[0]));
}

Value ComputeBitLShift(CallContext&, const Value* args) {
    std::uint32_t a = Bits(args[0]);
    return FromBits(a << (Bits(args[1]) & 31u));
}

Value ComputeBitRShift(CallContext&, const Value* args) {
    std::uint32_t a = Bits(args[0]);
    return FromBits(a >> (Bits(args[1]) & 31u));
}

Value ComputeBitSet(CallContext&, const Value* args) {
    return ChangeBit(args, true);
}
Value ComputeBitClear(CallContext&, const Value* args) {
    return ChangeBit(args, false);
}

Value ComputeHex(CallContext&, const Value* args) {
    return ReadBase(args[0], 16);
}
Value ComputeBin(CallContext&, const Value* args) {
    return ReadBase(args[0], 2);
}
Value ComputeOct(CallContext&, const Value* args) {
    return ReadBase(args[0], 8);
}

} // namespace quillmox
