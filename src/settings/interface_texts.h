// The interface texts of both languages: menu titles, action captions and hints, dialog texts,
// list rows and button hints, with the lists that tell the GUI where each belongs.
#pragma once

#include "settings/config.h"
#include "settings/language.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace quillmox {

// One id per row of the table; the rows live in interface_text_rows.inc.
enum class TextId : int {
#define QMX_TEXT(id, rus, eng) id,
#include "settings/interface_text_rows.inc"
#undef QMX_TEXT
    Count
};
inline constexpr std::size_t kTextCount = static_cast<std::size_t>(TextId::Count);

// The texts of one language (UTF-8), looked up by id.
class InterfaceTexts {
public:
    constexpr InterfaceTexts(InterfaceLanguage language, std::span<const std::string_view, kTextCount> rows)
        : language_(language), rows_(rows) {}

    // The language of these texts and its code, "rus" or "eng".
    InterfaceLanguage Language() const { return language_; }
    std::string_view LanguageCode() const { return LanguageCodeOf(language_); }

    // The text of a row.
    std::string_view operator[](TextId id) const { return rows_[static_cast<std::size_t>(id)]; }
    std::string_view Text(TextId id) const { return (*this)[id]; }

    // The hint of a button of the button panel by the button's text ("Sin()", "Point", "<>", ...);
    // empty for buttons without a hint (the digits) and for unknown names.
    std::string_view ButtonHint(std::string_view buttonText) const;

private:
    InterfaceLanguage language_;
    std::span<const std::string_view, kTextCount> rows_;
};

// The texts of a language.
const InterfaceTexts& InterfaceTextsFor(InterfaceLanguage language);
// The texts of a language code: "eng" gives English, any other code Russian.
const InterfaceTexts& InterfaceTextsFor(std::string_view languageCode);

// The four titles of the main menu: File, Edit, View, Help.
inline constexpr std::array<TextId, 4> kMainMenuTitleIds = {TextId::MenuFile, TextId::MenuEdit,
                                                            TextId::MenuView, TextId::MenuHelp};

// Caption and hint of one action of the main window, by the action's name. A missing caption
// means the caption is left as it is; a missing hint means the hint is not set by the language.
struct ActionTextRow {
    std::string_view action; // "Run1", "FileOpen1", ...
    std::optional<TextId> caption;
    std::optional<TextId> hint;
};
extern const std::array<ActionTextRow, 37> kActionTexts;

// The items of the result-base menu by base.
struct BaseMenuRow {
    int base; // 10, 16, 8, 2
    TextId caption;
};
inline constexpr std::array<BaseMenuRow, 4> kBaseMenuTexts = {{{10, TextId::BaseDecimal},
                                                               {16, TextId::BaseHexadecimal},
                                                               {8, TextId::BaseOctal},
                                                               {2, TextId::BaseBinary}}};

// The list of background placements as the colour settings dialog shows it, and the placement
// each list row stands for.
struct PlacementListRow {
    TextId name;
    BackgroundPlacement placement;
};
inline constexpr std::array<PlacementListRow, 9> kPlacementList = {{
    {TextId::PlacementNoBitmap, BackgroundPlacement::NoBitmap},
    {TextId::PlacementBottomLeft, BackgroundPlacement::BottomLeft},
    {TextId::PlacementBottomRight, BackgroundPlacement::BottomRight},
    {TextId::PlacementCentered, BackgroundPlacement::Centered},
    {TextId::PlacementStretched, BackgroundPlacement::Stretched},
    {TextId::PlacementTiled, BackgroundPlacement::Tiled},
    {TextId::PlacementTiledAndScrolled, BackgroundPlacement::TiledAndScrolled},
    {TextId::PlacementTopLeft, BackgroundPlacement::TopLeft},
    {TextId::PlacementTopRight, BackgroundPlacement::TopRight},
}};

// The list of colour classes of the colour settings dialog and the font section of each
// (the first row also stands for the window colour).
struct ClassListRow {
    TextId name;
    FontSection section;
};
inline constexpr std::array<ClassListRow, 7> kClassList = {{
    {TextId::ClassWindow, FontSection::FormFont},
    {TextId::ClassString, FontSection::StringFont},
    {TextId::ClassDate, FontSection::DateFont},
    {TextId::ClassNumber, FontSection::NumberFont},
    {TextId::ClassOperator, FontSection::OperatorFont},
    {TextId::ClassFunctions, FontSection::FunctionFont},
    {TextId::ClassArithmetic, FontSection::ArithmeticFont},
}};

// The nine headings of the function help window; row 0 ("All functions") is not shown.
inline constexpr std::array<TextId, 9> kCategoryNameIds = {
    TextId::CategoryAll,       TextId::CategoryArithmetic, TextId::CategoryString,
    TextId::CategoryDateTime,  TextId::CategoryBitwise,    TextId::CategorySystem,
    TextId::CategoryCondition, TextId::CategoryCycle,      TextId::CategoryUser};

// The descriptions of the statements DO CASE, DO WHILE, IF and FOR in the function help window.
struct StatementTextRow {
    std::string_view statement; // "DO CASE", "DO WHILE", "IF", "FOR"
    TextId description;
};
inline constexpr std::array<StatementTextRow, 4> kStatementTexts = {{{"DO CASE", TextId::StatementDoCase},
                                                                     {"DO WHILE", TextId::StatementDoWhile},
                                                                     {"IF", TextId::StatementIf},
                                                                     {"FOR", TextId::StatementFor}}};

// The hints of the button panel by the button's text.
struct ButtonHintRow {
    std::string_view button; // "Pi()", "Sqrt( )", "%", ...
    TextId hint;
};
extern const std::array<ButtonHintRow, 34> kButtonHints;

} // namespace quillmox
