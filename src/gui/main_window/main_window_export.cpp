// Edit › Copy with results and File › Export: the calculator sheet (or the program and its
// output) as aligned text on the clipboard and as Markdown, CSV, HTML or plain-text files.
#include "gui/main_window/main_window.h"

#include "gui/app/utf8_text.h"
#include "gui/editor/code_editor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>

#include "gui/graph/graph_texts.h"

#include "gui/app/last_folders.h"
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>
#include <QTextDocument>

#include <array>
#include <utility>

namespace quillmox {

namespace {

// Gives one text per result line, in the view's order. When plainNumbers is set, lines styled
// kNumber go through PlainNumberText with the given group separator, and all other lines keep
// their shown text.
QStringList ResultTexts(const ResultsView& view, bool plainNumbers, QChar groupSeparator) {
    QStringList texts;
    for (int i = 0; i < view.lineCount(); ++i)
        texts << (plainNumbers && view.lineStyle(i) == kNumber
                      ? PlainNumberText(view.lineText(i), groupSeparator)
                      : view.lineText(i));
    return texts;
}

// Only the title is escaped here; the body goes in as it is, so callers must escape their own text
// first, as ExportContents does.
QString HtmlPage(const QString& title, const QString& body) {
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body>\n%2\n</body></html>\n")
        .arg(title.toHtmlEscaped(), body);
}

} // namespace

// Copy with results goes just before Paste, and the Export submenu plus a separator go just before
// Print preview. The new menu has no title until ApplyLanguageToAddedCommands runs at the end.
void MainWindow::AddExportCommands() {
    editMenu_->insertAction(action(ActionId::Paste), action(ActionId::CopyWithResults));
    exportMenu_ = new QMenu(this);
    exportMenu_->setObjectName(QStringLiteral("MenuExport"));
    exportMenu_->addActions({action(ActionId::ExportMarkdown), action(ActionId::ExportCsv),
                             action(ActionId::ExportHtml), action(ActionId::ExportText)});
    fileMenu_->insertMenu(action(ActionId::PrintPreview), exportMenu_);
    fileMenu_->insertSeparator(action(ActionId::PrintPreview));
    ApplyLanguageToAddedCommands();
}

void MainWindow::ApplyLanguageToAddedCommands() {
    // Read by screen readers and the tests as they are, not only when their menu opens.
    if (exportMenu_) exportMenu_->setTitle(FromUtf8(Texts()[TextId::FileExportCaption]));
    // The graph action is found by its object name and left alone when there is none. Its language
    // is English when the English action is checked and Russian in every other case.
    if (auto* graph = findChild<QAction*>(QStringLiteral("ViewGraph")))
        graph->setText(GraphTextOf(GraphText::MenuGraph, action(ActionId::English)->isChecked()
                                                             ? InterfaceLanguage::English
                                                             : InterfaceLanguage::Russian));
    // Qt names the buttons of a dock's title bar once, in the language of that moment.
    const std::pair<const char*, std::array<const char*, 2>> dockButtons[] = {
        {"qt_dockwidget_floatbutton", {"Float", "Undocks and re-attaches the dock widget"}},
        {"qt_dockwidget_closebutton", {"Close", "Closes the dock widget"}}};
    // Each button is found by the object name Qt gives it. translate looks in the QDockWidget
    // context, so the words follow whatever translator is installed. A tooltip is renamed only
    // where one is already set, so a button without one does not gain one.
    for (const auto& [name, texts] : dockButtons)
        for (auto* button : findChildren<QAbstractButton*>(QString::fromLatin1(name))) {
            const QString caption = QCoreApplication::translate("QDockWidget", texts[0]);
            button->setAccessibleName(caption);
            button->setAccessibleDescription(QCoreApplication::translate("QDockWidget", texts[1]));
            if (!button->toolTip().isEmpty()) button->setToolTip(caption);
        }
}

std::vector<PrintRow> MainWindow::SheetRows(bool selectionOnly, bool plainNumbers) const {
    const QString text = editor_->toPlainText();
    QStringList editorLines = text.split(QLatin1Char('\n'));
    QStringList results =
        ResultTexts(*resultsView_, plainNumbers, QChar::fromLatin1(session_->ThousandsSeparator));
    const QTextCursor cursor = editor_->textCursor();
    if (selectionOnly && cursor.hasSelection()) {
        const auto [first, last] = SelectedLineRange(text, cursor.selectionStart(), cursor.selectionEnd());
        editorLines = editorLines.mid(first, last - first + 1);
        results = results.mid(first, last - first + 1);
    }
    return BuildPrintRows(editorLines, results);
}

QString MainWindow::CopyWithResultsText() {
    // In calculator mode, only the selected lines are copied, or the whole sheet when nothing is
    // selected. Their numbers are shown as displayed, not plain.
    if (IsCalculatorMode()) return AlignedResults(SheetRows(true, false));
    const QTextCursor cursor = editor_->textCursor();
    // selectedText separates lines with U+2029, so it is turned back into '\n'. The output is
    // always copied whole, even when only part of the program is selected.
    const QString program = cursor.hasSelection()
                                ? cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
                                : editor_->toPlainText();
    return ProgramText(program, ResultTexts(*resultsView_, false, QChar()).join(QLatin1Char('\n')));
}

void MainWindow::CopyWithResults() {
    // A blank editor leaves the clipboard as it was.
    if (editor_->toPlainText().trimmed().isEmpty()) return;
    QApplication::clipboard()->setText(CopyWithResultsText());
}

QByteArray MainWindow::ExportContents(SheetFormat format) {
    const InterfaceTexts& t = Texts();
    if (IsCalculatorMode()) {
        const QString expression = FromUtf8(t[TextId::ExpressionTitle]);
        const QString result = FromUtf8(t[TextId::ResultTitle]);
        switch (format) {
        case SheetFormat::Markdown:
            return MarkdownTable(SheetRows(false, false), expression, result).toUtf8();
        case SheetFormat::Csv:
            // Only CSV asks for plain numbers; the other formats keep the numbers as the results
            // show them.
            return CsvTable(SheetRows(false, true), expression, result);
        case SheetFormat::Html:
            // HTML comes from the print document, so the file matches what is printed.
            return BuildPrintDocument()->toHtml().toUtf8();
        case SheetFormat::Text:
            return AlignedResults(SheetRows(false, false)).toUtf8();
        }
    }
    const QString program = editor_->toPlainText();
    const QString output = ResultTexts(*resultsView_, false, QChar()).join(QLatin1Char('\n'));
    const QString programTitle = FromUtf8(t[TextId::ExportProgramTitle]);
    const QString outputTitle = FromUtf8(t[TextId::ExportOutputTitle]);
    switch (format) {
    case SheetFormat::Markdown:
        return ProgramMarkdown(program, output, programTitle, outputTitle).toUtf8();
    case SheetFormat::Csv:
        return CsvTable(ProgramRows(program, output), programTitle, outputTitle);
    case SheetFormat::Html: {
        // Each part is escaped because HtmlPage puts the body in raw.
        const QString body = QStringLiteral("<h2>%1</h2>\n<pre>%2</pre>\n<h2>%3</h2>\n<pre>%4</pre>")
                                 .arg(programTitle.toHtmlEscaped(), program.toHtmlEscaped(),
                                      outputTitle.toHtmlEscaped(), output.toHtmlEscaped());
        return HtmlPage(ModeTitle(), body).toUtf8();
    }
    // Plain text falls through to the ProgramText return below the switch.
    case SheetFormat::Text:
        break;
    }
    return ProgramText(program, output).toUtf8();
}

void MainWindow::Export(SheetFormat format) {
    // Nothing happens while the window is hidden or the editor holds only blanks.
    if (!isVisible() || editor_->toPlainText().trimmed().isEmpty()) return;
    const QString extension = SheetExtension(format);
    // Without a file the name is "quillmox". With one, completeBaseName keeps inner dots:
    // "loan.v2.prg" gives "loan.v2".
    QString base =
        CurrentFile.isEmpty() ? QStringLiteral("quillmox") : QFileInfo(CurrentFile).completeBaseName();
    // The folder of the last export, else Documents; never the program folder.
    const QString ini = ExtensionSettingsFile();
    const QString suggested = QFileInfo(QDir(StartFolder(ini, FileKind::Export)), base).absoluteFilePath() +
                              QLatin1Char('.') + extension;
    // When exportFileHandler_ is set, it chooses the path in place of the save dialog.
    const QString path =
        exportFileHandler_
            ? exportFileHandler_(suggested)
            : QFileDialog::getSaveFileName(this, QString(), suggested, QStringLiteral("*.%1").arg(extension));
    if (path.isEmpty()) return;
    // The folder is remembered before the write, so a failed write still remembers it.
    RememberFolder(ini, FileKind::Export, path);
    QSaveFile file(path);
    // QSaveFile replaces the target only when commit succeeds, so a failure leaves any old file as
    // it was. The checks short-circuit, so nothing is written after a failed open. Each failure is
    // reported with the file's errorString.
    if (!file.open(QIODevice::WriteOnly) || file.write(ExportContents(format)) < 0 || !file.commit())
        ReportFileError(true, path, file.errorString());
}

// Each of the four menu handlers passes its format to Export.
void MainWindow::ExportMarkdown() {
    Export(SheetFormat::Markdown);
}

void MainWindow::ExportCsv() {
    Export(SheetFormat::Csv);
}

void MainWindow::ExportHtml() {
    Export(SheetFormat::Html);
}

void MainWindow::ExportText() {
    Export(SheetFormat::Text);
}

} // namespace quillmox
