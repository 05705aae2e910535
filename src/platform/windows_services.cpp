// SystemServices on Windows: keyboard state and keybd_event, MessageBeep and PlaySound,
// RtlGetVersion, GlobalMemoryStatusEx, GetDiskFreeSpaceEx, and files through CreateFile.
#include "platform/windows_services.h"

#include "base/codepage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>
// windows.h names its old ANSI/OEM calls AnsiToOem and OemToAnsi, which hides the program's own.
#undef AnsiToOem
#undef OemToAnsi

namespace quillmox {
namespace {

// File names and paths arrive as cp1251 texts; the system takes UTF-16.
std::wstring Wide(const std::string& cp1251) {
    // The first call sizes the buffer and the second fills it. A name whose conversion is empty
    // gives an empty wide string, which callers treat as no path.
    const std::string utf8 = Cp1251ToUtf8(cp1251);
    if (utf8.empty()) return std::wstring();
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), count);
    return wide;
}

// Converts between two code pages through UTF-16; unknown characters become "?". Nothing when
// the system lacks one of the code pages or refuses the text.
std::optional<std::string> Recode(std::string_view text, UINT from, UINT to) {
    // An unavailable code page gives nullopt, so callers can fall back to the program's own
    // tables. Empty text converts to empty text without calling the system.
    if (!IsValidCodePage(from) || !IsValidCodePage(to)) return std::nullopt;
    if (text.empty()) return std::string();
    const int size = static_cast<int>(text.size());
    const int wideCount = MultiByteToWideChar(from, 0, text.data(), size, nullptr, 0);
    if (wideCount <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wideCount), L'\0');
    MultiByteToWideChar(from, 0, text.data(), size, wide.data(), wideCount);
    // "?" replaces each character that the target page cannot represent. A zero count from the
    // system means refusal and gives nullopt.
    const int count = WideCharToMultiByte(to, 0, wide.data(), wideCount, nullptr, 0, "?", nullptr);
    if (count <= 0) return std::nullopt;
    std::string out(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(to, 0, wide.data(), wideCount, out.data(), count, "?", nullptr);
    return out;
}

// Handles travel through the interface as int: the system keeps the significant bits of a kernel
// handle within 32 bits, so the value survives the round trip.
int FromHandle(HANDLE h) {
    // Both failure values of Windows handles map to -1, the failure value of the interface.
    if (h == INVALID_HANDLE_VALUE || h == nullptr) return -1;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(h));
}
HANDLE ToHandle(int handle) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle));
}

// Opens with CreateFileW and keeps only files on disk (no consoles, pipes or devices).
int OpenDiskFile(const std::string& name, DWORD access, DWORD share, DWORD disposition) {
    // An empty converted name is refused before CreateFileW is called.
    const std::wstring path = Wide(name);
    if (path.empty()) return -1;
    HANDLE h = CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    // GetFileType rejects consoles, pipes and devices that CreateFileW can open by name; the
    // handle is closed before the refusal.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return -1;
    }
    return FromHandle(h);
}

// Insert and any other key give 0. Insert never reaches this function from lockKeyState or
// setLockKeyState, because both handle it through insertMode_.
int VirtualKey(LockKey key) {
    switch (key) {
    case LockKey::CapsLock:
        return VK_CAPITAL;
    case LockKey::NumLock:
        return VK_NUMLOCK;
    default:
        return 0;
    }
}

} // namespace

WindowsSystemServices::WindowsSystemServices() = default;
WindowsSystemServices::~WindowsSystemServices() = default;

bool WindowsSystemServices::lockKeyState(LockKey key) {
    if (key == LockKey::Insert) return insertMode_;
    // The low bit of GetKeyState is the toggle state, set while the lock is on.
    return (GetKeyState(VirtualKey(key)) & 1) != 0;
}

void WindowsSystemServices::setLockKeyState(LockKey key, bool on) {
    if (key == LockKey::Insert) {
        insertMode_ = on;
        return;
    }
    // Skips when the key already has the wanted state, since a synthetic press would flip it the
    // wrong way.
    if (lockKeyState(key) == on) return;
    // A press and a release of the key toggles it; NumLock is an extended key.
    const BYTE vk = static_cast<BYTE>(VirtualKey(key));
    const BYTE scan = static_cast<BYTE>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    const DWORD extended = key == LockKey::NumLock ? KEYEVENTF_EXTENDEDKEY : 0;
    keybd_event(vk, scan, extended, 0);
    keybd_event(vk, scan, extended | KEYEVENTF_KEYUP, 0);
}

void WindowsSystemServices::beep() {
    MessageBeep(MB_OK);
}

bool WindowsSystemServices::playWave(const std::string& path) {
    // An asynchronous PlaySound reports success before it looks at the file.
    if (!fileExists(path)) return false;
    const std::wstring wide = Wide(path);
    // SND_NODEFAULT stops the system's default sound from playing in place of a file that cannot
    // be used. A true result means only that the request was accepted.
    return PlaySoundW(wide.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT) != FALSE;
}

void WindowsSystemServices::showMessage(const std::string& text) {
    std::fprintf(stderr, "%s\n", Cp1251ToUtf8(text).c_str());
    std::fflush(stderr);
}

std::string WindowsSystemServices::systemName() {
    // GetVersionEx reports the version the program was made for; RtlGetVersion the real one.
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    // RtlGetVersion is looked up in ntdll at run time; a status of 0 means success. The name then
    // has the form "Windows major.minor.build".
    if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
        auto fn = reinterpret_cast<RtlGetVersionFn>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
        if (fn != nullptr && fn(&info) == 0)
            return "Windows " + std::to_string(info.dwMajorVersion) + "." +
                   std::to_string(info.dwMinorVersion) + "." + std::to_string(info.dwBuildNumber);
    }
    OSVERSIONINFOA old{};
    old.dwOSVersionInfoSize = sizeof(old);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Reached when RtlGetVersion is missing or fails. An empty name means neither call answered.
    if (!GetVersionExA(&old)) return std::string();
#pragma GCC diagnostic pop
    return "Windows " + std::to_string(old.dwMajorVersion) + "." + std::to_string(old.dwMinorVersion) + "." +
           std::to_string(old.dwBuildNumber);
}

std::uint64_t WindowsSystemServices::totalPhysicalMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

std::int64_t WindowsSystemServices::diskFree(int drive) {
    // 0 is the current folder's drive, and 1 to 26 are A: to Z:; for example, 3 builds the root
    // "C:\".
    if (drive < 0 || drive > 26) return -1;
    ULARGE_INTEGER available{};
    BOOL ok;
    if (drive == 0) {
        ok = GetDiskFreeSpaceExW(nullptr, &available, nullptr, nullptr);
    } else {
        const wchar_t root[] = {static_cast<wchar_t>(L'A' + drive - 1), L':', L'\\', L'\0'};
        ok = GetDiskFreeSpaceExW(root, &available, nullptr, nullptr);
    }
    // Reports the free bytes available to the caller, which a quota may make smaller than the
    // disk's free space.
    return ok ? static_cast<std::int64_t>(available.QuadPart) : -1;
}

LocalDateTime WindowsSystemServices::now() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return LocalDateTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

std::uint64_t WindowsSystemServices::highResolutionCounter() {
    LARGE_INTEGER counter{};
    // The count is in units of the performance counter's frequency, so only differences between
    // calls measure time.
    QueryPerformanceCounter(&counter);
    return static_cast<std::uint64_t>(counter.QuadPart);
}

bool WindowsSystemServices::fileExists(const std::string& name) {
    const std::wstring path = Wide(name);
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Folders count as missing. Any other entry, hidden or read-only included, counts as an
    // existing file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int WindowsSystemServices::createFile(const std::string& name) {
    // With no sharing and CREATE_ALWAYS, an existing file is truncated and a missing one is made;
    // the open fails while anyone else holds the file open.
    return OpenDiskFile(name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
}

int WindowsSystemServices::openFile(const std::string& name, FileAccess access, FileSharing sharing) {
    // Both tables are indexed by the enums' numeric values, so each table's order must follow its
    // enum's order. A share value of 0 lets no other opener in.
    static constexpr DWORD kAccess[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    static constexpr DWORD kShare[] = {0, FILE_SHARE_READ, FILE_SHARE_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE};
    return OpenDiskFile(name, kAccess[static_cast<int>(access)], kShare[static_cast<int>(sharing)],
                        OPEN_EXISTING);
}

std::size_t WindowsSystemServices::writeFile(int handle, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // Chunks of at most 1 GiB fit the DWORD length, so 3 GiB goes out in three calls. A failed
        // or zero-byte write stops the loop, and the bytes written so far are returned.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(ToHandle(handle), data + done, chunk, &written, nullptr) || written == 0) break;
        done += written;
    }
    return done;
}

std::int64_t WindowsSystemServices::seekFile(int handle, std::int64_t offset) {
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    // A negative offset is refused before the call. The result is the new position counted from
    // the start of the file.
    if (offset < 0 || !SetFilePointerEx(ToHandle(handle), distance, &position, FILE_BEGIN)) return -1;
    return position.QuadPart;
}

bool WindowsSystemServices::closeFile(int handle) {
    return CloseHandle(ToHandle(handle)) != FALSE;
}

std::optional<std::string> WindowsSystemServices::AnsiToOemThroughSystem(std::string_view cp1251) {
    // Uses the system's converter. A nullopt result lets ansiToOem fall back to the program's own
    // table.
    return Recode(cp1251, 1251, 866);
}

std::optional<std::string> WindowsSystemServices::OemToAnsiThroughSystem(std::string_view cp866) {
    return Recode(cp866, 866, 1251);
}

std::string WindowsSystemServices::ansiToOem(std::string_view cp1251) {
    // The program's own AnsiToOem runs even when the system answers, because value_or's argument
    // is evaluated before the call.
    return AnsiToOemThroughSystem(cp1251).value_or(AnsiToOem(cp1251));
}

std::string WindowsSystemServices::oemToAnsi(std::string_view cp866) {
    return OemToAnsiThroughSystem(cp866).value_or(OemToAnsi(cp866));
}

} // namespace quillmox
