// The interpreter's two error families: refusals of a text and run-time failures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/messages.h"

namespace quillmox {

// Raised for every refusal of a text by the lexer or the compiler; carries the composed message
// and, where the refusal knows it, the line it names (0 otherwise).
class ESyntaxError : public std::runtime_error {
public:
    explicit ESyntaxError(const std::string& message, int line = 0)
        : std::runtime_error(message), line_(line) {}
    int line() const noexcept { return line_; }

private:
    int line_ = 0;
};

// A run-time failure: a class name such as "EZeroDivide", the message row and the values it is
// composed with (what() is the English text), and the line it happened on (0 while unknown).
class ERunError : public std::runtime_error {
public:
    ERunError(std::string className, MessageId id, std::vector<std::string> values = {});
    // A failure whose message is a text of its own, shown as it is in every language.
    ERunError(std::string className, const std::string& message)
        : std::runtime_error(message), className_(std::move(className)) {}
    const std::string& className() const noexcept { return className_; }
    // The message in a language's set, without the line.
    std::string message(const MessageSet& m) const;
    int line() const noexcept { return line_; }
    // The line is set once, where the failure happened (an outer run leaves it).
    void setLine(int line) noexcept {
        if (line_ == 0) line_ = line;
    }
    // The user procedure the failure happened in ("" in the main text); set once, innermost.
    const std::string& procedure() const noexcept { return procedure_; }
    void setProcedure(const std::string& name) {
        if (procedure_.empty()) procedure_ = name;
    }

private:
    std::string className_;
    bool hasRow_ = false;
    MessageId id_ = MessageId::MsgExpression;
    std::vector<std::string> values_;
    int line_ = 0;
    std::string procedure_;
};

// The one way to refuse a text: raises ESyntaxError with the composed message.
[[noreturn]] void RaiseCompileError(const std::string& message, int line = 0);
// The one way to fail a run: raises ERunError of a class with its message.
[[noreturn]] void RaiseRunError(const std::string& className, const std::string& message);
[[noreturn]] void RaiseRunError(const std::string& className, MessageId id,
                                std::vector<std::string> values = {});

[[noreturn]] void ThrowZeroDivide();                            // "Division by zero"
[[noreturn]] void ThrowInvalidOp();                             // "Invalid floating point operation"
[[noreturn]] void ThrowOverflow();                              // "Floating point overflow"
[[noreturn]] void ThrowRangeError();                            // "Range check error"
[[noreturn]] void ThrowInvalidInteger(const std::string& text); // "'%s' is not a valid integer value"
[[noreturn]] void ThrowInvalidDate(const std::string& text);    // "'%s' is not a valid date"
[[noreturn]] void ThrowStopped();                               // a run stopped by the user or a time limit

// The longest text a run builds (sums of texts, function results); beyond it the step fails
// instead of exhausting the machine's memory. 1 GiB unless lowered: tests and the fuzz targets
// use a small limit, which SetTextLengthLimit sets for the whole process and returns the old one.
inline constexpr std::size_t kMaxTextLength = std::size_t{1} << 30;
std::size_t TextLengthLimit() noexcept;
std::size_t SetTextLengthLimit(std::size_t limit) noexcept;
// Fails with "Out of memory" when a text of that many characters would be too long.
void CheckTextLength(std::uint64_t length);

// Checks a floating-point result computed from finite operands a and b: NaN is an invalid
// operation, an infinity an overflow. Operands that were already infinite pass through.
double CheckFloat(double result, double a, double b);

} // namespace quillmox
