// The main window's printing and print preview: the document of either mode, the print dialog
// and the preview window.
#include "gui/app/utf8_text.h"

#include "gui/editor/code_editor.h"
#include "gui/main_window/main_window.h"
#include "gui/printing/print_document.h"
#include "gui/printing/print_preview.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace quillmox {

namespace {

// The title every printout carries.
const QString kPrintTitle = QStringLiteral("Test");

// Gives one entry per line of the results view, in line order, so entry i lines up with editor
// line i once the editor text is split at '\n'.
QStringList ResultLines(const ResultsView& view) {
    QStringList lines;
    for (int i = 0; i < view.lineCount(); ++i)
        lines << view.resultToCopy(i); // a line waiting for Enter prints no result
    return lines;
}

} // namespace

// In calculator mode each editor line becomes a print row beside its result, under column titles
// taken from the current interface texts.
std::unique_ptr<QTextDocument> MainWindow::BuildPrintDocument() {
    return CalculationDocument(
        BuildPrintRows(editor_->toPlainText().split(QLatin1Char('\n')), ResultLines(*resultsView_)),
        textStyles_, FromUtf8(Texts()[TextId::ExpressionTitle]), FromUtf8(Texts()[TextId::ResultTitle]));
}

// Picks what to print: the whole text unless selectionOnly is set and the cursor holds a
// selection. With a selection, program mode prints just the selected text, while calculator mode
// prints whole rows for every line the selection touches.
std::unique_ptr<QTextDocument> MainWindow::PrintSource(bool selectionOnly) {
    const QTextCursor cursor = editor_->textCursor();
    if (!selectionOnly || !cursor.hasSelection()) {
        if (IsCalculatorMode()) return BuildPrintDocument();
        return ProgramDocument(editor_->toPlainText(), textStyles_);
    }
    // QTextCursor::selectedText marks line breaks with paragraph separators, which are turned back
    // into '\n' before printing.
    if (!IsCalculatorMode())
        return ProgramDocument(cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')),
                               textStyles_);
    // The rows of the lines the selection touches.
    const QString text = editor_->toPlainText();
    const auto [first, last] = SelectedLineRange(text, cursor.selectionStart(), cursor.selectionEnd());
    const QStringList editor = text.split(QLatin1Char('\n')).mid(first, last - first + 1);
    // The results are cut to the same range, so each row keeps its own result.
    const QStringList results = ResultLines(*resultsView_).mid(first, last - first + 1);
    return CalculationDocument(BuildPrintRows(editor, results), textStyles_,
                               FromUtf8(Texts()[TextId::ExpressionTitle]),
                               FromUtf8(Texts()[TextId::ResultTitle]));
}

// Lays the pages out before the dialog opens, so the dialog can offer a page range. Nothing
// happens while the window is hidden, when the text is blank, or when the layout gives no pages.
void MainWindow::Print() {
    if (!isVisible()) return;
    if (editor_->toPlainText().trimmed().isEmpty()) return;
    DocumentPrinter& component = *printComponent_;
    component.SetDocument(PrintSource(false));
    const int pages = component.FormatPages();
    if (pages == 0) return;
    QPrinter& printer = component.printer();
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, pages);
    QPrintDialog dialog(&printer, this);
    // The Selection choice appears in the dialog only when the editor has a selection.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, editor_->textCursor().hasSelection());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setMinMax(1, pages);
    if (dialog.exec() != QDialog::Accepted) return;
    // When the user picks Selection, the component gets the selection-only document. The range is
    // then set back to all pages so that every page of that smaller document prints.
    const bool selection = printer.printRange() == QPrinter::Selection;
    if (selection) {
        component.SetDocument(PrintSource(true));
        printer.setPrintRange(QPrinter::AllPages);
    }
    // The dialog may have changed the paper: lay the pages out again.
    component.FormatPages();
    // A failed print only shows an error box; the document is still restored below.
    if (!component.Print(&printer, kPrintTitle)) {
        ShowErrorBox(FromUtf8(Texts()[TextId::PrintFailed]));
    }
    // The print preview uses the same component, so the whole document is put back after a
    // selection print.
    if (selection) {
        // The preview keeps showing the whole document.
        component.SetDocument(PrintSource(false));
        component.FormatPages();
    }
}

// The preview job paints pages 1 to PageCount() of whatever document the component holds at the
// time the preview paints.
void MainWindow::ShowPrintPreview() {
    if (editor_->toPlainText().trimmed().isEmpty()) return;
    DocumentPrinter& component = *printComponent_;
    component.SetDocument(PrintSource(false));
    const int pages = component.FormatPages();
    if (pages == 0) return;
    printPreview_->SetJob(
        [this](QPrinter* printer) { printComponent_->PaintPages(printer, 1, printComponent_->PageCount()); },
        pages);
    printPreview_->Execute();
}

} // namespace quillmox
