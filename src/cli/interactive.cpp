// The interactive calculator.
#include "quillmox/core.h"
#include "cli/interactive.h"


#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(QUILLMOX_HAVE_LIBEDIT)
#include <editline/readline.h>
#else
#include <iostream>
namespace {
// Without libedit: the prompt, then one plain line of standard input (nullptr at its end), in
// memory from malloc as readline gives it; no history.
char* readline(const char* prompt) {
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line)) return nullptr;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    char* copy = static_cast<char*>(std::malloc(line.size() + 1));
    if (copy != nullptr) std::memcpy(copy, line.c_str(), line.size() + 1);
    return copy;
}
void add_history(const char*) {}
} // namespace
#endif

namespace quillmox {
namespace {

bool ParseInt(const std::string& s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0') return false;
    out = static_cast<int>(v);
    return true;
}

// Handles a ":command"; returns false for ":quit".
bool RunCommand(const std::string& line, TSession& session, LineByLineCalculator& calc, InteractiveOptions& options) {
    const std::size_t blank = line.find(' ');
    const std::string cmd = line.substr(0, blank);
    const std::string arg = blank == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', blank));
    int n = 0;
    if (cmd == ":quit" || cmd == ":q") return false;
    if (cmd == ":clear") {
        calc.clear();
        std::printf("cleared\n");
    } else if (cmd == ":decimals" && ParseInt(arg, n) && n >= 0 && n <= 255) {
        session.Decimals = n;
    } else if (cmd == ":base" && ParseInt(arg, n) && (n == 10 || n == 16 || n == 8 || n == 2)) {
        options.base = n;
    } else if (cmd == ":lang" && (arg == "rus" || arg == "eng")) {
        session.LanguageCode = arg;
    } else {
        std::printf("commands: :decimals N (0-255), :base 10|16|8|2, :lang rus|eng, :clear, :quit\n");
    }
    return true;
}

} // namespace

int RunInteractive(TSession& session, InteractiveOptions options) {
    LineByLineCalculator calc(session);
    CliPane pane(options.utf8);
    int status = 0;
    std::printf("Quillmox %s. Type an expression and press Enter; :quit to leave.\n", kVersion);
    while (char* raw = readline("> ")) {
        std::string line = raw;
        std::free(raw);
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        add_history(line.c_str());
        if (line[0] == ':') {
            if (!RunCommand(line, session, calc, options)) break;
            continue;
        }
        const std::string text = options.utf8 ? Utf8ToCp1251(line) : line;
        const auto result = calc.evaluate(text, options.base);
        if (result.compileFailed) {
            std::fprintf(stderr, "error: %s\n", pane.out(result.compileError).c_str());
            status = 1;
            continue;
        }
        if (result.runFailed) {
            std::fprintf(stderr, "%s\n", pane.out(result.runError).c_str());
            status = 3;
        }
        if (options.styles) std::printf("%d\t", result.style);
        std::printf("%s\n", pane.out(result.text).c_str());
        std::fflush(stdout);
    }
    return status;
}

} // namespace quillmox
