// The facts the about box shows about the computer, read from the system, and their texts.
#pragma once

#include <QString>

#include <cstdint>

namespace quillmox {

struct SystemFacts {
    QString computerName;          // at most 15 characters
    QString userName;              // at most 15 characters
    std::uint64_t totalMemory = 0; // bytes of physical memory
    std::uint64_t freeMemory = 0;  // bytes available to programs
};

// Reads the computer and user names and the memory status afresh.
SystemFacts ReadSystemFacts();

// A name cut to the 15 characters the box has room for.
QString LimitName(const QString& name);

// Memory as the box writes it: whole kilobytes divided by 1024, "%0.0f Mb" for the total and
// "%0.3f Mb" for the free memory, with a point as the decimal separator.
QString TotalMemoryText(std::uint64_t bytes);
QString FreeMemoryText(std::uint64_t bytes);

// Reads "MemAvailable" (or, lacking it, "MemFree") of a /proc/meminfo text, in bytes; 0 when absent.
std::uint64_t AvailableMemoryFromMeminfo(const QByteArray& meminfo);

} // namespace quillmox
