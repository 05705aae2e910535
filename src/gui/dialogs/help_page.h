// HelpPage: the short manual of Help › Help, in the interface language, in a window of its own.
// Its link to the list of functions opens the function help window.
#pragma once

#include "settings/language.h"

#include <QWidget>

#include <functional>

class QTextBrowser;

namespace quillmox {

class HelpPage : public QWidget {
    Q_OBJECT
public:
    // `showFunctions` opens the list of functions.
    HelpPage(QWidget* owner, std::function<void()> showFunctions);

    // Shows the manual of `language` with `title` as the window caption.
    void Execute(InterfaceLanguage language, const QString& title);

    QTextBrowser* browser = nullptr;

    // The resource that holds the manual of a language.
    static QString ManualResource(InterfaceLanguage language);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> showFunctions_;
    bool placed_ = false;
};

} // namespace quillmox
