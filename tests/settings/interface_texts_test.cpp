// The interface texts: both languages complete, lists placed, spot checks of exact texts.
#include "settings/interface_texts.h"

#include "base/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace quillmox {
namespace {

// Tests below compare addresses, so InterfaceTextsFor must hand back the same object on every
// call.
const InterfaceTexts& Russian() {
    return InterfaceTextsFor(InterfaceLanguage::Russian);
}
const InterfaceTexts& English() {
    return InterfaceTextsFor(InterfaceLanguage::English);
}

// Every TextId from 0 to kTextCount - 1 is checked in both languages. Surviving a round trip
// through cp1251 proves that each character has a cp1251 form.
TEST(InterfaceTexts, EveryRowHasATextInBothLanguagesThatCp1251CanHold) {
    for (const InterfaceTexts* texts : {&Russian(), &English()}) {
        for (std::size_t i = 0; i < kTextCount; ++i) {
            SCOPED_TRACE(testing::Message() << texts->LanguageCode() << " row " << i);
            const std::string_view text = (*texts)[static_cast<TextId>(i)];
            EXPECT_FALSE(text.empty());
            EXPECT_TRUE(IsValidUtf8(text));
            EXPECT_EQ(Cp1251ToUtf8(Utf8ToCp1251(text)), text);
            // Lines of a hint are joined by a line feed and then a carriage return.
            EXPECT_EQ(text.find("\r\n"), std::string_view::npos);
            // A hint never ends in a bare carriage return, so no line break can trail its text.
            EXPECT_NE(text.back(), '\r');
        }
    }
}

// An unknown code such as "xyz" falls back to the Russian texts, just as "rus" does.
TEST(InterfaceTexts, LanguageIsChosenByCode) {
    EXPECT_EQ(&InterfaceTextsFor("rus"), &Russian());
    EXPECT_EQ(&InterfaceTextsFor("eng"), &English());
    EXPECT_EQ(&InterfaceTextsFor("xyz"), &Russian());
    EXPECT_EQ(English().LanguageCode(), "eng");
    EXPECT_EQ(Russian().Language(), InterfaceLanguage::Russian);
    EXPECT_EQ(HelpFileName(InterfaceLanguage::English), "CalcEng");
    EXPECT_EQ(HelpFileName(InterfaceLanguage::Russian), "CalcRus");
}

// Texts must match byte for byte, including the double spaces inside the DO WHILE text and the
// "\n\r" line breaks of hints. The two language menu items are the same in both languages.
TEST(InterfaceTexts, ExactTextsOfBothLanguages) {
    struct Case {
        TextId id;
        std::string_view rus;
        std::string_view eng;
    };
    const Case kCases[] = {
        {TextId::MenuFile, "&Файл", "F&ile"},
        {TextId::ViewSetUpCaption, "Настройки...", "Preferences..."},
        {TextId::ViewRussianCaption, "L&anguage Russian", "L&anguage Russian"},
        {TextId::ViewEnglishCaption, "&Language English", "&Language English"},
        {TextId::FileDateHint, "Количество лет, месяцев, дней между двумя датами",
         "Number of years, months and days between two dates"},
        {TextId::BaseOctal, "Восьмиричная", "Octal"},
        {TextId::CalculatorTitle, "Калькулятор Quillmox", "Calculator Quillmox"},
        {TextId::OkText, "Записать", "OK"},
        {TextId::PlacementTiledAndScrolled, "Выложить и переместить", "Tiled and scrolled"},
        {TextId::CategoryCondition, "Операторы условия", "Conditional statements"},
        {TextId::StatementDoWhile,
         "Это команда структурного  программирования, обеспечивающая повторение  последовательности команд, "
         "заключенной в конструкции DO WHILE...ENDDO до тех пор, пока заданное условие \"истинно\"",
         "Executes a block of statements within a conditional loop"},
        // Russian: Latin e in the first quotes, Cyrillic е in the second; Cyrillic х ends the first line.
        {TextId::HintExp,
         "Возвращает значение константы \"e\" в степени \u0445\n\rЗначение \"\u0435\" приблизительно равно "
         "2.71828\n\rСинтаксис функции Exp(x)",
         "Exp returns the value of e raised to the power of X,\n\rwhere e is the base of the natural "
         "logarithms.\n\r\"e\" is approximated as 2.71828. Syntax Exp(x)"},
        {TextId::HintMod,
         "Остаток  от деления <вырN1> на <вырN2>\n\rВозвращаемое значение - числовое\n\rСинтаксис функции "
         "Mod(x,y)",
         "Divides one numeric expression by another\n\rnumeric expression and returns the "
         "remainder.\n\rReturn "
         "value - Numeric\n\rSyntax Mod(x,y)"},
        {TextId::HintPi, "Результат деления длины окружности на ее диаметр. Примерно = 3.1415926535897932385",
         "The ratio of a circle's circumference to its diameter. Pi is approximated as "
         "3.1415926535897932385."},
        {TextId::HintAtan, "Арктангенс. Синтаксис функции Atan(x) или ArcTan(x)",
         "ArcTan returns the arctangent of X\n\rSyntax Atan(x) or ArcTan(x)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.id));
        EXPECT_EQ(Russian()[c.id], c.rus);
        EXPECT_EQ(English()[c.id], c.eng);
    }
}

// Hints are looked up by the button's visible text. Digits, the empty string and "Sqrt()" without
// a space have none, while "Sqrt( )" with a space is a listed button.
TEST(InterfaceTexts, ButtonHintsByButtonText) {
    EXPECT_EQ(English().ButtonHint("/"), "Operator \"division\"");
    EXPECT_EQ(Russian().ButtonHint("/"), "Операция \"разделить\"");
    EXPECT_EQ(Russian().ButtonHint("Xor"), "Логическое исключающее \"ИЛИ\"");
    EXPECT_EQ(English().ButtonHint("!"), "Factorial\n\rSyntax Factor(x)");
    for (const char* digit : {"0", "5", "9", "Sqrt()", ""})
        EXPECT_TRUE(English().ButtonHint(digit).empty());
    std::set<std::string_view> buttons;
    for (const ButtonHintRow& row : kButtonHints) {
        // A duplicate button text would make one of the two rows unreachable, so each insert must
        // be new.
        EXPECT_TRUE(buttons.insert(row.button).second) << row.button;
        // Each row's hint must be exactly the text that its TextId names.
        EXPECT_EQ(Russian().ButtonHint(row.button), Russian()[row.hint]);
    }
    EXPECT_EQ(buttons.size(), 34u);
    EXPECT_TRUE(buttons.count("Sqrt( )"));
}

// The placement list names as many distinct placements as kBackgroundPlacementCount, and the class
// list as many distinct sections as kFontSectionCount. The checks below pin the order of single
// rows.
TEST(InterfaceTexts, ListsCoverEveryPlacementAndSection) {
    std::set<BackgroundPlacement> placements;
    for (const PlacementListRow& row : kPlacementList)
        placements.insert(row.placement);
    EXPECT_EQ(placements.size(), static_cast<std::size_t>(kBackgroundPlacementCount));
    EXPECT_EQ(English()[kPlacementList[1].name], "Bottom-left");
    EXPECT_EQ(kPlacementList[1].placement, BackgroundPlacement::BottomLeft);

    std::set<FontSection> sections;
    for (const ClassListRow& row : kClassList)
        sections.insert(row.section);
    EXPECT_EQ(sections.size(), static_cast<std::size_t>(kFontSectionCount));
    EXPECT_EQ(Russian()[kClassList[3].name], "Цифра");
}

TEST(InterfaceTexts, ActionRowsNameTheirTexts) {
    std::set<std::string_view> actions;
    // Action names must be unique, and each row must carry at least one of its two optional
    // TextIds.
    for (const ActionTextRow& row : kActionTexts) {
        EXPECT_TRUE(actions.insert(row.action).second) << row.action;
        EXPECT_TRUE(row.caption || row.hint) << row.action;
    }
    // The lambda dereferences the search result directly, so it must only be called with an action
    // name that is in the table.
    const auto find = [](std::string_view name) {
        return *std::find_if(kActionTexts.begin(), kActionTexts.end(),
                             [&](const ActionTextRow& r) { return r.action == name; });
    };
    EXPECT_EQ(find("FileDate").caption, std::nullopt); // its caption is never shown
    EXPECT_EQ(find("ViewSintax").hint, std::nullopt);
    // Equal optionals here mean that the hint of EditCut uses the same TextId as its caption.
    EXPECT_EQ(find("EditCut").hint, find("EditCut").caption); // the hint is the caption
    EXPECT_EQ(Russian()[*find("Run1").hint], "Выполнить расчет");
    EXPECT_EQ(English()[*find("FileProc").caption], "User's functions");
}

} // namespace
} // namespace quillmox
