// The interactive calculator.
#include "cli/interactive.h"

#include "cli/cli_pane.h"
#include "cli/cli_texts.h"
#include "cli/input.h"
#include "cli/setup.h"
#include "platform/private_files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#if defined(QUILLMOX_HAVE_LIBEDIT)
#include <editline/readline.h>
#else
#include <iostream>
namespace {
// Without libedit: the prompt, then one plain line of standard input (nullptr at its end), in
// memory from malloc as readline gives it; no history, no completion.
char* readline(const char* prompt) {
    // The prompt is flushed so it shows before getline waits on standard input.
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line)) return nullptr;
    // getline drops the '\n'; dropping a trailing '\r' too makes a CRLF line read like an LF one.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The copy comes from malloc because the caller frees it with std::free, as it does readline's
    // lines. When malloc fails, nullptr is returned, and the loop in run takes that as the end of
    // input.
    char* copy = static_cast<char*>(std::malloc(line.size() + 1));
    if (copy != nullptr) std::memcpy(copy, line.c_str(), line.size() + 1);
    return copy;
}
// Without libedit, history is not kept in memory either.
void add_history(const char*) {}
} // namespace
#endif

namespace quillmox {
namespace {

// The variable behind "@"; its trailing "_" keeps it apart from names people choose, and it is
// hidden from :vars and completion.
constexpr const char* kLastResultVariable = "LAST_RESULT_";
// The history is capped at this many entries, both in memory (stifle_history) and in the saved
// file (history_truncate_file).
constexpr int kHistoryLines = 1000;
constexpr const char* kHistoryFile = "cli_history";

// Set from the SIGINT handler: a Ctrl-C arrived. The run's stop flag is set there too.
volatile std::sig_atomic_t interrupted = 0;
// Points at the session's stop flag only while evaluate runs (set before the run, cleared after
// it). A Ctrl-C at the prompt therefore only sets interrupted.
std::atomic<bool>* runStopFlag = nullptr;

// Does only two things: a sig_atomic_t write and an atomic store.
extern "C" void OnInterrupt(int) {
    interrupted = 1;
    if (runStopFlag != nullptr) runStopFlag->store(true);
}

// Byte by byte, with the unsigned char cast that toupper needs. It is used for command words,
// "quit"/"exit" and function names typed at :help.
std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Only blanks and tabs are trimmed: "  :vars \t" gives ":vars", and a line of blanks gives "".
std::string Trim(const std::string& text) {
    const std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

// Any byte from 0x80 up counts as a word byte, so cp1251 Cyrillic letters and UTF-8 sequences stay
// inside one word.
bool IsWordByte(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

// The first words of a statement line (upper-cased), enough to see which statement it starts.
// The statement word must begin the line: words after "?", inside a text or in a comment ("*"
// first, "&&" anywhere) are not statement words; the words are separated by blanks only.
std::vector<std::string> FirstWords(const std::string& line, std::size_t count) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (words.size() < count) {
        // Scanning stops at the first byte that is neither blank nor a word byte, so a leading
        // "?", a quote or "*" yields no words. For count 2, "DO WHILE x>1" gives {"DO","WHILE"},
        // "x = 1" gives {"X"} and "? IF" gives {}.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size() || !IsWordByte(static_cast<unsigned char>(line[i]))) break;
        const std::size_t start = i;
        while (i < line.size() && IsWordByte(static_cast<unsigned char>(line[i])))
            ++i;
        words.push_back(UpperCp1251(line.substr(start, i - start)));
    }
    return words;
}

// An abbreviation of a closing word: at least four letters of it.
bool Abbreviates(const std::string& word, const std::string& full) {
    // Both words are expected upper-cased. "ENDI" abbreviates "ENDIF"; "END" (three letters) does
    // not, and neither does "ENDIFX", which is longer than the full word.
    return word.size() >= 4 && word.size() <= full.size() && full.compare(0, word.size(), word) == 0;
}

// Used only to fill completionWords; these words play no part in the block counting or in
// evaluation.
const std::vector<std::string>& StatementWords() {
    static const std::vector<std::string> words = {
        "IF",         "ELSE", "ENDIF",    "DO",     "WHILE", "ENDDO", "CASE",   "OTHERWISE", "ENDCASE",
        "FOR",        "TO",   "STEP",     "ENDFOR", "LOOP",  "EXIT",  "RETURN", "PROCEDURE", "FUNCTION",
        "PARAMETERS", "SET",  "DECIMALS", "AND",    "OR",    "NOT",   "XOR"};
    return words;
}

// Only what Tab offers: command() matches its own strings. A new command needs both this list and
// a branch in command().
const std::vector<std::string>& CommandWords() {
    static const std::vector<std::string> words = {":help", ":functions", ":vars",   ":decimals", ":base",
                                                   ":lang", ":load",      ":reload", ":clear",    ":quit"};
    return words;
}

// What Tab offers: functions, statement words, colon commands and the session's variables.
std::vector<std::string> completionWords;

// Upper and lower case of UTF-8 text, Cyrillic included (the letters cp1251 has).
std::string UpperUtf8(const std::string& text) {
    // The round trip through cp1251 lets Cyrillic letters change case as well as ASCII ones.
    return Cp1251ToUtf8(UpperCp1251(Utf8ToCp1251(text)));
}
std::string LowerUtf8(const std::string& text) {
    return Cp1251ToUtf8(LowerCp1251(Utf8ToCp1251(text)));
}

#if defined(QUILLMOX_HAVE_LIBEDIT)
// Readline calls this with state 0 for the first match and non-zero for the following ones; the
// static next keeps the place between calls. A word matches when its upper-cased start equals the
// upper-cased typed text. When the typed text is all lower case and has a letter, words other than
// colon commands are offered lower-cased: "end" gives "endif", while "End" gives "ENDIF".
char* NextCompletion(const char* text, int state) {
    static std::size_t next = 0;
    if (state == 0) next = 0;
    const std::string typed = text;
    const std::string key = UpperUtf8(typed);
    const bool lower = !typed.empty() && key != typed && LowerUtf8(typed) == typed;
    while (next < completionWords.size()) {
        const std::string& word = completionWords[next++];
        const bool command = word[0] == ':';
        if (UpperUtf8(word).compare(0, key.size(), key) != 0) continue;
        const std::string shown = command ? word : (lower ? LowerUtf8(word) : word);
        // Returned with strdup because readline takes the match and frees it.
        return ::strdup(shown.c_str());
    }
    return nullptr;
}

// Reads one key for libedit, decoding the locale's multibyte characters; a Ctrl-C (which libedit
// would otherwise wait through) ends the line, which the caller then drops.
int ReadKey(FILE* stream) {
    // Bytes are read one at a time straight from the descriptor. The multibyte state carries over
    // between bytes of one character.
    std::mbstate_t state{};
    for (;;) {
        // SIGINT is installed without SA_RESTART, so a Ctrl-C makes read fail with EINTR. The
        // retry comes back here, sees interrupted and returns EOF, which ends the line.
        if (interrupted) return EOF;
        char byte = 0;
        const ssize_t n = ::read(fileno(stream), &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n != 1) return EOF;
        wchar_t wide = 0;
        const std::size_t used = std::mbrtowc(&wide, &byte, 1, &state);
        if (used == static_cast<std::size_t>(-2)) continue; // more bytes of this character follow
        if (used == static_cast<std::size_t>(-1)) {
            state = std::mbstate_t{};
            continue; // not a character of the locale: dropped
        }
        return static_cast<int>(wide);
    }
}

char** Complete(const char* text, int, int) {
    // Set so readline does not fall back to file names when no word matches.
    rl_attempted_completion_over = 1; // never file names
    return rl_completion_matches(text, NextCompletion);
}
#endif

// Keeps its own copy of the options, so :base changes only options_ and not the caller's options.
// The calculator and pane work on the session passed in, and the pane is given the session's stop
// flag.
class Repl {
public:
    Repl(TSession& session, const InteractiveOptions& options)
        : session_(session), options_(options), calc_(session),
          pane_(options.utf8, options.styles, true, &session.StopRequested) {
        // Seeds the "@" variable from the session's last result, so "@" has a value on the very
        // first line.
        calc_.setVariable(kLastResultVariable, session.LastResult);
        pane_.setVerbose(options.verbose);
    }

    int run();

private:
    // Typed text goes from a UTF-8 terminal to cp1251, the form the calculator works in; with
    // cp1251 output it is taken as it is.
    std::string in(const std::string& typed) const { return options_.utf8 ? Utf8ToCp1251(typed) : typed; }
    std::string out(const std::string& cp1251) const { return OutputText(cp1251, options_.utf8); }
    void say(const std::string& utf8OrRaw) {
        // Each reply is flushed at once, so it shows before the next prompt and keeps its order
        // with what goes to stderr.
        std::printf("%s\n", utf8OrRaw.c_str());
        std::fflush(stdout);
    }
    // A reply of the calculator in the session's language and the output encoding.
    void reply(CliText id, std::initializer_list<std::string_view> values = {}) {
        const std::string text = Text(session_.LanguageCode, id, values);
        say(options_.utf8 ? text : Utf8ToCp1251(text));
    }
    // A note or error on stderr in the session's language.
    void tell(const char* prefix, CliText id, std::initializer_list<std::string_view> values = {}) {
        Tell(prefix, Text(session_.LanguageCode, id, values), options_.utf8);
    }
    void refreshCompletion();
    bool command(const std::string& line); // false: leave
    void evaluate(const std::string& text);
    bool showVariable(const std::string& text, bool hidden = false);
    void loadFile(const std::string& name);
    void reload();
    void saveHistory(const std::string& path);
    void help(const std::string& name);
    std::string shown(const Value& value);

    TSession& session_;
    InteractiveOptions options_;
    LineByLineCalculator calc_;
    CliPane pane_;
    // The status of the last line or command; run returns it when the session ends.
    int lastStatus_ = kExitOk;
};

std::string Repl::shown(const Value& value) {
    return out(FormatResult(value, options_.base, session_.Decimals, session_.ThousandsSeparator, nullptr));
}

// Rebuilt before every prompt, so variables made by the previous line can be completed. Table
// names not starting with an ASCII letter, such as operators, are left out. std::unique drops only
// adjacent repeats, which is why the sort comes first.
void Repl::refreshCompletion() {
    completionWords.clear();
    for (const TFunction& row : FunctionTable()) {
        if (std::isalpha(static_cast<unsigned char>(row.Name[0]))) completionWords.emplace_back(row.Name);
        if (row.Alias[0] != '\0' && std::isalpha(static_cast<unsigned char>(row.Alias[0])))
            completionWords.emplace_back(row.Alias);
    }
    for (const std::string& word : StatementWords())
        completionWords.push_back(word);
    for (const std::string& word : CommandWords())
        completionWords.push_back(word);
    for (const auto& [name, value] : calc_.variables())
        if (name != kLastResultVariable) completionWords.push_back(out(name));
    std::sort(completionWords.begin(), completionWords.end());
    completionWords.erase(std::unique(completionWords.begin(), completionWords.end()), completionWords.end());
}

// Runs a calculator line or a whole program text (cp1251) with the per-line time limit.
void Repl::evaluate(const std::string& text) {
    // Every "@" outside quotes is replaced with the hidden variable before the text is compiled.
    const std::string withLast = WithLastResult(text, kLastResultVariable);
    std::optional<Deadline> deadline;
    // A timeout of 0 or less means no deadline. Fractional seconds are kept: 2.5 gives a deadline
    // 2.5 s from now.
    if (options_.timeout > 0)
        deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(options_.timeout));
    LineByLineCalculator::LineResult result;
    interrupted = 0;
    {
        // The watchdog lives exactly as long as this block, so it covers only the evaluation.
        Watchdog watchdog(session_.StopRequested, deadline);
        runStopFlag = &session_.StopRequested;
        result = options_.program ? calc_.evaluateProgram(withLast, pane_)
                                  : calc_.evaluate(withLast, options_.base);
        runStopFlag = nullptr;
    }
    // Cleared again so a Ctrl-C that stopped the run does not also drop the next typed line.
    interrupted = 0;
    // After a compile error nothing is shown and "@" keeps its earlier value.
    if (result.compileFailed) {
        Tell("error", Cp1251ToUtf8(result.compileError), options_.utf8);
        lastStatus_ = kExitCompileError;
        return;
    }
    lastStatus_ = kExitOk;
    if (result.runFailed) {
        pane_.runErrorClass(result.runErrorClass);
        pane_.reportRunError(result.runError, -1);
        lastStatus_ = kExitRunError;
    }
    // Only calculator mode appends the result line here; evaluateProgram is handed the pane
    // itself.
    if (!options_.program) pane_.appendLine(result.text, result.style, false);
    // After a run error "@" keeps its earlier value.
    if (!result.runFailed) calc_.setVariable(kLastResultVariable, session_.LastResult);
}

// A line that is only a known variable's name shows its value, whatever its type (a calculator
// line holding only a Character variable would show nothing), and makes it the last result.
bool Repl::showVariable(const std::string& text, bool hidden) {
    // The name is upper-cased as cp1251, and it may hold only word bytes, so "X+1" falls through
    // to evaluate. hidden lets the "@" line show the hidden variable, which is otherwise skipped.
    const std::string name = UpperCp1251(Trim(text));
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return IsWordByte(c); }))
        return false;
    for (const auto& [known, value] : calc_.variables())
        if (known == name && (hidden || known != kLastResultVariable)) {
            // value refers into what calc_.variables() returned, which setVariable writes, so a
            // copy is taken first.
            const Value copy = value;
            say(shown(copy));
            calc_.setVariable(kLastResultVariable, copy);
            lastStatus_ = kExitOk;
            return true;
        }
    return false;
}

void Repl::loadFile(const std::string& name) {
    std::string text;
    InputFailure failure;
    // Only a regular file is read, with no deadline; a failure sets the usage status.
    if (!ReadWholeFile(name, std::nullopt, text, failure, session_.LanguageCode, true)) {
        Tell("error", failure.message, options_.utf8);
        lastStatus_ = kExitUsage;
        return;
    }
    // A leading UTF-8 byte-order mark is dropped before the text is judged.
    text.erase(0, text.size() - SkipByteOrderMark(text).size());
    // The text is converted only when the output is UTF-8 and the text looks like UTF-8; otherwise
    // its bytes are taken as cp1251.
    if (options_.utf8 && LooksLikeUtf8Text(text)) text = Utf8ToCp1251(text);
    if (options_.program) {
        evaluate(text);
        return;
    }
    TextLineSource lines(text);
    std::string line;
    // In calculator mode each non-blank line is evaluated on its own. A stop request, for example
    // from Ctrl-C, ends the loop before the next line.
    while (lines.nextLine(line) && !session_.StopRequested.load())
        if (!Trim(line).empty()) evaluate(line);
}

void Repl::help(const std::string& name) {
    const int row = FindFunction(Upper(in(name)));
    if (row < 0) {
        reply(CliText::NoFunction, {name});
        return;
    }
    const TFunction& f = FunctionRow(row);
    // Optional arguments are bracketed one by one. MinArgs 1 and MaxArgs 3 give "NAME(x1[, x2][,
    // x3])".
    std::string syntax = std::string(f.Name) + "(";
    for (int i = 0; i < f.MaxArgs; ++i) {
        if (i >= f.MinArgs) syntax += "[";
        syntax += (i ? ", x" : "x") + std::to_string(i + 1);
        if (i >= f.MinArgs) syntax += "]";
    }
    syntax += ")";
    if (f.Alias[0] != '\0') syntax += "  " + Text(session_.LanguageCode, CliText::AlsoWritten, {f.Alias});
    say(syntax);
    // Here "eng" picks English and any other code picks Russian.
    const char* description = session_.LanguageCode == "eng" ? f.DescriptionEn : f.DescriptionRu;
    say(options_.utf8 ? description : Utf8ToCp1251(description));
}

bool Repl::command(const std::string& line) {
    const std::string trimmed = Trim(line);
    const std::size_t blank = trimmed.find_first_of(" \t");
    const std::string word = Lower(trimmed.substr(0, blank));
    const std::string arg = blank == std::string::npos ? std::string() : Trim(trimmed.substr(blank));
    // ":q" and ":exit" leave as well, as does ":quit".
    if (word == ":quit" || word == ":q" || word == ":exit") return false;
    if (word == ":clear") {
        calc_.clear();
        calc_.setVariable(kLastResultVariable, Value());
        reply(CliText::Cleared);
    } else if (word == ":decimals") {
        char* end = nullptr;
        const long n = std::strtol(arg.c_str(), &end, 10);
        // An empty argument shows the current value. ":decimals 300" and ":decimals 4x" (where end
        // stops at 'x') are refused and change nothing.
        if (!arg.empty() && (*end != '\0' || n < 0 || n > 255))
            reply(CliText::DecimalsTake);
        else {
            if (!arg.empty()) session_.Decimals = static_cast<int>(n);
            reply(CliText::DecimalsAre, {std::to_string(session_.Decimals)});
        }
    } else if (word == ":base") {
        // The argument is compared as a string, so "010" or "0x10" is refused.
        if (!arg.empty() && arg != "10" && arg != "16" && arg != "8" && arg != "2")
            reply(CliText::BaseTakes);
        else {
            if (!arg.empty()) options_.base = std::atoi(arg.c_str());
            reply(CliText::BaseIs, {std::to_string(options_.base)});
        }
    } else if (word == ":lang") {
        const std::string lang = Lower(arg);
        if (!lang.empty() && lang != "rus" && lang != "eng")
            reply(CliText::LangTakes);
        else {
            if (!lang.empty()) session_.LanguageCode = lang;
            reply(CliText::LangIs, {session_.LanguageCode});
        }
    } else if (word == ":help" && !arg.empty()) {
        help(arg);
    } else if (word == ":functions") {
        std::string row;
        for (const TFunction& f : FunctionTable()) {
            if (!std::isalpha(static_cast<unsigned char>(f.Name[0]))) continue;
            // A row is written out before a name that would take it past 72 characters.
            if (row.size() + std::strlen(f.Name) > 72) {
                say(row);
                row.clear();
            }
            row += (row.empty() ? "" : " ") + std::string(f.Name);
        }
        if (!row.empty()) say(row);
    } else if (word == ":vars") {
        for (const auto& [name, value] : calc_.variables())
            if (name != kLastResultVariable) say(out(name) + " = " + shown(value));
    } else if (word == ":load") {
        if (arg.empty())
            reply(CliText::LoadNeedsName);
        else
            loadFile(arg);
    } else if (word == ":reload") {
        reload();
    } else if (word == ":help") {
        reply(CliText::CommandList);
    } else {
        reply(CliText::UnknownCommand, {word});
    }
    return true;
}

void Repl::reload() {
    if (!options_.programFolder) {
        reply(CliText::NoFolderNoProc);
        return;
    }
    const std::string path = *options_.programFolder + "/Proc.prg";
    std::error_code ec;
    // When Proc.prg is gone, the procedures are replaced with an empty text, so any loaded earlier
    // are dropped.
    if (!std::filesystem::exists(path, ec)) {
        session_.procedures().LoadFromText(std::string(), session_);
        reply(CliText::NoProcIn, {*options_.programFolder});
        return;
    }
    // Only success is replied to here.
    if (LoadProcedureFile(*options_.programFolder, session_, options_.utf8, std::nullopt, options_.verbose) ==
        kExitOk)
        reply(CliText::ProcLoaded);
}

int Repl::run() {
    std::string historyPath;
#if defined(QUILLMOX_HAVE_LIBEDIT)
    rl_readline_name = "quillmox";
    rl_attempted_completion_function = Complete;
    // These characters end the word that completion works on.
    rl_basic_word_break_characters = " \t\n\"'()+-*/^=<>!#$%&,;:{}[]";
    // Libedit installs no signal handlers; Ctrl-C reaches OnInterrupt and is noticed by ReadKey.
    rl_catch_signals = 0;
    rl_getc_function = ReadKey;
    if (options_.programFolder) {
        historyPath = *options_.programFolder + "/" + kHistoryFile;
        // A history path the check refuses is cleared, so the history is neither read here nor
        // saved at the end.
        if (const FileRefusal refusal = UntrustedReason(historyPath)) {
            tell("quillmox-cli", CliText::HistoryNotKept, {RefusalText(refusal, session_.LanguageCode)});
            historyPath.clear();
        } else {
            read_history(historyPath.c_str());
        }
    }
    stifle_history(kHistoryLines);
#endif
#ifdef _WIN32 // no sigaction; a console's Ctrl-C reaches the same handler
    void (*previous)(int) = std::signal(SIGINT, OnInterrupt);
#else
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: a read at the prompt returns and the line is dropped
    struct sigaction previous {};
    sigaction(SIGINT, &action, &previous);
#endif

    // The banner appears only when stdout is a terminal, and it goes to stderr.
    if (isatty(STDOUT_FILENO)) {
        const std::string& lang = session_.LanguageCode;
        const std::string banner =
            Text(lang, CliText::Banner,
                 {kVersion, Text(lang, options_.program ? CliText::ProgramMode : CliText::CalculatorMode)});
        std::fprintf(stderr, "%s\n", (options_.utf8 ? banner : Utf8ToCp1251(banner)).c_str());
    }
    // Program mode gathers lines into block until depth, the count of open IF/FOR/DO blocks, falls
    // back to 0.
    std::string block;
    int depth = 0;
    for (;;) {
        refreshCompletion();
        interrupted = 0;
        char* raw = readline(depth > 0 ? "... " : "> ");
        // nullptr comes either from a Ctrl-C, since ReadKey returns EOF, or from the end of input;
        // interrupted tells them apart.
        if (raw == nullptr) {
            if (interrupted) { // Ctrl-C at the prompt: the line (and an open block) is dropped
                std::fputs("\n", stdout);
                block.clear();
                depth = 0;
                continue;
            }
            std::fputs("\n", stdout); // Ctrl-D: the shell's prompt starts on a line of its own
            break;
        }
        const std::string typed = raw;
        std::free(raw);
        if (interrupted) { // Ctrl-C at the prompt: what was typed is dropped
            std::fputs("\n", stdout);
            block.clear();
            depth = 0;
            continue;
        }
        const std::string trimmed = Trim(typed);
        // Blank lines are skipped at the top level but kept inside an open block.
        if (trimmed.empty() && depth == 0) continue;
        add_history(typed.c_str());
        if (depth == 0) {
            const std::string lowered = Lower(trimmed);
            // Bare "quit" and "exit" count only outside a block; inside one they become program
            // text.
            if (lowered == "quit" || lowered == "exit") break;
            if (trimmed[0] == ':') {
                bool goOn = true;
                try {
                    // An exception from a command is reported with the command's text and the
                    // session goes on.
                    goOn = command(trimmed);
                } catch (const std::exception& e) {
                    tell("error", CliText::CommandFailed, {trimmed, e.what()});
                    lastStatus_ = kExitUsage;
                }
                if (!goOn) break;
                continue;
            }
            if (trimmed == std::string(1, kLastResultWord)) { // "@" alone: the last result again
                showVariable(kLastResultVariable, true);
                continue;
            }
        }
        std::string text = typed;
        if (options_.utf8) {
            UnmappableCharacter bad;
            if (!Utf8ToCp1251Exact(typed, text, bad)) {
                // A character with no cp1251 form is refused, never changed.
                Tell("error",
                     CharacterOutsideCodePageError(MessagesOf(session_.LanguageCode), 1, bad.utf8, bad.codePoint,
                                                   bad.position));
                lastStatus_ = kExitCompileError;
                continue;
            }
        }
        if (options_.program) {
            // depth is clamped at 0, so a stray ENDIF cannot leave it negative. Lines are joined
            // with CRLF: "IF x>1", "? x", "ENDIF" take depth to 1, 1, 0, and the three lines then
            // run as one program.
            depth = std::max(0, depth + BlockDepthChange(text));
            block += (block.empty() ? "" : "\r\n") + text;
            if (depth > 0) continue;
            const std::string program = std::move(block);
            block.clear();
            // A gathered program that is only a variable's name shows that variable instead of
            // running.
            if (showVariable(program)) continue;
            evaluate(program);
        } else if (!showVariable(text)) {
            evaluate(text);
        }
    }
#ifdef _WIN32
    std::signal(SIGINT, previous);
#else
    // The handler that was in place before run is put back.
    sigaction(SIGINT, &previous, nullptr);
#endif
#if defined(QUILLMOX_HAVE_LIBEDIT)
    if (!historyPath.empty()) saveHistory(historyPath);
#endif
    return lastStatus_;
}

// Writes the history into a new file beside the old one and renames it over the old one, so a
// link planted in its place is replaced, never written through; a failure is said once.
void Repl::saveHistory([[maybe_unused]] const std::string& path) {
#if defined(QUILLMOX_HAVE_LIBEDIT)
    FileRefusal refusal;
    // The private folder is made first; if that fails, refusal holds whatever MakePrivateFolder
    // put in it.
    if (MakePrivateFolder(*options_.programFolder, refusal)) {
        std::string temporary = path + ".XXXXXX";
        // mkstemp creates a file with a unique name beside the history. The descriptor is closed
        // because write_history writes by name.
        const int fd = ::mkstemp(temporary.data());
        refusal.why = FileRefusal::Why::CannotWrite;
        refusal.path = path;
        if (fd >= 0) {
            ::close(fd);
            const bool written = write_history(temporary.c_str()) == 0 &&
                                 history_truncate_file(temporary.c_str(), kHistoryLines) == 0;
            if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return;
            // errno as left by the step that failed; the temporary file is removed so none is left
            // behind.
            refusal.error = errno;
            ::unlink(temporary.c_str());
        } else {
            refusal.error = errno;
        }
    }
    tell("quillmox-cli", CliText::HistoryLost, {RefusalText(refusal, session_.LanguageCode)});
#endif
}

} // namespace

// Each "@" outside quotes becomes " LAST_RESULT_ ", with blanks so it cannot join its neighbours:
// "@*2" gives " LAST_RESULT_ *2". Only the quote that opened a text closes it, so "'@\"'" is left
// as it is, and after an unclosed quote the rest of the line stays untouched.
std::string WithLastResult(const std::string& line, const std::string& variable) {
    std::string result;
    char quote = 0;
    for (char c : line) {
        if (quote != 0) {
            if (c == quote) quote = 0;
            result.push_back(c);
        } else if (c == '\'' || c == '"') {
            quote = c;
            result.push_back(c);
        } else if (c == kLastResultWord) {
            result += " " + variable + " ";
        } else {
            result.push_back(c);
        }
    }
    return result;
}

int BlockDepthChange(const std::string& line) {
    int change = 0;
    for (const std::string& statement : {line}) {
        // Only the first two words count. IF, FOR, DO followed by WHILE (four letters or more,
        // such as "DO WHIL") and DO CASE open a block. ENDIF, ENDDO and ENDCASE close one, each
        // also as a four-letter-or-longer abbreviation, and ENDFOR closes one only in full. A bare
        // "DO" and lines like ELSE or OTHERWISE change nothing.
        const std::vector<std::string> words = FirstWords(statement, 2);
        if (words.empty()) break;
        const std::string& first = words[0];
        if (first == "IF" || first == "FOR" ||
            (first == "DO" && words.size() > 1 && (Abbreviates(words[1], "WHILE") || words[1] == "CASE")))
            ++change;
        else if (Abbreviates(first, "ENDIF") || Abbreviates(first, "ENDDO") ||
                 Abbreviates(first, "ENDCASE") || first == "ENDFOR")
            --change;
    }
    return change;
}

// Returns the status of the last line or command of the session.
int RunInteractive(TSession& session, const InteractiveOptions& options) {
    Repl repl(session, options);
    return repl.run();
}

} // namespace quillmox
