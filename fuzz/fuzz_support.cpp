// Fuzzing services, the null results pane and the run budget.
#include "fuzz_support.h"

#include "base/errors.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quillmox::fuzzing {

// Rejects any separator or NUL anywhere in the name, so Inside can only ever form a path one level
// below the private folder.
bool IsBareFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

FuzzServices::FuzzServices() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmox-fuzz-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in place through pattern.data(), so folder_ takes the
    // actual created name.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    folder_ = pattern;
    // Every text a fuzzed run builds stays small, so the memory a run may use is bounded by the
    // number of variables a short input can name, far below the fuzzer's memory limit.
    SetTextLengthLimit(kMaxRunTextLength);
}

FuzzServices::~FuzzServices() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder_, ignored);
}

bool FuzzServices::fileExists(const std::string& name) {
    return IsBareFileName(name) && PosixSystemServices::fileExists(Inside(name));
}

int FuzzServices::createFile(const std::string& name) {
    return IsBareFileName(name) ? PosixSystemServices::createFile(Inside(name)) : -1;
}

int FuzzServices::openFile(const std::string& name, FileAccess access, FileSharing sharing) {
    return IsBareFileName(name) ? PosixSystemServices::openFile(Inside(name), access, sharing) : -1;
}

std::size_t FuzzServices::writeFile(int handle, const char* data, std::size_t size) {
    // Trims each write to what is left of the per-run allowance: with written_ at 1048000 and a
    // 1000-byte write, only 576 bytes go through, and the next call returns 0.
    if (written_ >= kMaxWrittenBytes) return 0;
    if (size > kMaxWrittenBytes - written_) size = kMaxWrittenBytes - written_;
    std::size_t done = PosixSystemServices::writeFile(handle, data, size);
    written_ += done;
    return done;
}

void FuzzServices::startRun(bool fresh) {
    written_ = 0;
    if (fresh) {
        keys_[0] = keys_[1] = false;
        keys_[2] = true;
        counter_ = 0;
    } else if (++runs_ % 1024 != 0) {
        return;
    }
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

// thread_ is the last member declared, so the budget, mutex, flags and session pointer are all
// initialised before Watch starts reading them.
RunBudget::RunBudget(std::chrono::milliseconds budget) : budget_(budget), thread_([this] { Watch(); }) {}

RunBudget::~RunBudget() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

void RunBudget::begin(TSession& session) {
    std::lock_guard<std::mutex> lock(mutex_);
    session_ = &session;
    started_ = std::chrono::steady_clock::now();
    session.StopRequested.store(false);
}

void RunBudget::end() {
    std::lock_guard<std::mutex> lock(mutex_);
    session_ = nullptr;
}

void RunBudget::Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        // Wakes at least every 10 ms, so a stop can land up to about 10 ms after the budget runs
        // out; the destructor's notify ends the wait at once.
        cv_.wait_for(lock, std::chrono::milliseconds(10));
        if (session_ != nullptr && std::chrono::steady_clock::now() - started_ > budget_)
            session_->StopRequested.store(true);
    }
}

FuzzServices& Services(int which) {
    static FuzzServices first;
    if (which == 0) return first;
    // The second services are built only on the first call with a nonzero which, and every nonzero
    // value returns them.
    static FuzzServices second;
    return second;
}

RunBudget& Budget() {
    static RunBudget budget(std::chrono::milliseconds(200));
    return budget;
}

} // namespace quillmox::fuzzing
