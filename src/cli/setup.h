// What every run of the command-line calculator sets up: exit statuses, the time limit, the
// program folder and its Proc.prg.
#pragma once

#include "quillmox/core.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace quillmox {

inline constexpr int kExitOk = 0;
inline constexpr int kExitCompileError = 1; // a text, Proc.prg or the program folder was refused
inline constexpr int kExitUsage = 2;        // arguments, unreadable input, a failed write to stdout
inline constexpr int kExitRunError = 3;     // run-time error, out of memory, time limit

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

// The digit-group separator of the user's locale, as one cp1251 byte.
char LocaleThousandsSeparator();

// The text of a run the time limit stopped, as the driver shows it.
std::string StoppedRunText(const std::string& languageCode);

// Sets the flag when the deadline passes (no deadline: never).
class Watchdog {
public:
    Watchdog(std::atomic<bool>& stop, std::optional<Deadline> deadline);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    bool fired() const { return fired_.load(); }

private:
    std::atomic<bool>& stop_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

// The program folder: --home or QUILLMOX_HOME (which must name an existing folder; otherwise an
// error and status set to kExitUsage) or the shared rule. Without a usable home there is none, and
// a folder that is not the user's own is not used; either is said once, in the language.
// verbose: the folder chosen is named too.
std::optional<std::string> ChooseProgramFolder(const std::string& home, int& status, const std::string& language,
                                               bool utf8Output, bool verbose);

// Loads folder/Proc.prg when there is one; reports a folder, an unreadable or refused file on
// stderr in the session's language (verbose: how many procedures were loaded, too). Returns
// kExitOk, kExitCompileError, or kExitRunError when the deadline passed first.
int LoadProcedureFile(const std::string& folder, TSession& session, bool utf8Output,
                      std::optional<Deadline> deadline, bool verbose);

} // namespace quillmox
