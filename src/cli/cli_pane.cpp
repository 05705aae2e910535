// The command-line results pane.
#include "cli/cli_pane.h"

#include <cerrno>

namespace quillmox {

std::string OutputText(const std::string& cp1251, bool utf8) {
    return utf8 ? Cp1251ToUtf8(cp1251) : cp1251;
}

void CliPane::write(const std::string& text, int style) {
    if (writeFailed_) return;
    // Converted piece by piece, so a huge result needs no second copy of itself.
    constexpr std::size_t kPiece = std::size_t{1} << 16;
    bool ok = true;
    if (styles_) {
        const std::string prefix = std::to_string(style) + "\t";
        ok = std::fwrite(prefix.data(), 1, prefix.size(), stdout) == prefix.size();
    }
    for (std::size_t at = 0; ok && at < text.size(); at += kPiece) {
        const std::string piece = out(text.substr(at, kPiece));
        ok = std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
    }
    ok = ok && std::fputc('\n', stdout) != EOF && (!flush_ || std::fflush(stdout) == 0);
    if (!ok) {
        writeFailed_ = true;
        writeErrno_ = errno;
        if (stop_) stop_->store(true); // nothing more can be shown: end the run
    }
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
    std::fflush(stdout); // what came before the error shows before it
    std::fprintf(stderr, "%s\n", out(text).c_str());
}

bool CliPane::finish() {
    if (!writeFailed_ && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        writeFailed_ = true;
        writeErrno_ = errno;
    }
    return !writeFailed_;
}

} // namespace quillmox
