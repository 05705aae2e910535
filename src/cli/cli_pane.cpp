// The command-line results pane.
#include "cli/cli_pane.h"

#include <cerrno>

namespace quillmox {

std::string OutputText(const std::string& cp1251, bool utf8) {
    return utf8 ? Cp1251ToUtf8(cp1251) : cp1251;
}

namespace {

// Lines are handed to stdout in blocks of about this size when nobody watches them one by one.
constexpr std::size_t kBlockSize = std::size_t{1} << 16;

bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

void CliPane::appendOut(std::string_view cp1251) {
    if (!utf8_ || IsAscii(cp1251))
        block_.append(cp1251);
    else
        block_ += Cp1251ToUtf8(cp1251);
}

void CliPane::writeBlock() {
    if (!writeFailed_) {
        bool ok = block_.empty() || std::fwrite(block_.data(), 1, block_.size(), stdout) == block_.size();
        ok = ok && (!flush_ || std::fflush(stdout) == 0);
        if (!ok) {
            writeFailed_ = true;
            writeErrno_ = errno;
            if (stop_) stop_->store(true); // nothing more can be shown: end the run
        }
    }
    block_.clear();
}

void CliPane::write(const std::string& text, int style) {
    if (writeFailed_) return;
    if (styles_) {
        block_ += std::to_string(style);
        block_ += '\t';
    }
    // A huge result goes out piece by piece, so it needs no second copy of itself.
    const std::string_view whole(text);
    for (std::size_t at = 0; at < whole.size() && !writeFailed_; at += kBlockSize) {
        appendOut(whole.substr(at, kBlockSize));
        if (block_.size() >= kBlockSize) writeBlock();
    }
    block_ += '\n';
    if (flush_ || block_.size() >= kBlockSize) writeBlock();
}

// A line continuing the paragraph only ever comes first in a run, where there is nothing to
// continue: it is a line of its own.
void CliPane::appendLine(const std::string& text, int style, bool) {
    write(text, style);
}

void CliPane::appendMultiline(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        write(line, kStyleNormal);
}

void CliPane::reportRunError(const std::string& text, int) {
    // What came before the error shows before it.
    writeBlock();
    std::fflush(stdout);
    const std::string detail = verbose_ && !errorClass_.empty() ? " (" + errorClass_ + ")" : std::string();
    std::fprintf(stderr, "error: %s%s\n", out(text).c_str(), detail.c_str());
    errorClass_.clear();
}

bool CliPane::finish() {
    writeBlock();
    if (!writeFailed_ && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        writeFailed_ = true;
        writeErrno_ = errno;
    }
    return !writeFailed_;
}

} // namespace quillmox
