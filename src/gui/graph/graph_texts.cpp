// The graph window's texts: one row per text, Russian then English.
#include "gui/graph/graph_texts.h"

#include <array>

namespace quillmox {
namespace {

// One row of the table holds the id it must sit at and two UTF-8 literals, one per interface
// language.
struct TextRow {
    GraphText id;
    const char* russian;
    const char* english;
};

// The array is sized by GraphText::Count. An enum value added without a row leaves a
// value-initialised row at the end whose id is Title (0), so RowsInOrder fails at compile time.
// Extra rows are rejected by the initialiser itself.
constexpr std::array<TextRow, static_cast<int>(GraphText::Count)> kTexts = {{
    {GraphText::Title, "График", "Graph"},
    {GraphText::Expressions, "Выражения от X (по одному в строке):", "Expressions of X (one per line):"},
    {GraphText::From, "От:", "From:"},
    {GraphText::To, "До:", "To:"},
    {GraphText::Plot, "Построить", "Plot"},
    {GraphText::Stop, "Стоп", "Stop"},
    {GraphText::Export, "Сохранить как...", "Save as..."},
    {GraphText::Print, "Печать...", "Print..."},
    {GraphText::Hint,
     "Колесо мыши — масштаб (Ctrl — только X, Shift — только Y), перетаскивание — сдвиг, двойной щелчок — "
     "исходный вид, щелчок по кривой — вставить значение в текст",
     "Wheel zooms (Ctrl: X only, Shift: Y only), drag pans, double-click resets, click a curve to insert its "
     "value into the text"},
    {GraphText::Computing, "Вычисление...", "Computing..."},
    {GraphText::Stopped, "Вычисление остановлено: показано то, что успело вычислиться",
     "Stopped: showing what was computed"},
    {GraphText::BudgetExceeded,
     "Вычисление заняло слишком много времени: показано то, что успело вычислиться",
     "The computation took too long: showing what was computed"},
    {GraphText::SideEffect, "«%1» действует вне калькулятора (файлы, звук, сообщения, клавиши) и не строится",
     "\"%1\" acts outside the calculator (files, sound, messages, keys) and is not plotted"},
    {GraphText::CompileError, "%1: %2", "%1: %2"},
    {GraphText::NoValues, "%1: нет числовых значений на этом отрезке", "%1: no numeric values in this range"},
    {GraphText::FromFails, "Начало отрезка: %1", "Range start: %1"},
    {GraphText::ToFails, "Конец отрезка: %1", "Range end: %1"},
    {GraphText::RangeKinds, "Концы отрезка должны быть двумя числами или двумя датами",
     "The range ends must be two numbers or two dates"},
    {GraphText::RangeEmpty, "Начало отрезка должно быть меньше конца",
     "The range start must be less than its end"},
    {GraphText::NoExpression, "Введите выражение от X", "Enter an expression of X"},
    {GraphText::ExportFilter, "Рисунок PNG (*.png);;Рисунок SVG (*.svg);;Документ PDF (*.pdf)",
     "PNG image (*.png);;SVG image (*.svg);;PDF document (*.pdf)"},
    {GraphText::ExportFailed, "Не удалось записать файл %1", "Could not write the file %1"},
    {GraphText::MenuGraph, "&График", "&Graph"},
    {GraphText::MenuGraphLine, "График строки", "Graph of the line"},
}};

// Checks at compile time that row i carries enum value i. This is what lets GraphTextOf index the
// table directly instead of searching it.
constexpr bool RowsInOrder() {
    for (std::size_t i = 0; i < kTexts.size(); ++i)
        if (static_cast<std::size_t>(kTexts[i].id) != i) return false;
    return true;
}
static_assert(RowsInOrder(), "one row per text, in the order of GraphText");

} // namespace

// Indexes the table by the enum's value, so text must be below GraphText::Count. Any language
// other than English gets the Russian text. The literals are read as UTF-8 so the Cyrillic
// survives.
QString GraphTextOf(GraphText text, InterfaceLanguage language) {
    const TextRow& row = kTexts[static_cast<std::size_t>(text)];
    return QString::fromUtf8(language == InterfaceLanguage::English ? row.english : row.russian);
}

} // namespace quillmox
