// Start-up and the desktop on a real X server: a private Xvfb started by the test itself. The
// second start bringing the running window up, a stale lock after a crash, the global hot key (also with
// CapsLock and NumLock on, and refused when taken), NumLock switched at opening and closing, and
// the floating window's double click with and without another program's window over the main one.
// Everything is skipped when Xvfb or xdotool is not installed.
#include "system_test_support.h"

#include "gui/desktop/floating_window.h"
#include "gui/desktop/hot_key_x11.h"
#include "gui/desktop/window_probe.h"
#include "platform/posix_services.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quillmox;
using quillmox::test::SystemWindow;

namespace {

// A private X server for this test program: the first free display number from 90 on.
class VirtualDisplay {
public:
    // Picks a display number starting at 90 plus the process id modulo 50, so test programs
    // running at once tend to try different numbers; for example, pid 1234 gives 1234 % 50 = 34
    // and a first try of :124. Any number whose socket or lock file already exists is passed over.
    // If nothing below 250 is free, number_ stays 0 and no server is started.
    VirtualDisplay() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return;
        // Only numbers below 250 are tried, so a start above 90 leaves fewer candidates, down to
        // 110 when the pid remainder is 49.
        for (int n = 90 + ::getpid() % 50; n < 250; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            number_ = n;
            break;
        }
        // Zero means no free number was found; ready_ stays false, and init then skips every test.
        if (number_ == 0) return;
        server_.setProgram(xvfb);
        // The screen is 1024×768 at 24 bits. With -nolisten tcp, clients reach the server only
        // through the Unix socket that is polled for below.
        server_.setArguments({name(), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.setStandardErrorFile(QProcess::nullDevice());
        server_.start();
        // If Xvfb has not started within 3 s, ready_ stays false; the destructor still checks the
        // process state before stopping it.
        if (!server_.waitForStarted(3000)) return;
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number_);
        // Waits up to 100 × 50 ms = 5 s for the server to create its socket.
        for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
            ::usleep(50000);
        // Both checks are needed: a server that has already exited, for example because another
        // server took the display number after the check above, must not count as ready.
        ready_ = QFile::exists(socket) && server_.state() == QProcess::Running;
    }
    // Asks Xvfb to end with SIGTERM and falls back to SIGKILL after 3 s, so no server outlives the
    // test program.
    ~VirtualDisplay() {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(3000)) server_.kill();
            server_.waitForFinished(1000);
        }
    }
    bool ready() const { return ready_; }
    // The ":N" form serves both as Xvfb's first argument and as the DISPLAY value for the
    // application and the X tools.
    QString name() const { return QStringLiteral(":%1").arg(number_); }

private:
    QProcess server_;
    int number_ = 0;
    bool ready_ = false;
};

// Set by main for the whole run of qExec and reset to null afterwards. The tests and ForeignWindow
// dereference it without a check, which relies on init having skipped when there is no display.
VirtualDisplay* g_display = nullptr;

// Runs an X tool on the test's display; its standard output, trimmed.
QString RunTool(const QString& tool, const QStringList& arguments, int* exitCode = nullptr) {
    // The child inherits this process's environment, so the DISPLAY set in main points xset and
    // xdotool at the private server.
    QProcess p;
    p.start(tool, arguments);
    p.waitForFinished(10000);
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// "on" or "off" for NumLock as the server's keyboard LEDs show it.
QString NumLockLed() {
    // xset q reports the keyboard LEDs as "Num Lock:" followed by on or off; if no such text is
    // found, the result is empty and matches neither expected value.
    const QString q = RunTool(QStringLiteral("xset"), {QStringLiteral("q")});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Num Lock:\\s+(on|off)")).match(q);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Polls xdotool for a window by its exact name; its id or empty.
QString WaitForWindowNamed(const QString& name, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        // The name is anchored with ^ and $, so a window whose name merely contains it does not
        // count. When several windows match, only the first id is returned.
        const QString ids =
            RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                QLatin1Char('^') + name + QLatin1Char('$')});
        if (!ids.isEmpty()) return ids.section(QLatin1Char('\n'), 0, 0);
        QTest::qWait(100);
    }
    return {};
}

// The ids of the mapped windows whose name matches a pattern.
QStringList VisibleWindowsNamed(const QString& pattern) {
    // Unlike WaitForWindowNamed, the pattern is not anchored, and --onlyvisible leaves out
    // unmapped windows. SkipEmptyParts makes an empty output an empty list rather than a list
    // holding one empty string.
    const QString ids =
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--name"), pattern});
    return ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void DoubleClickAt(const QPoint& global) {
    // Moves the pointer, then clicks button 1 twice with 60 ms between the clicks.
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
}

// A window of another X client.
class ForeignWindow {
public:
    explicit ForeignWindow(const QRect& rect) {
        // Opens its own connection, so the window belongs to a different X client than the
        // application under test.
        connection_ = xcb_connect(g_display->name().toLatin1().constData(), nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        // XCB expects the values in increasing order of their mask bits: the background pixel
        // first, then override-redirect set to 1, which keeps a window manager from moving or
        // reparenting the window.
        const uint32_t values[] = {screen->white_pixel, 1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root,
                          static_cast<int16_t>(rect.x()), static_cast<int16_t>(rect.y()),
                          static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rect.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection_, window_);
        // Returns only once the window is mapped, so a check made right after construction already
        // sees it.
        Sync();
    }
    // Closing the connection makes the server destroy the client's windows, which removes the
    // cover.
    ~ForeignWindow() { xcb_disconnect(connection_); }

    xcb_window_t id() const { return window_; }
    // Sets (or with no windows removes) a window-list property of the root window, as a window
    // manager would.
    void setRootWindows(const char* name, const std::vector<xcb_window_t>& windows) {
        // With only_if_exists set to 0, the atom is created if the server does not know it yet.
        // The reply is malloc'd and is freed below.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        if (windows.empty())
            xcb_delete_property(connection_, root, atom->atom);
        else
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_WINDOW, 32,
                                static_cast<uint32_t>(windows.size()), windows.data());
        std::free(atom);
        Sync();
    }

private:
    // Waits until the server has handled the requests.
    void Sync() {
        // A GetInputFocus round trip: the server handles requests in order, so by the time its
        // reply arrives every earlier request on this connection has been handled.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
};

} // namespace

class SystemX11Test : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Runs before each test. main falls back to the offscreen platform when there is no Xvfb,
        // so the platform check skips the tests in that case too.
        if (!g_display || !g_display->ready()) QSKIP("no Xvfb to run an X server");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("not on X11");
    }

    // Starts the real program three times with the same private home and config folder, so the
    // instances share one lock file and nothing outside the temporary folder is touched.
    void secondStartBringsTheRunningWindowUpAndACrashLeavesNoLock() {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUILLMOX_HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), g_display->name());
        auto start = [&](QProcess& p) {
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(QUILLMOX_BINARY), {QStringLiteral("/tray")});
            return p.waitForStarted(5000);
        };
        QProcess first, second, third;
        // Kills any instance still running when the test ends, including when a failed check ends
        // it early, so no process is left on the shared display for later tests.
        auto cleanup = qScopeGuard([&] {
            for (QProcess* p : {&first, &second, &third})
                if (p->state() != QProcess::NotRunning) {
                    p->kill();
                    p->waitForFinished(3000);
                }
        });
        QVERIFY(start(first));
        const QString lock = home.filePath(QStringLiteral("BkdbWnjnqhvYcigceoRmszfvja.lock"));
        // The lock file's appearance shows that the first instance has got past its
        // single-instance check.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock), 5000);
        QVERIFY(!WaitForWindowNamed(QStringLiteral("Quillmox"), 5000).isEmpty()); // the floating window

        // The second start brings the running program's window up and ends, without a warning.
        QVERIFY(VisibleWindowsNamed(QStringLiteral(".*Quillmox")).size() == 1); // only the floating one
        QVERIFY(start(second));
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(!second.readAllStandardError().contains("runing"));
        QVERIFY(WaitForWindowNamed(QStringLiteral("Warning"), 300).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(VisibleWindowsNamed(QStringLiteral(".*Quillmox")).size() == 2, 5000);
        QCOMPARE(first.state(), QProcess::Running);

        // A crash leaves the lock file behind; the next start takes it over.
        first.kill();
        QVERIFY(first.waitForFinished(3000));
        QVERIFY(QFile::exists(lock));
        QVERIFY(start(third));
        // After 1.5 s the third instance must still be running, that is, it did not take itself
        // for a second start and exit.
        QTest::qWait(1500);
        QCOMPARE(third.state(), QProcess::Running);
        QVERIFY(WaitForWindowNamed(QStringLiteral("Warning"), 300).isEmpty());
        QVERIFY(!third.readAllStandardError().contains("runing"));
    }

    // An X key grab matches exact modifier states, and CapsLock and NumLock add modifiers of their
    // own. Each of the four lock combinations is therefore tried, with the window hidden and
    // super+c pressed each time.
    void hotKeyBringsTheHiddenWindowBackWhateverTheLockKeys() {
        SystemWindow w;
        MainWindow& f = *w.form;
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.HotKeyRegistered());
        QVERIFY(w.messages.isEmpty());
        PosixSystemServices keys;
        // Each row holds the CapsLock state and then the NumLock state.
        const bool locks[][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
        for (const auto& lock : locks) {
            keys.setLockKeyState(LockKey::CapsLock, lock[0]);
            keys.setLockKeyState(LockKey::NumLock, lock[1]);
            f.close();
            QTRY_VERIFY(!f.isVisible());
            RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+c")});
            QTRY_VERIFY_WITH_TIMEOUT(f.isVisible(), 3000);
        }
        // Puts both locks back off, so the following steps and later tests start from a known
        // keyboard state.
        keys.setLockKeyState(LockKey::CapsLock, false);
        keys.setLockKeyState(LockKey::NumLock, false);
        // Another key with the same modifier does nothing.
        f.close();
        QTRY_VERIFY(!f.isVisible());
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+d")});
        QTest::qWait(300);
        QVERIFY(!f.isVisible());
        // Exit of the tray menu gives the key back.
        f.TrayExit();
        QVERIFY(!f.HotKeyRegistered());
    }

    void hotKeyTakenByAnotherProgramIsReported() {
        // A second client grabs WIN-C first; the server then refuses the application's grab of the
        // same key.
        xcb_connection_t* other = xcb_connect(g_display->name().toLatin1().constData(), nullptr);
        QVERIFY(!xcb_connection_has_error(other));
        auto closeOther = qScopeGuard([other] { xcb_disconnect(other); });
        X11HotKey taken(other);
        HotKeyChord chord;
        chord.win = true;
        chord.key = QStringLiteral("C");
        QCOMPARE(taken.Register(chord), HotKeyResult::Registered);

        SystemWindow w;
        QTRY_COMPARE(w.messages, QStringList{QStringLiteral("Unable to assign WIN-C as hotkey.")});
        QVERIFY(!w.form->HotKeyRegistered());
        // Releases the grab before the scope guard closes the other connection.
        taken.Unregister();
    }

    void keyWithoutAKeyCodeIsRefused() {
        // A property line for Alt+Shift with the key "7", which the window must refuse with a
        // message and leave unregistered.
        SystemWindow w(QStringLiteral("Alt=true, Shift=true, Win=false, Key=\"7\";"));
        QTRY_COMPARE(w.messages, QStringList{QStringLiteral("Unable to assign ALT+SHIFT-7 as hotkey.")});
        QVERIFY(!w.form->HotKeyRegistered());
    }

    void numLockIsSwitchedOnAtOpeningAndOffAtClosing() {
        PosixSystemServices keys;
        keys.setLockKeyState(LockKey::NumLock, false);
        QCOMPARE(NumLockLed(), QStringLiteral("off"));
        // With start false, the lock key handler can be replaced before StartUp runs. NumLock is
        // switched off first so that switching it on can be seen on the LED.
        SystemWindow w(QStringLiteral("NumLockOn=true, NumLockOff=true;"), {}, false);
        MainWindow& f = *w.form;
        f.setLockKeyHandler({}); // the real keyboard
        f.StartUp();
        QTRY_VERIFY(f.FirstActivationDone);
        QTRY_COMPARE(NumLockLed(), QStringLiteral("on"));
        f.close();
        QTRY_COMPARE(NumLockLed(), QStringLiteral("off"));
        // Brought back by the hot key: on again.
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+c")});
        QTRY_VERIFY_WITH_TIMEOUT(f.isVisible(), 3000);
        QTRY_COMPARE(NumLockLed(), QStringLiteral("on"));
        f.TrayExit();
        QTRY_COMPARE(NumLockLed(), QStringLiteral("off"));
    }

    void floatingWindowDoubleClickTogglesTheMainWindow() {
        SystemWindow w(QStringLiteral("Left=100, Top=100, Width=500, Height=400, TopFloatWindow=600, "
                                      "LeftFloatWindow=800;"));
        MainWindow& f = *w.form;
        FloatingWindow& fw = *f.floatingWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(QTest::qWaitForWindowExposed(&fw));
        QTRY_COMPARE(UncoveredProbePoints(&f, &fw), kAllProbePoints);
        // The centre is taken once; the floating window does not move between the double clicks.
        const QPoint centre = fw.geometry().center();
        DoubleClickAt(centre);
        QTRY_VERIFY_WITH_TIMEOUT(!f.isVisible(), 3000);
        DoubleClickAt(centre);
        QTRY_VERIFY_WITH_TIMEOUT(f.isVisible(), 3000);
        QTRY_COMPARE(UncoveredProbePoints(&f, &fw), kAllProbePoints);

        // Another program's window over the main window's upper edge: brought forward, not hidden.
        ForeignWindow cover(QRect(f.frameGeometry().left(), f.frameGeometry().top(), 600, 50));
        QTRY_VERIFY(UncoveredProbePoints(&f, &fw) < kAllProbePoints);
        DoubleClickAt(centre);
        // A double click on a partly covered main window raises it; after 400 ms it must still be
        // shown rather than hidden.
        QTest::qWait(400);
        QVERIFY(f.isVisible());
        QTRY_COMPARE(UncoveredProbePoints(&f, &fw), kAllProbePoints); // now on top of it
        // Dragging it: it follows the mouse and its place is kept.
        RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
                 QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                 QStringLiteral("600"), QStringLiteral("300"), QStringLiteral("mouseup"),
                 QStringLiteral("1")});
        // The window must have followed the drag to (600, 300), and its new left edge must be the
        // one kept in the settings.
        QTRY_VERIFY(fw.geometry().contains(QPoint(600, 300)));
        QCOMPARE(f.Settings.LeftFloatWindow, fw.x());
    }

    // _NET_CLIENT_LIST_STACKING lists windows from bottom to top. With the cover listed first the
    // main window counts as uncovered; with it listed last, as covered. Because setRootWindows
    // waits for the server, the check right after each call can be immediate.
    void windowManagersStackingOrderDecides() {
        SystemWindow w(QStringLiteral("Left=100, Top=100, Width=500, Height=400, TopFloatWindow=600, "
                                      "LeftFloatWindow=800;"));
        MainWindow& f = *w.form;
        FloatingWindow& fw = *f.floatingWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        ForeignWindow cover(QRect(f.frameGeometry().left(), f.frameGeometry().top(), 600, 50));
        QTRY_VERIFY(UncoveredProbePoints(&f, &fw) < kAllProbePoints); // no manager: the server's order
        const auto mainId = static_cast<xcb_window_t>(f.winId());
        const auto floatId = static_cast<xcb_window_t>(fw.winId());
        cover.setRootWindows("_NET_CLIENT_LIST_STACKING", {cover.id(), mainId, floatId});
        QCOMPARE(UncoveredProbePoints(&f, &fw), kAllProbePoints);
        cover.setRootWindows("_NET_CLIENT_LIST_STACKING", {mainId, floatId, cover.id()});
        QVERIFY(UncoveredProbePoints(&f, &fw) < kAllProbePoints);
        // Removes the property, so later tests see no window manager's order.
        cover.setRootWindows("_NET_CLIENT_LIST_STACKING", {});
    }
};

// The display is created before QApplication and destroyed after it. The inner block ends the
// application first, so it never loses its X server while it is still connected.
int main(int argc, char* argv[]) {
    VirtualDisplay display;
    g_display = &display;
    if (display.ready()) {
        // Set before QApplication is made, so the xcb platform connects to the private server and
        // child processes inherit the same display.
        qputenv("DISPLAY", display.name().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        // The offscreen platform lets QApplication start without any X server; init then skips
        // each test.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        SystemX11Test test;
        status = QTest::qExec(&test, argc, argv);
    }
    g_display = nullptr;
    return status;
}

#include "system_x11_test.moc"
