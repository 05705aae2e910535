// The worker-thread run, the busy indicator and the input held back meanwhile.
#include "gui/app/evaluation_runner.h"

#include "gui/app/worker_hand_over.h"

#include "quillmox/core.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <exception>
#include <new>

namespace quillmox {

// The indicator is built hidden. A 0..0 range makes the progress bar a moving busy bar instead of
// a percentage.
BusyIndicator::BusyIndicator(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("BusyIndicator"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    label_ = new QLabel(this);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);
    bar->setFixedWidth(90);
    bar->setTextVisible(false);
    stop_ = new QPushButton(this);
    stop_->setObjectName(QStringLiteral("StopButton"));
    layout->addWidget(label_);
    layout->addWidget(bar);
    layout->addWidget(stop_);
    connect(stop_, &QPushButton::clicked, this, &BusyIndicator::StopClicked);
    setTexts(QStringLiteral("Calculating..."), QStringLiteral("Stop"));
    hide();
}

void BusyIndicator::setTexts(const QString& busy, const QString& stop) {
    label_->setText(busy);
    stop_->setText(stop);
    adjustSize();
}

// The indicator is a child of the window, so it is placed in window coordinates and drawn over the
// window's contents.
EvaluationRunner::EvaluationRunner(QWidget* window) : QObject(window), window_(window) {
    indicator_ = new BusyIndicator(window);
    connect(indicator_, &BusyIndicator::StopClicked, this, &EvaluationRunner::Stop);
}

// Stop only sets the session's flag; the run notices it and ends on its own.
void EvaluationRunner::Stop() {
    if (session_) session_->StopRequested = true;
}

void EvaluationRunner::showIndicator() {
    // The check covers a timeout that arrives after the run has already ended.
    if (!session_) return;
    indicator_->adjustSize();
    const QSize size = indicator_->sizeHint();
    // The indicator is centred horizontally and placed a third of the way down. For a 900x600
    // window and a 300x40 hint, this gives x = 300, y = 186.
    indicator_->setGeometry((window_->width() - size.width()) / 2, (window_->height() - size.height()) / 3,
                            size.width(), size.height());
    indicator_->show();
    indicator_->raise();
    emit BusyShown();
}

EvaluationOutcome EvaluationRunner::Run(const std::string& text, EvaluationMode mode, int resultBase,
                                        TSession& session, ResultsPane& pane, LiveResume* resume) {
    EvaluationOutcome outcome;
    // A second run while one is active returns a default outcome without running anything.
    if (session_) return outcome; // one run at a time
    session_ = &session;
    closeRequested_ = false;
    session.StopRequested = false;

    QEventLoop loop;
    WorkerHandOver handOver; // the outcome, the pane and the session
    // The lambda captures locals by reference. This holds because Run does not return before
    // wait() confirms the thread has ended.
    QThread* worker = QThread::create([&] {
        // No exception leaves the worker thread. Each one counts as one run error, marks the text
        // evaluated and is reported with line -1.
        try {
            outcome = resume && mode == EvaluationMode::Calculator
                          ? RunEvaluationFrom(text, resultBase, session, pane, *resume)
                          : RunEvaluation(text, mode, resultBase, session, pane);
        } catch (const std::bad_alloc&) {
            outcome.evaluated = true;
            ++outcome.runErrors;
            pane.reportRunError(MessagesOf(session.LanguageCode).MsgOutOfMemory, -1);
        } catch (const std::exception& e) {
            // In the interface language, as every other failure of a run.
            outcome.evaluated = true;
            ++outcome.runErrors;
            pane.reportRunError(FormatMessage(MessagesOf(session.LanguageCode).MsgRunError, {e.what()}), -1);
        } catch (...) {
            outcome.evaluated = true;
            ++outcome.runErrors;
            pane.reportRunError(FormatMessage(MessagesOf(session.LanguageCode).MsgRunError, {"?"}), -1);
        }
        // release() comes after every write to the outcome, pane and session. acquire() runs on
        // this thread after wait(), so those writes are paired with the reads that follow.
        handOver.release();
    });
    worker->setStackSize(kUserCodeStackBytes);
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer busyTimer;
    busyTimer.setSingleShot(true);
    connect(&busyTimer, &QTimer::timeout, this, &EvaluationRunner::showIndicator);
    // The filter is installed before the worker starts, so input is held back from the run's very
    // first moment.
    qApp->installEventFilter(this);
    worker->start();
    // If the run ends within busyDelay_ ms (500 by default), the timer is stopped before it fires
    // and the indicator never appears.
    busyTimer.start(busyDelay_);
    // When the worker has already finished, the loop is not entered at all.
    if (!worker->isFinished()) loop.exec(QEventLoop::ExcludeSocketNotifiers);
    worker->wait();
    handOver.acquire();
    delete worker;
    busyTimer.stop();
    qApp->removeEventFilter(this);
    indicator_->hide();
    // Clearing the flag here means a Stop pressed late in this run cannot end the next one.
    session.StopRequested = false;
    session_ = nullptr;
    // The close is deferred until after Run returns and the filter is removed, so it is no longer
    // ignored.
    if (closeRequested_) QTimer::singleShot(0, window_, &QWidget::close);
    return outcome;
}

// While a run is active, input to widgets is swallowed. Exceptions are input to a modal box the
// run showed and input to the indicator. Esc asks for a stop but is still swallowed.
bool EvaluationRunner::eventFilter(QObject* watched, QEvent* event) {
    if (!session_) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Drop: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false; // the window system's own objects pass the event on to widgets
        // A message box shown by the run takes its input as usual.
        if (QWidget* modal = QApplication::activeModalWidget();
            modal && (modal == widget || modal->isAncestorOf(widget)))
            return false;
        if (widget == indicator_ || indicator_->isAncestorOf(widget)) return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            Stop();
        return true;
    }
    // A close of the main window is refused and only remembered; Run closes the window after the
    // worker ends.
    case QEvent::Close:
        if (watched == window_) {
            // Closing waits for the run: stop it and close once it has ended.
            closeRequested_ = true;
            Stop();
            event->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace quillmox
