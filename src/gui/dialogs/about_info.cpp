// System facts of the about box: host and user names, physical memory, and their texts.
#include "gui/dialogs/about_info.h"

#include <QFile>
#include <QList>

#if defined(_WIN32)
#include <QSysInfo>
#include <windows.h>
#else
#include <pwd.h>
#include <sys/sysinfo.h>
#include <unistd.h>
#endif

#include <cstdlib>

namespace quillmox {

namespace {

constexpr int kNameLimit = 15;

// Whole kilobytes are kept before dividing, so the odd bytes below a kilobyte are dropped:
// 1,049,000 bytes give 1,049,000 >> 10 = 1024 kilobytes, then exactly 1.0 megabyte. The
// free-memory text therefore shows fractions in steps of one kilobyte.
double Megabytes(std::uint64_t bytes) {
    return static_cast<double>(bytes >> 10) / 1024.0;
}

#if defined(_WIN32)
QString HostName() {
    return QSysInfo::machineHostName();
}

QString UserName() {
    // Read from the environment; an unset USERNAME gives an empty name.
    if (const char* user = std::getenv("USERNAME")) return QString::fromLocal8Bit(user);
    return QString();
}

// Total and free physical memory in bytes; false when the system does not say.
bool PhysicalMemory(std::uint64_t& total, std::uint64_t& free) {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return false;
    total = status.ullTotalPhys;
    free = status.ullAvailPhys;
    return true;
}
#else
QString HostName() {
    // The buffer starts zeroed and gethostname may use only 255 of its bytes, so the last byte
    // stays a terminator even when a long name is cut short.
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0) return QString();
    return QString::fromLocal8Bit(buffer);
}

QString UserName() {
    // The account of the effective user comes first. The USER variable is read only when no passwd
    // entry or no name is found.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    if (const char* user = std::getenv("USER")) return QString::fromLocal8Bit(user);
    return QString();
}

bool PhysicalMemory(std::uint64_t& total, std::uint64_t& free) {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return false;
    // sysinfo counts memory in units of mem_unit bytes. The count is widened to 64 bits before the
    // multiply so the product does not overflow the narrower field type.
    total = static_cast<std::uint64_t>(info.totalram) * info.mem_unit;
    free = static_cast<std::uint64_t>(info.freeram) * info.mem_unit;
    return true;
}
#endif

} // namespace

QString LimitName(const QString& name) {
    return name.left(kNameLimit);
}

QString TotalMemoryText(std::uint64_t bytes) {
    return QString::asprintf("%0.0f Mb", Megabytes(bytes));
}

QString FreeMemoryText(std::uint64_t bytes) {
    return QString::asprintf("%0.3f Mb", Megabytes(bytes));
}

std::uint64_t AvailableMemoryFromMeminfo(const QByteArray& meminfo) {
    std::uint64_t available = 0;
    std::uint64_t free = 0;
    // Each line is simplified first, so "MemAvailable:    8000 kB" splits into "MemAvailable:",
    // "8000" and "kB". Lines with fewer than two parts, or whose second part is no number, are
    // skipped.
    for (const QByteArray& line : meminfo.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2) continue;
        bool ok = false;
        const std::uint64_t kb = parts[1].toULongLong(&ok);
        if (!ok) continue;
        if (parts[0] == "MemAvailable:") available = kb * 1024;
        if (parts[0] == "MemFree:") free = kb * 1024;
    }
    // MemAvailable wins whenever it is present and nonzero; otherwise MemFree is used. A text with
    // only "MemFree: 100 kB" gives 102400, and a text with neither gives 0.
    return available ? available : free;
}

SystemFacts ReadSystemFacts() {
    SystemFacts facts;
    facts.computerName = LimitName(HostName());
    facts.userName = LimitName(UserName());
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    // When the system call fails, both memory fields stay 0.
    if (PhysicalMemory(total, free)) {
        facts.totalMemory = total;
        facts.freeMemory = free;
    }
    // When /proc/meminfo opens and yields a nonzero figure, that figure replaces the free memory
    // from the system call. A failed open or a zero result leaves the earlier value.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly))
        if (const std::uint64_t available = AvailableMemoryFromMeminfo(meminfo.readAll()))
            facts.freeMemory = available;
    return facts;
}

} // namespace quillmox
