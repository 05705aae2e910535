// What a secondary window needs of the window that owns it, instead of the whole main window.
#pragma once

#include "settings/interface_texts.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace quillmox {

struct OwnerWindow {
    // The parent: its screen places the secondary window; focus goes back to it.
    QWidget* widget = nullptr;
    // The interface texts of the language chosen now.
    std::function<const InterfaceTexts&()> texts;
    // Whether the owner is kept on top (the secondary window then is too).
    std::function<bool()> onTop;
    // Shows a message box with a caption (tests may collect the messages instead).
    std::function<void(const QString& caption, const QString& text, QMessageBox::Icon icon)> showMessage;
    // Asks a question that only Yes goes on from (tests may answer it instead); unset: Yes.
    std::function<bool(const QString& text)> confirm;
};

} // namespace quillmox
