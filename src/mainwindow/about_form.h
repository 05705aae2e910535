// TFormAbout: the about box. Title and version, the makers' credits with a web and an e-mail
// link, and the computer's name, the user's name and the total and free memory.
#pragma once

#include "mainwindow/about_info.h"
#include "mainwindow/activation_tracker.h"
#include "quillmox/core.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTextBrowser;
class QUrl;

namespace quillmox {

class TForm1;

// The version written after the calculator's title.
inline constexpr const char* kVersionText = " v " QUILLMOX_VERSION_TEXT;
// Where the e-mail link writes to.
inline constexpr const char* kContactAddress = "quillmox@example.org";

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(TForm1& main);

    QTextBrowser* rvA = nullptr;
    QPushButton* BitBtn1 = nullptr; // close

    // From the Help menu: on top of other windows when the main window is, then shown.
    void Execute();
    // From the tray menu: shown without changing the level.
    void ShowFromTray();

    // Handlers.
    void FormActivate();
    void rvAJump(const QUrl& link);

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

    TForm1& main_;
    std::function<SystemFacts()> facts_;
    std::function<void(const QUrl&)> openLink_;
    TActivationTracker activation_;
    bool placed_ = false;
};

} // namespace quillmox
