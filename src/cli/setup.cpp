// Setting up a run of the command-line calculator.
#include "cli/setup.h"

#include "cli/cli_pane.h"
#include "cli/input.h"
#include "platform/private_files.h"
#include "platform/program_folder.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace quillmox {

char LocaleThousandsSeparator() {
    // None gives ","; "." gives a blank so that the decimal point stays unambiguous.
    const std::lconv* lc = std::localeconv();
    const std::string sep = lc && lc->thousands_sep ? lc->thousands_sep : "";
    if (sep.empty()) return ',';
    if (sep == ".") return ' ';
    const std::string converted = Utf8ToCp1251(sep);
    if (converted.size() != 1 || converted == "?") return ' ';
    return converted[0];
}

std::string StoppedRunText(const std::string& languageCode) {
    return RunErrorText(ERunError("EAbort", MessageId::MsgStopped), languageCode);
}

Watchdog::Watchdog(std::atomic<bool>& stop, std::optional<Deadline> deadline) : stop_(stop) {
    if (!deadline) return;
    thread_ = std::thread([this, when = *deadline] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!cv_.wait_until(lock, when, [this] { return done_; })) {
            fired_.store(true);
            stop_.store(true);
        }
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::optional<std::string> ChooseProgramFolder(const std::string& home, int& status) {
    namespace fs = std::filesystem;
    std::optional<std::string> folder;
    const char* environment = std::getenv("QUILLMOX_HOME");
    if (!home.empty() || environment != nullptr) {
        const std::string named = !home.empty() ? home : environment;
        const char* source = !home.empty() ? "--home" : "QUILLMOX_HOME";
        std::error_code ec;
        if (named.empty() || !fs::is_directory(named, ec)) {
            std::fprintf(stderr, "error: %s %s is not a folder\n", source,
                         named.empty() ? "(empty)" : named.c_str());
            status = kExitUsage;
            return std::nullopt;
        }
        folder = named;
    } else {
        folder = FindProgramFolder(CurrentProgramFolderContext());
    }
    if (!folder) {
        std::fprintf(stderr, "quillmox-cli: no usable home folder (HOME); running without a program folder: "
                             "no Proc.prg, nothing saved\n");
        return folder;
    }
    if (const std::string reason = UntrustedReason(*folder); !reason.empty()) {
        std::fprintf(stderr,
                     "quillmox-cli: %s; going on without the program folder (no Proc.prg, no history)\n",
                     reason.c_str());
        return std::nullopt;
    }
    return folder;
}

int LoadProcedureFile(const std::string& folder, TSession& session, bool utf8Output,
                      std::optional<Deadline> deadline) {
    const std::string path = folder + "/Proc.prg";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        session.procedures().LoadFromText(std::string(), session);
        return kExitOk;
    }
    if (const std::string reason = UntrustedReason(path); !reason.empty()) {
        std::fprintf(stderr, "quillmox-cli: %s; going on without procedures\n", reason.c_str());
        session.procedures().LoadFromText(std::string(), session);
        return kExitOk;
    }
    std::string text;
    InputFailure failure;
    if (!ReadWholeFile(path, deadline, text, failure, true)) {
        std::fprintf(stderr, "error: %s; going on without procedures\n", failure.message.c_str());
        return failure.status == kExitRunError ? kExitRunError : kExitCompileError;
    }
    text = ProcedureFileText(std::move(text));
    ProcedureLoadError loadError;
    bool timedOut = false;
    {
        Watchdog watchdog(session.StopRequested, deadline);
        loadError = session.procedures().LoadFromText(text, session);
        timedOut = watchdog.fired();
    }
    session.StopRequested.store(false);
    if (loadError.stopped || timedOut) {
        std::fprintf(stderr, "error: timed out loading %s\n", path.c_str());
        return kExitRunError;
    }
    for (const HiddenFunction& hidden : loadError.hiddenFunctions)
        std::fprintf(stderr, "note: %s\n",
                     OutputText(HiddenFunctionNotice(MessagesOf(session.LanguageCode), hidden), utf8Output).c_str());
    if (!loadError.failed) return kExitOk;
    std::string message = ProcedureLoadErrorText(MessagesOf(session.LanguageCode).MsgProcedureFileHeadline,
                                                 loadError, session.LanguageCode);
    std::erase(message, '\r');
    std::fprintf(stderr, "error: %s\n", OutputText(message, utf8Output).c_str());
    return kExitCompileError;
}

} // namespace quillmox
