// The live run: the pause timer, the worker thread, its private session and the dropping of
// outcomes an edit has made old.
#include "gui/main_window/live_results.h"

#include "quillmox/core.h"

#include <QThread>
#include <QTimer>

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <exception>

namespace quillmox {

LiveResults::LiveResults(SystemServices& services, std::function<LiveRequest(int)> request, QObject* parent)
    : QObject(parent), services_(services), heldServices_(services), request_(std::move(request)),
      session_(std::make_unique<TSession>(heldServices_)), pauseTimer_(new QTimer(this)),
      continueTimer_(new QTimer(this)) {
    pauseTimer_->setSingleShot(true);
    connect(pauseTimer_, &QTimer::timeout, this, &LiveResults::start);
    // Once the window has handled what is waiting (typing first), on the worker thread again.
    continueTimer_->setSingleShot(true);
    continueTimer_->setInterval(0);
    connect(continueTimer_, &QTimer::timeout, this, &LiveResults::start);
}

bool LiveResults::isContinuing() const {
    return continueTimer_->isActive();
}

LiveResults::~LiveResults() {
    if (worker_) {
        session_->StopRequested = true;
        worker_->wait();
        handOver_.acquire();
        delete worker_;
        worker_ = nullptr;
    }
}

void LiveResults::setEnabled(bool on) {
    enabled_ = on;
    if (!on) cancel();
}

void LiveResults::textEdited(int firstLine) {
    firstLine = std::max(firstLine, 0);
    ++generation_;
    staleFrom_ = std::min(staleFrom_, firstLine);
    editedSinceStart_ = std::min(editedSinceStart_, firstLine);
    // A checkpoint holds what the lines above it left; one below the edit no longer does.
    while (!checkpoints_.empty() && checkpoints_.back().line > firstLine)
        checkpoints_.pop_back();
    if (worker_) session_->StopRequested = true; // typing never waits for a run
    continueTimer_->stop();
    cutAt_ = -1;
    if (!enabled_) return;
    pauseTimer_->start(pause_);
}

void LiveResults::forgetCheckpoints() {
    checkpoints_.clear();
    staleFrom_ = 0;
    editedSinceStart_ = 0;
}

const CalculatorCheckpoint* LiveResults::startingPoint() const {
    const CalculatorCheckpoint* best = nullptr;
    for (const CalculatorCheckpoint& point : checkpoints_)
        if (point.line <= staleFrom_) best = &point;
    return best;
}

int LiveResults::nextFirstLine() const {
    const CalculatorCheckpoint* from = startingPoint();
    return from ? from->line : 0;
}

void LiveResults::cancel() {
    forgetCheckpoints();
    ++generation_;
    pauseTimer_->stop();
    continueTimer_->stop();
    cutAt_ = -1;
    startAgain_ = false;
    if (worker_) session_->StopRequested = true;
}

void LiveResults::runNow() {
    pauseTimer_->stop();
    continueTimer_->stop();
    start();
}

void LiveResults::start() {
    if (!enabled_) return;
    if (worker_) {
        // The stopped run ends soon; this edit's run follows it.
        startAgain_ = true;
        session_->StopRequested = true;
        return;
    }
    startAgain_ = false;
    running_ = std::make_shared<LiveOutcome>();
    const CalculatorCheckpoint* from = startingPoint();
    // A run that goes on after a budget cut, with no edit since the text was taken, takes its lines
    // from that text: the window does not take the rest of a long text once a run.
    std::shared_ptr<const std::string> goOnIn;
    int skipLines = 0;
    if (from && cutAt_ >= 0 && takenUsable_ && takenGeneration_ == generation_ && from->line >= takenFirstLine_) {
        LiveRequest settings = request_(kSettingsOnly);
        if (settings.sameSettings(checkpointSettings_)) {
            goOnIn = taken_;
            skipLines = from->line - takenFirstLine_;
            settings.text.clear();
            settings.firstLine = from->line;
            running_->request = std::move(settings);
            ++runsInTakenText_;
        }
    }
    if (!goOnIn) {
        running_->request = request_(from ? from->line : 0);
        if (from &&
            (running_->request.firstLine != from->line || !running_->request.sameSettings(checkpointSettings_))) {
            // Another base, number of decimals, language or folder: every line shows anew.
            forgetCheckpoints();
            from = nullptr;
            running_->request = request_(0);
        }
        // Kept for the runs that may go on from a cut, when its lines are the editor's lines.
        const std::string& text = running_->request.text;
        takenUsable_ = text.find('\r') == std::string::npos &&
                       std::count(text.begin(), text.end(), '\n') ==
                           running_->request.lineCount - running_->request.firstLine - 1;
        taken_ = takenUsable_ ? std::make_shared<const std::string>(text) : nullptr;
        takenFirstLine_ = running_->request.firstLine;
        takenGeneration_ = generation_;
    }
    if (from) running_->start = *from;
    checkpointSettings_ = running_->request;
    checkpointSettings_.text.clear();
    editedSinceStart_ = INT_MAX;
    runningGeneration_ = generation_;
    // Procedures load into a fresh session, so its library holds only what this load gives it;
    // made here, while no worker runs, since a stop request may reach the session at any time.
    const bool load = !proceduresLoaded_ || loadedProgramDir_ != running_->request.programDir;
    if (load) {
        session_ = std::make_unique<TSession>(heldServices_);
        proceduresLoaded_ = true;
        loadedProgramDir_ = running_->request.programDir;
    }
    session_->StopRequested = false;
    if (!clockHeld_) heldServices_.hold();
    clockHeld_ = true;
    heldServices_.rewind();
    const auto budget = std::chrono::milliseconds(budget_);
    handOver_.reset();
    worker_ = QThread::create([this, budget, load, goOnIn = std::move(goOnIn), skipLines] {
        LiveOutcome& outcome = *running_;
        if (goOnIn) {
            // The lines from the checkpoint's on, cut from the text taken before.
            std::size_t at = 0;
            for (int i = 0; i < skipLines && at != std::string::npos; ++i) {
                at = goOnIn->find('\n', at);
                if (at != std::string::npos) ++at;
            }
            outcome.request.text = at == std::string::npos ? std::string() : goOnIn->substr(at);
        }
        const LiveRequest& request = outcome.request;
        TSession& session = *session_;
        try {
            if (load && !request.programDir.empty())
                session.procedures().LoadProcedures(request.programDir, session);
            session.Decimals = request.decimals;
            session.LanguageCode = request.languageCode;
            session.ThousandsSeparator = request.thousandsSeparator;
            LiveResume resume;
            resume.from = outcome.start ? &*outcome.start : nullptr;
            resume.checkpointEvery = kCheckpointLines;
            // Loading may have taken part of the budget; the deadline counts from here.
            const auto deadline = std::chrono::steady_clock::now() + budget;
            outcome.evaluation =
                RunLiveEvaluation(request.text, request.resultBase, session, outcome.run, deadline, resume);
            outcome.taken = std::move(resume.taken);
            // Stopped by the budget (an edit's stop drops the outcome anyway); a line left for Enter
            // by its own nature just as the budget ran out is only run once more.
            outcome.cutShort =
                outcome.evaluation.waitingFrom >= 0 && std::chrono::steady_clock::now() >= deadline;
        } catch (const std::exception&) {
            // Every line waits for Enter, which reports what went wrong.
            outcome.run = RecordedRun();
            outcome.run.clear();
            outcome.run.waitForEnterFrom(request.firstLine);
            outcome.evaluation = EvaluationOutcome{};
            outcome.evaluation.evaluated = true;
            outcome.evaluation.waitingFrom = request.firstLine;
            outcome.taken.clear();
        }
        if (outcome.evaluation.evaluated) {
            // The results as the view shows them, each with the line it was computed from.
            const QStringList sources =
                QString::fromStdString(Cp1251ToUtf8(request.text)).split(QLatin1Char('\n'));
            const int lineCount = std::max(request.lineCount, request.firstLine + static_cast<int>(sources.size()));
            outcome.run.applyTo(outcome.lines, lineCount, request.firstLine);
            for (std::size_t i = 0; i < outcome.lines.size(); ++i) {
                ResultLine& line = outcome.lines[i];
                line.hasSource = i < static_cast<std::size_t>(sources.size());
                line.source = line.hasSource ? sources[static_cast<qsizetype>(i)] : QString();
            }
        }
        handOver_.release();
    });
    worker_->setStackSize(kUserCodeStackBytes);
    connect(worker_, &QThread::finished, this, &LiveResults::workerEnded);
    worker_->start();
}

void LiveResults::workerEnded() {
    worker_->wait();
    handOver_.acquire();
    delete worker_;
    worker_ = nullptr;
    std::shared_ptr<LiveOutcome> outcome = std::move(running_);
    session_->StopRequested = false;
    // What the run took holds for the lines that have not changed since it started.
    for (CalculatorCheckpoint& point : outcome->taken) {
        if (point.line > editedSinceStart_) break;
        while (!checkpoints_.empty() && checkpoints_.back().line >= point.line)
            checkpoints_.pop_back();
        checkpoints_.push_back(std::move(point));
    }
    outcome->taken.clear();
    if (startAgain_) {
        start();
        return;
    }
    // Only an edit or a cancel moves the generation on; a run the budget cut short is current
    // all the same and shows its lines up to the cut.
    if (runningGeneration_ == generation_) {
        // From the cut on, the lines wait for the next run.
        const int waitingFrom = outcome->evaluation.waitingFrom;
        staleFrom_ = waitingFrom >= 0 ? waitingFrom : INT_MAX;
        // Cut short by the budget: the next run goes on from there (its last checkpoint), unless
        // this one got no further than the last (a line that alone takes the whole budget).
        const bool goOn = enabled_ && outcome->cutShort && waitingFrom > cutAt_;
        cutAt_ = goOn ? waitingFrom : -1;
        if (goOn) continueTimer_->start(); // an edit while the outcome is shown stops it
        emit Finished(std::move(outcome));
    }
}

} // namespace quillmox
