// Side-effect judgement of compiled operations and of the loaded procedures.
#include "interpreter/side_effects.h"

#include "functions/function_table.h"
#include "interpreter/procedures.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quillmox {
namespace {

// The culprit among operations, judging procedure calls by the SideEffectFree marks as they are.
std::string CulpritOf(const std::vector<TOperInfo>& operations, const std::vector<Algoritms>& loaded,
                      bool privateSession = false) {
    for (const TOperInfo& op : operations) {
        if (op.Kind == LexemeKind::Set && !privateSession) return "SET";
        if (op.Kind == LexemeKind::FunctionCall && op.Index >= 0 && op.Index < kFunctionCount &&
            FunctionRow(op.Index).SideEffects)
            return FunctionRow(op.Index).Name;
        if (op.Kind == LexemeKind::ProcedureCall) {
            const bool known = op.Index >= 0 && static_cast<std::size_t>(op.Index) < loaded.size();
            if (!known) return "?";
            const Algoritms& callee = loaded[static_cast<std::size_t>(op.Index)];
            if (!callee.SideEffectFree) return callee.Name;
        }
    }
    return std::string();
}

// Functions whose result depends on their arguments (and the session's settings) alone, sorted.
constexpr std::array<std::string_view, 101> kPureFunctions = {
    "ABS",      "ACOS",     "ALLTRIM",   "ARCCOT",    "ARCCOTH", "ARCCSC",  "ARCCSCH", "ARCSEC",  "ARCSECH",
    "ASC",      "ASIN",     "AT",        "ATAN",      "ATC",     "ATN2",    "BIN",     "BITAND",  "BITCLEAR",
    "BITLSHIFT", "BITNOT",  "BITOR",     "BITRSHIFT", "BITSET",  "BITXOR",  "CDOW",    "CEILING", "CHR",
    "CHRTRAN",  "CMONTH",   "COS",       "COSH",      "COT",     "COTH",    "CSC",     "CSCH",    "CTOD",
    "DAY",      "DMY",      "DOW",       "DTOC",      "DTOR",    "DTOS",    "EMPTY",   "EXP",     "FACTOR",
    "FLOOR",    "GOMONTH",  "HEX",       "HYPOT",     "IIF",     "INT",     "ISALPHA", "ISDIGIT", "ISLEAPYEAR",
    "ISLOWER",  "ISUPPER",  "LEFT",      "LEN",       "LOG",     "LOG10",   "LOG2",    "LOGN",    "LOWER",
    "LTRIM",    "MAX",      "MDY",       "MIN",       "MOD",     "MONTH",   "NOT",     "OCCURS",  "OCT",
    "PADC",     "PADL",     "PADR",      "PI",        "PROPER",  "RAT",     "REPLICATE", "RIGHT", "ROUND",
    "RTOD",     "RTRIM",    "SEC",       "SECH",      "SIGN",    "SIN",     "SINH",    "SPACE",   "SQRT",
    "STR",      "STRTRAN",  "STRZERO",   "STUFF",     "SUBSTR",  "TAN",     "TANH",    "TRANSFORM", "UPPER",
    "VAL",      "YEAR",
};
// Functions that read the clock, random numbers or the machine: their result may differ.
constexpr std::array<std::string_view, 12> kChangingFunctions = {
    "CAPSLOCK", "DATE", "DISKSPACE", "FILE", "INSMODE", "MEMORY", "NUMLOCK", "OS", "RAND", "SECONDS", "SYS", "TIME",
};

bool Listed(const auto& list, std::string_view name) {
    return std::binary_search(list.begin(), list.end(), name);
}

} // namespace

Rerun RerunOf(const std::vector<TOperInfo>& operations) {
    Rerun rerun = Rerun::Same;
    for (const TOperInfo& op : operations) {
        switch (op.Kind) {
        case LexemeKind::FunctionCall: {
            if (op.Index < 0 || op.Index >= kFunctionCount) return Rerun::Effect;
            const TFunction& row = FunctionRow(op.Index);
            if (row.SideEffects) return Rerun::Effect;
            if (Listed(kPureFunctions, row.Name)) break;
            if (!Listed(kChangingFunctions, row.Name)) return Rerun::Effect;
            rerun = Rerun::MayDiffer;
            break;
        }
        case LexemeKind::Equal: case LexemeKind::Less: case LexemeKind::Greater: case LexemeKind::LessEqual:
        case LexemeKind::GreaterEqual: case LexemeKind::NotEqual: case LexemeKind::Plus: case LexemeKind::Minus:
        case LexemeKind::Times: case LexemeKind::Divide: case LexemeKind::Power: case LexemeKind::Percent:
        case LexemeKind::And: case LexemeKind::Or: case LexemeKind::Xor: case LexemeKind::OpenParen:
        case LexemeKind::CloseParen: case LexemeKind::Variable: case LexemeKind::Comma: case LexemeKind::Number:
        case LexemeKind::String: case LexemeKind::DateLiteral: case LexemeKind::LogicalLiteral:
        case LexemeKind::ResultRef: case LexemeKind::Copy: case LexemeKind::Assign:
        case LexemeKind::EndOfStatement: case LexemeKind::Negate: case LexemeKind::UnaryPlus:
        case LexemeKind::PercentSign: case LexemeKind::AppendAssign:
            break;
        default:
            return Rerun::Effect;
        }
    }
    return rerun;
}

std::string FirstSideEffect(const std::vector<TOperInfo>& operations, const std::vector<Algoritms>& loaded,
                            bool privateSession) {
    return CulpritOf(operations, loaded, privateSession);
}

void MarkSideEffectFreeProcedures(std::vector<Algoritms>& loaded) {
    // Start from "all free" and withdraw the mark until nothing changes: what remains marked calls
    // only marked procedures, so recursion among free procedures keeps them free.
    for (Algoritms& proc : loaded)
        proc.SideEffectFree = true;
    bool changed = true;
    while (changed) {
        changed = false;
        for (Algoritms& proc : loaded) {
            if (proc.SideEffectFree && !CulpritOf(proc.Operations, loaded).empty()) {
                proc.SideEffectFree = false;
                changed = true;
            }
        }
    }
}

} // namespace quillmox
