// Message box, beep, wave files and the Insert key for the window program.
#include "gui/app/gui_system_services.h"

#include "quillmox/core.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>
#include <QWidget>

namespace quillmox {

GuiSystemServices::GuiSystemServices(QWidget* window, std::function<void(bool)> setOverwrite)
    : window_(window), setOverwrite_(std::move(setOverwrite)) {}

// Every queued item is marked done and all waiters are woken, so a worker blocked in onGuiThread
// with wait set does not sleep forever.
GuiSystemServices::~GuiSystemServices() {
    std::lock_guard lock(mutex_);
    for (const std::shared_ptr<Pending>& item : pending_)
        item->done = true;
    pending_.clear();
    ran_.notify_all();
}

// On the GUI thread the work runs at once, so waiting never blocks the thread that must run it.
// From other threads it is queued as a shared Pending that both sides hold, and one queued
// runPending call is posted per item.
void GuiSystemServices::onGuiThread(const std::function<void()>& work, bool wait) {
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    auto item = std::make_shared<Pending>();
    item->work = work;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(item);
    }
    QMetaObject::invokeMethod(this, "runPending", Qt::QueuedConnection);
    if (!wait) return;
    std::unique_lock lock(mutex_);
    ran_.wait(lock, [&item] { return item->done; });
}

void GuiSystemServices::runPending() {
    // One call drains the whole queue, so a later posted call may find the queue empty and return
    // at once.
    for (;;) {
        std::shared_ptr<Pending> item;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) return;
            item = std::move(pending_.front());
            pending_.pop_front();
        }
        // The work runs outside the lock, so other threads can queue more work while, for example,
        // a message box is open.
        item->work();
        std::lock_guard lock(mutex_);
        item->done = true;
        ran_.notify_all();
    }
}

bool GuiSystemServices::lockKeyState(LockKey key) {
    if (key == LockKey::Insert) return overwrite_;
    return NativeSystemServices::lockKeyState(key);
}

void GuiSystemServices::setLockKeyState(LockKey key, bool on) {
    if (key != LockKey::Insert) {
        NativeSystemServices::setLockKeyState(key, on);
        return;
    }
    // The new state is stored first, on the calling thread, so lockKeyState answers from it at
    // once; the editor learns of it asynchronously.
    overwrite_ = on;
    onGuiThread(
        [this, on] {
            if (setOverwrite_) setOverwrite_(on);
        },
        false);
}

void GuiSystemServices::beep() {
    onGuiThread([] { QApplication::beep(); }, false);
}

// Returns true as soon as the file exists and is readable, before the sound loads; a later load or
// playback failure only deletes the effect. The effect starts when Ready and deletes itself once
// it stops playing or on Error.
bool GuiSystemServices::playWave(const std::string& path) {
    const QString file = QString::fromStdString(Cp1251ToUtf8(path));
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable()) return false;
    onGuiThread(
        [this, file] {
            auto* effect = new QSoundEffect(this);
            connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
                if (!effect->isPlaying() && effect->status() != QSoundEffect::Loading) effect->deleteLater();
            });
            connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
                if (effect->status() == QSoundEffect::Ready) effect->play();
                if (effect->status() == QSoundEffect::Error) effect->deleteLater();
            });
            effect->setSource(QUrl::fromLocalFile(file));
        },
        false);
    return true;
}

void GuiSystemServices::showMessage(const std::string& text) {
    const QString message = QString::fromStdString(Cp1251ToUtf8(text));
    // Waits, so the caller stays blocked until the user closes the box.
    onGuiThread([this, message] { QMessageBox::information(window_, title_, message); }, true);
}

} // namespace quillmox
