// Bit operations and the readers of hexadecimal, binary and octal texts.
#include "function_test_support.h"

namespace quillmox::testing {
namespace {

// Adds nothing to FunctionTest; CheckAll matches each row's result by kind as well as content.
class BitsTest : public FunctionTest {};

// The shift count wraps modulo 32. A count of 32 leaves 1 as 1, and -1 acts as 31, giving the sign
// bit. BITRSHIFT fills with zeros, so -8 (0xFFFFFFF8) becomes 0x7FFFFFFC = 2147483644. BITSET
// leaves 5 as it is for bit 40 instead of wrapping. A real is rounded first, and 4294967296 does
// not fit 32 bits.
TEST_F(BitsTest, BitOperations) {
    CheckAll({
        {"BITAND", {I(12), I(10)}, I(8)},
        {"BITOR", {I(12), I(10)}, I(14)},
        {"BITXOR", {I(12), I(10)}, I(6)},
        {"BITNOT", {I(0)}, I(-1)},
        {"BITAND", {R(12.5), I(15)}, I(12)}, // 12.5 rounds to the even 12
        {"BITLSHIFT", {I(1), I(31)}, I(-2147483647 - 1)},
        {"BITLSHIFT", {I(1), I(32)}, I(1)},
        {"BITLSHIFT", {I(1), I(-1)}, I(-2147483647 - 1)},
        {"BITLSHIFT", {I(3), I(31)}, I(-2147483647 - 1)},
        {"BITRSHIFT", {I(-1), I(1)}, I(2147483647)},
        {"BITRSHIFT", {I(-8), I(1)}, I(2147483644)},
        {"BITRSHIFT", {I(-8), I(0)}, I(-8)},
        {"BITSET", {I(2), I(0)}, I(3)},
        {"BITSET", {I(0), I(31)}, I(-2147483647 - 1)},
        {"BITSET", {I(5), I(40)}, I(5)},
        {"BITCLEAR", {I(7), I(1)}, I(5)},
        {"BITCLEAR", {I(-1), I(31)}, I(2147483647)},
        {"BITCLEAR", {I(-1), I(0)}, I(-2)},
        {"BITCLEAR", {I(5), I(-1)}, I(5)},
        {"BITAND", {R(4294967296.0), I(1)}, Value(), "Range check error"},
    });
}

// Results are reals, so hex 100000000 stays exact at 4294967296. Surrounding spaces are dropped,
// and an empty text gives 0. A number is read through its text, so I(10) is hex "10" = 16 and I(8)
// fails as octal. Signs are refused, and 300 hex digits overflow.
TEST_F(BitsTest, NumberBaseReaders) {
    CheckAll({
        {"HEX", {T("FF")}, R(255)},
        {"HEX", {T("ff")}, R(255)},
        {"HEX", {T("1G")}, Value(), "'1G' is not a valid integer value"},
        {"HEX", {T(" 1f ")}, R(31)},
        {"HEX", {T("7fffffff")}, R(2147483647)},
        {"HEX", {T("100000000")}, R(4294967296.0)},
        {"HEX", {T("")}, R(0)},
        {"HEX", {I(10)}, R(16)},
        {"BIN", {T("101")}, R(5)},
        {"BIN", {T("121")}, Value(), "'121' is not a valid integer value"},
        {"BIN", {T("-1")}, Value(), "'-1' is not a valid integer value"},
        {"OCT", {T("17")}, R(15)},
        {"OCT", {T("19")}, Value(), "'19' is not a valid integer value"},
        {"OCT", {I(8)}, Value(), "'8' is not a valid integer value"},
        {"HEX", {Value::Text(std::string(300, 'F'))}, Value(), "Floating point overflow"},
    });
}

} // namespace
} // namespace quillmox::testing
