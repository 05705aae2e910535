// AboutBox: the about box. Title and version, the makers' credits with a web and an e-mail
// link, and the computer's name, the user's name and the total and free memory.
#pragma once

#include "gui/app/owner_window.h"
#include "quillmox/version.h"
#include <string>

#include "gui/dialogs/about_info.h"
#include "gui/dialogs/activation_tracker.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTextBrowser;
class QUrl;

namespace quillmox {

// The version written after the calculator's title.
inline constexpr const char* kVersionText = " v " QUILLMOX_VERSION_TEXT;
// Where the e-mail link writes to.
inline constexpr const char* kContactAddress = "quillmox@example.org";

class AboutBox : public QDialog {
    Q_OBJECT
public:
    // `languageCode` gives the session's language ("rus" or another), which the box speaks.
    AboutBox(OwnerWindow owner, std::function<std::string()> languageCode);

    QTextBrowser* infoView = nullptr;
    QPushButton* closeButton = nullptr; // close

    // From the Help menu: on top of other windows when the main window is, then shown.
    void Execute();
    // From the tray menu: shown without changing the level.
    void ShowFromTray();

    // Handlers.
    void Activated();
    void LinkClicked(const QUrl& link);

    // The facts shown; tests may give their own instead of the system's.
    void setFactsSource(std::function<SystemFacts()> source) { facts_ = std::move(source); }
    // Opening a link; tests may take the address instead of starting a browser.
    void setLinkHandler(std::function<void(const QUrl&)> handler) { openLink_ = std::move(handler); }

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void PlaceCloseButton();
    void CentreContent();
    void GrowUntilNoScrollBar();

    OwnerWindow owner_;
    std::function<std::string()> languageCode_;
    std::function<SystemFacts()> facts_;
    std::function<void(const QUrl&)> openLink_;
    ActivationTracker activation_;
    bool placed_ = false;
};

} // namespace quillmox
