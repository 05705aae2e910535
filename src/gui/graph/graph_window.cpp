// The graph window: controls, the worker thread and what the user sees of a computation.
#include "gui/graph/graph_window.h"

#include "gui/graph/graph_chart.h"
#include "gui/graph/graph_export.h"
#include "gui/graph/graph_settings.h"
#include "gui/graph/graph_view.h"
#include "interpreter/evaluation.h"
#include "quillmox/core.h"

#include <QCloseEvent>
#include <QFileDialog>

#include "gui/app/last_folders.h"
#include "gui/app/worker_hand_over.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace quillmox {
namespace {

// The interpreter's strings are CP1251 bytes. These two helpers convert at each crossing between
// it and Qt's Unicode strings: requests going in, and labels and messages coming out.
QString FromCp1251(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}
std::string ToCp1251(const QString& text) {
    return Utf8ToCp1251(text.toStdString());
}

constexpr int kResampleDelay = 250; // milliseconds of calm after panning or zooming

} // namespace

// Controls are built before the settings are read so that the edits exist to receive the saved
// range and expressions. Texts are applied last, once every label and button exists.
GraphWindow::GraphWindow(GraphContext context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(std::move(context)), chart_(new GraphChart) {
    setObjectName(QStringLiteral("GraphWindow"));
    buildControls();
    const GraphSettings settings = LoadGraphSettings(context_.settingsPath);
    fromEdit_->setText(settings.from);
    toEdit_->setText(settings.to);
    expressionsEdit_->setPlainText(settings.expressions.join(QLatin1Char('\n')));
    applyTexts();
    resize(900, 640);
}

// Destruction blocks until the worker ends. The finished handler captures this, and the thread's
// lambda still holds the run.
GraphWindow::~GraphWindow() {
    stopAndWait();
}

// The waiting request is dropped first so it does not start a new run. Then the running
// computation is told to stop, and the call blocks until its thread returns.
void GraphWindow::stopAndWait() {
    pending_.reset();
    if (thread_) {
        run_->stop();
        thread_->wait();
    }
}

void GraphWindow::buildControls() {
    expressionsLabel_ = new QLabel(this);
    expressionsEdit_ = new QPlainTextEdit(this);
    expressionsEdit_->setObjectName(QStringLiteral("graphExpressions"));
    // Room for four lines of text plus 10 pixels for the frame and margins.
    expressionsEdit_->setFixedHeight(expressionsEdit_->fontMetrics().lineSpacing() * 4 + 10);
    expressionsLabel_->setBuddy(expressionsEdit_);
    fromLabel_ = new QLabel(this);
    toLabel_ = new QLabel(this);
    fromEdit_ = new QLineEdit(this);
    fromEdit_->setObjectName(QStringLiteral("graphFrom"));
    toEdit_ = new QLineEdit(this);
    toEdit_->setObjectName(QStringLiteral("graphTo"));
    fromLabel_->setBuddy(fromEdit_);
    toLabel_->setBuddy(toEdit_);
    plotButton_ = new QPushButton(this);
    plotButton_->setDefault(true);
    stopButton_ = new QPushButton(this);
    stopButton_->setEnabled(false);
    exportButton_ = new QPushButton(this);
    printButton_ = new QPushButton(this);
    view_ = new GraphView(chart_, this);
    // The formatters capture the window, so the crosshair and clicks format values with the
    // current run's decimals, separator and base.
    view_->setFormatters([this](double x) { return xText(x); },
                         [this](int curve, double value) { return valueText(curve, value); });
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("graphStatus"));
    statusLabel_->setWordWrap(true);
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hintLabel_ = new QLabel(this);
    hintLabel_->setWordWrap(true);
    hintLabel_->setEnabled(false);

    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(fromLabel_);
    rangeRow->addWidget(fromEdit_, 1);
    rangeRow->addWidget(toLabel_);
    rangeRow->addWidget(toEdit_, 1);
    rangeRow->addWidget(plotButton_);
    rangeRow->addWidget(stopButton_);
    rangeRow->addSpacing(12);
    rangeRow->addWidget(exportButton_);
    rangeRow->addWidget(printButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(expressionsLabel_);
    layout->addWidget(expressionsEdit_);
    layout->addLayout(rangeRow);
    layout->addWidget(view_, 1);
    layout->addWidget(statusLabel_);
    layout->addWidget(hintLabel_);

    resampleTimer_ = new QTimer(this);
    resampleTimer_->setSingleShot(true);
    resampleTimer_->setInterval(kResampleDelay);
    connect(resampleTimer_, &QTimer::timeout, this, &GraphWindow::resampleView);
    connect(plotButton_, &QPushButton::clicked, this, &GraphWindow::plot);
    connect(stopButton_, &QPushButton::clicked, this, &GraphWindow::stop);
    connect(exportButton_, &QPushButton::clicked, this, &GraphWindow::exportWithDialog);
    connect(printButton_, &QPushButton::clicked, this, &GraphWindow::printWithDialog);
    connect(fromEdit_, &QLineEdit::returnPressed, this, &GraphWindow::plot);
    connect(toEdit_, &QLineEdit::returnPressed, this, &GraphWindow::plot);
    // Each pan or zoom restarts the single-shot timer. A burst of wheel or drag events therefore
    // causes one resample, 250 ms after the last one.
    connect(view_, &GraphView::viewChanged, resampleTimer_, qOverload<>(&QTimer::start));
    connect(view_, &GraphView::resetRequested, this, &GraphWindow::resetView);
    // Clicked values reach the editor only when the context supplies insertAtCaret; otherwise they
    // are dropped.
    connect(view_, &GraphView::valueClicked, this, [this](const QString& value) {
        if (context_.insertAtCaret) context_.insertAtCaret(value);
    });
}

QString GraphWindow::text(GraphText id) const {
    return GraphTextOf(id, context_.language);
}

// Sets every visible text in the current language. It runs at construction and again whenever
// setLanguage changes the language.
void GraphWindow::applyTexts() {
    setWindowTitle(text(GraphText::Title));
    expressionsLabel_->setText(text(GraphText::Expressions));
    fromLabel_->setText(text(GraphText::From));
    toLabel_->setText(text(GraphText::To));
    plotButton_->setText(text(GraphText::Plot));
    stopButton_->setText(text(GraphText::Stop));
    exportButton_->setText(text(GraphText::Export));
    printButton_->setText(text(GraphText::Print));
    hintLabel_->setText(text(GraphText::Hint));
}

void GraphWindow::setLanguage(InterfaceLanguage language) {
    context_.language = language;
    applyTexts();
}

// One entry per non-blank line, trimmed. A blank or whitespace-only box gives an empty list.
QStringList GraphWindow::expressions() const {
    QStringList list;
    for (const QString& line : expressionsEdit_->toPlainText().split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) list << trimmed;
    }
    return list;
}

void GraphWindow::setRange(const QString& from, const QString& to) {
    fromEdit_->setText(from);
    toEdit_->setText(to);
}

QString GraphWindow::statusText() const {
    return statusLabel_->text();
}

void GraphWindow::setStatus(const QStringList& lines) {
    statusLabel_->setText(lines.join(QLatin1Char('\n')));
}

void GraphWindow::plotExpressions(const QStringList& expressions) {
    expressionsEdit_->setPlainText(expressions.join(QLatin1Char('\n')));
    plot();
}

// With no expression nothing is computed and the status says so. The range texts are passed on
// unparsed, since the worker reports their problems. Settings are saved before computing, so they
// are kept even if the run fails.
void GraphWindow::plot() {
    GraphRequest request;
    for (const QString& expression : expressions())
        request.expressions.push_back(ToCp1251(expression));
    if (request.expressions.empty()) {
        setStatus({text(GraphText::NoExpression)});
        return;
    }
    request.fromText = ToCp1251(fromEdit_->text());
    request.toText = ToCp1251(toEdit_->text());
    // A sampling of the view a pan or zoom left waiting would come after this plot and, being
    // newer, win over it: the range asked for now replaces that view.
    resampleTimer_->stop();
    saveSettings();
    compute(std::move(request), false);
}

// A double-click re-plots the typed range and the expressions box. The view returns to what the
// From and To edits say, not to the last zoom.
void GraphWindow::resetView() {
    plot();
}

// Re-samples the curves already shown over the visible X range, with the visible Y range as the
// band, and keeps Y as it is. The expressions come from the shown result, not the box, so edits
// made there wait for Plot. With no curves shown, nothing happens.
void GraphWindow::resampleView() {
    const GraphResult& shown = chart_->result();
    if (shown.curves.empty()) return;
    GraphRequest request;
    for (const GraphCurve& curve : shown.curves)
        request.expressions.push_back(curve.expression);
    const ValueRange x = chart_->xRange(), y = chart_->yRange();
    request.useView = true;
    request.viewFrom = x.low;
    request.viewTo = x.high;
    request.viewDates = chart_->xScale().dates;
    request.bandLow = y.low;
    request.bandHigh = y.high;
    compute(std::move(request), true);
}

void GraphWindow::stop() {
    // The waiting request is cleared first; otherwise the finished handler would start it as soon
    // as the stopped run ended.
    pending_.reset();
    if (run_) run_->stop();
}

// Only one worker runs at a time, and the environment is fetched anew for each request. While a
// worker is busy, the new request replaces any waiting one and the running one is told to stop;
// the finished handler then starts it. Nothing runs without services.
void GraphWindow::compute(GraphRequest request, bool keepY) {
    if (context_.environment) request.environment = context_.environment();
    if (thread_) { // the newest request wins; the running one is told to end
        pending_ = std::make_unique<GraphRequest>(std::move(request));
        pendingKeepY_ = keepY;
        run_->stop();
        return;
    }
    if (!context_.services) return;
    // Decimals, separator and labels are taken when a run starts, so the shown result is formatted
    // as that run was requested.
    decimals_ = request.environment.decimals;
    thousandsSeparator_ = request.environment.thousandsSeparator;
    shownLabels_.clear();
    for (const std::string& expression : request.expressions)
        shownLabels_ << FromCp1251(expression);
    // The run is shared between the window and the thread's lambda, so stop() can reach it while
    // the worker uses it.
    run_ = std::make_shared<GraphRun>(*context_.services, std::move(request));
    struct Computed {
        GraphResult result;
        WorkerHandOver handOver;
    };
    auto computed = std::make_shared<Computed>();
    // The worker writes the result into a shared block and calls release; the finished handler
    // calls acquire before reading it, pairing the two threads' accesses.
    thread_ = QThread::create([run = run_, computed] {
        computed->result = run->run();
        computed->handOver.release();
    });
    thread_->setStackSize(kUserCodeStackBytes);
    // The handler runs in the window's thread, because this is the context object. It clears
    // thread_ and run_ first so that compute can start a fresh thread. When a request is waiting,
    // this result is dropped unshown.
    connect(thread_, &QThread::finished, this, [this, computed, keepY] {
        computed->handOver.acquire();
        const GraphResult& result = computed->result;
        thread_->deleteLater();
        thread_ = nullptr;
        run_.reset();
        stopButton_->setEnabled(false);
        if (pending_) {
            std::unique_ptr<GraphRequest> next = std::move(pending_);
            compute(std::move(*next), pendingKeepY_);
            return;
        }
        showResult(result, keepY);
    });
    stopButton_->setEnabled(true);
    setStatus({text(GraphText::Computing)});
    thread_->start();
}

// A range problem yields its single message and leaves the chart as it was. Otherwise each refused
// curve adds a message, and so does each curve that yielded no values, except in a stopped run
// where missing values may come from stopping. A budget overrun is reported instead of stopped
// when both hold. The status is replaced each time; graphShown is emitted in every case.
void GraphWindow::showResult(const GraphResult& result, bool keepY) {
    QStringList status;
    switch (result.rangeProblem) {
    case RangeProblem::None:
        break;
    case RangeProblem::FromFails:
        status << text(GraphText::FromFails).arg(FromCp1251(result.rangeDetail));
        break;
    case RangeProblem::ToFails:
        status << text(GraphText::ToFails).arg(FromCp1251(result.rangeDetail));
        break;
    case RangeProblem::NotNumbersOrDates:
        status << text(GraphText::RangeKinds);
        break;
    case RangeProblem::Empty:
        status << text(GraphText::RangeEmpty);
        break;
    }
    if (result.rangeProblem == RangeProblem::None) {
        for (std::size_t c = 0; c < result.curves.size(); ++c) {
            const GraphCurve& curve = result.curves[c];
            const QString label = FromCp1251(curve.expression);
            switch (curve.compiled.refusal) {
            case ExpressionRefusal::SideEffect:
                status << text(GraphText::SideEffect).arg(FromCp1251(curve.compiled.detail));
                break;
            case ExpressionRefusal::CompileError:
            case ExpressionRefusal::RunError:
                status << text(GraphText::CompileError).arg(label, FromCp1251(curve.compiled.detail));
                break;
            case ExpressionRefusal::None:
                if (curve.samples.segments.empty() && !result.stopped)
                    status << text(GraphText::NoValues).arg(label);
                break;
            }
        }
        if (result.budgetExceeded)
            status << text(GraphText::BudgetExceeded);
        else if (result.stopped)
            status << text(GraphText::Stopped);
        chart_->showResult(result, shownLabels_, context_.numberColour, keepY);
        view_->hideCrosshair();
    }
    setStatus(status);
    emit graphShown();
}

QString GraphWindow::xText(double x) const {
    // X is shown as a date in base 10 when the grid holds day numbers, and as a general number
    // otherwise.
    if (chart_->result().datesOfX)
        return FromCp1251(FormatResult(Value::Date(x), 10, decimals_, thousandsSeparator_));
    return FromCp1251(GeneralNumberText(x));
}

// Chooses how to show the value. Date curves show dates. Whole-valued curves show integers, but
// only below 9.2e18 in magnitude, inside the 64-bit range (about 9.22e18), so llround stays in
// range. Everything else shows as a real. The base comes from the context, or 10 without it.
QString GraphWindow::valueText(int curve, double value) const {
    const int base = context_.resultBase ? context_.resultBase() : 10;
    const GraphCurve& c = chart_->result().curves[static_cast<std::size_t>(curve)];
    Value shown = Value::Real(value);
    if (c.valuesAreDates)
        shown = Value::Date(value);
    else if (c.valuesAreWhole && std::abs(value) < 9.2e18)
        shown = Value::Int64(std::llround(value));
    return FromCp1251(FormatResult(shown, base, decimals_, thousandsSeparator_));
}

// The crosshair is hidden so its line and readout do not end up in the file. The format follows
// the path's suffix.
bool GraphWindow::exportTo(const QString& path) {
    view_->hideCrosshair();
    return ExportGraph(view_, path, GraphFileFormatOf(path));
}

void GraphWindow::exportWithDialog() {
    QString filter;
    const QString path = QFileDialog::getSaveFileName(this, text(GraphText::Export),
                                                      StartFolder(context_.settingsPath, FileKind::Graph),
                                                      text(GraphText::ExportFilter), &filter);
    if (path.isEmpty()) return;
    RememberFolder(context_.settingsPath, FileKind::Graph, path);
    QString target = path;
    // Example: "plot" saved with the SVG filter becomes "plot.svg". Any filter other than SVG or
    // PDF gives ".png".
    if (QFileInfo(path).suffix().isEmpty()) { // the chosen filter names the format
        if (filter.contains(QLatin1String("*.svg")))
            target += QLatin1String(".svg");
        else if (filter.contains(QLatin1String("*.pdf")))
            target += QLatin1String(".pdf");
        else
            target += QLatin1String(".png");
    }
    // A failed write leaves the folder remembered and shows a warning naming the target path.
    if (!exportTo(target))
        QMessageBox::warning(this, text(GraphText::Title), text(GraphText::ExportFailed).arg(target));
}

// Defaults to landscape at high resolution. Cancelling the dialog prints nothing. The crosshair is
// hidden first so it does not print.
void GraphWindow::printWithDialog() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    view_->hideCrosshair();
    PrintGraph(view_, printer);
}

// Saves the edits' current text, not the range or expressions of the shown graph.
void GraphWindow::saveSettings() const {
    SaveGraphSettings(context_.settingsPath,
                      GraphSettings{fromEdit_->text(), toEdit_->text(), expressions()});
}

// Closing stops the computation without waiting for it; only the destructor waits for the thread.
void GraphWindow::closeEvent(QCloseEvent* event) {
    stop();
    QWidget::closeEvent(event);
}

} // namespace quillmox
