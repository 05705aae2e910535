// Reading the text to evaluate: -e lines and then a file or standard input, line by line as the
// evaluation asks for them, with a line-length limit, an optional deadline and the input encoding.
#pragma once

#include "quillmox/core.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillmox {

enum class InputEncoding { Utf8, Cp1251, Auto };

// The longest line read; a longer one (say /dev/zero) ends the input with an error.
inline constexpr std::size_t kMaxInputLine = std::size_t{64} << 20;

// Why reading stopped early, and the exit status it calls for.
struct InputFailure {
    int status = 0; // 0: no failure
    std::string message;
};

// Opens a file to read from; a folder, a missing or unreadable file is a failure, said in the
// language. A FIFO is opened without waiting for its writer when a deadline is set.
int OpenInputFile(const std::string& name, bool deadline, InputFailure& failure, const std::string& language);

// Reads a whole small file (Proc.prg) honouring the deadline; false with failure set otherwise.
// regularOnly: anything but a regular file (a FIFO, a device) is refused without reading it.
bool ReadWholeFile(const std::string& name, std::optional<std::chrono::steady_clock::time_point> deadline,
                   std::string& bytes, InputFailure& failure, const std::string& language,
                   bool regularOnly = false);

// The offset of the first byte that is not part of valid UTF-8, or npos.
std::size_t FirstInvalidUtf8(std::string_view bytes);

// Lines for the evaluation driver, in cp1251.
class InputLines final : public LineSource {
public:
    // firstLines: the -e texts; fd: the file or standard input to read after them (-1: none);
    // name: how messages call that input; language: the language they are said in.
    InputLines(std::vector<std::string> firstLines, int fd, std::string name, InputEncoding encoding,
               std::optional<std::chrono::steady_clock::time_point> deadline, std::string language);
    bool nextLine(std::string& line) override;
    bool failed() const override { return failure_.status != 0; }
    // Called whenever reading is about to wait for input that has not come yet.
    void beforeWaiting(std::function<void()> call) { beforeWaiting_ = std::move(call); }
    const InputFailure& failure() const { return failure_; }

private:
    bool readRawLine(std::string& line);
    bool fill();
    bool fail(int status, std::string message);
    bool decode(std::string& line);
    bool toCp1251(std::string& line);
    void skipByteOrderMark(std::string& line) const;
    void guessWholeInput();

    std::vector<std::string> firstLines_;
    std::size_t firstIndex_ = 0;
    int fd_;
    std::string name_;
    InputEncoding encoding_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::string language_;
    std::string buffer_;
    std::size_t readChunk_ = 0; // the size of the next read, growing (see fill)
    std::size_t pos_ = 0;
    bool eof_ = false;
    long long lineNumber_ = 0; // of the line last read from the file
    long long handedOut_ = 0;  // lines given to the evaluation so far
    InputFailure failure_;
    std::function<void()> beforeWaiting_;
    // --encoding auto: the whole input is read first and judged as a whole.
    bool guessed_ = false;
    bool guessUtf8_ = false;
    std::vector<std::string> guessedLines_;
    std::size_t guessedIndex_ = 0;
};

} // namespace quillmox
