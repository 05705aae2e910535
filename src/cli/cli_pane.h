// The results pane of the command-line calculator: writes each result line to stdout as it comes.
#pragma once

#include "quillmox/core.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quillmox {

// How text leaves the calculator: UTF-8 or cp1251 bytes.
std::string OutputText(const std::string& cp1251, bool utf8);

class CliPane : public ResultsPane {
public:
    // flushEachLine: write every line through at once (a terminal or a pipe); otherwise lines
    // are collected and written in large blocks. stop: set when stdout cannot be written, so
    // the run ends.
    CliPane(bool utf8Output, bool styles, bool flushEachLine, std::atomic<bool>* stop)
        : utf8_(utf8Output), styles_(styles), flush_(flushEachLine), stop_(stop) {}
    // What is still collected is written even when the run ends by an exception.
    ~CliPane() override { writeBlock(); }
    void clear() override {}
    void disable() override {}
    void enable() override {}
    void appendLine(const std::string& text, int style, bool continueParagraph) override;
    void appendSeparator() override { write("----------", kStyleNormal); }
    void appendMultiline(const std::vector<std::string>& lines) override;
    void appendOutputLine(const std::string& line) override { write(line, kStyleNormal); }
    // Only results are printed, not the editor's closing empty line.
    void appendClosingLine() override {}
    void reportRunError(const std::string& text, int editorLine) override;
    void runErrorClass(const std::string& className) override { errorClass_ = className; }
    // --verbose: a run-time error also names its class.
    void setVerbose(bool verbose) { verbose_ = verbose; }

    std::string out(const std::string& cp1251) const { return OutputText(cp1251, utf8_); }
    // False once a write to stdout failed.
    bool writeFailed() const { return writeFailed_; }
    int writeErrno() const { return writeErrno_; }
    // Writes what is collected and flushes stdout; false when that fails.
    bool finish();
    // Hands what is collected to stdout and flushes it (the run goes on).
    void flush() {
        writeBlock();
        if (!writeFailed_) std::fflush(stdout);
    }

private:
    void write(const std::string& text, int style);
    // Appends cp1251 text to the block in the output encoding.
    void appendOut(std::string_view cp1251);
    // Writes the collected block to stdout (and flushes stdout when each line is to be seen).
    void writeBlock();

    bool utf8_;
    bool styles_;
    bool flush_;
    std::atomic<bool>* stop_;
    bool writeFailed_ = false;
    int writeErrno_ = 0;
    std::string block_; // lines not yet handed to stdout
    bool verbose_ = false;
    std::string errorClass_; // of the run-time error reported next
};

} // namespace quillmox
