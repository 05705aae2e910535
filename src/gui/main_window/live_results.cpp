// The live run: the pause timer, the worker thread, its private session and the dropping of
// outcomes an edit has made old.
#include "gui/main_window/live_results.h"

#include "quillmox/core.h"

#include <QThread>
#include <QTimer>

#include <chrono>
#include <exception>

namespace quillmox {

LiveResults::LiveResults(SystemServices& services, std::function<LiveRequest()> request, QObject* parent)
    : QObject(parent), services_(services), heldServices_(services), request_(std::move(request)),
      session_(std::make_unique<TSession>(heldServices_)), pauseTimer_(new QTimer(this)) {
    pauseTimer_->setSingleShot(true);
    connect(pauseTimer_, &QTimer::timeout, this, &LiveResults::start);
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

void LiveResults::textEdited() {
    ++generation_;
    if (worker_) session_->StopRequested = true; // typing never waits for a run
    if (!enabled_) return;
    pauseTimer_->start(pause_);
}

void LiveResults::cancel() {
    ++generation_;
    pauseTimer_->stop();
    startAgain_ = false;
    if (worker_) session_->StopRequested = true;
}

void LiveResults::runNow() {
    pauseTimer_->stop();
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
    running_->request = request_();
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
    worker_ = QThread::create([this, budget, load] {
        LiveOutcome& outcome = *running_;
        const LiveRequest& request = outcome.request;
        TSession& session = *session_;
        try {
            if (load && !request.programDir.empty())
                session.procedures().LoadProcedures(request.programDir, session);
            session.Decimals = request.decimals;
            session.LanguageCode = request.languageCode;
            session.ThousandsSeparator = request.thousandsSeparator;
            // Loading may have taken part of the budget; the deadline counts from here.
            outcome.evaluation = RunLiveEvaluation(request.text, request.resultBase, session, outcome.run,
                                                   std::chrono::steady_clock::now() + budget);
        } catch (const std::exception&) {
            // Every line waits for Enter, which reports what went wrong.
            outcome.run.clear();
            outcome.run.waitForEnterFrom(0);
            outcome.evaluation = EvaluationOutcome{};
            outcome.evaluation.evaluated = true;
            outcome.evaluation.waitingFrom = 0;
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
    if (startAgain_) {
        start();
        return;
    }
    // Only an edit or a cancel moves the generation on; a run the budget cut short is current
    // all the same and shows its lines up to the cut.
    if (runningGeneration_ == generation_) emit Finished(outcome);
}

} // namespace quillmox
