// Run-time error helpers with the fixed class names and messages.
#include "base/errors.h"

#include <atomic>
#include <cmath>

namespace quillmox {

void RaiseCompileError(const std::string& message, int line) {
    throw ESyntaxError(message, line);
}

void RaiseRunError(const std::string& className, const std::string& message) {
    throw ERunError(className, message);
}

void ThrowZeroDivide() {
    RaiseRunError("EZeroDivide", "Floating point division by zero");
}
void ThrowInvalidOp() {
    RaiseRunError("EInvalidOp", "Invalid floating point operation");
}
void ThrowOverflow() {
    RaiseRunError("EOverflow", "Floating point overflow");
}
void ThrowRangeError() {
    RaiseRunError("ERangeError", "Range check error");
}
void ThrowConvertError(const std::string& message) {
    RaiseRunError("EConvertError", message);
}
void ThrowInvalidInteger(const std::string& text) {
    RaiseRunError("EConvertError", "'" + text + "' is not a valid integer value");
}
void ThrowInvalidDate(const std::string& text) {
    RaiseRunError("EConvertError", "'" + text + "' is not a valid date");
}
void ThrowStopped() {
    RaiseRunError("EAbort", "Evaluation stopped");
}

namespace {
std::atomic<std::size_t> textLengthLimit{kMaxTextLength};
} // namespace

std::size_t TextLengthLimit() noexcept {
    return textLengthLimit.load(std::memory_order_relaxed);
}

std::size_t SetTextLengthLimit(std::size_t limit) noexcept {
    return textLengthLimit.exchange(limit, std::memory_order_relaxed);
}

void CheckTextLength(std::uint64_t length) {
    if (length > TextLengthLimit()) RaiseRunError("EOutOfMemory", "Out of memory");
}

double CheckFloat(double result, double a, double b) {
    if (std::isfinite(result)) return result;
    if (std::isnan(result)) {
        if (std::isnan(a) || std::isnan(b)) return result;
        ThrowInvalidOp();
    }
    if (std::isfinite(a) && std::isfinite(b)) ThrowOverflow();
    return result;
}

} // namespace quillmox
