// quillmox-cli: evaluates calculator lines or a program from -e texts, a file or standard input,
// or runs the interactive calculator on a terminal.
#include "cli/cli_pane.h"
#include "cli/cli_texts.h"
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
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32 // no sockets among file types, no message catalogues
#define S_ISSOCK(mode) false
#define LC_MESSAGES LC_CTYPE
#endif

namespace {

using namespace quillmox;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kFreeSessionAtExit = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kFreeSessionAtExit = true;
#else
constexpr bool kFreeSessionAtExit = false;
#endif
#else
constexpr bool kFreeSessionAtExit = false;
#endif

// The session as the program ends. Freeing a large Proc.prg's procedures one by one costs time
// the system spends anyway when the process goes; so the session is kept, still reachable from
// here, unless a sanitizer build wants every allocation given back.
TSession* keptSession = nullptr;

struct SessionAtExit {
    std::unique_ptr<TSession> session;
    ~SessionAtExit() {
        if (!kFreeSessionAtExit) keptSession = session.release();
    }
};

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

// The language -l names among the arguments (before they are parsed, so that option errors and
// the help speak it), else the locale's.
std::string ArgumentLanguage(int argc, char** argv) {
    std::string named;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") break;
        if ((argument == "-l" || argument == "--lang") && i + 1 < argc)
            named = argv[++i];
        else if (argument.rfind("--lang=", 0) == 0)
            named = argument.substr(7);
        else if (argument.rfind("-l", 0) == 0 && argument.size() > 2)
            named = argument.substr(2);
    }
    for (char& c : named)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return named == "rus" || named == "eng" ? named : LocaleLanguage();
}

// The longest --timeout: a year (a longer one would overflow the clock's arithmetic).
constexpr double kMaxTimeoutSeconds = 366.0 * 24 * 3600;

std::string TimeoutCheck(const std::string& text, const std::string& lang) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0 || errno == ERANGE)
        return Text(lang, CliText::SecondsNeeded, {text});
    if (value > kMaxTimeoutSeconds) return Text(lang, CliText::AtMostAYear, {text});
    return std::string();
}

// A whole number within [low, high], named in the message of a bad value.
CLI::Validator WholeNumberIn(long low, long high, const std::string& lang) {
    return CLI::Validator(
        [low, high, lang](std::string& text) -> std::string {
            char* end = nullptr;
            errno = 0;
            const long value = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || errno == ERANGE || value < low || value > high)
                return Text(lang, CliText::WholeNumberNeeded, {std::to_string(low), std::to_string(high), text});
            return std::string();
        },
        std::to_string(low) + ".." + std::to_string(high));
}

// One of a few words in any case, given back as the word it stands for; bad: the message of a
// value that is none of them.
CLI::Validator OneOf(std::vector<std::pair<std::string, std::string>> words, std::string shown, CliText bad,
                     const std::string& lang) {
    return CLI::Validator(
        [words = std::move(words), bad, lang](std::string& text) -> std::string {
            std::string lower = text;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const auto& [word, meaning] : words)
                if (lower == word) {
                    text = meaning;
                    return std::string();
                }
            return Text(lang, bad, {text});
        },
        std::move(shown));
}

// The option parser's help lines its columns up by bytes; this one by characters, so that words
// in Cyrillic in the left column keep the descriptions in one column.
class CharacterColumns : public CLI::Formatter {
public:
    std::string make_option(const CLI::Option* option, bool positional) const override {
        std::string text = "  " + make_option_name(option, positional) + make_option_opts(option);
        std::size_t width = 0;
        for (const char c : text)
            width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        const std::size_t column = get_column_width();
        text += width < column ? std::string(column - width, ' ') : "\n" + std::string(column, ' ');
        for (const char c : make_option_desc(option)) {
            text += c;
            if (c == '\n') text += std::string(column, ' ');
        }
        return text + "\n";
    }
};

// --help and --version: what they print must reach standard output.
int PrintedInformation(CLI::App& app, const CLI::ParseError& e, const std::string& lang) {
    const int code = app.exit(e);
    if (code == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        Tell("error", Text(lang, CliText::CannotWriteOutput, {std::strerror(errno)}));
        return kExitUsage;
    }
    return code == 0 ? kExitOk : kExitUsage;
}

// An option error in the language: the option parser's own wording only where it has no row.
int ArgumentError(const CLI::ParseError& e, const std::string& lang) {
    const std::string what = e.what();
    const std::size_t colon = what.find(": ");
    std::string message;
    if (dynamic_cast<const CLI::ValidationError*>(&e) != nullptr)
        message = what; // "--option: " and the validator's own text
    else if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && colon != std::string::npos &&
             what.ends_with(" missing"))
        message = Text(lang, CliText::OptionNeedsValue, {what.substr(0, colon)});
    else if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && colon != std::string::npos &&
             what.find(": At Most ") != std::string::npos)
        message = Text(lang, CliText::OptionOnce, {what.substr(0, colon)});
    else
        message = Text(lang, CliText::ArgumentsNotUnderstood, {what});
    Tell("quillmox-cli", message);
    std::fprintf(stderr, "%s\n", Text(lang, CliText::RunWithHelp).c_str());
    return kExitUsage;
}

int Run(int argc, char** argv, const std::string& argumentLanguage) {
    const std::string& lang = argumentLanguage;
    const HelpTexts& help = HelpTextsFor(lang);
    CLI::App app{help.summary, "quillmox-cli"};
    app.formatter(std::make_shared<CharacterColumns>());
    app.get_formatter()->label("Usage", help.usage);
    app.get_formatter()->label("OPTIONS", help.optionsWord);
    app.get_formatter()->label("Positionals", help.positionals);
    app.set_help_flag("-h,--help", help.help)->group(help.options);
    app.allow_extras(); // said below in the session's language
    std::vector<std::string> expressions;
    std::string file;
    bool program = false;
    int decimals = 2;
    int base = 10;
    std::string language;
    std::string home;
    bool styles = false;
    bool noFiles = false;
    bool noGrouping = false;
    bool verbose = false;
    std::string encoding = "utf-8";
    double timeout = 0;
    const auto group = [&help](CLI::Option* option) { return option->group(help.options); };
    group(app.add_option("-e,--expr", expressions, help.expr))->allow_extra_args(false)->option_text(
        std::string(help.textWord) + " ...");
    group(app.add_flag("-p,--program", program, help.program));
    group(app.add_option("-d,--decimals", decimals, help.decimals))
        ->check(WholeNumberIn(0, 255, lang))
        ->option_text(help.numberWord);
    group(app.add_option("-b,--base", base, help.base))
        ->transform(OneOf({{"10", "10"}, {"16", "16"}, {"8", "8"}, {"2", "2"}}, "10|16|8|2", CliText::BaseNeeded, lang))
        ->option_text("10|16|8|2");
    group(app.add_option("-l,--lang", language, help.lang))
        ->transform(OneOf({{"rus", "rus"}, {"eng", "eng"}}, "rus|eng", CliText::LanguageNeeded, lang))
        ->option_text("rus|eng");
    group(app.add_option("--home", home, help.home))->option_text(help.folderWord);
    group(app.add_flag("--styles", styles, help.styles));
    group(app.add_flag("--no-files", noFiles, help.noFiles));
    group(app.add_flag("--no-grouping", noGrouping, help.noGrouping));
    group(app.add_option("--encoding", encoding, help.encoding))
        ->transform(OneOf({{"utf-8", "utf-8"},
                       {"utf8", "utf-8"},
                       {"cp1251", "cp1251"},
                       {"windows-1251", "cp1251"},
                       {"auto", "auto"}},
                      "utf-8|cp1251|auto", CliText::EncodingNeeded, lang))
        ->option_text("utf-8|cp1251|auto");
    group(app.add_option("--timeout", timeout, help.timeout))
        ->check([lang](const std::string& text) { return TimeoutCheck(text, lang); }, help.secondsWord)
        ->option_text(help.secondsWord);
    group(app.add_flag("-v,--verbose", verbose, help.verbose));
    app.add_option("FILE", file, help.file)->option_text(" ");
    group(app.set_version_flag("--version", std::string("quillmox-cli ") + kVersion, help.version));
    app.footer(help.footer);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return PrintedInformation(app, e, lang);
        return ArgumentError(e, lang);
    }
    if (!app.remaining().empty()) {
        Tell("quillmox-cli", Text(lang, CliText::UnexpectedArgument, {app.remaining().front()}));
        std::fprintf(stderr, "%s\n", Text(lang, CliText::RunWithHelp).c_str());
        return kExitUsage;
    }
    if (app.count("--home") > 0 && home.empty()) {
        Tell("error", Text(lang, CliText::HomeEmpty));
        return kExitUsage;
    }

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
    // Declared after services, whose reference it holds: gone first when freed.
    SessionAtExit sessionHolder{std::make_unique<TSession>(services)};
    TSession& session = *sessionHolder.session;
    session.Decimals = decimals;
    session.LanguageCode = language.empty() ? lang : language;
    session.ThousandsSeparator = noGrouping ? '\0' : LocaleThousandsSeparator();
    session.FilesRefused = noFiles;

    int status = kExitOk;
    const std::optional<std::string> folder = ChooseProgramFolder(home, status, session.LanguageCode, utf8, verbose);
    if (status == kExitUsage) return status;
    if (folder) {
        const int loaded = LoadProcedureFile(*folder, session, utf8, deadline, verbose);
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
        options.verbose = verbose;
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
    std::string inputName = Text(session.LanguageCode, CliText::StandardInput);
    if (!file.empty() && file != "-") {
        InputFailure failure;
        fd = OpenInputFile(file, deadline.has_value(), failure, session.LanguageCode);
        if (fd < 0) {
            Tell("error", failure.message, utf8);
            return failure.status;
        }
        inputName = file;
    } else if (expressions.empty() || file == "-") {
        fd = STDIN_FILENO;
    }
    InputLines input(std::move(firstLines), fd, inputName, inputEncoding, deadline, session.LanguageCode);

    // On a terminal each line shows at once; elsewhere (a pipe, a file) lines go out in blocks, and
    // whatever is written so far goes out whenever the input makes the program wait.
    const bool eachLine = isatty(STDOUT_FILENO);
    if (!eachLine) std::setvbuf(stdout, nullptr, _IOFBF, std::size_t{1} << 16);
    CliPane pane(utf8, styles, eachLine, &session.StopRequested);
    pane.setVerbose(verbose);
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
        Tell("error", Text(session.LanguageCode, CliText::CannotWriteOutput, {std::strerror(pane.writeErrno())}),
             utf8);
        return kExitUsage;
    }
    if (input.failed()) {
        Tell("error", input.failure().message, utf8);
        return input.failure().status;
    }
    if (outcome.compileFailed) {
        Tell("error", Cp1251ToUtf8(outcome.compileError), utf8);
        return kExitCompileError;
    }
    if (outcome.runErrors > 0) return kExitRunError;
    if (timedOut) {
        Tell("error",
             Cp1251ToUtf8(StoppedRunText(session.LanguageCode)) + (verbose ? " (EAbort)" : ""), utf8);
        return kExitRunError;
    }
    return status;
}

int RunCatching(int argc, char** argv) {
    const std::string language = ArgumentLanguage(argc, argv);
    try {
        return Run(argc, argv, language);
    } catch (const std::bad_alloc&) {
        Tell("error", Text(language, CliText::OutOfMemory));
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
