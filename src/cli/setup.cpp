// Setting up a run of the command-line calculator.
#include "cli/setup.h"

#include "cli/cli_pane.h"
#include "cli/input.h"
#include "platform/program_folder.h"

#include <clocale>
#include <cstdio>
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

std::string StoppedRunText() {
    return RunErrorText("EAbort", "Evaluation stopped");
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
    if (!home.empty()) {
        std::error_code ec;
        if (fs::is_directory(home, ec)) return home;
        std::fprintf(stderr, "error: --home %s is not a folder; going on without procedures\n", home.c_str());
        status = kExitCompileError;
        return std::nullopt;
    }
    std::optional<std::string> folder = FindProgramFolder(CurrentProgramFolderContext());
    if (!folder)
        std::fprintf(stderr, "quillmox-cli: no usable home folder (HOME); running without a program folder: "
                             "no Proc.prg, nothing saved\n");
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
    std::string text;
    InputFailure failure;
    if (!ReadWholeFile(path, deadline, text, failure)) {
        std::fprintf(stderr, "error: %s; going on without procedures\n", failure.message.c_str());
        return failure.status == kExitRunError ? kExitRunError : kExitCompileError;
    }
    if (LooksLikeUtf8Text(text)) text = Utf8ToCp1251(text);
    const ProcedureLoadError loadError = session.procedures().LoadFromText(text, session);
    const MessageSet& messages = *MessagesFor(session.LanguageCode);
    for (const HiddenFunction& hidden : loadError.hiddenFunctions)
        std::fprintf(stderr, "note: %s\n",
                     OutputText(HiddenFunctionNotice(messages, hidden), utf8Output).c_str());
    if (!loadError.failed) return kExitOk;
    std::string message = ProcedureLoadErrorText(messages.MsgProcedureFileHeadline, loadError);
    std::erase(message, '\r');
    std::fprintf(stderr, "error: %s\n", OutputText(message, utf8Output).c_str());
    return kExitCompileError;
}

} // namespace quillmox
