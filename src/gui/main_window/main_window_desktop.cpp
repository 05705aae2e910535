// The main window's place in the desktop: the tray icon and its menu, hiding instead of
// minimising or closing, the floating window and the program settings dialog, the global hot key,
// NumLock, the autostart entry and the start with "/TRAY".
#include "gui/main_window/main_window.h"

#include "gui/dialogs/about_box.h"
#include "gui/desktop/autorun.h"
#include "gui/main_window/keypad.h"
#include "gui/desktop/floating_window.h"
#include "gui/app/gui_system_services.h"
#include "gui/desktop/hot_key.h"
#include "gui/desktop/on_top.h"
#include "gui/dialogs/colour_settings_dialog.h"
#include "gui/dialogs/program_settings_dialog.h"
#include "gui/editor/code_editor.h"
#include "gui/desktop/tray.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

static void InitSystemResources() {
    Q_INIT_RESOURCE(system_icons);
}

namespace quillmox {

namespace {

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Said once per run when a hidden window would have nowhere to wait.
constexpr const char* kNoTrayRus = "Системный трей недоступен: окно свёрнуто на панель задач.";
constexpr const char* kNoTrayEng =
    "The system tray is not available: the window is minimized to the taskbar.";

// Platforms without a keyboard of their own (tests, servers): no hot key, nothing to report.
bool HeadlessPlatform() {
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

} // namespace

void MainWindow::CreateSystemIntegration() {
    InitSystemResources();
    FormFloatWindows = new FloatingWindow(*this);
    FormSetUpPgm = new ProgramSettingsDialog(*this);

    MenuTray = new TrayMenu(this);
    MenuTray->RunItem->setIcon(FormSetUpPgm->BitBtnRun->icon());
    MenuTray->SettingsItem->setIcon(FormSetUpPgm->BitBtnSetUp->icon());
    MenuTray->AboutItem->setIcon(FormSetUpPgm->BitBtnAbout->icon());
    MenuTray->ExitItem->setIcon(FormSetUpPgm->BitBtnExit->icon());
    connect(MenuTray->RunItem, &QAction::triggered, this, &MainWindow::ShowMainWindow);
    connect(MenuTray->SettingsItem, &QAction::triggered, this, &MainWindow::ViewSetUpExecute);
    connect(MenuTray->AboutItem, &QAction::triggered, this, [this] { FormAbout->ShowFromTray(); });
    connect(MenuTray->ExitItem, &QAction::triggered, this, &MainWindow::TrayExit);

    RxTrayIcon1 = new TrayIcon(windowIcon(), MenuTray, this);
    connect(RxTrayIcon1, &TrayIcon::Clicked, this, &MainWindow::ShowMainWindow);

    connect(ViewFloat, &QAction::triggered, this, &MainWindow::ViewFloatExecute);
    connect(ViewSetUp, &QAction::triggered, this, &MainWindow::ViewSetUpExecute);
    connect(ViewSintax, &QAction::triggered, this, &MainWindow::ViewSintaxExecute);

    ApplySystemLanguage();
    RegisterHotKey();
}

void MainWindow::DestroySystemIntegration() {
    if (hotKey_) hotKey_->Unregister();
    if (RxTrayIcon1) RxTrayIcon1->setActive(false);
    delete FormFloatWindows;
    FormFloatWindows = nullptr;
}

void MainWindow::ApplySystemLanguage() {
    if (!MenuTray) return;
    const InterfaceTexts& t = Texts();
    MenuTray->RunItem->setText(Utf8(t[TextId::RunText]));
    MenuTray->AboutItem->setText(HelpAbout->text());
    MenuTray->ExitItem->setText(FileExit1->text());
    MenuTray->SettingsItem->setText(ViewSetUp->text());
    RxTrayIcon1->setHint(Utf8(t[TextId::CalculatorTitle]));
    FormFloatWindows->setToolTip(Utf8(t[TextId::CalculatorTitle]));
}

void MainWindow::RegisterHotKey() {
    if (!Settings.HotKey) return;
    hotKey_ = CreateGlobalHotKey(this);
    connect(hotKey_, &GlobalHotKey::Pressed, this, &MainWindow::HotKeyPressed);
    const HotKeyChord chord = HotKeyChordOf(Settings);
    const HotKeyResult result = hotKey_->Register(chord);
    if (result == HotKeyResult::Registered) return;
    if (result == HotKeyResult::Unsupported && HeadlessPlatform()) return;
    // Reported once the event loop runs, over the window if it is shown by then.
    QTimer::singleShot(0, this, [this, text = HotKeyRefusalText(chord)] {
        ShowMessageBox(QApplication::applicationDisplayName(), text, QMessageBox::Warning);
    });
}

bool MainWindow::HotKeyRegistered() const {
    return hotKey_ && hotKey_->IsRegistered();
}

void MainWindow::HotKeyPressed(int id) {
    if (id != GlobalHotKey::kHotKeyId) return;
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!isVisible()) {
        ShowMainWindow();
        if (Settings.NumLockOn) SetLockKey(1, true);
    }
    raise();
    activateWindow();
}

void MainWindow::StartUp() {
    if (TrayStart) {
        HideToTray();
        return;
    }
    show();
    if (Settings.FloatWin) FormFloatWindows->Execute();
}

bool MainWindow::CanHideToTray() const {
    return Settings.FloatWin || (Settings.Tray && RxTrayIcon1 && RxTrayIcon1->Available());
}

void MainWindow::HideToTray() {
    if (!CanHideToTray()) {
        // Nothing would hold a hidden window: it waits on the taskbar instead.
        if (RxTrayIcon1) RxTrayIcon1->setActive(false);
        ReportNoTray();
        showMinimized();
        return;
    }
    if (Settings.FloatWin) FormFloatWindows->Execute();
    RxTrayIcon1->setActive(Settings.Tray);
    hide();
}

void MainWindow::ReportNoTray() {
    if (!Settings.Tray || noTrayReported_) return;
    noTrayReported_ = true;
    const bool russian = Texts().Language() == InterfaceLanguage::Russian;
    ShowMessageBox(QApplication::applicationDisplayName(),
                   QString::fromUtf8(russian ? kNoTrayRus : kNoTrayEng), QMessageBox::Information);
}

void MainWindow::ShowMainWindow() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    // A window that lies off every screen (parked below it, or on a screen since removed) comes
    // back in the middle of the primary screen.
    bool onScreen = false;
    for (const QScreen* s : QGuiApplication::screens())
        if (s->availableGeometry().intersects(frameGeometry())) onScreen = true;
    if (!onScreen)
        if (const QScreen* s = QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    if (RxTrayIcon1) RxTrayIcon1->setActive(false);
    raise();
    activateWindow();
}

void MainWindow::MainWindowActivated() {
    if (RxTrayIcon1) RxTrayIcon1->setActive(false);
    if (FormFloatWindows) FormFloatWindows->setEnabled(true);
}

void MainWindow::ControlWindow() {
    if (!isMinimized() || programEnded_) return;
    if (!CanHideToTray()) {
        // An ordinary minimise; asked for the tray, the user learns once why it is not there.
        if (Settings.Tray && !noTrayReported_) QTimer::singleShot(0, this, &MainWindow::ReportNoTray);
        return;
    }
    // A minimised window goes to the tray or the floating window instead.
    QTimer::singleShot(0, this, [this] {
        if (!isMinimized() || !CanHideToTray()) return;
        hide();
        setWindowState(windowState() & ~Qt::WindowMinimized);
        HideToTray();
    });
}

bool MainWindow::FormCloseSteps() {
    WriteAutorun(Settings.Autorun);
    SaveConfig();
    if (Settings.NumLockOff) SetLockKey(1, false);
    if (Settings.Tray || Settings.FloatWin) {
        HideToTray();
        return true;
    }
    return false;
}

void MainWindow::EndProgram() {
    programEnded_ = true;
    if (RxTrayIcon1) RxTrayIcon1->setActive(false);
    if (FormFloatWindows) FormFloatWindows->hide();
    if (FormSetUpPgm) FormSetUpPgm->hide();
    hide();
    QCoreApplication::quit();
}

void MainWindow::TrayExit() {
    if (hotKey_) hotKey_->Unregister();
    if (RxTrayIcon1) RxTrayIcon1->setActive(false);
    SaveConfig();
    if (Settings.NumLockOff) SetLockKey(1, false);
    EndProgram();
}

void MainWindow::SetLockKey(int key, bool wanted) {
    if (lockKeyHandler_) {
        lockKeyHandler_(key, wanted);
        return;
    }
#ifdef Q_OS_WIN
    static const BYTE kVirtualKeys[] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};
    if (key < 0 || key > 2) return;
    const BYTE vk = kVirtualKeys[key];
    if (((::GetKeyState(vk) & 1) != 0) == wanted) return;
    const BYTE scan = static_cast<BYTE>(::MapVirtualKey(vk, 0));
    ::keybd_event(vk, scan, KEYEVENTF_EXTENDEDKEY, 0);
    ::keybd_event(vk, scan, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
#else
    if (key == 0)
        services_->setLockKeyState(LockKey::CapsLock, wanted);
    else if (key == 1)
        services_->setLockKeyState(LockKey::NumLock, wanted);
#endif
}

void MainWindow::WriteAutorun(bool on) {
    // Without the rights to write it, there is simply no autostart; nothing is reported.
    (void)WriteAutorunEntry(on, QCoreApplication::applicationFilePath());
}

void MainWindow::ViewFloatExecute() {
    Settings.FloatWin = ViewFloat->isChecked();
    if (Settings.FloatWin)
        FormFloatWindows->Execute();
    else
        FormFloatWindows->hide();
}

void MainWindow::ViewSetUpExecute() {
    FormSetUpPgm->Execute();
}

void MainWindow::ViewSintaxExecute() {
    ColourSettingsDialog dialog(*this);
    ApplyOnTop(&dialog, ViewOnTop->isChecked());
    dialog.exec();
    // The panes take the styles chosen, also those confirmed before Exit.
    ApplyStyles();
    rve->viewport()->update();
    rvR->viewport()->update();
    rv->update();
}

} // namespace quillmox
