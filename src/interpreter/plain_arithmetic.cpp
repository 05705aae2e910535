// Plain arithmetic lines: read in one pass, then computed with the operators' precedence.
#include "interpreter/plain_arithmetic.h"

#include "interpreter/compiler.h"

#include <array>

namespace quillmox {
namespace {

// Longer lines, and lines with more numbers, take the general road; this one is for the short
// lines people type by the thousand.
constexpr std::size_t kLongestPlainLine = 256;
constexpr std::size_t kMostNumbers = 32;

struct Term {
    char op; // the operator before the number; '\0' for the first
    double number;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void SkipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
}

// A number literal as the lexer reads it: digits, and "." with digits when a digit follows the point.
bool ReadNumber(std::string_view text, std::size_t& pos, double& number) {
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    if (pos == start) return false;
    if (pos + 1 < text.size() && text[pos] == '.' && IsDigit(text[pos + 1])) {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos]))
            ++pos;
    }
    number = NumberLiteralValue(text.substr(start, pos - start));
    return true;
}

ArithOp OperatorOf(char c) {
    switch (c) {
    case '-':
        return ArithOp::Subtract;
    case '*':
        return ArithOp::Multiply;
    case '/':
        return ArithOp::Divide;
    default:
        return ArithOp::Add;
    }
}

} // namespace

bool EvaluatePlainArithmetic(std::string_view text, Value& result) {
    if (text.empty() || text.size() > kLongestPlainLine) return false;
    // The whole line is read before anything is computed: a line that turns out not to be plain
    // must fail (or succeed) the way the compiler makes it, not with a run-time error of its start.
    std::array<Term, kMostNumbers> terms;
    std::size_t count = 0;
    std::size_t pos = 0;
    char op = '\0';
    for (;;) {
        if (count == kMostNumbers || !ReadNumber(text, pos, terms[count].number)) return false;
        terms[count++].op = op;
        SkipBlanks(text, pos);
        if (pos == text.size()) break;
        op = text[pos];
        if (op != '+' && op != '-' && op != '*' && op != '/') return false;
        ++pos;
        SkipBlanks(text, pos);
    }
    // The compiled line applies each * and / as soon as its right number is read and each + and -
    // once the product after it is complete, left to right; the same order here gives the same
    // value and, for a line with several faults, the same first error.
    Value sum;
    bool summing = false; // sum holds the terms before the pending + or -
    ArithOp pending = ArithOp::Add;
    Value product = Value::Real(terms[0].number);
    for (std::size_t i = 1; i < count; ++i) {
        const Value number = Value::Real(terms[i].number);
        if (terms[i].op == '*' || terms[i].op == '/') {
            product = Arithmetic(OperatorOf(terms[i].op), product, number);
            continue;
        }
        sum = summing ? Arithmetic(pending, sum, product) : std::move(product);
        summing = true;
        pending = OperatorOf(terms[i].op);
        product = number;
    }
    result = summing ? Arithmetic(pending, sum, product) : std::move(product);
    return true;
}

} // namespace quillmox
