// Facts about the kinds of lexemes and operations, all taken from their one table.
#include "interpreter/operations.h"

namespace quillmox {

int Priority(LexemeKind kind) {
    switch (kind) {
// The X-macro expands once per row of QMX_LEXEME_KINDS, so each kind's case returns that row's
// prio column; a kind added to the table gets its case here without further edits.
#define QMX_KIND_PRIO(name, code, prio, role, flow)                                                          \
    case LexemeKind::name:                                                                                   \
        return prio;
        QMX_LEXEME_KINDS(QMX_KIND_PRIO)
#undef QMX_KIND_PRIO
    }
    // Reached only for a value outside the listed enumerators.
    return 0;
}

const char* KindName(LexemeKind kind) {
    switch (kind) {
#define QMX_KIND_NAME(name, code, prio, role, flow)                                                          \
    case LexemeKind::name:                                                                                   \
        return #name;
        QMX_LEXEME_KINDS(QMX_KIND_NAME)
#undef QMX_KIND_NAME
    }
    // "?" stands for a value outside the listed kinds; the other names are the enumerator
    // spellings themselves.
    return "?";
}

namespace {
enum class KindRole { Compare, Binary, Other };

KindRole RoleOf(LexemeKind kind) {
    switch (kind) {
// The role column of each row must name a KindRole enumerator, or the expansion does not compile.
#define QMX_KIND_ROLE(name, code, prio, role, flow)                                                          \
    case LexemeKind::name:                                                                                   \
        return KindRole::role;
        QMX_LEXEME_KINDS(QMX_KIND_ROLE)
#undef QMX_KIND_ROLE
    }
    return KindRole::Other;
}
} // namespace

bool IsComparison(LexemeKind kind) {
    return RoleOf(kind) == KindRole::Compare;
}

bool IsBinaryOperator(LexemeKind kind) {
    // Compare rows count too, so every comparison is also a binary operator.
    return RoleOf(kind) != KindRole::Other;
}

namespace {
enum class KindFlow { Op, Jump, Branch, NotOp };

KindFlow FlowOf(LexemeKind kind) {
    switch (kind) {
// The flow column of each row must name a KindFlow enumerator.
#define QMX_KIND_FLOW(name, code, prio, role, flow)                                                          \
    case LexemeKind::name:                                                                                   \
        return KindFlow::flow;
        QMX_LEXEME_KINDS(QMX_KIND_FLOW)
#undef QMX_KIND_FLOW
    }
    return KindFlow::NotOp;
}
} // namespace

bool JumpsToTarget(LexemeKind kind) {
    const KindFlow flow = FlowOf(kind);
    // Branch kinds also have a jump target, so IsBranch picks out a subset of what this accepts.
    return flow == KindFlow::Jump || flow == KindFlow::Branch;
}

bool IsBranch(LexemeKind kind) {
    return FlowOf(kind) == KindFlow::Branch;
}

const std::array<TSet, kSetOptionCount>& SetOptionTable() {
    // Row order is fixed by index constants: kSetDecimalsRow = 2 must stay the DECIMALS row, and
    // the row count must equal kSetOptionCount.
    static constexpr std::array<TSet, kSetOptionCount> kTable = {{
        {"DATE", "", "AMERICAN;ANSI;BRITISH;FRENCH;GERMAN;ITALIAN;JAPAN;USA;MDY;DMY;YMD"},
        {"ESCAPE", "L", ""},
        {"DECIMALS", "N", "0-8"},
        {"EXACT", "", "ON;OFF"},
        {"SECONDS", "L", ""},
        {"CENTURE", "L", ""},
        {"DEFAULT", "C", ""},
        {"FIXED", "L", ""},
        {"HOURS", "N", "12;24"},
        {"CLEAR", "L", ""},
        {"TALK", "L", ""},
    }};
    return kTable;
}

} // namespace quillmox
