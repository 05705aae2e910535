// The graph window: expressions of X typed in or taken from the editor, a range, and their curves,
// computed on a worker thread with Stop and a time budget.
#pragma once

#include "graphing/graph_run.h"
#include "gui/graph/graph_texts.h"
#include "settings/language.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QThread;
class QTimer;

namespace quillmox {

class GraphChart;
class GraphView;
class SystemServices;

// What the graph window needs from the rest of the program, and nothing more.
struct GraphContext {
    // Answers the calls of the side-effect-free functions; used from the worker thread.
    SystemServices* services = nullptr;
    // The editor as it is now: its text (for its variables), the program folder (for Proc.prg),
    // decimals, language and digit-group separator. Asked on the window's thread at each computation.
    std::function<GraphEnvironment()> environment;
    std::function<int()> resultBase;                   // 10, 16, 8 or 2, as the results pane shows
    std::function<void(const QString&)> insertAtCaret; // puts a clicked value into the editor
    QColor numberColour;                               // the results pane's colour of numbers
    QString settingsPath;                              // the extension settings file (INI)
    InterfaceLanguage language = InterfaceLanguage::Russian;
};

class GraphWindow : public QWidget {
    Q_OBJECT
public:
    explicit GraphWindow(GraphContext context, QWidget* parent = nullptr);
    ~GraphWindow() override;

    // Replaces the expressions (one per entry) and plots them.
    void plotExpressions(const QStringList& expressions);
    // Plots what the window holds: its expressions over its range, Y fitted to the values.
    void plot();
    void stop();
    // Stops a running computation and waits until its thread has ended (before what it uses goes).
    void stopAndWait();
    void setLanguage(InterfaceLanguage language);
    void setNumberColour(const QColor& colour) { context_.numberColour = colour; }

    bool isComputing() const { return thread_ != nullptr; }
    QStringList expressions() const;
    void setRange(const QString& from, const QString& to);
    QString statusText() const;
    GraphChart* chart() const { return chart_; }
    GraphView* view() const { return view_; }
    // Writes the graph to a file (PNG, SVG or PDF by extension); false when it cannot.
    bool exportTo(const QString& path);

    // The display texts of the crosshair: an X value, and a value of curve `curve`.
    QString xText(double x) const;
    QString valueText(int curve, double value) const;

signals:
    // A computation ended and its curves are shown.
    void graphShown();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void applyTexts();
    void compute(GraphRequest request, bool keepY);
    void showResult(const GraphResult& result, bool keepY);
    void resampleView();
    void resetView();
    void exportWithDialog();
    void printWithDialog();
    void setStatus(const QStringList& lines);
    QString text(GraphText id) const;
    void saveSettings() const;

    GraphContext context_;
    GraphChart* chart_;
    GraphView* view_ = nullptr;
    QLabel* expressionsLabel_ = nullptr;
    QPlainTextEdit* expressionsEdit_ = nullptr;
    QLabel* fromLabel_ = nullptr;
    QLabel* toLabel_ = nullptr;
    QLineEdit* fromEdit_ = nullptr;
    QLineEdit* toEdit_ = nullptr;
    QPushButton* plotButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* hintLabel_ = nullptr;
    QTimer* resampleTimer_ = nullptr;

    // The running computation, and the one to start when it has ended.
    QThread* thread_ = nullptr;
    std::shared_ptr<GraphRun> run_;
    std::unique_ptr<GraphRequest> pending_;
    bool pendingKeepY_ = false;
    QStringList shownLabels_;
    // How the editor showed numbers when the shown graph was asked for.
    int decimals_ = 2;
    char thousandsSeparator_ = ',';
};

} // namespace quillmox
