// What a run needs from the session it belongs to, below the interpreter: the host services,
// the number display settings, the language, the ADATES total, the running procedure's argument
// count, the open files and the stop flag. The function library sees the session only as this.
#pragma once

#include "base/value.h"

#include <atomic>
#include <set>
#include <string>

namespace quillmox {

class SystemServices;

// A difference between two dates in whole years, months and days.
struct DateDifferenceValue {
    int years = 0;
    int months = 0;
    int days = 0;
};

// The run-wide sum of ADATES differences and the number of ADATES calls.
struct AdatesAccumulator {
    DateDifferenceValue total;
    int count = 0;
};

class SessionState {
public:
    explicit SessionState(SystemServices& services) : services(services) {}
    // Files a user program opened and never closed are closed with the session that owns them.
    ~SessionState();
    SessionState(const SessionState&) = delete;
    SessionState& operator=(const SessionState&) = delete;

    SystemServices& services;
    int Decimals = 2;                 // 0..255: decimal places of shown numbers
    std::string LanguageCode = "rus"; // "rus" or "eng": words of date functions and the like
    char ThousandsSeparator = ',';    // digit-group separator of shown numbers (from the locale)
    AdatesAccumulator AdatesTotal;
    Value LastResult;                       // the value of the last evaluation that completed
    int ParameterCount = 0;                 // PARAMETERS(): arguments of the running procedure
    std::set<int> OpenFiles;                // handles opened by FOPEN/FCREATE of this session
    bool FilesRefused = false;              // file functions answer as for a missing or refused file
    std::atomic<bool> StopRequested{false}; // set from another thread to stop a run
};

} // namespace quillmox
