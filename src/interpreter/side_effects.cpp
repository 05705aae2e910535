// Side-effect judgement of compiled operations and of the loaded procedures.
#include "interpreter/side_effects.h"

#include "functions/function_table.h"
#include "interpreter/procedures.h"

namespace quillmox {
namespace {

// The culprit an operation is by itself, whatever it calls: SET or a marked function.
const char* OwnCulprit(const TOperInfo& op, bool privateSession) {
    // SET counts as a culprit unless the session is private, where it changes nothing but that
    // session.
    if (op.Kind == LexemeKind::Set && !privateSession) return "SET";
    // A call counts only when its index lies inside the function table and that row is marked; an
    // index outside the table gives no culprit here, and a procedure call is judged by the caller
    // from its SideEffectFree mark.
    if (op.Kind == LexemeKind::FunctionCall && op.Index >= 0 && op.Index < kFunctionCount &&
        FunctionRow(op.Index).SideEffects)
        return FunctionRow(op.Index).Name;
    // nullptr: the operation is harmless by itself.
    return nullptr;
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

// binary_search requires each list in ascending order; a name put out of order may not be found,
// and RerunOf would then judge that function Effect.
bool Listed(const auto& list, std::string_view name) {
    return std::binary_search(list.begin(), list.end(), name);
}

} // namespace

// The worst verdict wins: Effect returns at once, MayDiffer sticks once seen, otherwise Same.
// Example: "RAND()+1" passes Plus and the literal, finds RAND in kChangingFunctions and ends
// MayDiffer; a procedure call or SET reaches the default case and gives Effect.
Rerun RerunOf(const std::vector<TOperInfo>& operations) {
    Rerun rerun = Rerun::Same;
    for (const TOperInfo& op : operations) {
        switch (op.Kind) {
        case LexemeKind::FunctionCall: {
            // An index outside the table names no known function, so it is judged Effect.
            if (op.Index < 0 || op.Index >= kFunctionCount) return Rerun::Effect;
            const TFunction& row = FunctionRow(op.Index);
            if (row.SideEffects) return Rerun::Effect;
            // A function on neither list gives Effect, so a new table row counts as reaching
            // outside until it is listed.
            if (Listed(kPureFunctions, row.Name)) break;
            if (!Listed(kChangingFunctions, row.Name)) return Rerun::Effect;
            rerun = Rerun::MayDiffer;
            break;
        }
        // Only operators, literals, variables, assignments and punctuation pass; every other kind,
        // SET and procedure calls among them, falls to the default case.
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

// Returns the first culprit in operation order, so the name reported is the earliest one, not
// every one. A procedure call is judged by its SideEffectFree mark, which MarkSideEffectFree sets;
// the empty string means nothing was found.
std::string FirstSideEffect(const std::vector<TOperInfo>& operations, const std::vector<Algoritms>& loaded,
                            bool privateSession) {
    for (const TOperInfo& op : operations) {
        if (const char* culprit = OwnCulprit(op, privateSession)) return culprit;
        if (op.Kind == LexemeKind::ProcedureCall) {
            const bool known = op.Index >= 0 && static_cast<std::size_t>(op.Index) < loaded.size();
            // An index outside loaded has no procedure to name, so "?" stands for the culprit.
            if (!known) return "?";
            const Algoritms& callee = loaded[static_cast<std::size_t>(op.Index)];
            if (!callee.SideEffectFree) return callee.Name;
        }
    }
    return std::string();
}

// The start offset is pushed before the calls, so procedure i's calls are calls_[callsFrom_[i]] up
// to the next procedure's start (or the end). SET always counts here, as privateSession is false.
void ProcedureReach::Note(const std::vector<TOperInfo>& operations) {
    bool own = false;
    callsFrom_.push_back(calls_.size());
    for (const TOperInfo& op : operations) {
        if (OwnCulprit(op, false) != nullptr) own = true;
        if (op.Kind == LexemeKind::ProcedureCall) calls_.push_back(op.Index);
    }
    ownEffect_.push_back(own ? 1 : 0);
}

// All three lists are cleared together: their positions must keep matching the procedures noted.
void ProcedureReach::Clear() {
    ownEffect_.clear();
    callsFrom_.clear();
    calls_.clear();
}

// The reverse call graph is built as flat lists by counting: callersFrom[c + 1] first counts the
// calls to c. Example: 0 calls 1, 1 calls 2, 2 runs SET; 2 is tainted and queued, popping it
// taints its caller 1, popping 1 taints 0, so none is free. If 0 and 1 only call each other,
// nothing is ever tainted and both stay free.
void ProcedureReach::MarkSideEffectFree(std::vector<Algoritms>& loaded) const {
    const std::size_t n = loaded.size();
    // A procedure is free unless a procedure with a side effect of its own (or a call to none
    // that is loaded) can be reached from it. The marks are withdrawn backwards along the
    // calls, from every such procedure to its callers, each procedure at most once.
    std::vector<std::size_t> callersFrom(n + 1, 0);
    std::vector<std::uint8_t> tainted(n, 0);
    std::vector<std::size_t> work;
    auto callsOf = [&](std::size_t i) {
        const std::size_t end = i + 1 < callsFrom_.size() ? callsFrom_[i + 1] : calls_.size();
        return std::make_pair(calls_.begin() + static_cast<std::ptrdiff_t>(callsFrom_[i]),
                              calls_.begin() + static_cast<std::ptrdiff_t>(end));
    };
    for (std::size_t i = 0; i < n; ++i) {
        // A procedure past the ones noted has nothing recorded, so it is taken as having an
        // effect.
        bool bad = i >= ownEffect_.size() || ownEffect_[i] != 0;
        if (i < callsFrom_.size()) {
            const auto [from, to] = callsOf(i);
            for (auto it = from; it != to; ++it) {
                // A call to a number outside loaded taints the caller directly and adds no edge.
                if (*it < 0 || static_cast<std::size_t>(*it) >= n)
                    bad = true;
                else
                    ++callersFrom[static_cast<std::size_t>(*it) + 1];
            }
        }
        if (bad) {
            tainted[i] = 1;
            work.push_back(i);
        }
    }
    // Prefix sums turn the counts into start offsets: counts [0,1,1,0] for three procedures become
    // [0,1,2,2], so callee c's callers lie at callers[callersFrom[c]] up to callersFrom[c + 1].
    for (std::size_t i = 0; i < n; ++i)
        callersFrom[i + 1] += callersFrom[i];
    std::vector<std::size_t> callers(callersFrom[n]);
    // A write cursor per callee, starting at its offset, advanced as each caller is placed.
    std::vector<std::size_t> filled(callersFrom.begin(), callersFrom.end() - 1);
    for (std::size_t i = 0; i < n && i < callsFrom_.size(); ++i) {
        const auto [from, to] = callsOf(i);
        for (auto it = from; it != to; ++it)
            if (*it >= 0 && static_cast<std::size_t>(*it) < n) callers[filled[static_cast<std::size_t>(*it)]++] = i;
    }
    // A procedure is marked before it is pushed and never unmarked, so each is popped at most once
    // and the walk stays linear in procedures plus calls.
    while (!work.empty()) {
        const std::size_t callee = work.back();
        work.pop_back();
        for (std::size_t k = callersFrom[callee]; k < callersFrom[callee + 1]; ++k) {
            const std::size_t caller = callers[k];
            if (!tainted[caller]) {
                tainted[caller] = 1;
                work.push_back(caller);
            }
        }
    }
    // Every loaded entry is overwritten, so marks from an earlier run do not survive.
    for (std::size_t i = 0; i < n; ++i)
        loaded[i].SideEffectFree = tainted[i] == 0;
}

} // namespace quillmox
