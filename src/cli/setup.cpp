// Setting up a run of the command-line calculator.
#include "cli/setup.h"

#include "cli/cli_pane.h"
#include "cli/cli_texts.h"
#include "cli/input.h"
#include "platform/private_files.h"
#include "platform/program_folder.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace quillmox {

// One-byte separators other than "." are kept as they are; a longer one is converted to cp1251 and
// kept only when it becomes exactly one byte other than "?", otherwise a blank.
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

// Without a deadline no thread starts and fired() stays false. wait_until returns false only when
// the deadline passed with done_ still false, and only then are fired_ and the shared stop flag
// set, so an early destruction never stops the session.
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

// done_ is set under the mutex before the notify, so the thread cannot test the predicate, miss
// the wake-up and sleep on to the deadline; the join keeps the thread from outliving the members
// it reads.
Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::optional<std::string> ChooseProgramFolder(const std::string& home, int& status, const std::string& language,
                                               bool utf8Output, bool verbose) {
    namespace fs = std::filesystem;
    std::optional<std::string> folder;
    const char* environment = std::getenv("QUILLMOX_HOME");
    // --home wins over QUILLMOX_HOME. A variable that is set but empty still enters this branch
    // and is refused as an empty name rather than falling back to the shared rule.
    if (!home.empty() || environment != nullptr) {
        const std::string named = !home.empty() ? home : environment;
        const char* source = !home.empty() ? "--home" : "QUILLMOX_HOME";
        std::error_code ec;
        if (named.empty() || !fs::is_directory(named, ec)) {
            Tell("error", Text(language, CliText::HomeNotFolder,
                               {source, named.empty() ? Text(language, CliText::EmptyName) : named}),
                 utf8Output);
            // status is written only here; the other ways of ending without a folder leave it as
            // the caller set it.
            status = kExitUsage;
            return std::nullopt;
        }
        folder = named;
    } else {
        folder = FindProgramFolder(CurrentProgramFolderContext());
    }
    if (!folder) {
        Tell("quillmox-cli", Text(language, CliText::NoHomeFolder), utf8Output);
        return folder;
    }
    if (const FileRefusal refusal = UntrustedReason(*folder)) {
        Tell("quillmox-cli", Text(language, CliText::WithoutFolder, {RefusalText(refusal, language)}), utf8Output);
        return std::nullopt;
    }
    if (verbose) Tell("note", Text(language, CliText::ProgramFolderIs, {*folder}), utf8Output);
    return folder;
}

int LoadProcedureFile(const std::string& folder, TSession& session, bool utf8Output,
                      std::optional<Deadline> deadline, bool verbose) {
    const std::string& language = session.LanguageCode;
    const std::string path = folder + "/Proc.prg";
    struct stat st {};
    // Only ENOENT counts as no file; the procedures are then loaded from an empty text, as for a
    // refused file. Any other stat failure goes on, so the read below reports it.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        session.procedures().LoadFromText(std::string(), session);
        return kExitOk;
    }
    if (const FileRefusal refusal = UntrustedReason(path)) {
        Tell("quillmox-cli", Text(language, CliText::WithoutProcedures, {RefusalText(refusal, language)}), utf8Output);
        session.procedures().LoadFromText(std::string(), session);
        return kExitOk;
    }
    std::string text;
    InputFailure failure;
    if (!ReadWholeFile(path, deadline, text, failure, language, true)) {
        Tell("error", Text(language, CliText::WithoutProcedures, {failure.message}), utf8Output);
        // A read failure that carries kExitRunError keeps it; every other read failure becomes
        // kExitCompileError.
        return failure.status == kExitRunError ? kExitRunError : kExitCompileError;
    }
    text = ProcedureFileText(std::move(text));
    ProcedureLoadError loadError;
    bool timedOut = false;
    {
        // The watchdog covers only the load; fired() is read before it is destroyed, and its
        // destructor ends the timer thread before the result is judged.
        Watchdog watchdog(session.StopRequested, deadline);
        loadError = session.procedures().LoadFromText(text, session);
        timedOut = watchdog.fired();
    }
    // Cleared once the watchdog is gone, so a timeout during loading cannot stop what runs next;
    // the timeout is still known through timedOut.
    session.StopRequested.store(false);
    if (loadError.stopped || timedOut) {
        Tell("error", Text(language, CliText::TimedOutLoading, {path}), utf8Output);
        return kExitRunError;
    }
    for (const HiddenFunction& hidden : loadError.hiddenFunctions)
        Tell("note", Cp1251ToUtf8(HiddenFunctionNotice(MessagesOf(language), hidden)), utf8Output);
    if (verbose)
        Tell("note",
             Text(language, CliText::ProceduresLoaded, {std::to_string(session.procedures().Loaded.size()), path}),
             utf8Output);
    if (!loadError.failed) return kExitOk;
    std::string message =
        ProcedureLoadErrorText(MessagesOf(language).MsgProcedureFileHeadline, loadError, language);
    // Carriage returns are dropped so that the message's line breaks print as bare newlines.
    std::erase(message, '\r');
    Tell("error", Cp1251ToUtf8(message), utf8Output);
    return kExitCompileError;
}

} // namespace quillmox
