// The main window's user procedures: Proc.prg loaded at start and again whenever the file changes
// on disk, saved from this window or from another editor.
#include "gui/app/program_dir.h"
#include "gui/app/utf8_text.h"

#include "gui/editor/error_marks.h"
#include "gui/main_window/live_results.h"
#include "gui/main_window/main_window.h"
#include "quillmox/core.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace quillmox {

namespace {
// Editors write a file in several steps (truncate, write, rename); one load follows the last.
constexpr int kProceduresSettleMilliseconds = 150;
} // namespace

QString MainWindow::ProceduresFile() const {
    return ProgramFile(QStringLiteral("Proc.prg"));
}

QString MainWindow::ProceduresFolder() const {
    return QFileInfo(ProceduresFile()).path();
}

void MainWindow::WatchProcedures() {
    if (!proceduresWatcher_) {
        proceduresWatcher_ = new QFileSystemWatcher(this);
        proceduresSettle_ = new QTimer(this);
        proceduresSettle_->setSingleShot(true);
        proceduresSettle_->setInterval(kProceduresSettleMilliseconds);
        connect(proceduresSettle_, &QTimer::timeout, this, &MainWindow::ProceduresFileChanged);
        const auto changed = [this] { proceduresSettle_->start(); };
        connect(proceduresWatcher_, &QFileSystemWatcher::fileChanged, this, changed);
        // A file replaced by a rename (how most editors save) is seen through its folder.
        connect(proceduresWatcher_, &QFileSystemWatcher::directoryChanged, this, changed);
    }
    if (!proceduresWatcher_->files().isEmpty()) proceduresWatcher_->removePaths(proceduresWatcher_->files());
    if (!proceduresWatcher_->directories().isEmpty())
        proceduresWatcher_->removePaths(proceduresWatcher_->directories());
    proceduresWatcher_->addPath(ProgramDir);
    if (QFileInfo::exists(ProceduresFile())) proceduresWatcher_->addPath(ProceduresFile());
    const QFileInfo info(ProceduresFile());
    proceduresStamp_ = info.exists() ? info.lastModified().toMSecsSinceEpoch() ^ info.size() : -1;
}

void MainWindow::ProceduresFileChanged() {
    const QFileInfo info(ProceduresFile());
    const qint64 stamp = info.exists() ? info.lastModified().toMSecsSinceEpoch() ^ info.size() : -1;
    // The watcher loses a file that was replaced; it watches the new one.
    if (info.exists() && !proceduresWatcher_->files().contains(ProceduresFile()))
        proceduresWatcher_->addPath(ProceduresFile());
    if (stamp == proceduresStamp_) return; // another file of the folder changed
    proceduresStamp_ = stamp;
    ReloadProcedures();
}

void MainWindow::ReloadProcedures() {
    if (liveResults_) liveResults_->proceduresChanged();
    enter_ = EnterMemory{}; // a name may call a procedure now
    const std::string dir = NativePath(ProceduresFolder());
    const ProcedureLoadError error = session_->procedures().LoadProcedures(dir, *session_);
    if (!error.failed) {
        ShowStatusMessage(FromUtf8(Texts()[TextId::ProceduresReloaded]), false);
        if (ShowsProceduresFile()) errorMarks_->clear();
        if (liveResults_ && IsCalculatorMode()) liveResults_->textEdited();
        return;
    }
    // Shown as a refused program is: in the status bar, and at its lines when the editor holds the file.
    std::vector<LineError> marks;
    for (const ProcedureLoadFailure& failure : error.failures)
        marks.push_back({failure.line - 1, -1, QString::fromStdString(Cp1251ToUtf8(failure.message))});
    const QString first = marks.empty() ? QString() : marks.front().message;
    ShowStatusMessage(FromUtf8(Texts()[TextId::ProceduresReloadFailed]).arg(first), true);
    if (ShowsProceduresFile()) errorMarks_->setErrors(std::move(marks));
}

bool MainWindow::ShowsProceduresFile() const {
    return !IsCalculatorMode() && QFileInfo(CurrentFile) == QFileInfo(ProceduresFile());
}

} // namespace quillmox
