// The machine as the window program offers it to the built-in functions: message boxes, beeps and
// wave files through Qt on the window thread, and the Insert key as the editor's overwrite mode.
#pragma once

#include "platform/native_services.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QWidget;

namespace quillmox {

class GuiSystemServices : public QObject, public NativeSystemServices {
    Q_OBJECT
public:
    // Message boxes are shown over `window` with `title`; `setOverwrite` switches the editor's
    // overwrite mode (called on the window thread).
    GuiSystemServices(QWidget* window, std::function<void(bool)> setOverwrite);
    // Work still waiting for the window thread is dropped; a worker waiting for it goes on.
    ~GuiSystemServices() override;

    void setTitle(const QString& title) { title_ = title; }
    // Mirrors the editor's overwrite mode, so a run on another thread can read it.
    void setOverwriteState(bool on) { overwrite_ = on; }

    bool lockKeyState(LockKey key) override;
    void setLockKeyState(LockKey key, bool on) override;
    void beep() override;
    bool playWave(const std::string& path) override;
    void showMessage(const std::string& text) override;

private:
    // Runs `work` on the window thread, and with `wait` returns when it has run. Work from another
    // thread goes through a queue under a mutex of this class's own, so what crosses is ordered in
    // plain C++, not only by Qt's internal locks; a queued call that carries nothing wakes the
    // window thread.
    void onGuiThread(const std::function<void()>& work, bool wait);
    Q_INVOKABLE void runPending();

    struct Pending {
        std::function<void()> work;
        bool done = false;
    };
    std::mutex mutex_;
    std::condition_variable ran_;
    std::deque<std::shared_ptr<Pending>> pending_;

    QWidget* window_;
    std::function<void(bool)> setOverwrite_;
    QString title_ = QStringLiteral("Quillmox");
    std::atomic<bool> overwrite_{false};
};

} // namespace quillmox
