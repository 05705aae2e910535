// The main window's live results: the runs while typing, their outcome in the results view, and
// the setting that switches them, kept in Quillmox.ini.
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

namespace quillmox {

void MainWindow::CreateLiveResults() {
    extraSettings_ = LoadExtraSettings(ExtensionSettingsFile());
    liveResults_ = new LiveResults(
        *services_,
        [this] {
            LiveRequest request;
            // Lines from one with a character outside cp1251 on wait for Enter, which refuses it.
            int badLine = 0;
            UnmappableCharacter bad;
            Utf8LinesToCp1251Exact(editor_->toPlainText().toStdString(), request.text, badLine, bad);
            request.resultBase = ResultBase;
            request.decimals = session_->Decimals;
            request.languageCode = session_->LanguageCode;
            request.thousandsSeparator = session_->ThousandsSeparator;
            request.programDir = Utf8ToCp1251(ProceduresFolder().toStdString());
            return request;
        },
        this);
    liveResults_->setEnabled(extraSettings_.liveResults);
    connect(editor_, &CodeEditor::Changed, this, [this] {
        // Only the calculator's lines run live, and not while Enter's run holds the editor.
        if (IsCalculatorMode() && !editor_->isReadOnly())
            liveResults_->textEdited();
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

void MainWindow::ShowLiveResults(std::shared_ptr<const LiveOutcome> outcome) {
    if (!IsCalculatorMode() || runner_->IsRunning()) return;
    const QTextDocument* document = editor_->document();
    std::vector<ResultLine> lines = resultsView_->lines();
    if (!outcome->evaluation.evaluated) {
        lines.clear(); // a blank text has no results
    } else {
        outcome->run.applyTo(lines, document->blockCount());
        // As after Enter, each result remembers its line, so a later edit shows it stale.
        QTextBlock block = document->firstBlock();
        for (ResultLine& line : lines) {
            line.hasSource = block.isValid();
            line.source = block.isValid() ? block.text() : QString();
            if (block.isValid()) block = block.next();
        }
    }
    resultsView_->setLines(std::move(lines));
    ShowRunErrors(outcome->run, outcome->evaluation, false);
    ShowVariables(outcome->run.variables());
    emit LiveResultsShown();
}

} // namespace quillmox
