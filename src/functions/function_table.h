// The fixed table of the built-in functions (the classic 125 and the added ones): names, aliases,
// descriptions, help categories, argument limits, and the computation that belongs to each row.
#pragma once

#include "base/value.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace quillmox {

class SessionState;

// What a computation sees besides its arguments.
struct CallContext {
    SessionState& session;
    int argCount; // number of arguments written in the call
};

// A computation: args points at the argument slots (args[argCount..9] hold the whole number 0).
using ComputeFn = Value (*)(CallContext& ctx, const Value* args);

struct TFunction {
    const char* Name;          // upper case
    const char* Alias;         // second accepted name, or ""
    const char* Reserved1;     // always ""
    const char* Reserved2;     // always ""
    const char* DescriptionRu; // UTF-8
    const char* DescriptionEn;
    const char* Syntax;        // only MAX carries one
    std::uint16_t Category;    // help group: 0 none, 1 arithmetic, 2 strings, 3 dates, 4 system, 5 bits
    std::uint16_t ColourFirst; // 1: the colourer also colours the alias
    std::uint16_t MinArgs;
    std::uint16_t MaxArgs;
    ComputeFn Compute;
    // True when a call can change something outside the interpreter's variables: files, sounds,
    // message boxes, lock keys, the editor's insert mode or the run-wide ADATES total. Graphs and
    // other evaluations the user did not ask for run only rows where this is false.
    bool SideEffects = false;
    // True for a function added beyond the classic library: a user's procedure of the same name
    // hides it, so that extensions never change what a procedures file means.
    bool Added = false;
    // True when the computation reads only the arguments a call writes, never the slots past
    // them: a call may then hand it its arguments where they lie. Every row of fixed arity is;
    // a row of variable arity says so when its computation goes by the argument count.
    bool Direct = false;
    // True when a call's result depends on its arguments alone (never on the clock, random
    // numbers, files, session settings or the stop flag) and the call changes nothing: a loop
    // may compute such a call once while its arguments stay as they are. Set by the table from
    // the computations that read nothing but their arguments and their count.
    bool Pure = false;
};
inline constexpr bool kSideEffects = true;
inline constexpr bool kAddedFunction = true;
inline constexpr bool kDirect = true;

inline constexpr int kFunctionCount = 127;
inline constexpr int kNotFunctionRow = 69; // NOT and "!"
inline constexpr int kOutputCall = 1000;   // the "?" statement's call index

const std::array<TFunction, kFunctionCount>& FunctionTable();
inline const TFunction& FunctionRow(int index) {
    return FunctionTable()[static_cast<std::size_t>(index)];
}

// The row a written (upper-cased) name denotes, or -1. Names longer than 4 characters may be
// shortened to exactly their first 4; shorter names must be written in full.
int FindFunction(std::string_view word);
// The name test of FindFunction, shared with the SET option names.
bool MatchesTableName(std::string_view word, std::string_view name);

// Runs the computation of a row.
Value CallFunction(int row, CallContext& ctx, const Value* args);

} // namespace quillmox
