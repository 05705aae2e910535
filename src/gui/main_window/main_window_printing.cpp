// The main window's printing and print preview: the document of either mode, the print dialog
// and the preview window.
#include "gui/main_window/main_window.h"

#include "gui/printing/print_preview.h"
#include "gui/printing/print_document.h"
#include "gui/editor/code_editor.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace quillmox {

namespace {

// The title every printout carries.
const QString kPrintTitle = QStringLiteral("Test");

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList ResultLines(const ResultsView& view) {
    QStringList lines;
    for (int i = 0; i < view.lineCount(); ++i)
        lines << view.lineText(i);
    return lines;
}

} // namespace

std::unique_ptr<QTextDocument> MainWindow::BuildPrintDocument() {
    return CalculationDocument(BuildPrintRows(rve->toPlainText().split(QLatin1Char('\n')), ResultLines(*rvR)),
                               rvs, Utf8(Texts()[TextId::ExpressionTitle]),
                               Utf8(Texts()[TextId::ResultTitle]));
}

std::unique_ptr<QTextDocument> MainWindow::PrintSource(bool selectionOnly) {
    const QTextCursor cursor = rve->textCursor();
    if (!selectionOnly || !cursor.hasSelection()) {
        if (IsCalculatorMode()) return BuildPrintDocument();
        return ProgramDocument(rve->toPlainText(), rvs);
    }
    if (!IsCalculatorMode())
        return ProgramDocument(cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')),
                               rvs);
    // The rows of the lines the selection touches.
    const QString text = rve->toPlainText();
    const auto [first, last] = SelectedLineRange(text, cursor.selectionStart(), cursor.selectionEnd());
    const QStringList editor = text.split(QLatin1Char('\n')).mid(first, last - first + 1);
    const QStringList results = ResultLines(*rvR).mid(first, last - first + 1);
    return CalculationDocument(BuildPrintRows(editor, results), rvs, Utf8(Texts()[TextId::ExpressionTitle]),
                               Utf8(Texts()[TextId::ResultTitle]));
}

void MainWindow::FilePrint1Execute() {
    if (!isVisible()) return;
    if (rve->toPlainText().trimmed().isEmpty()) return;
    DocumentPrinter& component = *printComponent_;
    component.SetDocument(PrintSource(false));
    const int pages = component.FormatPages();
    if (pages == 0) return;
    QPrinter& printer = component.printer();
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, pages);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, rve->textCursor().hasSelection());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setMinMax(1, pages);
    if (dialog.exec() != QDialog::Accepted) return;
    const bool selection = printer.printRange() == QPrinter::Selection;
    if (selection) {
        component.SetDocument(PrintSource(true));
        printer.setPrintRange(QPrinter::AllPages);
    }
    // The dialog may have changed the paper: lay the pages out again.
    component.FormatPages();
    if (!component.Print(&printer, kPrintTitle)) {
        const bool russian = ViewRussian->isChecked();
        ShowErrorBox(russian ? QStringLiteral("Не удалось напечатать: принтер или файл недоступен.")
                             : QStringLiteral("Printing failed: the printer or the file cannot be used."));
    }
    if (selection) {
        // The preview keeps showing the whole document.
        component.SetDocument(PrintSource(false));
        component.FormatPages();
    }
}

void MainWindow::FilePreview1Execute() {
    if (rve->toPlainText().trimmed().isEmpty()) return;
    DocumentPrinter& component = *printComponent_;
    component.SetDocument(PrintSource(false));
    const int pages = component.FormatPages();
    if (pages == 0) return;
    PreviewForm->SetJob(
        [this](QPrinter* printer) { printComponent_->PaintPages(printer, 1, printComponent_->PageCount()); },
        pages);
    PreviewForm->Execute();
}

} // namespace quillmox
