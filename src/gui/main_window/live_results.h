// Results while the user types: a short pause after an edit runs the calculator text on a worker
// thread in a session of its own, so nothing of the window's session changes and nothing with a
// side effect runs; a newer edit stops a run in progress and its outcome is dropped.
#pragma once

#include "gui/app/worker_hand_over.h"
#include "gui/main_window/held_clock_services.h"
#include "gui/main_window/results_view.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QThread;
class QTimer;

namespace quillmox {

class SystemServices;
class TSession;

// What a live run evaluates, taken from the window when the pause ends. Texts are cp1251.
struct LiveRequest {
    std::string text;
    int resultBase = 10;
    int decimals = 2;
    std::string languageCode = "rus";
    char thousandsSeparator = ',';
    std::string programDir; // the folder of Proc.prg; empty: no procedures
};

// The outcome of one live run, for the text of `request`.
struct LiveOutcome {
    LiveRequest request;
    RecordedRun run;
    EvaluationOutcome evaluation;
};

class LiveResults : public QObject {
    Q_OBJECT
public:
    // `request` is asked for the text and settings when the pause after an edit ends.
    LiveResults(SystemServices& services, std::function<LiveRequest()> request, QObject* parent = nullptr);
    // Stops a run in progress and waits for it.
    ~LiveResults() override;

    bool isEnabled() const { return enabled_; }
    // Off: nothing runs, a run in progress is stopped and its outcome dropped.
    void setEnabled(bool on);
    int pauseMilliseconds() const { return pause_; }
    void setPauseMilliseconds(int milliseconds) { pause_ = milliseconds; }
    int budgetMilliseconds() const { return budget_; }
    void setBudgetMilliseconds(int milliseconds) { budget_ = milliseconds; }

    // The text changed: the pause starts again and a run in progress is stopped.
    void textEdited();
    // Proc.prg was loaded again: the next run loads it too.
    void proceduresChanged() { proceduresLoaded_ = false; }
    // Drops what is waiting or running (Enter evaluates, the mode changed).
    void cancel();
    // Enter ran the text: the next live run takes a new time and new random numbers, which then
    // hold until the next Enter.
    void renewClock() { clockHeld_ = false; }
    bool isRunning() const { return worker_ != nullptr; }
    // Runs now, without the pause (tests and benchmarks).
    void runNow();

signals:
    // A run ended for the text the editor still holds.
    void Finished(std::shared_ptr<const LiveOutcome> outcome);

private:
    void start();
    void workerEnded();

    SystemServices& services_;
    HeldClockServices heldServices_; // what the live session sees of the machine
    bool clockHeld_ = false;
    std::function<LiveRequest()> request_;
    std::unique_ptr<TSession> session_; // the private session; touched only by the running worker
    bool proceduresLoaded_ = false;     // the session holds the procedures of loadedProgramDir_
    std::string loadedProgramDir_;
    QTimer* pauseTimer_;
    QThread* worker_ = nullptr;
    WorkerHandOver handOver_; // running_ and the session, from the worker
    std::shared_ptr<LiveOutcome> running_;
    unsigned generation_ = 0;        // counts edits; an outcome of an older one is dropped
    unsigned runningGeneration_ = 0; // the edit the running worker evaluates
    bool startAgain_ = false;        // the pause ended while a stopped run was still ending
    bool enabled_ = true;
    int pause_ = 150;
    int budget_ = 100;
};

} // namespace quillmox
