// Finding the program folder for the command-line calculator.
#include "cli/program_folder.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace quillmox {

// Three places are tried in turn and the first that applies wins: a non-empty QUILLMOX_HOME,
// returned without any check; the executable's folder; a per-user config folder.
std::string ResolveProgramDir(const std::string& executablePath) {
    namespace fs = std::filesystem;
    if (const char* home = std::getenv("QUILLMOX_HOME"); home && *home) return fs::path(home).string();
    std::error_code ec;
    // /proc/self/exe resolves links and relative start paths; when it cannot be read, the given
    // path made absolute against the current directory is used.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(executablePath, ec);
    const fs::path dir = exe.parent_path();
    if (!dir.empty() && (fs::exists(dir / "Config.si", ec) || fs::exists(dir / "Proc.prg", ec) ||
                         access(dir.string().c_str(), W_OK) == 0))
        return dir.string();
    fs::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) config = xdg;
    else if (const char* user = std::getenv("HOME"); user && *user) config = fs::path(user) / ".config";
    else config = fs::temp_directory_path(ec);
    return (config / "quillmox").string();
}

} // namespace quillmox
