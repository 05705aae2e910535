// Runs an evaluation on a worker thread while the window stays alive: after a short wait a busy
// indicator with a Stop button appears; Stop (or Esc) asks the run to end.
#pragma once

#include "quillmox/core.h"

#include <QFrame>
#include <QObject>
#include <QString>

#include <string>

class QLabel;
class QPushButton;

namespace quillmox {

class TSession;

// The busy indicator: a small frame over the window with a moving bar and a Stop button.
class BusyIndicator : public QFrame {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget* parent);
    void setTexts(const QString& busy, const QString& stop);
    QPushButton* stopButton() const { return stop_; }

signals:
    void StopClicked();

private:
    QLabel* label_;
    QPushButton* stop_;
};

class EvaluationRunner : public QObject {
    Q_OBJECT
public:
    explicit EvaluationRunner(QWidget* window);

    // Milliseconds a run may take before the busy indicator shows.
    int BusyDelay() const { return busyDelay_; }
    void setBusyDelay(int milliseconds) { busyDelay_ = milliseconds; }

    // Runs RunEvaluation on a worker thread and returns when it ended; the window's events are
    // processed meanwhile, but user input other than Stop and Esc (and input to a message box the
    // run shows) is held back. The session must not be touched by anyone else during the run.
    // With `resume` (calculator mode), RunEvaluationFrom runs instead.
    EvaluationOutcome Run(const std::string& text, EvaluationMode mode, int resultBase, TSession& session,
                          ResultsPane& pane, LiveResume* resume = nullptr);

    bool IsRunning() const { return session_ != nullptr; }
    // Asks the running evaluation to stop; it ends with a run-time error.
    void Stop();

    BusyIndicator* indicator() const { return indicator_; }
    void setTexts(const QString& busy, const QString& stop) { indicator_->setTexts(busy, stop); }

signals:
    void BusyShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showIndicator();

    QWidget* window_;
    BusyIndicator* indicator_;
    int busyDelay_ = 500;
    TSession* session_ = nullptr;
    bool closeRequested_ = false;
};

} // namespace quillmox
