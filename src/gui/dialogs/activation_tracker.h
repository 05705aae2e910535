// Runs a secondary window's activation work once per activation.
#pragma once

#include <functional>

class QEvent;
class QWidget;

namespace quillmox {

// A window brought up by its Execute does its activation work at once (the window system may
// activate it later or never); the activation event that follows must not repeat it, and every
// later activation does it again.
class ActivationTracker {
public:
    // Shows, raises and activates the window, then runs the work.
    void ShowAndActivate(QWidget* window, const std::function<void()>& work);
    // From the window's changeEvent: runs the work on an activation ShowAndActivate did not cover.
    void OnChange(QWidget* window, QEvent* event, const std::function<void()>& work);
    // From the window's hideEvent.
    void OnHide() { pending_ = false; }

private:
    bool pending_ = false;
};

} // namespace quillmox
