// The graph window's texts in both interface languages.
#pragma once

#include "settings/language.h"

#include <QString>

namespace quillmox {

enum class GraphText {
    Title,
    Expressions,
    From,
    To,
    Plot,
    Stop,
    Export,
    Print,
    Hint,
    Computing,
    Stopped,
    BudgetExceeded,
    SideEffect,   // %1: the function or procedure
    CompileError, // %1: the expression, %2: the message
    NoValues,     // %1: the expression
    FromFails,    // %1: the error
    ToFails,      // %1: the error
    RangeKinds,
    RangeEmpty,
    NoExpression,
    ExportFilter,
    ExportFailed,  // %1: the file
    MenuGraph,     // the main window's View menu entry
    MenuGraphLine, // the editor's context menu entry
    Count
};

// The text in a language.
QString GraphTextOf(GraphText text, InterfaceLanguage language);

} // namespace quillmox
