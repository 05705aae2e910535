// The two language tables of the interface texts and the lists that place them.
#include "settings/interface_texts.h"

#include <algorithm>
#include <initializer_list>

namespace quillmox {
namespace {

// X-macro table: each QMX_TEXT row in interface_text_rows.inc adds its Russian text in file order.
// TextId is built from the same file in the same order, so index i of this array is the text of
// TextId value i.
constexpr std::array<std::string_view, kTextCount> kRussianRows = {
#define QMX_TEXT(id, rus, eng) std::string_view(rus),
#include "settings/interface_text_rows.inc"
#undef QMX_TEXT
};

// The same expansion, taking the English text of each row, so both tables share one index order.
constexpr std::array<std::string_view, kTextCount> kEnglishRows = {
#define QMX_TEXT(id, rus, eng) std::string_view(eng),
#include "settings/interface_text_rows.inc"
#undef QMX_TEXT
};

// Each row has a text in both languages, and the ids number the rows in order.
constexpr std::size_t kRussianRowCount =
    std::initializer_list<const char*>{
#define QMX_TEXT(id, rus, eng) rus,
#include "settings/interface_text_rows.inc"
#undef QMX_TEXT
    }
        .size();
// Counts the English entries by building a list of them. A std::array given too few initializers
// fills the rest with empty views without error, so these explicit counts are what the asserts
// below compare.
constexpr std::size_t kEnglishRowCount =
    std::initializer_list<const char*>{
#define QMX_TEXT(id, rus, eng) eng,
#include "settings/interface_text_rows.inc"
#undef QMX_TEXT
    }
        .size();
// Both counts come from one expansion per row, so a row missing an argument for one language shows
// up here or as a preprocessor error.
static_assert(kRussianRowCount == kEnglishRowCount, "both languages must have the same rows");
// kTextCount is TextId::Count, the number of ids produced from the rows. With these checks, every
// id indexes a real text in both tables.
static_assert(kRussianRowCount == kTextCount, "every row needs an id");

// The span has static extent kTextCount and refers to kRussianRows, which must be defined above
// it. Being constexpr, both objects exist before any dynamic initialization, so the references
// InterfaceTextsFor returns are usable at any time.
constexpr InterfaceTexts kRussian(InterfaceLanguage::Russian, kRussianRows);
constexpr InterfaceTexts kEnglish(InterfaceLanguage::English, kEnglishRows);

} // namespace

// A nullopt caption leaves the action's caption unchanged, and a nullopt hint leaves its hint
// unset. Many rows pass the caption id as the hint too, so those hints show the caption text. The
// size 37 also appears in the header's extern declaration, so adding a row means changing both.
const std::array<ActionTextRow, 37> kActionTexts = {
    ActionTextRow{"Run1", TextId::Run1Caption, TextId::Run1Hint},
    ActionTextRow{"FileFunction", TextId::FileFunctionCaption, TextId::FileFunctionHint},
    ActionTextRow{"FileProc", TextId::FileProcCaption, TextId::FileProcHint},
    ActionTextRow{"FileNew1", TextId::FileNew1Caption, TextId::FileNew1Hint},
    ActionTextRow{"FileOpen1", TextId::FileOpen1Caption, TextId::FileOpen1Hint},
    ActionTextRow{"FileSave1", TextId::FileSave1Caption, TextId::FileSave1Hint},
    ActionTextRow{"FileSaveAs1", TextId::FileSaveAs1Caption, TextId::FileSaveAs1Hint},
    ActionTextRow{"FilePreview1", TextId::FilePreview1Caption, TextId::FilePreview1Caption},
    ActionTextRow{"FilePrint1", TextId::FilePrint1Caption, TextId::FilePrint1Hint},
    ActionTextRow{"FileExit1", TextId::FileExit1Caption, TextId::FileExit1Hint},
    ActionTextRow{"FileDate", std::nullopt, TextId::FileDateHint},
    ActionTextRow{"EditUndo", TextId::EditUndoCaption, TextId::EditUndoCaption},
    ActionTextRow{"EditRedo", TextId::EditRedoCaption, TextId::EditRedoCaption},
    ActionTextRow{"EditCut", TextId::EditCutCaption, TextId::EditCutCaption},
    ActionTextRow{"EditCopy", TextId::EditCopyCaption, TextId::EditCopyCaption},
    ActionTextRow{"EditPaste", TextId::EditPasteCaption, TextId::EditPasteCaption},
    ActionTextRow{"EditDelete", TextId::EditDeleteCaption, TextId::EditDeleteCaption},
    ActionTextRow{"EditFind", TextId::EditFindCaption, TextId::EditFindCaption},
    ActionTextRow{"EditReplace", TextId::EditReplaceCaption, TextId::EditReplaceCaption},
    ActionTextRow{"EditSelectAll", TextId::EditSelectAllCaption, TextId::EditSelectAllCaption},
    ActionTextRow{"ViewFloat", TextId::ViewFloatCaption, TextId::ViewFloatCaption},
    ActionTextRow{"ViewOnTop", TextId::ViewOnTopCaption, TextId::ViewOnTopCaption},
    ActionTextRow{"ViewCalc", TextId::ViewCalcCaption, TextId::ViewCalcCaption},
    ActionTextRow{"ViewProgram", TextId::ViewProgramCaption, TextId::ViewProgramCaption},
    ActionTextRow{"ViewNumber", TextId::ViewNumberCaption, TextId::ViewNumberCaption},
    ActionTextRow{"ViewEnglish", TextId::ViewEnglishCaption, std::nullopt},
    ActionTextRow{"ViewRussian", TextId::ViewRussianCaption, std::nullopt},
    ActionTextRow{"ViewAction", TextId::ViewActionCaption, TextId::ViewActionCaption},
    ActionTextRow{"ViewSetUp", TextId::ViewSetUpCaption, std::nullopt},
    ActionTextRow{"ViewSintax", TextId::ViewSintaxCaption, std::nullopt},
    ActionTextRow{"HelpHelp", TextId::HelpHelpCaption, TextId::HelpHelpCaption},
    ActionTextRow{"HelpAbout", TextId::HelpAboutCaption, TextId::HelpAboutCaption},
    ActionTextRow{"EditCopyResults", TextId::EditCopyWithResultsCaption, TextId::EditCopyWithResultsCaption},
    ActionTextRow{"FileExportMarkdown", TextId::ExportMarkdownCaption, std::nullopt},
    ActionTextRow{"FileExportCsv", TextId::ExportCsvCaption, std::nullopt},
    ActionTextRow{"FileExportHtml", TextId::ExportHtmlCaption, std::nullopt},
    ActionTextRow{"FileExportText", TextId::ExportTextCaption, std::nullopt},
};

// Keys must equal the button's text byte for byte, including the space in "Sqrt( )". Buttons not
// listed, such as the digits, get an empty hint. The size 34 is repeated in the header's
// declaration.
const std::array<ButtonHintRow, 34> kButtonHints = {
    ButtonHintRow{"Pi()", TextId::HintPi},       ButtonHintRow{"Sqrt( )", TextId::HintSqrt},
    ButtonHintRow{"%", TextId::HintPercent},     ButtonHintRow{"Exp()", TextId::HintExp},
    ButtonHintRow{"^", TextId::HintPower},       ButtonHintRow{"Ln()", TextId::HintLn},
    ButtonHintRow{"Log10()", TextId::HintLog10}, ButtonHintRow{"Log2()", TextId::HintLog2},
    ButtonHintRow{"LogN()", TextId::HintLogN},   ButtonHintRow{"Sin()", TextId::HintSin},
    ButtonHintRow{"Cos()", TextId::HintCos},     ButtonHintRow{"Tan()", TextId::HintTan},
    ButtonHintRow{"Point", TextId::HintPoint},   ButtonHintRow{"/", TextId::HintDivide},
    ButtonHintRow{"Sec()", TextId::HintSec},     ButtonHintRow{"Asin()", TextId::HintAsin},
    ButtonHintRow{"Atan()", TextId::HintAtan},   ButtonHintRow{"Acos()", TextId::HintAcos},
    ButtonHintRow{"*", TextId::HintMultiply},    ButtonHintRow{"-", TextId::HintMinus},
    ButtonHintRow{"+", TextId::HintPlus},        ButtonHintRow{"=", TextId::HintEqual},
    ButtonHintRow{"!", TextId::HintFactorial},   ButtonHintRow{">=", TextId::HintGreaterEqual},
    ButtonHintRow{"<=", TextId::HintLessEqual},  ButtonHintRow{"<>", TextId::HintNotEqual},
    ButtonHintRow{"Mod()", TextId::HintMod},     ButtonHintRow{"Val()", TextId::HintVal},
    ButtonHintRow{"Int()", TextId::HintInt},     ButtonHintRow{"Asc()", TextId::HintAsc},
    ButtonHintRow{"And", TextId::HintAnd},       ButtonHintRow{"Or", TextId::HintOr},
    ButtonHintRow{"Xor", TextId::HintXor},       ButtonHintRow{"Not", TextId::HintNot},
};

// Looks the button text up in a table shared by both languages, then reads the found hint id from
// this object's rows. The same button therefore yields Russian or English text depending on which
// InterfaceTexts it is called on.
std::string_view InterfaceTexts::ButtonHint(std::string_view buttonText) const {
    // Linear, case-sensitive search. If a key appeared twice, the first row would win.
    const auto row = std::find_if(kButtonHints.begin(), kButtonHints.end(),
                                  [&](const ButtonHintRow& r) { return r.button == buttonText; });
    // An unknown text returns a default string_view, which is empty, rather than any row's text.
    return row == kButtonHints.end() ? std::string_view() : (*this)[row->hint];
}

const InterfaceTexts& InterfaceTextsFor(InterfaceLanguage language) {
    // Any value other than English yields the Russian texts.
    return language == InterfaceLanguage::English ? kEnglish : kRussian;
}

const InterfaceTexts& InterfaceTextsFor(std::string_view languageCode) {
    // LanguageFromCode compares exactly. For example, "eng" gives English, while "ENG", "en" or an
    // empty code all give Russian.
    return InterfaceTextsFor(LanguageFromCode(languageCode));
}

} // namespace quillmox
