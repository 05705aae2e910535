// What the function help window lists: its groups, the rows of each group in the current
// language, and the text a click on a row inserts into the editor.
#pragma once

#include "settings/interface_texts.h"

#include <QString>

#include <array>
#include <string_view>
#include <vector>

namespace quillmox {

struct Algoritms;
struct TFunction;

// Special group codes beside the function table's categories (1 to 99).
inline constexpr int kHelpCodeConditions = 101;
inline constexpr int kHelpCodeCycles = 102;
inline constexpr int kHelpCodeUserFunctions = 105;
inline constexpr int kHelpCodeConstants = 106; // the constants of CONST

// One group of the help window: its heading and what it lists.
struct HelpGroupRow {
    TextId title;
    int code; // a Category of the function table, or one of the special codes
};
inline constexpr std::array<HelpGroupRow, 9> kHelpGroups = {{
    {TextId::CategoryArithmetic, 1},
    {TextId::CategoryString, 2},
    {TextId::CategoryDateTime, 3},
    {TextId::CategorySystem, 4},
    {TextId::CategoryBitwise, 5},
    {TextId::CategoryCondition, kHelpCodeConditions},
    {TextId::CategoryCycle, kHelpCodeCycles},
    {TextId::CategoryConstants, kHelpCodeConstants},
    {TextId::CategoryUser, kHelpCodeUserFunctions},
}};

// One row of a group: the name (the link) and its description.
struct HelpEntry {
    QString name;
    QString description;
};

// The description of a function table row in the language of `texts`.
QString FunctionDescription(const TFunction& function, const InterfaceTexts& texts);
// The description of a statement ("DO CASE", "DO WHILE", "IF", "FOR") in the language of `texts`;
// empty for other statements.
QString StatementDescription(const InterfaceTexts& texts, std::string_view statement);

// Descriptions longer than this are cut in the table.
inline constexpr int kHelpDescriptionLimit = 200;

// The rows of a group in the language of `texts`, sorted by name with letter case ignored.
// `procedures` are the loaded user procedures (names and descriptions in cp1251).
std::vector<HelpEntry> HelpGroupEntries(int code, const InterfaceTexts& texts,
                                        const std::vector<Algoritms>& procedures);

// What a click on a row's link inserts: a call "NAME()" with the caret one character back,
// between the parentheses; or, for a statement ("FOR...ENDFOR"), its skeleton with each "..."
// turned into a line break and one more line break at the end, the caret after it.
struct HelpInsertion {
    QString text;
    int caretBack = 0;
};
HelpInsertion HelpInsertionFor(const QString& linkText);
// What a click on a row of the group with that code inserts: for a constant its CONST call with
// the caret after it, otherwise as HelpInsertionFor.
HelpInsertion HelpEntryInsertion(int code, const QString& linkText);

} // namespace quillmox
