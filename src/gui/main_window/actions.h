// The main window's commands: one identifier per action of its menus and toolbar.
#pragma once

#include <cstddef>

namespace quillmox {

// In the order of the action table (main_window_actions.cpp).
enum class ActionId {
    Run,
    FunctionHelp,
    OpenProcedures,
    DateCalculator,
    NewFile,
    OpenFile,
    SaveFile,
    SaveFileAs,
    PrintPreview,
    Print,
    Exit,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Delete,
    Find,
    Replace,
    SelectAll,
    FloatingWindow,
    OnTop,
    CalculatorMode,
    ProgramMode,
    English,
    Russian,
    ShowToolBar,
    ShowKeypad,
    ProgramSettings,
    ColourSettings,
    Help,
    About,
    CopyWithResults, // the lines as "expression = result", aligned
    ExportMarkdown,
    ExportCsv,
    ExportHtml,
    ExportText,
    RefreshEditActions, // refreshes the enabled state of the edit actions (not shown)
};
inline constexpr std::size_t kActionCount = static_cast<std::size_t>(ActionId::RefreshEditActions) + 1;

} // namespace quillmox
