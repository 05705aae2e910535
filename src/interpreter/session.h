// The state one user of the interpreter carries from run to run: decimals, language, the ADATES
// total, the last result, loaded procedures and open files. The GUI, the CLI and each test own one.
#pragma once

#include "interpreter/value.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>

namespace quillmox {

class SystemServices;
class ProcedureLibrary;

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

class TSession {
public:
    explicit TSession(SystemServices& services);
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    SystemServices& services;
    int Decimals = 2;                 // 0..255: decimal places of shown numbers
    std::string LanguageCode = "rus"; // "rus" or "eng": words of date functions and the like
    char ThousandsSeparator = ',';    // digit-group separator of shown numbers (from the locale)
    AdatesAccumulator AdatesTotal;
    Value LastResult;                 // the value of the last evaluation that completed
    int ParameterCount = 0;           // PARAMETERS(): arguments of the running procedure
    std::set<int> OpenFiles;          // handles opened by FOPEN/FCREATE of this session
    std::atomic<bool> StopRequested{false}; // set from another thread to stop a run

    // Loaded user procedures (empty until LoadProcedures runs).
    ProcedureLibrary& procedures() { return *procedures_; }

private:
    std::unique_ptr<ProcedureLibrary> procedures_;
};

} // namespace quillmox
