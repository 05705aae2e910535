// quillmox-cli: evaluates calculator lines or a program from files, -e texts or standard input.
#include "quillmox/core.h"
#include "cli/cli_pane.h"
#include "cli/interactive.h"
#include "cli/program_folder.h"
#include "platform/native_services.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace quillmox;

constexpr int kExitOk = 0;
constexpr int kExitCompileError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitRunError = 3;

// The digit-group separator of the user's locale, as one cp1251 byte: none gives ",", and "."
// gives a blank so that the decimal point stays unambiguous.
char LocaleThousandsSeparator() {
    const std::lconv* lc = std::localeconv();
    const std::string sep = lc && lc->thousands_sep ? lc->thousands_sep : "";
    if (sep.empty()) return ',';
    if (sep == ".") return ' ';
    const std::string converted = Utf8ToCp1251(sep);
    if (converted.size() != 1 || converted == "?") return ' ';
    return converted[0];
}

bool ReadAll(std::istream& in, std::string& out) {
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return !in.bad();
}

// Stops a run that takes longer than the given time.
class Watchdog {
public:
    Watchdog(TSession& session, double seconds) : session_(session) {
        if (seconds > 0)
            thread_ = std::thread([this, seconds] {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!cv_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done_; }))
                    session_.StopRequested.store(true);
            });
    }
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    TSession& session_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");

    CLI::App app{"Quillmox command-line calculator: evaluates xBase expressions and programs.", "quillmox-cli"};
    std::vector<std::string> expressions;
    std::string file;
    bool program = false;
    int decimals = 2;
    int base = 10;
    std::string lang = "rus";
    std::string home;
    bool styles = false;
    std::string encoding = "utf-8";
    double timeout = 0;
    app.add_option("-e,--expr", expressions, "One line of text; repeatable, lines joined in order");
    app.add_flag("-p,--program", program, "Program mode (default: calculator mode)");
    app.add_option("-d,--decimals", decimals, "Decimal places of shown numbers, 0..255 (default 2)")
        ->check(CLI::Range(0, 255));
    app.add_option("-b,--base", base, "Result base: 10, 16, 8 or 2 (default 10)")
        ->check(CLI::IsMember({10, 16, 8, 2}));
    app.add_option("-l,--lang", lang, "Language of date words and the like: rus or eng (default rus)")
        ->check(CLI::IsMember({"rus", "eng"}));
    app.add_option("--home", home, "The program folder; Proc.prg is loaded from there");
    app.add_flag("--styles", styles, "Prefix each result line with its style number and a tab");
    app.add_option("--encoding", encoding, "Encoding of input and output: utf-8 or cp1251 (default utf-8)")
        ->check(CLI::IsMember({"utf-8", "cp1251"}));
    app.add_option("--timeout", timeout, "Stop a run that takes longer than SEC seconds")->check(CLI::NonNegativeNumber);
    app.add_option("file", file, "Text to evaluate: a file, or - for standard input");
    app.set_version_flag("--version", std::string("quillmox-cli ") + kVersion);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? kExitOk : kExitUsage;
    }

    const bool utf8 = encoding == "utf-8";
    NativeSystemServices services;
    TSession session(services);
    session.Decimals = decimals;
    session.LanguageCode = lang;
    session.ThousandsSeparator = LocaleThousandsSeparator();

    int status = kExitOk;
    const std::string programDir = home.empty() ? ResolveProgramDir(argv[0]) : home;
    const ProcedureLoadError loadError = session.procedures().LoadProcedures(programDir, session);
    if (loadError.failed) {
        const std::string& headline = MessagesFor(lang)->MsgProcedureFileHeadline;
        std::string text = ProcedureLoadErrorText(headline, loadError);
        std::erase(text, '\r');
        std::fprintf(stderr, "error: %s\n", (utf8 ? Cp1251ToUtf8(text) : text).c_str());
        status = kExitCompileError;
    }

    std::string text;
    if (!expressions.empty()) {
        for (std::size_t i = 0; i < expressions.size(); ++i) text += (i ? "\n" : "") + expressions[i];
    } else if (!file.empty() && file != "-") {
        std::ifstream in(file, std::ios::binary);
        if (!in || !ReadAll(in, text)) {
            std::fprintf(stderr, "error: cannot read %s\n", file.c_str());
            return kExitUsage;
        }
    } else if (file.empty() && isatty(STDIN_FILENO)) {
        const int interactive = RunInteractive(session, InteractiveOptions{base, styles, utf8});
        return status != kExitOk ? status : interactive;
    } else if (!ReadAll(std::cin, text)) {
        std::fprintf(stderr, "error: cannot read standard input\n");
        return kExitUsage;
    }
    if (utf8 && IsValidUtf8(text)) text = Utf8ToCp1251(text);

    CliPane pane(utf8);
    EvaluationOutcome outcome;
    {
        Watchdog watchdog(session, timeout);
        outcome = RunEvaluation(text, program ? EvaluationMode::Program : EvaluationMode::Calculator, base, session,
                                pane);
    }
    std::vector<CliLine>& lines = pane.lines();
    // The pane's closing empty line (no ADATES total) is not part of the results.
    if (!program && outcome.evaluated && !outcome.compileFailed && session.AdatesTotal.count < 2 && !lines.empty())
        lines.pop_back();
    std::string out;
    for (const CliLine& line : lines) {
        if (styles) out += std::to_string(line.style) + "\t";
        out += pane.out(line.text) + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    if (outcome.compileFailed) {
        std::fprintf(stderr, "error: %s\n", pane.out(outcome.compileError).c_str());
        return kExitCompileError;
    }
    if (outcome.runErrors > 0) return kExitRunError;
    return status;
}
