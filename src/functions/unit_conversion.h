// Conversion of a number between units of measurement, on the units library where the build has
// it. The library's database is read at the first conversion, never at start-up.
#pragma once

#include <string>
#include <string_view>

namespace quillmox {

enum class UnitFault {
    None,
    UnknownUnit,  // `unit` names the unknown word as written
    BadText,      // `unit` is the whole text that cannot be read
    Incompatible, // `unit` and `otherUnit` are the two texts
    NoDatabase,   // the database could not be read
    Unavailable,  // this build has no units library
};

struct UnitConversion {
    UnitFault fault = UnitFault::None;
    double value = 0.0;
    std::string unit; // UTF-8
    std::string otherUnit;
};

// value in the unit `from`, expressed in the unit `to` (both UTF-8, Russian symbols allowed).
// Safe to call from several threads.
UnitConversion ConvertUnits(double value, std::string_view from, std::string_view to);

// True once the database has been read (the start-up benchmark checks it stays unread).
bool UnitDatabaseLoaded();

} // namespace quillmox
