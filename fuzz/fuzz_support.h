// What the fuzz targets share: services that keep fuzzed programs off the desktop and inside a
// private folder, a results pane that only counts, and a time budget for every run.
#pragma once

#include "interpreter/evaluation.h"
#include "interpreter/session.h"
#include "platform/posix_services.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillmox::fuzzing {

// True for a bare file name: no folder part, no "." or "..", nothing a program could use to reach
// outside the folder it is given.
bool IsBareFileName(const std::string& name);

// SystemServices for fuzzing: message box, beep, sounds and lock keys are faked, the machine
// queries give fixed answers, and files live only in a private temporary folder. Names that are
// not bare file names are refused, so nothing outside that folder can be created or opened.
class FuzzServices : public PosixSystemServices {
public:
    FuzzServices();
    ~FuzzServices() override;

    bool lockKeyState(LockKey key) override { return keys_[static_cast<int>(key)]; }
    void setLockKeyState(LockKey key, bool on) override { keys_[static_cast<int>(key)] = on; }
    void beep() override {}
    bool playWave(const std::string&) override { return false; }
    void showMessage(const std::string&) override {}
    std::string systemName() override { return "Linux 6.1.0"; }
    std::uint64_t totalPhysicalMemory() override { return 8ull << 30; }
    std::int64_t diskFree(int drive) override { return drive == 0 ? (1 << 30) : -1; }
    LocalDateTime now() override { return LocalDateTime{2024, 6, 15, 10, 30, 0, 0}; }
    std::uint64_t highResolutionCounter() override { return ++counter_; }

    bool fileExists(const std::string& name) override;
    int createFile(const std::string& name) override;
    int openFile(const std::string& name, FileAccess access, FileSharing sharing) override;
    // At most kMaxWrittenBytes are written per run, so a fuzzed loop cannot fill the disk.
    std::size_t writeFile(int handle, const char* data, std::size_t size) override;

    // Called between runs: forgets the written byte count and, now and then, empties the folder.
    // A fresh start empties the folder every time and sets the lock keys and the counter back,
    // so two runs of one input see the same machine.
    void startRun(bool fresh = false);
    const std::string& folder() const { return folder_; }

    static constexpr std::size_t kMaxWrittenBytes = 1 << 20;
    // The longest text a fuzzed run may build (the program's own limit is 1 GiB).
    static constexpr std::size_t kMaxRunTextLength = 1 << 18;

private:
    std::string Inside(const std::string& name) const { return folder_ + "/" + name; }

    std::string folder_;
    bool keys_[3] = {false, false, true};
    std::uint64_t counter_ = 0;
    std::size_t written_ = 0;
    unsigned runs_ = 0;
};

// A results pane that discards what it is given (only touching it, so nothing is optimised away).
class NullPane : public ResultsPane {
public:
    void clear() override {}
    void disable() override {}
    void enable() override {}
    void appendLine(const std::string& text, int style, bool) override { bytes += text.size() + style; }
    void appendSeparator() override {}
    void appendMultiline(const std::vector<std::string>& lines) override {
        for (const auto& l : lines)
            bytes += l.size();
    }
    void reportRunError(const std::string& text, int) override { bytes += text.size(); }
    std::size_t bytes = 0;
};

// Sets a session's stop flag when a run lasts longer than the budget. One thread serves every run
// of the process, so starting and ending a run costs only a lock.
class RunBudget {
public:
    explicit RunBudget(std::chrono::milliseconds budget);
    ~RunBudget();
    void begin(TSession& session);
    void end();

private:
    void Watch();

    std::chrono::milliseconds budget_;
    std::mutex mutex_;
    std::condition_variable cv_;
    TSession* session_ = nullptr;
    std::chrono::steady_clock::time_point started_;
    bool quit_ = false;
    std::thread thread_;
};

// The services and the budget of the whole fuzzing process; a second set of services (which = 1)
// serves a second session that must not see the first one's files.
FuzzServices& Services(int which = 0);
RunBudget& Budget();

} // namespace quillmox::fuzzing
