// The program folder rule.
#include "platform/program_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include <pwd.h>
#include <unistd.h>
#endif

namespace quillmox {
namespace {

namespace fs = std::filesystem;

// An unset variable and one set to empty both give an empty string, which FindProgramFolder treats
// as unset.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string WithoutTrailingSeparator(std::string path) {
    // Keeps at least one character, so "/" stays "/". Both separator kinds are stripped, so
    // "C:\data\" becomes "C:\data".
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

// An absolute folder that exists.
bool IsUsableFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::path(path).is_absolute() && fs::is_directory(path, ec);
}

} // namespace

ProgramFolderContext CurrentProgramFolderContext() {
    ProgramFolderContext context;
    std::error_code ec;
#if defined(_WIN32)
    context.configHome = Environment("APPDATA");
    context.userHome = Environment("USERPROFILE");
#else
    // The link to the running executable. When reading it fails, the folder stays empty and the
    // portable check is skipped.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) context.executableFolder = exe.parent_path().string();
    context.configHome = Environment("XDG_CONFIG_HOME");
    context.userHome = Environment("HOME");
    if (context.userHome.empty()) {
        // A HOME that is unset or empty falls back to the account database.
        if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir)
            context.userHome = account->pw_dir;
    }
#endif
    context.quillmoxHome = Environment("QUILLMOX_HOME");
    return context;
}

std::optional<std::string> FindProgramFolder(const ProgramFolderContext& context) {
    // QUILLMOX_HOME takes precedence over every other rule. A relative value is made absolute
    // against the current folder, and the folder's existence is not checked.
    if (!context.quillmoxHome.empty())
        return WithoutTrailingSeparator(fs::absolute(context.quillmoxHome).lexically_normal().string());
    std::error_code ec;
    if (!context.executableFolder.empty()) {
        const fs::path exe(context.executableFolder);
        // Either marker file beside the executable makes the install portable. An error from
        // is_regular_file counts as absent.
        if (fs::is_regular_file(exe / "portable", ec) || fs::is_regular_file(exe / "Config.si", ec))
            return WithoutTrailingSeparator(context.executableFolder);
    }
    // XDG: a relative XDG_CONFIG_HOME is to be ignored.
    if (!context.configHome.empty() && fs::path(context.configHome).is_absolute())
        return WithoutTrailingSeparator((fs::path(context.configHome) / "quillmox").string());
    // Reached only without an absolute configHome. Refuses a home that is empty, relative, missing
    // or the root folder, so nothing lands in /.config.
    if (!IsUsableFolder(context.userHome) || fs::path(context.userHome) == fs::path("/")) return std::nullopt;
#if defined(_WIN32)
    return WithoutTrailingSeparator(
        (fs::path(context.userHome) / "AppData" / "Roaming" / "Quillmox").string());
#else
    return WithoutTrailingSeparator((fs::path(context.userHome) / ".config" / "quillmox").string());
#endif
}

} // namespace quillmox
