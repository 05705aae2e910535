// KeyPreview: lets a window see each key press before the control that has the focus, as a
// window that previews its keys does (Escape closes, Enter moves to the next control).
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace quillmox {

class KeyPreview : public QObject {
    Q_OBJECT
public:
    // `handler` returns true when it used the key; the control then never sees it.
    using Handler = std::function<bool(QKeyEvent*)>;
    KeyPreview(QWidget* window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    Handler handler_;
};

// Gives the focus to the control after the focused one in the window's Tab order.
void FocusNextControl(QWidget* window);

// The key handling most secondary windows share: Escape hides the window; Enter (Return or the
// keypad's Enter) is swallowed and moves the focus to the next control. Returns true when used.
bool EscapeClosesEnterMovesFocus(QWidget* window, QKeyEvent* event);

} // namespace quillmox
