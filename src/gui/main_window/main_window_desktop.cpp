// The main window's place in the desktop: the tray icon and its menu, hiding instead of
// minimising or closing, the floating window and the program settings dialog, the global hot key,
// NumLock, the autostart entry and the start with "/TRAY".
#include "gui/app/utf8_text.h"

#include "gui/app/gui_system_services.h"
#include "gui/desktop/autorun.h"
#include "gui/desktop/floating_window.h"
#include "gui/desktop/hot_key.h"
#include "gui/desktop/on_top.h"
#include "gui/desktop/tray.h"
#include "gui/desktop/window_rules.h"
#include "gui/dialogs/about_box.h"
#include "gui/dialogs/colour_settings_dialog.h"
#include "gui/dialogs/program_settings_dialog.h"
#include "gui/editor/code_editor.h"
#include "gui/main_window/keypad.h"
#include "gui/main_window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

static void InitSystemResources() {
    Q_INIT_RESOURCE(system_icons);
}

namespace quillmox {

namespace {

// Said once per run when a hidden window would have nowhere to wait.
// Platforms without a keyboard of their own (tests, servers): no hot key, nothing to report.
bool HeadlessPlatform() {
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

} // namespace

void MainWindow::CreateSystemIntegration() {
    InitSystemResources();
    FloatingWindowHost host;
    host.mainWindow = this;
    host.settings = &Settings;
    host.texts = [this]() -> const InterfaceTexts& { return Texts(); };
    host.showMainWindow = [this] { ShowMainWindow(); };
    host.setLockKey = [this](int key, bool on) { SetLockKey(key, on); };
    host.popupMenu = [this](const QPoint& at) {
        if (trayMenu_) trayMenu_->popup(at);
    };
    host.reloadSettings = [this] { LoadConfig(); };
    host.focusEditor = [this] { editor_->setFocus(); };
    floatingWindow_ = new FloatingWindow(std::move(host));
    programSettings_ = new ProgramSettingsDialog(
        Owner(), Settings, floatingWindow_, [this] { return action(ActionId::ProgramSettings)->text(); },
        [this](bool on) { action(ActionId::FloatingWindow)->setChecked(on); });
    ConnectEditorAssistSetting();
    programSettings_->setExtraSettings(&extraSettings_, [this] { ApplyExtraSettings(); });

    trayMenu_ = new TrayMenu(this);
    connect(trayMenu_->runItem, &QAction::triggered, this, &MainWindow::ShowMainWindow);
    connect(trayMenu_->settingsItem, &QAction::triggered, this, &MainWindow::ShowProgramSettings);
    connect(trayMenu_->aboutItem, &QAction::triggered, this, [this] { aboutBox_->ShowFromTray(); });
    connect(trayMenu_->exitItem, &QAction::triggered, this, &MainWindow::TrayExit);

    trayIcon_ = new TrayIcon(windowIcon(), trayMenu_, this);
    connect(trayIcon_, &TrayIcon::Clicked, this, &MainWindow::ShowMainWindow);

    ApplySystemLanguage();
    RegisterHotKey();
}

void MainWindow::DestroySystemIntegration() {
    if (hotKey_) hotKey_->Unregister();
    if (trayIcon_) trayIcon_->setActive(false);
    delete floatingWindow_;
    floatingWindow_ = nullptr;
}

void MainWindow::ApplySystemLanguage() {
    if (!trayMenu_) return;
    const InterfaceTexts& t = Texts();
    trayMenu_->runItem->setText(FromUtf8(t[TextId::RunText]));
    trayMenu_->aboutItem->setText(action(ActionId::About)->text());
    trayMenu_->exitItem->setText(action(ActionId::Exit)->text());
    trayMenu_->settingsItem->setText(action(ActionId::ProgramSettings)->text());
    trayIcon_->setHint(FromUtf8(t[TextId::CalculatorTitle]));
    floatingWindow_->setToolTip(FromUtf8(t[TextId::CalculatorTitle]));
}

void MainWindow::RegisterHotKey() {
    if (!Settings.HotKey) return;
    hotKey_ = CreateGlobalHotKey(this);
    connect(hotKey_, &GlobalHotKey::Pressed, this, &MainWindow::HotKeyPressed);
    const HotKeyChord chord = HotKeyChordOf(Settings);
    const HotKeyResult result = hotKey_->Register(chord);
    if (result == HotKeyResult::Registered) return;
    if (result == HotKeyResult::Unsupported) {
        // A desktop that lends no key (Wayland without the portal): said once, ever.
        if (!HeadlessPlatform()) QTimer::singleShot(0, this, &MainWindow::ReportNoHotKeyOnce);
        return;
    }
    // Reported once the event loop runs, over the window if it is shown by then.
    QTimer::singleShot(0, this, [this, text = HotKeyRefusalText(chord)] {
        ShowMessageBox(QApplication::applicationDisplayName(), text, QMessageBox::Warning);
    });
}

void MainWindow::ReportNoHotKeyOnce() {
    ExtraSettings stored = LoadExtraSettings(ExtensionSettingsFile());
    if (stored.noHotKeyReported) return;
    stored.noHotKeyReported = true;
    extraSettings_.noHotKeyReported = true;
    SaveExtraSettings(ExtensionSettingsFile(), stored);
    ShowMessageBox(QApplication::applicationDisplayName(), FromUtf8(Texts()[TextId::NoGlobalHotKey]),
                   QMessageBox::Information);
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
    // The floating window takes its place first, so the window can keep its menu clear of it.
    if (Settings.FloatWin) floatingWindow_->Execute();
    KeepOnScreen();
    show();
    // The frame the window system put round the window is known now (or a moment later).
    KeepOnScreen();
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !isMinimized() && !isMaximized()) KeepOnScreen();
    });
    if (Settings.FloatWin) floatingWindow_->raise();
}

void MainWindow::KeepOnScreen() {
    QList<QRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) screens << primary->availableGeometry();
    for (const QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen()) screens << s->availableGeometry();
    // The frame is known only once the window was shown; before, a title bar of the style's height.
    const QRect frame = frameGeometry();
    const int titleHeight = frame.top() < geometry().top() ? geometry().top() - frame.top()
                                                           : style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect window(pos(), frame.size() + QSize(0, frame.top() < geometry().top() ? 0 : titleHeight));
    const QRect floating =
        floatingWindow_ && floatingWindow_->isVisible() ? floatingWindow_->frameGeometry() : QRect();
    const QRect placed =
        PlaceWindowOnScreens(window, screens, floating, titleHeight + menuBar()->sizeHint().height());
    if (placed.topLeft() != window.topLeft()) move(placed.topLeft());
    if (placed.size() != window.size()) resize(size() - (window.size() - placed.size()));
}

HidingPlan MainWindow::HidingPlanNow() const {
    return PlanHiding(trayIcon_ && trayIcon_->Available(), Settings.Tray, Settings.FloatWin);
}

bool MainWindow::CanHideToTray() const {
    return HidingPlanNow().hide;
}

void MainWindow::HideToTray() {
    const HidingPlan plan = HidingPlanNow();
    if (!plan.hide) {
        // Nothing would hold a hidden window: it waits on the taskbar instead.
        if (trayIcon_) trayIcon_->setActive(false);
        ReportNoTray();
        showMinimized();
        return;
    }
    if (plan.showFloating) floatingWindow_->Execute();
    // Asked for with the option even where no tray shows it (plan.showTrayIcon says where one does).
    trayIcon_->setActive(Settings.Tray);
    // The find, replace and preview windows go with their owner.
    HideOwnedWindows();
    hide();
}

void MainWindow::ReportNoTray() {
    if (!Settings.Tray || noTrayReported_) return;
    noTrayReported_ = true;
    ShowMessageBox(QApplication::applicationDisplayName(), FromUtf8(Texts()[TextId::NoTrayMessage]),
                   QMessageBox::Information);
}

void MainWindow::ShowMainWindow() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    // A window that lies off the screens (parked below them, or on a screen since removed) comes
    // back fully on one.
    KeepOnScreen();
    show();
    if (trayIcon_) trayIcon_->setActive(false);
    raise();
    activateWindow();
}

void MainWindow::MainWindowActivated() {
    // An activation that arrives after the window was sent away (the menu that held Exit closing
    // gives it back) must not take away the icon that is to bring it back.
    if (trayIcon_ && isVisible() && !isMinimized()) trayIcon_->setActive(false);
    if (floatingWindow_) floatingWindow_->setEnabled(true);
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

bool MainWindow::CloseSteps() {
    WriteJournal();
    WriteAutorun(Settings.Autorun);
    SaveConfig();
    if (Settings.NumLockOff) SetLockKey(1, false);
    const CloseOutcome outcome = DecideClose(CloseRequest::CloseBox, trayIcon_ && trayIcon_->Available(),
                                             Settings.Tray, Settings.FloatWin);
    if (outcome == CloseOutcome::End) return false;
    HideToTray(); // hidden, or minimised where nothing could bring it back
    return true;
}

void MainWindow::EndProgram() {
    programEnded_ = true;
    if (trayIcon_) trayIcon_->setActive(false);
    if (floatingWindow_) floatingWindow_->hide();
    if (programSettings_) programSettings_->hide();
    hide();
    QCoreApplication::quit();
}

void MainWindow::TrayExit() {
    WriteJournal();
    // Unsaved changes of the program's file are asked about as closing asks.
    if (!AskToSaveChanges()) return;
    if (hotKey_) hotKey_->Unregister();
    if (trayIcon_) trayIcon_->setActive(false);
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

void MainWindow::ToggleFloatingWindow() {
    Settings.FloatWin = action(ActionId::FloatingWindow)->isChecked();
    if (Settings.FloatWin)
        floatingWindow_->Execute();
    else
        floatingWindow_->hide();
}

void MainWindow::ShowProgramSettings() {
    programSettings_->Execute();
}

void MainWindow::ShowColourSettings() {
    ColourSettingsDialog dialog(this, Texts(), StylesToEdit());
    ApplyOnTop(&dialog, action(ActionId::OnTop)->isChecked());
    dialog.exec();
    // The panes take the styles chosen, also those confirmed before Exit.
    ApplyStyles();
    editor_->viewport()->update();
    resultsView_->viewport()->update();
    keypad_->update();
}

} // namespace quillmox
