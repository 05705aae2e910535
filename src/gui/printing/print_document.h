// What printing and the print preview put on paper: the coloured program text, or in calculator
// mode a two-column table of expressions and results; and the print component that lays either
// out on pages with 20 mm margins and prints a range of them.
#pragma once

#include "gui/editor/text_styles.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPrinter;
class QTextDocument;

namespace quillmox {

// One row of the calculation table.
struct PrintRow {
    QString expression;
    QString result;
};

// The rows of the calculation table: line i of the editor beside line i of the results pane
// (an empty result where the pane has fewer lines). Blank editor lines before the first and
// after the last expression are left out together with their results, so every result stays
// beside its own expression. Expressions lose their blanks at both ends and one final "=";
// results lose their blanks at both ends.
std::vector<PrintRow> BuildPrintRows(const QStringList& editorLines, const QStringList& resultLines);

// The lines of the editor that a selection from `start` to `end` touches.
std::pair<int, int> SelectedLineRange(const QString& text, int start, int end);

// The calculation table as a document: a heading row, then one row per PrintRow, each cell
// coloured as the editor colours text, on the editor's window colour.
std::unique_ptr<QTextDocument> CalculationDocument(const std::vector<PrintRow>& rows,
                                                   const TextStyles& styles, const QString& expressionTitle,
                                                   const QString& resultTitle);

// A program text as a document in the editor's colours.
std::unique_ptr<QTextDocument> ProgramDocument(const QString& text, const TextStyles& styles);

// The print component: a printer with 20 mm margins on each side and the document it prints.
class DocumentPrinter {
public:
    DocumentPrinter();
    ~DocumentPrinter();

    QPrinter& printer() { return *printer_; }

    // Takes the document to print; FormatPages lays it out.
    void SetDocument(std::unique_ptr<QTextDocument> document);
    QTextDocument* document() const { return document_.get(); }
    // Lays the document out on the printer's pages; the page count (0 without a document).
    int FormatPages();
    int PageCount() const { return pageCount_; }

    // Paints pages `from` to `to` (from 1) onto a printer that is being painted on, such as the
    // preview's.
    void PaintPages(QPrinter* printer, int from, int to);
    // Prints to the printer: the range the print dialog chose (all pages otherwise), with its
    // copies, collation and page order, under the document name `title`.
    bool Print(QPrinter* printer, const QString& title);

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QTextDocument> document_;
    int pageCount_ = 0;
};

} // namespace quillmox
