// Reading the text to evaluate.
#include "cli/input.h"

#include "cli/cli_texts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#ifdef _WIN32
// Windows has no poll() and no terminals or FIFOs to open: reads wait as long as they must (the
// deadline still stops the run).
#define QMX_NO_POLL 1
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#else
#include <poll.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

namespace quillmox {
namespace {

using Clock = std::chrono::steady_clock;

// Reads start small and double up to the large size: a short program is read without clearing
// (and so touching) 64 KiB of fresh memory, a long input still in few large reads.
constexpr std::size_t kFirstReadChunk = std::size_t{4} << 10;
constexpr std::size_t kReadChunk = std::size_t{64} << 10;

// Waits until fd can be read or the deadline passes; false when it passed.
bool WaitReadable(int fd, std::optional<Clock::time_point> deadline) {
#ifdef QMX_NO_POLL
    (void)fd;
    return !deadline || Clock::now() < *deadline;
#else
    if (!deadline) return true;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000 * 1000)));
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return true; // let read() report it
    }
#endif
}

// True when fd has nothing to read at once (where that cannot be asked: always, so output that is
// waiting goes out before every read).
bool NothingToReadYet(int fd) {
#ifdef QMX_NO_POLL
    (void)fd;
    return true;
#else
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
#endif
}

// Reads what is there; 0 at the end, -1 on an error (errno), -2 when the deadline passed.
long ReadSome(int fd, char* data, std::size_t size, std::optional<Clock::time_point> deadline) {
    for (;;) {
        if (!WaitReadable(fd, deadline)) return -2;
        const ssize_t n = ::read(fd, data, size);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR || errno == EAGAIN) {
#ifndef QMX_NO_POLL
            if (errno == EAGAIN && !deadline) {
                pollfd p{fd, POLLIN, 0};
                ::poll(&p, 1, -1);
            }
#endif
            continue;
        }
        return -1;
    }
}

// The first CR or LF at or after from, or npos.
std::size_t FindLineBreak(const std::string& text, std::size_t from) {
    const char* data = text.data();
    for (std::size_t i = from, n = text.size(); i < n; ++i)
        if (data[i] == '\n' || data[i] == '\r') return i;
    return std::string::npos;
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::size_t FirstInvalidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        unsigned min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            min = 0x10000;
        } else {
            return i;
        }
        if (i + length > n) return i;
        unsigned code = c & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return i;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
        i += length;
    }
    return std::string_view::npos;
}

int OpenInputFile(const std::string& name, bool deadline, InputFailure& failure, const std::string& language) {
    // Without O_NONBLOCK opening a FIFO waits for its writer, which a deadline could not stop.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (deadline ? O_NONBLOCK : 0));
    if (fd < 0) {
        failure = InputFailure{2, Text(language, CliText::CannotRead, {name, std::strerror(errno)})};
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        failure = InputFailure{2, Text(language, CliText::IsAFolder, {name})};
        return -1;
    }
    return fd;
}

bool ReadWholeFile(const std::string& name, std::optional<Clock::time_point> deadline, std::string& bytes,
                   InputFailure& failure, const std::string& language, bool regularOnly) {
    const int fd = OpenInputFile(name, deadline.has_value() || regularOnly, failure, language);
    if (fd < 0) return false;
    struct stat st {};
    if (regularOnly && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        failure = InputFailure{2, Text(language, CliText::NotRegularFile, {name})};
        return false;
    }
    char chunk[kReadChunk];
    for (;;) {
        const long n = ReadSome(fd, chunk, sizeof chunk, deadline);
        if (n == 0) break;
        if (n < 0) {
            failure = n == -2 ? InputFailure{3, Text(language, CliText::TimedOutReading, {name})}
                              : InputFailure{2, Text(language, CliText::CannotRead, {name, std::strerror(errno)})};
            ::close(fd);
            return false;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

InputLines::InputLines(std::vector<std::string> firstLines, int fd, std::string name, InputEncoding encoding,
                       std::optional<Clock::time_point> deadline, std::string language)
    : firstLines_(std::move(firstLines)), fd_(fd), name_(std::move(name)), encoding_(encoding),
      deadline_(deadline), language_(std::move(language)) {}

bool InputLines::fail(int status, std::string message) {
    if (failure_.status == 0) failure_ = InputFailure{status, std::move(message)};
    return false;
}

bool InputLines::fill() {
    if (pos_ > 0) {
        buffer_.erase(0, pos_);
        pos_ = 0;
    }
    const std::size_t old = buffer_.size();
    const std::size_t chunk = readChunk_ == 0 ? kFirstReadChunk : readChunk_;
    readChunk_ = std::min(chunk * 2, kReadChunk);
    buffer_.resize(old + chunk);
    if (beforeWaiting_ && NothingToReadYet(fd_)) beforeWaiting_(); // what is done goes out first
    const long n = ReadSome(fd_, buffer_.data() + old, chunk, deadline_);
    buffer_.resize(old + static_cast<std::size_t>(std::max(n, 0L)));
    if (n == 0) eof_ = true;
    if (n == -2) return fail(3, Text(language_, CliText::TimedOutReading, {name_}));
    if (n == -1) return fail(2, Text(language_, CliText::CannotRead, {name_, std::strerror(errno)}));
    return true;
}

bool InputLines::readRawLine(std::string& line) {
    if (firstIndex_ < firstLines_.size()) {
        line = std::move(firstLines_[firstIndex_++]);
        return true;
    }
    if (fd_ < 0 || failed()) return false;
    std::size_t searched = pos_;
    for (;;) {
        const std::size_t end = FindLineBreak(buffer_, searched);
        if (end != std::string::npos && (buffer_[end] == '\n' || end + 1 < buffer_.size() || eof_)) {
            line.assign(buffer_, pos_, end - pos_);
            pos_ = end + 1;
            if (buffer_[end] == '\r' && pos_ < buffer_.size() && buffer_[pos_] == '\n') ++pos_;
            ++lineNumber_;
            skipByteOrderMark(line);
            return true;
        }
        if (buffer_.size() - pos_ > kMaxInputLine)
            return fail(2, Text(language_, CliText::LineTooLong,
                                {name_, std::to_string(lineNumber_ + 1), std::to_string(kMaxInputLine >> 20)}));
        if (eof_) {
            if (pos_ >= buffer_.size()) return false;
            line.assign(buffer_, pos_, std::string::npos);
            pos_ = buffer_.size();
            ++lineNumber_;
            skipByteOrderMark(line);
            return true;
        }
        searched = end != std::string::npos ? end : buffer_.size();
        searched -= pos_;
        if (!fill()) return false;
        searched += pos_;
    }
}

bool InputLines::decode(std::string& line) {
    if (encoding_ == InputEncoding::Cp1251 || IsAscii(line)) return true;
    if (const std::size_t bad = FirstInvalidUtf8(line); bad != std::string_view::npos) {
        const std::string where =
            firstIndex_ <= firstLines_.size() && lineNumber_ == 0
                ? Text(language_, CliText::ExprText, {std::to_string(firstIndex_)})
                : Text(language_, CliText::InputLine, {name_, std::to_string(lineNumber_)});
        return fail(1, Text(language_, CliText::NotUtf8, {where, std::to_string(bad + 1)}));
    }
    return toCp1251(line);
}

// A UTF-8 byte-order mark at the start of the file or standard input is no part of the text
// (read as text it would be "?", the output statement).
void InputLines::skipByteOrderMark(std::string& line) const {
    if (lineNumber_ == 1 && SkipByteOrderMark(line).size() != line.size()) line.erase(0, 3);
}

// A character with no cp1251 form is refused with its line and position, never changed.
bool InputLines::toCp1251(std::string& line) {
    std::string converted;
    UnmappableCharacter bad;
    if (!Utf8ToCp1251Exact(line, converted, bad))
        return fail(1, CharacterOutsideCodePageError(MessagesOf(language_), static_cast<int>(handedOut_ + 1),
                                                     bad.utf8, bad.codePoint, bad.position));
    line = std::move(converted);
    return true;
}

void InputLines::guessWholeInput() {
    guessed_ = true;
    std::string line;
    bool valid = true;
    while (readRawLine(line)) {
        if (valid && !IsValidUtf8(line)) valid = false;
        guessedLines_.push_back(std::move(line));
    }
    guessUtf8_ = valid;
}

bool InputLines::nextLine(std::string& line) {
    if (encoding_ == InputEncoding::Auto) {
        if (!guessed_) guessWholeInput();
        if (failed() || guessedIndex_ >= guessedLines_.size()) return false;
        line = std::move(guessedLines_[guessedIndex_++]);
        if (guessUtf8_ && !toCp1251(line)) return false;
        ++handedOut_;
        return true;
    }
    if (!readRawLine(line) || !decode(line)) return false;
    ++handedOut_;
    return true;
}

} // namespace quillmox
