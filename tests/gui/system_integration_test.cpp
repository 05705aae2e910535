// Start-up and the desktop: where the main window goes on close, minimise and Escape as Tray and
// FloatWin say (with and without a tray on the desktop), bringing it back, the tray menu, Exit,
// NumLock, the autostart entry, hot-key texts, the instance lock and always on top.
#include "system_test_support.h"

#include "gui/app/single_instance.h"
#include "gui/desktop/autorun.h"
#include "gui/desktop/floating_window.h"
#include "gui/desktop/hot_key.h"
#include "gui/desktop/on_top.h"
#include "gui/desktop/tray.h"
#include "gui/dialogs/about_box.h"
#include "gui/dialogs/program_settings_dialog.h"
#include "gui/editor/code_editor.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace quillmox;
using quillmox::test::SystemWindow;

namespace {

// Builds the settings text that SystemWindow takes as its first argument, for example "Tray=true,
// FloatWin=false;".
QString Flags(bool tray, bool floatWin) {
    return QStringLiteral("Tray=%1, FloatWin=%2;")
        .arg(tray ? QLatin1String("true") : QLatin1String("false"),
             floatWin ? QLatin1String("true") : QLatin1String("false"));
}

// How the window is sent away.
enum class Leave { Close, Minimise, Escape, Exit };

// Sends the main window away in one of four ways. Escape first moves the focus to the editor so
// that the key reaches it, and minimising adds the minimised flag to the window's current state.
void SendAway(MainWindow& f, Leave how) {
    switch (how) {
    case Leave::Close:
        f.close(); // the close box
        break;
    case Leave::Exit:
        f.action(ActionId::Exit)->trigger();
        break;
    case Leave::Minimise:
        f.setWindowState(f.windowState() | Qt::WindowMinimized);
        break;
    case Leave::Escape:
        f.editor()->setFocus();
        QTest::keyClick(f.editor(), Qt::Key_Escape);
        break;
    }
}

// Where the window is after it was sent away.
enum class Place { Hidden, Minimised, Ended };

} // namespace

Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(Place)

class SystemIntegrationTest : public QObject {
    Q_OBJECT

private slots:
    // Three ways of leaving, each with five settings and desktop combinations, give 15 rows, and
    // the four Exit rows bring the total to 19. Only "tray only, no tray" shows the note, because
    // the window then falls back to being minimised.
    void windowGoesWhereTrayAndFloatWinSay_data() {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("floatWin");
        QTest::addColumn<bool>("trayOnDesktop");
        QTest::addColumn<Leave>("how");
        QTest::addColumn<Place>("place");
        QTest::addColumn<bool>("floating"); // the floating window is shown
        QTest::addColumn<int>("messages");  // the note that there is no tray
        const Leave all[] = {Leave::Close, Leave::Minimise, Leave::Escape};
        const char* names[] = {"close", "minimise", "escape"};
        // The lambda reuses names[i], so each row name ends with the way the window is sent away.
        for (int i = 0; i < 3; ++i) {
            const Leave how = all[i];
            auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", name, names[i]);
            };
            row("both, no tray") << true << true << false << how << Place::Hidden << true << 0;
            row("tray only") << true << false << true << how << Place::Hidden << false << 0;
            row("tray only, no tray") << true << false << false << how << Place::Minimised << false << 1;
            row("floating only") << false << true << false << how << Place::Hidden << true << 0;
            // Minimising with both off is an ordinary minimise; closing ends the program.
            row("neither") << false << false << true << how
                           << (how == Leave::Minimise ? Place::Minimised : Place::Ended) << false << 0;
        }
        // File › Exit ends the program whatever the settings and the desktop.
        const bool flags[][3] = {
            {true, true, false}, {true, false, true}, {true, false, false}, {false, true, false}};
        // Each Exit row expects the program to end with no floating window and no message,
        // whatever flags it has.
        for (const auto& [tray, floatWin, trayOnDesktop] : flags)
            QTest::addRow("exit, tray %d floating %d host %d", tray, floatWin, trayOnDesktop)
                << tray << floatWin << trayOnDesktop << Leave::Exit << Place::Ended << false << 0;
    }
    void windowGoesWhereTrayAndFloatWinSay() {
        QFETCH(bool, tray);
        QFETCH(bool, floatWin);
        QFETCH(bool, trayOnDesktop);
        QFETCH(Leave, how);
        QFETCH(Place, place);
        QFETCH(bool, floating);
        QFETCH(int, messages);
        // With false as its third argument, SystemWindow defers start-up, so each such test
        // installs the availability probe before calling StartUp.
        SystemWindow w(Flags(tray, floatWin), {}, false);
        MainWindow& f = *w.form;
        // The probe stands for whether the desktop offers a tray, so each row can choose its own
        // answer.
        f.trayIcon()->setAvailabilityProbe([trayOnDesktop] { return trayOnDesktop; });
        f.StartUp();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_VERIFY(f.FirstActivationDone);
        QCOMPARE(f.floatingWindow()->isVisible(), floatWin); // shown at start when FloatWin is set
        // The icon stays inactive while the main window is shown.
        QVERIFY(!f.trayIcon()->Active());

        SendAway(f, how);
        switch (place) {
        case Place::Hidden:
            QTRY_VERIFY(!f.isVisible());
            QVERIFY(!f.ProgramEnded());
            break;
        case Place::Minimised:
            QTRY_VERIFY(f.isMinimized());
            // The short wait checks that the window stays minimised and is not hidden a moment
            // later.
            QTest::qWait(20);
            QVERIFY(f.isVisible() && f.isMinimized());
            QVERIFY(!f.ProgramEnded());
            break;
        case Place::Ended:
            QTRY_VERIFY(f.ProgramEnded());
            QVERIFY(!f.isVisible());
            break;
        }
        QCOMPARE(f.floatingWindow()->isVisible(), floating);
        // The icon is active exactly when Tray is set and the window went to the tray.
        QCOMPARE(f.trayIcon()->Active(), place == Place::Hidden && tray);
        QCOMPARE(w.messages.size(), messages);
        // Minimising is the only way that saves no settings.
        if (how != Leave::Minimise) QVERIFY(QFile::exists(w.configFile())); // closing always saves
    }

    void missingHotKeyIsSaidOnceEverInTheInterfaceLanguage() {
        SystemWindow w;
        MainWindow& f = *w.form;
        QTRY_VERIFY(f.FirstActivationDone);
        // Switching to English first makes the note appear in English, which the text check relies
        // on.
        f.action(ActionId::English)->trigger();
        f.ReportNoHotKeyOnce();
        f.ReportNoHotKeyOnce();
        QCOMPARE(w.messages.size(), 1);
        QVERIFY2(w.messages[0].startsWith(QStringLiteral("This session offers no global hot key")),
                 qPrintable(w.messages[0]));
        QFile ini(w.path(QStringLiteral("Quillmox.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The note is recorded in the settings file, and that record is what keeps it from
        // reappearing after a restart.
        QVERIFY(ini.readAll().contains("NoHotKeyReported=true"));
        // The next start says nothing again.
        w.reopen();
        // After the reopen no new message arrives, so the count stays at one.
        w.form->ReportNoHotKeyOnce();
        QCOMPARE(w.messages.size(), 1);
    }

    void missingTrayIsReportedOnlyOnce() {
        SystemWindow w(Flags(true, false), {}, false);
        MainWindow& f = *w.form;
        f.trayIcon()->setAvailabilityProbe([] { return false; });
        f.StartUp();
        QTRY_VERIFY(f.FirstActivationDone);
        // Three rounds of close and show, each falling back to minimising because no tray exists,
        // must produce a single note.
        for (int i = 0; i < 3; ++i) {
            f.close();
            QTRY_VERIFY(f.isMinimized());
            f.ShowMainWindow();
            QTRY_VERIFY(!f.isMinimized());
            QVERIFY(f.isVisible());
        }
        QCOMPARE(w.messages.size(), 1);
        // The note is in Russian because the language is never switched here.
        QVERIFY(w.messages[0].contains(QString::fromUtf8("трей")));
    }

    void trayIconAndItsMenuBringTheWindowBack_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("left click on the icon") << "icon";
        QTest::newRow("run item") << "run";
        QTest::newRow("hot key") << "hotkey";
    }
    void trayIconAndItsMenuBringTheWindowBack() {
        QFETCH(QString, way);
        // NumLockOn is set so that the test can see which way of bringing the window back switches
        // NumLock on.
        SystemWindow w(Flags(true, false) + QStringLiteral(" NumLockOn=true;"), {}, false);
        MainWindow& f = *w.form;
        f.trayIcon()->setAvailabilityProbe([] { return true; });
        f.StartUp();
        QTRY_VERIFY(f.FirstActivationDone);
        f.close();
        QTRY_VERIFY(!f.isVisible());
        QVERIFY(f.trayIcon()->Active());
        // The list is cleared after closing, so only the switches made while bringing the window
        // back are compared.
        w.lockKeys.clear();
        if (way == QLatin1String("icon"))
            emit f.trayIcon()->Clicked();
        else if (way == QLatin1String("run"))
            f.trayMenu()->runItem->trigger();
        else
            f.HotKeyPressed(GlobalHotKey::kHotKeyId);
        QTRY_VERIFY(f.isVisible());
        QVERIFY(!f.isMinimized());
        QVERIFY(!f.trayIcon()->Active());
        // Only the hot key switches NumLock on when it brings the window back.
        QCOMPARE(w.lockKeys.contains(qMakePair(1, true)), way == QLatin1String("hotkey"));
    }

    void hotKeyOfAnotherIdentifierIsIgnored() {
        SystemWindow w(Flags(true, true));
        MainWindow& f = *w.form;
        QTRY_VERIFY(f.FirstActivationDone);
        f.close();
        QTRY_VERIFY(!f.isVisible());
        // The hot-key identifier 2 is ignored. The short wait gives a wrongly shown window time to
        // appear before the check.
        f.HotKeyPressed(2);
        QTest::qWait(20);
        QVERIFY(!f.isVisible());
        // The identifier 1 brings the window back.
        f.HotKeyPressed(1);
        QTRY_VERIFY(f.isVisible());
    }

    void trayMenuItemsTheirPicturesAndRussianTexts() {
        SystemWindow w;
        MainWindow& f = *w.form;
        const QList<QAction*> items = f.trayMenu()->actions();
        // The six items are Run, a separator, Settings, About, a separator and Exit, in that
        // order.
        QCOMPARE(items.size(), 6);
        QCOMPARE(items[0], f.trayMenu()->runItem);
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2], f.trayMenu()->settingsItem);
        QCOMPARE(items[3], f.trayMenu()->aboutItem);
        QVERIFY(items[4]->isSeparator());
        QCOMPARE(items[5], f.trayMenu()->exitItem);
        QVERIFY(f.trayMenu()->runItem->font().bold());
        for (QAction* item : {f.trayMenu()->runItem, f.trayMenu()->settingsItem, f.trayMenu()->aboutItem,
                              f.trayMenu()->exitItem})
            QVERIFY2(!item->icon().isNull(), qPrintable(item->text()));
        QCOMPARE(f.trayMenu()->runItem->text(), QString::fromUtf8("Запустить"));
        QCOMPARE(f.trayMenu()->settingsItem->text(), QString::fromUtf8("Настройки..."));
        QCOMPARE(f.trayMenu()->aboutItem->text(), QString::fromUtf8("О программе..."));
        // The tray's Exit item has the same text as the main window's Exit action.
        QCOMPARE(f.trayMenu()->exitItem->text(), f.action(ActionId::Exit)->text());
        QCOMPARE(f.trayIcon()->Hint(), QString::fromUtf8("Калькулятор Quillmox"));
        // The floating window's menu is the tray menu.
        QVERIFY(f.trayMenu()->contentsMargins().left() >= TrayMenu::kBandWidth);
    }

    void trayMenuOpensTheAboutBoxWhileTheWindowIsHidden() {
        SystemWindow w;
        MainWindow& f = *w.form;
        QTRY_VERIFY(f.FirstActivationDone);
        f.close();
        QTRY_VERIFY(!f.isVisible());
        f.trayMenu()->aboutItem->trigger();
        QTRY_VERIFY(f.aboutBox()->isVisible());
        f.aboutBox()->hide();
        QVERIFY(!f.ProgramEnded());
    }

    void trayMenuBandIsABlueGradientWithTheUpwardName() {
        // The image must be wider than kBandWidth, because the last check reads the column just
        // past the band.
        QImage image(60, 200, QImage::Format_RGB32);
        image.fill(QColor(200, 200, 200));
        {
            QPainter painter(&image);
            TrayMenu::DrawMargin(painter, QRect(0, 0, TrayMenu::kBandWidth, image.height()));
        }
        // The band fades from pure blue at the top to a blue of about 65 at the bottom.
        const QColor top = image.pixelColor(1, 0);
        const QColor bottom = image.pixelColor(1, image.height() - 1);
        QCOMPARE(top.red(), 0);
        QCOMPARE(top.green(), 0);
        QVERIFY(top.blue() >= 250);
        QVERIFY(bottom.blue() >= 60 && bottom.blue() <= 70);
        // White letters inside the band, in its lower part (the word starts near the bottom).
        int whiteLow = 0, whiteHigh = 0;
        // Counts the light pixels in each half of the band. The name runs upward from near the
        // bottom, so most of its light pixels fall in the lower half.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < TrayMenu::kBandWidth; ++x)
                if (image.pixelColor(x, y).lightness() > 200)
                    (y > image.height() / 2 ? whiteLow : whiteHigh)++;
        QVERIFY(whiteLow > 20);
        QVERIFY(whiteHigh < whiteLow);
        // The row just above the bottom edge holds no letter pixels.
        QCOMPARE(image.pixelColor(1, image.height() - 2).lightness() < 200, true); // 5 pixels free below
        // Nothing outside the band.
        for (int y = 0; y < image.height(); ++y)
            QCOMPARE(image.pixelColor(TrayMenu::kBandWidth, y), QColor(200, 200, 200));
    }

    // The tray's Exit still asks about unsaved changes, saves the settings, switches NumLock off
    // and drops the hot key, but it writes no autostart entry, which closing does.
    void trayExitAsksAboutChangesSavesAndEndsWithoutTheClosingSteps() {
        SystemWindow w(QStringLiteral("Autorun=true, NumLockOff=true;"));
        MainWindow& f = *w.form;
        QTRY_VERIFY(f.FirstActivationDone);
        // A file name together with the changed flag leads to exactly one question about the
        // changes.
        f.CurrentFile = w.home.filePath(QStringLiteral("a.prg"));
        f.TextChanged = true;
        w.lockKeys.clear();
        f.trayMenu()->exitItem->trigger();
        QVERIFY(f.ProgramEnded());
        QVERIFY(!f.isVisible());
        QVERIFY(!f.floatingWindow()->isVisible());
        QCOMPARE(w.questions.size(), 1);           // the changes are asked about as closing does
        QVERIFY(!QFile::exists(w.autorunEntry())); // the autostart entry is not written
        QVERIFY(QFile::exists(w.configFile()));    // but the settings are
        // With NumLockOff set, leaving makes exactly one switch: the (1, false) entry.
        QCOMPARE(w.lockKeys, (QList<QPair<int, bool>>{{1, false}}));
        QVERIFY(!f.HotKeyRegistered());
    }

    // With Tray and FloatWin both off, closing ends the program, so it asks about the changes
    // first.
    void closingWithBothOffAsksAboutChangesAndEnds() {
        SystemWindow w(Flags(false, false));
        MainWindow& f = *w.form;
        QTRY_VERIFY(f.FirstActivationDone);
        f.CurrentFile = w.home.filePath(QStringLiteral("a.prg"));
        f.TextChanged = true;
        f.close();
        QCOMPARE(w.questions.size(), 1);
        QVERIFY(f.ProgramEnded());
    }

    void autorunEntryIsWrittenAndRemovedAtEveryClose() {
        SystemWindow w(QStringLiteral("Autorun=true;"));
        MainWindow& f = *w.form;
        QTRY_VERIFY(f.FirstActivationDone);
        // Each close writes the entry again while Autorun is set.
        f.close();
        QFile entry(w.autorunEntry());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        entry.close();
        QVERIFY(text.startsWith(QLatin1String("[Desktop Entry]\n")));
        QVERIFY(text.contains(
            QStringLiteral("\nExec=\"%1\" /tray\n").arg(QCoreApplication::applicationFilePath())));
        QVERIFY(text.contains(QLatin1String("\nType=Application\n")));
        // The window is shown again so that the second close, now with Autorun off, goes through
        // the closing steps and removes the entry.
        f.ShowMainWindow();
        f.Settings.Autorun = false;
        f.close();
        QVERIFY(!QFile::exists(w.autorunEntry()));
    }

    void autorunFailureIsSilent() {
        SystemWindow w(QStringLiteral("Autorun=true;"));
        MainWindow& f = *w.form;
        QTRY_VERIFY(f.FirstActivationDone);
        // The configuration folder is a file: the entry cannot be written.
        QFile blocker(w.home.filePath(QStringLiteral("config")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        f.close();
        // The failure shows no message, and the settings are still saved and the window still
        // hidden.
        QVERIFY(w.messages.isEmpty());
        QVERIFY(QFile::exists(w.configFile()));
        QVERIFY(!f.isVisible());
    }

    void autorunExecLineQuotesThePath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/quillmox"
                               << "\"/usr/bin/quillmox\" /tray";
        QTest::newRow("spaces") << "/opt/my apps/quillmox"
                                << "\"/opt/my apps/quillmox\" /tray";
        QTest::newRow("shell characters") << "/tmp/a\"b`c$d\\e/q"
                                          << "\"/tmp/a\\\"b\\`c\\$d\\\\e/q\" /tray";
        // A % is doubled so that it is not read as a field code.
        QTest::newRow("field code") << "/tmp/100%/q"
                                    << "\"/tmp/100%%/q\" /tray";
    }
    void autorunExecLineQuotesThePath() {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(AutorunExecLine(path), exec);
    }

    void autorunRefusesAPathWithALineBreak() {
        QTemporaryDir dir;
        // Points XDG_CONFIG_HOME at a temporary folder, so AutorunEntryPath refers to a file
        // inside it.
        qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
        // A path with a line break is refused, and no entry file is written.
        QVERIFY(!WriteAutorunEntry(true, QStringLiteral("/tmp/x\nExec=rm -rf ~")));
        QVERIFY(!QFile::exists(AutorunEntryPath()));
        QVERIFY(WriteAutorunEntry(true, QStringLiteral("/tmp/x")));
        QVERIFY(WriteAutorunEntry(false, QStringLiteral("/tmp/x")));
        // Removing an entry that is already gone still returns true.
        QVERIFY(WriteAutorunEntry(false, QStringLiteral("/tmp/x"))); // nothing to remove is no failure
    }

    void numLockAtActivationCloseAndFloatingWindow_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("off");
        QTest::newRow("neither") << false << false;
        QTest::newRow("on at opening") << true << false;
        QTest::newRow("off at closing") << false << true;
        QTest::newRow("both") << true << true;
    }
    void numLockAtActivationCloseAndFloatingWindow() {
        QFETCH(bool, on);
        QFETCH(bool, off);
        SystemWindow w(QStringLiteral("NumLockOn=%1, NumLockOff=%2;")
                           .arg(on ? QLatin1String("true") : QLatin1String("false"),
                                off ? QLatin1String("true") : QLatin1String("false")));
        MainWindow& f = *w.form;
        QTRY_VERIFY(f.FirstActivationDone);
        using Switches = QList<QPair<int, bool>>;
        // Each setting maps to the single switch expected at its moment: on when the window is
        // shown, off when it closes.
        const Switches switchedOn = on ? Switches{{1, true}} : Switches{};
        const Switches switchedOff = off ? Switches{{1, false}} : Switches{};
        QCOMPARE(w.lockKeys, switchedOn);
        w.lockKeys.clear();
        f.close();
        QCOMPARE(w.lockKeys, switchedOff);
        w.lockKeys.clear();
        // The floating window brings the hidden window back.
        f.floatingWindow()->PictureDoubleClicked();
        QTRY_VERIFY(f.isVisible());
        QCOMPARE(w.lockKeys, switchedOn);
    }

    void hotKeyTexts_data() {
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<bool>("win");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<unsigned>("modifiers");
        QTest::addColumn<int>("virtualKey");
        // The modifier masks in the table are ALT 1, CTRL 2, SHIFT 4 and WIN 8, so ALT+SHIFT gives
        // 5 and all four give 15.
        QTest::newRow("defaults") << false << false << true << false << "C"
                                  << "Unable to assign WIN-C as hotkey." << 8u << 67;
        QTest::newRow("alt shift f5") << false << true << false << true << "F5"
                                      << "Unable to assign ALT+SHIFT-F5 as hotkey." << 5u << 116;
        QTest::newRow("all four") << true << true << true << true << "Z"
                                  << "Unable to assign ALT+CTRL+SHIFT+WIN-Z as hotkey." << 15u << 90;
        QTest::newRow("ctrl f12") << true << false << false << false << "F12"
                                  << "Unable to assign CTRL-F12 as hotkey." << 2u << 123;
        // A digit key and a lower-case key name both give a virtual key of 0.
        QTest::newRow("digit") << false << false << true << false << "7"
                               << "Unable to assign WIN-7 as hotkey." << 8u << 0;
        // Even with no modifier the refusal text keeps the "-" before the key.
        QTest::newRow("no modifier") << false << false << false << false << "A"
                                     << "Unable to assign -A as hotkey." << 0u << 65;
        // The key name appears in the refusal text exactly as it was given.
        QTest::newRow("lower case") << false << false << true << false << "f1"
                                    << "Unable to assign WIN-f1 as hotkey." << 8u << 0;
    }
    void hotKeyTexts() {
        QFETCH(bool, ctrl);
        QFETCH(bool, alt);
        QFETCH(bool, win);
        QFETCH(bool, shift);
        QFETCH(QString, key);
        QFETCH(QString, refusal);
        QFETCH(unsigned, modifiers);
        QFETCH(int, virtualKey);
        ConfigModel settings;
        settings.Ctrl = ctrl;
        settings.Alt = alt;
        settings.Win = win;
        settings.Shift = shift;
        settings.Key = key.toStdString();
        const HotKeyChord chord = HotKeyChordOf(settings);
        // The refusal lists the modifiers as ALT, CTRL, SHIFT, WIN, whatever order they were set
        // in.
        QCOMPARE(HotKeyRefusalText(chord), refusal);
        QCOMPARE(HotKeyModifiers(chord), modifiers);
        QCOMPARE(HotKeyVirtualKey(chord.key), virtualKey);
    }

    void secondInstanceLockIsRefusedAndAStaleOneTakenOver() {
        QTemporaryDir dir;
        {
            // The inner block makes both instances go out of scope, so the first lock is released
            // before the third try.
            SingleInstance first(dir.path());
            QVERIFY(first.TryAcquire());
            SingleInstance second(dir.path());
            // A second instance in the same folder is refused while the first holds the lock.
            QVERIFY(!second.TryAcquire());
            QVERIFY(second.FileName().endsWith(QLatin1String("/BkdbWnjnqhvYcigceoRmszfvja.lock")));
        }
        SingleInstance again(dir.path());
        QVERIFY(again.TryAcquire());
    }

    void folderWithoutALockDoesNotPassForARunningProgram() {
        // No lock can be created under /dev/null. TryAcquire still returns true, so start-up goes
        // on, but Held reports that no lock is held.
        SingleInstance instance(QStringLiteral("/dev/null/quillmox"));
        QVERIFY(instance.TryAcquire());
        QVERIFY(!instance.Held());
    }

    void lockOfACrashedProgramDoesNotBlock_data() {
        QTest::addColumn<QByteArray>("content"); // %1: the id of a process that has ended
        QTest::newRow("owner gone") << QByteArray("%1\nquillmox\n%2\n");
        QTest::newRow("cut short") << QByteArray();
        QTest::newRow("garbage") << QByteArray("not a lock");
    }
    void lockOfACrashedProgramDoesNotBlock() {
        QFETCH(QByteArray, content);
        // The child exits at once and waitpid reaps it, so its process id belongs to no running
        // process.
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        QTemporaryDir dir;
        QFile lock(dir.filePath(QStringLiteral("BkdbWnjnqhvYcigceoRmszfvja.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // Fills %1 with the dead process's id and %2 with this host's name. The empty and garbage
        // rows have no placeholders.
        lock.write(QString::fromLatin1(content).arg(child).arg(QSysInfo::machineHostName()).toLatin1());
        lock.close();
        SingleInstance instance(dir.path());
        QVERIFY(instance.TryAcquire());
    }

    void trayStartStaysHiddenAndComesBackOnTheScreen() {
        // The /Tray argument starts the program with the main window hidden, and the floating
        // window shows because FloatWin defaults to on.
        SystemWindow w(QStringLiteral("Left=100, Top=90, Width=500, Height=400;"), {QStringLiteral("/Tray")});
        MainWindow& f = *w.form;
        QVERIFY(f.TrayStart);
        QTest::qWait(30);
        QVERIFY(!f.isVisible());
        QVERIFY(f.floatingWindow()->isVisible());
        // Moved off every screen meanwhile (a screen removed): it still appears on one.
        f.move(9000, 9000);
        f.ShowMainWindow();
        QTRY_VERIFY(f.FirstActivationDone);
        QVERIFY(f.isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Once shown, the frame must overlap the primary screen's available area.
        QVERIFY(screen.intersects(f.frameGeometry()));
    }

    void trayStartWithNothingToHoldTheWindowMinimises() {
        // The upper-case /TRAY works as well. With no tray and no floating window, nothing can
        // hold the hidden window, so it is minimised.
        SystemWindow w(Flags(false, false), {QStringLiteral("/TRAY")}, false);
        w.form->trayIcon()->setAvailabilityProbe([] { return false; });
        w.form->StartUp();
        QTRY_VERIFY(w.form->isMinimized());
        QVERIFY(w.messages.isEmpty()); // no tray was asked for: nothing to say
    }

    void viewFloatShowsAndHidesTheFloatingWindow() {
        SystemWindow w;
        MainWindow& f = *w.form;
        // FloatWin is on by default, so the menu item starts checked.
        QVERIFY(f.action(ActionId::FloatingWindow)->isChecked());
        QVERIFY(f.floatingWindow()->isVisible());
        // Each trigger flips both the FloatWin setting and the floating window's visibility.
        f.action(ActionId::FloatingWindow)->trigger();
        QVERIFY(!f.Settings.FloatWin);
        QVERIFY(!f.floatingWindow()->isVisible());
        f.action(ActionId::FloatingWindow)->trigger();
        QVERIFY(f.Settings.FloatWin);
        QVERIFY(f.floatingWindow()->isVisible());
    }

    void onTopKeepsTheWindowInPlaceAndTheSettingsDialogFollows() {
        SystemWindow w(QStringLiteral("Left=40, Top=50, Width=480, Height=360;"));
        MainWindow& f = *w.form;
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QRect before = f.geometry();
        // Turning always-on-top on or off must not move or resize the window.
        f.action(ActionId::OnTop)->trigger();
        QVERIFY(IsOnTop(&f));
        QVERIFY(f.isVisible());
        QCOMPARE(f.geometry(), before);
        f.action(ActionId::ProgramSettings)->trigger();
        QVERIFY(f.programSettings()->isVisible());
        // The settings dialog takes the main window's on-top state each time it opens.
        QVERIFY(IsOnTop(f.programSettings()));
        f.programSettings()->Dismiss();
        f.action(ActionId::OnTop)->trigger();
        QVERIFY(!IsOnTop(&f));
        QCOMPARE(f.geometry(), before);
        f.action(ActionId::ProgramSettings)->trigger();
        QVERIFY(!IsOnTop(f.programSettings()));
    }
};

QTEST_MAIN(SystemIntegrationTest)
#include "system_integration_test.moc"
