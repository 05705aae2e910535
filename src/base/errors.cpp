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

// The base text is composed from values before values_ takes them by move. Base classes are built
// before members, so the vector is still full when it is read. Values beyond the third never reach
// the message.
ERunError::ERunError(std::string className, MessageId id, std::vector<std::string> values)
    : std::runtime_error(FormatMessage(MessageText(CompilerMessages(), id),
                                       {values.size() > 0 ? values[0] : std::string_view(),
                                        values.size() > 1 ? values[1] : std::string_view(),
                                        values.size() > 2 ? values[2] : std::string_view()})),
      className_(std::move(className)), hasRow_(true), id_(id), values_(std::move(values)) {}

std::string ERunError::message(const MessageSet& m) const {
    // A failure built from a text of its own has no row, so its text is returned unchanged for any
    // message set.
    if (!hasRow_) return what();
    // Missing values are composed as empty texts, as in the constructor.
    const auto at = [this](std::size_t i) {
        return i < values_.size() ? std::string_view(values_[i]) : std::string_view();
    };
    return FormatMessage(MessageText(m, id_), {at(0), at(1), at(2)});
}

void RaiseRunError(const std::string& className, MessageId id, std::vector<std::string> values) {
    throw ERunError(className, id, std::move(values));
}

void ThrowZeroDivide() {
    RaiseRunError("EZeroDivide", MessageId::MsgZeroDivide);
}
void ThrowInvalidOp() {
    RaiseRunError("EInvalidOp", MessageId::MsgInvalidOp);
}
void ThrowOverflow() {
    RaiseRunError("EOverflow", MessageId::MsgOverflow);
}
void ThrowRangeError() {
    RaiseRunError("ERangeError", MessageId::MsgRangeError);
}
void ThrowInvalidInteger(const std::string& text) {
    RaiseRunError("EConvertError", MessageId::MsgInvalidInteger, {text});
}
void ThrowInvalidDate(const std::string& text) {
    RaiseRunError("EConvertError", MessageId::MsgInvalidDate, {text});
}
void ThrowStopped() {
    RaiseRunError("EAbort", MessageId::MsgStopped);
}
namespace {
// Relaxed atomic: the limit is read and swapped on its own, with no ordering to other data. A
// change made mid-run applies from the next check.
std::atomic<std::size_t> textLengthLimit{kMaxTextLength};
} // namespace

std::size_t TextLengthLimit() noexcept {
    return textLengthLimit.load(std::memory_order_relaxed);
}

std::size_t SetTextLengthLimit(std::size_t limit) noexcept {
    return textLengthLimit.exchange(limit, std::memory_order_relaxed);
}

// A length equal to the limit passes. Lengths are 64-bit so that a sum of lengths can be checked
// before any text is built.
void CheckTextLength(std::uint64_t length) {
    if (length > TextLengthLimit()) RaiseRunError("EOutOfMemory", MessageId::MsgOutOfMemory);
}

// NaN only passes when an operand was NaN. Inf - inf or 0 * inf has no NaN operand, so it is an
// invalid operation. 1e308 * 10 gives an infinity from finite operands, which is an overflow. An
// infinity with an infinite operand passes.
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
