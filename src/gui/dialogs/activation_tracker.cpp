// Activation work of the secondary windows, once per activation.
#include "gui/dialogs/activation_tracker.h"

#include <QEvent>
#include <QWidget>

namespace quillmox {

void ActivationTracker::ShowAndActivate(QWidget* window, const std::function<void()>& work) {
    window->show();
    window->raise();
    window->activateWindow();
    // When the window system has not activated the window yet, the activation event still to come
    // is marked as covered. The work runs here once and is not repeated when that event arrives.
    pending_ = !window->isActiveWindow();
    work();
}

void ActivationTracker::OnChange(QWidget* window, QEvent* event, const std::function<void()>& work) {
    // ActivationChange also arrives when the window loses activation; only gaining it counts.
    if (event->type() != QEvent::ActivationChange || !window->isActiveWindow()) return;
    if (pending_)
        pending_ = false;
    else
        work();
}

} // namespace quillmox
