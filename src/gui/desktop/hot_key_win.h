// The global hot key on Windows: RegisterHotKey for the thread, WM_HOTKEY seen by a native filter.
#pragma once

#include "gui/desktop/hot_key.h"

#include <QAbstractNativeEventFilter>

namespace quillmox {

class WindowsHotKey final : public GlobalHotKey, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit WindowsHotKey(QObject* parent = nullptr);
    ~WindowsHotKey() override;

    HotKeyResult Register(const HotKeyChord& chord) override;
    void Unregister() override;
    bool IsRegistered() const override { return registered_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool registered_ = false;
};

} // namespace quillmox
