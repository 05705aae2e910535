// Results while the user types: a short pause after an edit runs the calculator text on a worker
// thread in a session of its own, so nothing of the window's session changes and nothing with a
// side effect runs; a newer edit stops a run in progress and its outcome is dropped.
#pragma once

#include "gui/app/worker_hand_over.h"
#include "gui/main_window/held_clock_services.h"
#include "gui/main_window/results_view.h"

#include <QObject>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QThread;
class QTimer;

namespace quillmox {

class SystemServices;
class TSession;

// What a live run evaluates, taken from the window when the pause ends: the editor's lines from
// `firstLine` on (cp1251) of `lineCount` in all.
struct LiveRequest {
    std::string text;
    int firstLine = 0;
    int lineCount = 0;
    int resultBase = 10;
    int decimals = 2;
    std::string languageCode = "rus";
    char thousandsSeparator = ',';
    std::string programDir; // the folder of Proc.prg; empty: no procedures
    // The settings are those of an earlier request (what a checkpoint was taken under).
    bool sameSettings(const LiveRequest& other) const {
        return resultBase == other.resultBase && decimals == other.decimals && languageCode == other.languageCode &&
               thousandsSeparator == other.thousandsSeparator && programDir == other.programDir;
    }
};

// The outcome of one live run, for the text of `request`.
struct LiveOutcome {
    LiveRequest request;
    RecordedRun run;
    EvaluationOutcome evaluation;
    // The results of the lines from request.firstLine on, each with the line it was computed
    // from, made on the worker thread.
    std::vector<ResultLine> lines;
    // The state before request.firstLine the run started from (a checkpoint of an earlier run),
    // and the checkpoints it took.
    std::optional<CalculatorCheckpoint> start;
    std::vector<CalculatorCheckpoint> taken;
    // The budget ran out before the last line: the lines from evaluation.waitingFrom on wait for a
    // run that goes on from there.
    bool cutShort = false;
};

class LiveResults : public QObject {
    Q_OBJECT
public:
    // `request` is asked for the text from a line on and the settings when the pause after an
    // edit ends; for kSettingsOnly, for the settings alone (the text may be left empty).
    LiveResults(SystemServices& services, std::function<LiveRequest(int firstLine)> request,
                QObject* parent = nullptr);
    // A request that always gives the whole text.
    LiveResults(SystemServices& services, std::function<LiveRequest()> request, QObject* parent = nullptr)
        : LiveResults(services, [request = std::move(request)](int) { return request(); }, parent) {}
    // Stops a run in progress and waits for it.
    ~LiveResults() override;

    bool isEnabled() const { return enabled_; }
    // Off: nothing runs, a run in progress is stopped and its outcome dropped.
    void setEnabled(bool on);
    int pauseMilliseconds() const { return pause_; }
    void setPauseMilliseconds(int milliseconds) { pause_ = milliseconds; }
    int budgetMilliseconds() const { return budget_; }
    void setBudgetMilliseconds(int milliseconds) { budget_ = milliseconds; }

    // The text changed from editor line `firstLine` on: the pause starts again and a run in
    // progress is stopped. The next run starts at the last checkpoint above the first line
    // changed since results were last shown.
    void textEdited(int firstLine = 0);
    // Lines between two checkpoints a run takes (at least; more with many variables).
    static constexpr int kCheckpointLines = 256;
    // The line a request is asked for when only its settings are wanted.
    static constexpr int kSettingsOnly = INT_MAX;
    // Runs that went on in the text taken for an earlier run (no edit came between).
    int runsInTakenText() const { return runsInTakenText_; }
    // The first line the next run evaluates (where it starts from a checkpoint), and the number
    // of checkpoints kept.
    int nextFirstLine() const;
    int checkpointCount() const { return static_cast<int>(checkpoints_.size()); }
    // Proc.prg was loaded again: the next run loads it too.
    void proceduresChanged() { proceduresLoaded_ = false; }
    // Drops what is waiting or running (Enter evaluates, the mode changed); the next run starts
    // from the top.
    void cancel();
    // Enter ran the text: the next live run takes a new time and new random numbers, which then
    // hold until the next Enter.
    void renewClock() {
        clockHeld_ = false;
        forgetCheckpoints();
    }
    bool isRunning() const { return worker_ != nullptr; }
    // A run the budget cut short goes on from where it stopped in the next idle moment, run after
    // run, until every line has its result (or a run gets no further); true while one is due.
    bool isContinuing() const;
    // Runs now, without the pause (tests and benchmarks).
    void runNow();

signals:
    // A run ended for the text the editor still holds.
    void Finished(std::shared_ptr<LiveOutcome> outcome);

private:
    void start();
    void workerEnded();
    void forgetCheckpoints();
    // The checkpoint the next run starts from, or null.
    const CalculatorCheckpoint* startingPoint() const;

    SystemServices& services_;
    HeldClockServices heldServices_; // what the live session sees of the machine
    bool clockHeld_ = false;
    std::function<LiveRequest(int)> request_;
    std::unique_ptr<TSession> session_; // the private session; touched only by the running worker
    bool proceduresLoaded_ = false;     // the session holds the procedures of loadedProgramDir_
    std::string loadedProgramDir_;
    QTimer* pauseTimer_;
    QTimer* continueTimer_; // the next run after one the budget cut short
    int cutAt_ = -1;        // where the last run cut short stopped, while the runs go on from there
    QThread* worker_ = nullptr;
    WorkerHandOver handOver_; // running_ and the session, from the worker
    std::shared_ptr<LiveOutcome> running_;
    // The text the last run after an edit was given (from its first line on, one line a block),
    // which the runs that go on after a budget cut take their lines from; the worker cuts it.
    std::shared_ptr<const std::string> taken_;
    int takenFirstLine_ = 0;
    unsigned takenGeneration_ = 0;
    bool takenUsable_ = false;
    int runsInTakenText_ = 0;
    unsigned generation_ = 0;        // counts edits; an outcome of an older one is dropped
    unsigned runningGeneration_ = 0; // the edit the running worker evaluates
    bool startAgain_ = false;        // the pause ended while a stopped run was still ending
    // The states before some lines, from earlier runs, in the order of their lines; each was
    // taken from text that is still the editor's above its line.
    std::vector<CalculatorCheckpoint> checkpoints_;
    LiveRequest checkpointSettings_; // what they were taken under
    int staleFrom_ = 0;              // the first line whose shown result may be out of date
    int editedSinceStart_ = INT_MAX; // the first line edited since the running request was taken
    bool enabled_ = true;
    int pause_ = 150;
    int budget_ = 100;
};

} // namespace quillmox
