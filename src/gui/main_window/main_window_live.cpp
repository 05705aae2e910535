// The main window's live results: the runs while typing, their outcome in the results view, and
// the setting that switches them, kept in Quillmox.ini.
#include "gui/app/program_dir.h"
#include "gui/app/utf8_text.h"

#include "base/datetime.h"
#include "gui/app/evaluation_runner.h"
#include "gui/app/extra_settings.h"
#include "gui/app/gui_system_services.h"
#include "gui/editor/code_editor.h"
#include "gui/main_window/live_results.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/result_inspector.h"
#include "gui/main_window/variables_panel.h"
#include "quillmox/core.h"

#include <QAction>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace quillmox {

namespace {

// The editor's text from a line on, as the whole text reads (no-break spaces as blanks): the
// document's characters from that line's start, taken fragment by fragment rather than line by line.
QString TextFromLine(const QTextDocument& document, int firstLine) {
    if (firstLine <= 0) return document.toPlainText();
    const QTextBlock block = document.findBlockByNumber(firstLine);
    if (!block.isValid()) return {};
    QTextCursor rest(block);
    rest.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QString text = rest.selectedText(); // lines end in paragraph separators
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

void MainWindow::CreateLiveResults() {
    extraSettings_ = LoadExtraSettings(ExtensionSettingsFile());
    liveResults_ = new LiveResults(
        *services_,
        [this](int firstLine) {
            LiveRequest request;
            const QTextDocument* document = editor_->document();
            request.lineCount = document->blockCount();
            request.firstLine = std::clamp(firstLine, 0, request.lineCount - 1);
            if (firstLine != LiveResults::kSettingsOnly) {
                // Lines from one with a character outside cp1251 on wait for Enter, which refuses it.
                int badLine = 0;
                UnmappableCharacter bad;
                Utf8LinesToCp1251Exact(TextFromLine(*document, request.firstLine).toStdString(), request.text,
                                       badLine, bad);
            }
            request.resultBase = ResultBase;
            request.decimals = session_->Decimals;
            request.languageCode = session_->LanguageCode;
            request.thousandsSeparator = session_->ThousandsSeparator;
            request.programDir = NativePath(ProceduresFolder());
            return request;
        },
        this);
    liveResults_->setEnabled(extraSettings_.liveResults);
    connect(editor_, &CodeEditor::Edited, this, [this](int firstLine) {
        // Only the calculator's lines run live, and not while Enter's run holds the editor.
        if (IsCalculatorMode() && !editor_->isReadOnly())
            liveResults_->textEdited(firstLine);
        else
            liveResults_->cancel();
    });
    connect(liveResults_, &LiveResults::Finished, this, &MainWindow::ShowLiveResults);

    // View › Variables: the variables after each run, live ones included.
    variablesPanel_ = new VariablesPanel(this);
    variablesPanel_->setTexts(Texts());
    addDockWidget(Qt::RightDockWidgetArea, variablesPanel_);
    variablesPanel_->hide();
    QAction* toggle = variablesPanel_->toggleViewAction();
    toggle->setObjectName(QStringLiteral("ViewVariables"));
    viewMenu_->addAction(toggle);
    connect(variablesPanel_, &VariablesPanel::NameChosen, this, [this](const QString& name) {
        if (editor_->isReadOnly()) return;
        editor_->insertPlainText(name);
        editor_->setFocus();
    });

    // A click on a result shows everything about its value.
    resultInspector_ = new ResultInspector(this);
    connect(resultsView_, &ResultsView::ValueClicked, this, &MainWindow::InspectResult);
}

void MainWindow::InspectResult(int line, QPoint globalPos) {
    if (line < 0 || line >= resultsView_->lineCount()) return;
    const ResultLine& result = resultsView_->lines()[static_cast<std::size_t>(line)];
    const LocalDateTime now = services_->now();
    double today = 0;
    TryEncodeDate(now.year, now.month, now.day, today);
    resultInspector_->inspect(result.value, result.text, today, Texts(), session_->ThousandsSeparator);
    resultInspector_->popupAt(globalPos + QPoint(8, 8));
}

void MainWindow::ShowVariables(std::vector<std::pair<std::string, Value>> variables) {
    variablesPanel_->setVariables(std::move(variables), ResultBase, session_->Decimals,
                                  session_->ThousandsSeparator);
}

void MainWindow::ApplyExtraSettings() {
    liveResults_->setEnabled(extraSettings_.liveResults);
    SaveExtraSettings(ExtensionSettingsFile(), extraSettings_);
}

void MainWindow::RedoLiveErrorsInLanguage() {
    if (!liveErrorsShown_ || !liveResults_ || !liveResults_->isEnabled() || !IsCalculatorMode() ||
        runner_->IsRunning() || editor_->isReadOnly())
        return;
    // Their texts come from the run, in the language it ran in.
    liveResults_->cancel();
    liveResults_->runNow();
}

void MainWindow::ShowLiveResults(std::shared_ptr<LiveOutcome> outcome) {
    if (!IsCalculatorMode() || runner_->IsRunning()) return;
    // The lines above the run's first line keep their results; each result remembers its line,
    // so a later edit shows it stale.
    const int first = outcome->request.firstLine;
    if (!outcome->evaluation.evaluated)
        resultsView_->setLines({}); // a blank text has no results
    else
        resultsView_->replaceLinesFrom(first, std::move(outcome->lines));
    liveErrorsShown_ = ShowRunErrors(outcome->run, outcome->evaluation, false, first);
    ShowVariables(outcome->run.variables());
    emit LiveResultsShown();
}

} // namespace quillmox
