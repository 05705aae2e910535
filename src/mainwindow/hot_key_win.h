// The global hot key on Windows: RegisterHotKey for the thread, WM_HOTKEY seen by a native filter.
#pragma once

#include "mainwindow/hot_key.h"

#include <QAbstractNativeEventFilter>

namespace quillmox {

class TWindowsHotKey final : public TGlobalHotKey, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit TWindowsHotKey(QObject* parent = nullptr);
    ~TWindowsHotKey() override;

    HotKeyResult Register(const THotKeyChord& chord) override;
    void Unregister() override;
    bool IsRegistered() const override { return registered_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool registered_ = false;
};

} // namespace quillmox
