// quillmox-cli: evaluates calculator lines or a program from -e texts, a file or standard input,
// or runs the interactive calculator on a terminal.
#include "cli/cli_pane.h"
#include "cli/input.h"
#include "cli/interactive.h"
#include "cli/setup.h"
#include "platform/native_services.h"
#include "quillmox/core.h"

#include <CLI/CLI.hpp>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifndef _WIN32
#include <csignal>
#include <langinfo.h>
#include <pthread.h> // POSIX only: Windows consoles have no locale codeset to ask
#endif
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32 // no sockets among file types, no message catalogues
#define S_ISSOCK(mode) false
#define LC_MESSAGES LC_CTYPE
#endif

namespace {

using namespace quillmox;

constexpr const char* kHelpFooter =
    R"(Without FILE and -e, standard input is read; on a terminal the interactive calculator starts
(with -p in program mode). With -e and FILE, the -e lines come first and FILE follows.

-d and -b apply to the results of calculator mode; in program mode "?" shows values as it always does.

Interactive calculator: Enter evaluates a line; a line opening IF, DO WHILE, DO CASE or FOR in
program mode continues with a "..." prompt until the block closes. The last result is @.
Typing a variable's name shows its value. Tab completes functions, statement words and variables.
Ctrl-C stops a run (the session stays) or clears the line; Ctrl-D or quit/exit leaves.
Commands (any case): :help NAME, :functions, :vars, :decimals [N], :base [N], :lang [rus|eng],
:load FILE, :reload, :clear, :quit. History is kept in the program folder (cli_history).

Program folder (Proc.prg, history): QUILLMOX_HOME when set; else the executable's folder when a
"portable" file or a Config.si is there; else $XDG_CONFIG_HOME/quillmox (~/.config/quillmox).
It and its files are used only when they are yours and not writable by group or others.
Program text can read and write files with your rights; --no-files refuses every file function.
Messages and logical words follow -l, else the locale (ru* Russian, anything else English).

Exit status: 0 success; 1 a text or Proc.prg was refused (compile error, bad UTF-8);
2 usage error (an empty or missing --home or QUILLMOX_HOME too), unreadable input or a failed
write to standard output; 3 run-time error (including out of memory and --timeout).)";

// The locale name the environment gives a category: LC_ALL, then the category's own variable,
// then LANG.
std::string EnvironmentLocale(const char* categoryVariable) {
    for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return std::string();
}

// C, POSIX and C.UTF-8 (and no locale at all): no thousands separator, English system texts.
bool IsCLocale(const std::string& name) {
    return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// Byte order and code page of the terminal: with a C or POSIX locale (codeset ASCII), text is
// read and written as UTF-8 so that typed Cyrillic does not vanish.
// Only the categories the program uses are taken from the environment (characters, the
// thousands separator, system error texts): loading every category costs a dozen file reads at
// each start. When the environment names only C locales, nothing is loaded before it is needed:
// they have no thousands separator and English system texts, and only the interactive calculator
// reads characters by the locale (UseUtf8Characters).
void ChooseLocale() {
    if (IsCLocale(EnvironmentLocale("LC_CTYPE")) && IsCLocale(EnvironmentLocale("LC_NUMERIC")) &&
        IsCLocale(EnvironmentLocale("LC_MESSAGES")))
        return;
    for (const int category : {LC_CTYPE, LC_NUMERIC, LC_MESSAGES})
        std::setlocale(category, "");
#ifndef _WIN32
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && (std::strcmp(codeset, "ANSI_X3.4-1968") == 0 || std::strcmp(codeset, "ASCII") == 0 ||
                    std::strcmp(codeset, "US-ASCII") == 0))
        std::setlocale(LC_CTYPE, "C.UTF-8");
#endif
}

// Characters typed in the interactive calculator are read by the locale: UTF-8 where the
// environment gave only C locales.
void UseUtf8Characters() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    if (current && (std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0))
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The language of messages and logical words when -l does not name one: Russian for a
// Russian locale, English for any other.
std::string LocaleLanguage() {
    const std::string name = EnvironmentLocale("LC_MESSAGES");
    return name.rfind("ru", 0) == 0 ? "rus" : "eng";
}

void Error(const std::string& message) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
}

// The longest --timeout: a year (a longer one would overflow the clock's arithmetic).
constexpr double kMaxTimeoutSeconds = 366.0 * 24 * 3600;

std::string TimeoutCheck(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0 || errno == ERANGE)
        return "a positive number of seconds is needed, not " + text;
    if (value > kMaxTimeoutSeconds) return "at most a year (31622400 seconds) is allowed, not " + text;
    return std::string();
}

// A whole number within [low, high], named in the message of a bad value.
CLI::Validator WholeNumberIn(long low, long high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            char* end = nullptr;
            errno = 0;
            const long value = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || errno == ERANGE || value < low || value > high)
                return "a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                       " is needed, not " + text;
            return std::string();
        },
        std::to_string(low) + ".." + std::to_string(high));
}

// --help and --version: what they print must reach standard output.
int PrintedInformation(CLI::App& app, const CLI::ParseError& e) {
    const int code = app.exit(e);
    if (code == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        std::fprintf(stderr, "error: cannot write standard output: %s\n", std::strerror(errno));
        return kExitUsage;
    }
    return code == 0 ? kExitOk : kExitUsage;
}

int Run(int argc, char** argv) {
    CLI::App app{"Quillmox command-line calculator: evaluates xBase expressions and programs.",
                 "quillmox-cli"};
    std::vector<std::string> expressions;
    std::string file;
    bool program = false;
    int decimals = 2;
    int base = 10;
    std::string lang;
    std::string home;
    bool styles = false;
    bool noFiles = false;
    bool noGrouping = false;
    std::string encoding = "utf-8";
    double timeout = 0;
    app.add_option("-e,--expr", expressions, "One line of text; repeatable, lines in order (before FILE)")
        ->allow_extra_args(false);
    app.add_flag("-p,--program", program, "Program mode (default: calculator mode)");
    app.add_option("-d,--decimals", decimals, "Decimal places of calculator results, 0..255 (default 2)")
        ->check(WholeNumberIn(0, 255));
    app.add_option("-b,--base", base, "Base of calculator results: 10, 16, 8 or 2 (default 10)")
        ->check(WholeNumberIn(2, 16) & CLI::IsMember({10, 16, 8, 2}));
    app.add_option("-l,--lang", lang,
                   "Language of messages, logical words and date words: rus or eng (default: Russian "
                   "for a ru* locale, else English)")
        ->transform(CLI::IsMember({"rus", "eng"}, CLI::ignore_case));
    app.add_option("--home", home, "The program folder (an existing folder); Proc.prg is loaded from there");
    app.add_flag("--styles", styles, "Prefix each result line with its style number and a tab");
    app.add_flag("--no-files", noFiles, "Every file function answers as for a missing or refused file");
    app.add_flag("--no-grouping", noGrouping,
                 "Numbers without digit groups (1234567.5), so that results can be read back as numbers");
    app.add_option(
           "--encoding", encoding,
           "Encoding of input and output: utf-8 (strict), cp1251, or auto (utf-8 when the whole input "
           "is valid UTF-8, else cp1251; reads all input first); default utf-8")
        ->transform(CLI::Transformer(std::map<std::string, std::string>{{"utf-8", "utf-8"},
                                                                        {"utf8", "utf-8"},
                                                                        {"cp1251", "cp1251"},
                                                                        {"windows-1251", "cp1251"},
                                                                        {"auto", "auto"}},
                                     CLI::ignore_case)
                        .description("{utf-8,cp1251,auto}"));
    app.add_option("--timeout", timeout,
                   "Stop after SEC seconds (reading input included; in the interactive "
                   "calculator, per line); reported as a run-time error")
        ->check(TimeoutCheck, "SEC");
    app.add_option("file", file, "Text to evaluate: a file, or - for standard input");
    app.set_version_flag("--version", std::string("quillmox-cli ") + kVersion);
    app.footer(kHelpFooter);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return PrintedInformation(app, e);
    }
    if (app.count("--home") > 0 && home.empty()) {
        Error("--home needs a folder, not an empty text");
        return kExitUsage;
    }
    if (lang.empty()) lang = LocaleLanguage();

    const InputEncoding inputEncoding = encoding == "cp1251" ? InputEncoding::Cp1251
                                        : encoding == "auto" ? InputEncoding::Auto
                                                             : InputEncoding::Utf8;
    const bool utf8 = inputEncoding != InputEncoding::Cp1251;
    const bool interactive = expressions.empty() && file.empty() && isatty(STDIN_FILENO);
    std::optional<Deadline> deadline;
    if (timeout > 0 && !interactive)
        deadline = Clock::now() +
                   std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));

    NativeSystemServices services;
    TSession session(services);
    session.Decimals = decimals;
    session.LanguageCode = lang;
    session.ThousandsSeparator = noGrouping ? '\0' : LocaleThousandsSeparator();
    session.FilesRefused = noFiles;

    int status = kExitOk;
    const std::optional<std::string> folder = ChooseProgramFolder(home, status);
    if (status == kExitUsage) return status;
    if (folder) {
        const int loaded = LoadProcedureFile(*folder, session, utf8, deadline);
        if (loaded == kExitRunError) return loaded; // the time limit passed before anything ran
        if (loaded != kExitOk) status = loaded;
    }

    if (interactive) {
        UseUtf8Characters();
        InteractiveOptions options;
        options.base = base;
        options.styles = styles;
        options.utf8 = utf8;
        options.program = program;
        options.timeout = timeout;
        options.programFolder = folder;
        const int result = RunInteractive(session, options);
        return status != kExitOk ? status : result;
    }

    // The -e texts, a line each (a text with line breaks gives several), then the file.
    std::vector<std::string> firstLines;
    for (const std::string& expression : expressions) {
        TextLineSource split(expression);
        std::string line;
        while (split.nextLine(line))
            firstLines.push_back(line);
    }
    int fd = -1;
    std::string inputName = "standard input";
    if (!file.empty() && file != "-") {
        InputFailure failure;
        fd = OpenInputFile(file, deadline.has_value(), failure);
        if (fd < 0) {
            Error(failure.message);
            return failure.status;
        }
        inputName = file;
    } else if (expressions.empty() || file == "-") {
        fd = STDIN_FILENO;
    }
    InputLines input(std::move(firstLines), fd, inputName, inputEncoding, deadline);

    // On a terminal each line shows at once; elsewhere (a pipe, a file) lines go out in blocks, and
    // whatever is written so far goes out whenever the input makes the program wait.
    const bool eachLine = isatty(STDOUT_FILENO);
    if (!eachLine) std::setvbuf(stdout, nullptr, _IOFBF, std::size_t{1} << 16);
    CliPane pane(utf8, styles, eachLine, &session.StopRequested);
    input.beforeWaiting([&pane] { pane.flush(); });
    EvaluationOutcome outcome;
    bool timedOut = false;
    {
        Watchdog watchdog(session.StopRequested, deadline);
        outcome = RunEvaluation(input, program ? EvaluationMode::Program : EvaluationMode::Calculator, base,
                                session, pane);
        timedOut = watchdog.fired();
    }
    if (fd > STDIN_FILENO) ::close(fd);
    if (!pane.finish()) {
        Error(std::string("cannot write standard output: ") + std::strerror(pane.writeErrno()));
        return kExitUsage;
    }
    if (input.failed()) {
        Error(input.failure().message);
        return input.failure().status;
    }
    if (outcome.compileFailed) {
        Error(pane.out(outcome.compileError));
        return kExitCompileError;
    }
    if (outcome.runErrors > 0) return kExitRunError;
    if (timedOut) {
        Error(pane.out(StoppedRunText(session.LanguageCode)));
        return kExitRunError;
    }
    return status;
}

int RunCatching(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fprintf(stderr, "error: out of memory\n");
        return kExitRunError;
    }
}

// The calculator runs on a thread of its own whose stack holds procedures nested to the depth
// limit, whatever the main thread's stack (`ulimit -s`) is; the main thread only waits, with
// every signal blocked, so Ctrl-C and the others reach the calculator's thread as they would
// reach a single-threaded program. Where no such thread can be made it runs on the main thread.
// (Windows gives the main thread the size the executable asks for.)
int RunWithStackForDeepestCalls(int argc, char** argv) {
#ifndef _WIN32
    struct Call {
        int argc;
        char** argv;
        int status;
    } call{argc, argv, 0};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) == 0) {
        pthread_t thread;
        const bool made = pthread_attr_setstacksize(&attributes, kUserCodeStackBytes) == 0 &&
                          pthread_create(
                              &thread, &attributes,
                              [](void* data) -> void* {
                                  auto* c = static_cast<Call*>(data);
                                  c->status = RunCatching(c->argc, c->argv);
                                  return nullptr;
                              },
                              &call) == 0;
        pthread_attr_destroy(&attributes);
        if (made) {
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, nullptr);
            pthread_join(thread, nullptr);
            return call.status;
        }
    }
#endif
    return RunCatching(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    ChooseLocale();
    return RunWithStackForDeepestCalls(argc, argv);
}
