// What the result inspector shows of one value, without its window: for a number its exact
// decimal, scientific form, the 64-bit whole part in three bases and as bits, and the date it
// would be; for a date its weekday, day of the year, ISO week and distance to today; for a text
// its length and character codes; for a logical its value.
#pragma once

#include "quillmox/core.h"
#include "settings/interface_texts.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace quillmox {

struct InspectionRow {
    TextId label;
    QString text;
};

struct ValueInspection {
    std::vector<InspectionRow> rows;
    bool hasBits = false; // a number whose whole part fits 64 bits
    std::uint64_t bits = 0;
};

// today: the day number of the current date. Texts use the language of `texts`.
ValueInspection InspectValue(const Value& value, double today, const InterfaceTexts& texts,
                             char thousandsSeparator);

// The shortest decimal that reads back as the same double, digit groups of three in the whole part.
QString ShortestDecimal(double value, char thousandsSeparator);
// The 64 bits as a signed whole number (two's complement).
Value ValueOfBits(std::uint64_t bits);

} // namespace quillmox
