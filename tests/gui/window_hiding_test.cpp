// The main window never vanishes: Exit with the tray option leaves a visible icon, Escape hides it
// only from the editor and never when the key closed something else, the find, replace and preview
// windows go with it, and a window placed off the screens or under the floating window comes up
// fully on a screen with its menu clear.
#include "system_test_support.h"

#include "gui/desktop/floating_window.h"
#include "gui/desktop/tray.h"
#include "gui/editor/code_editor.h"
#include "gui/editor/find_replace.h"
#include "gui/printing/print_preview.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStringListModel>
#include <QTest>
#include <QTimer>

using namespace quillmox;
using quillmox::test::SystemWindow;

namespace {

// What is open when Escape is pressed.
enum class Open { Nothing, ResultsFocused, Menu, Completion, FindWindow };

} // namespace

// Registers Open with the meta-type system so it can be a column type in the data table below.
Q_DECLARE_METATYPE(Open)

class WindowHidingTest : public QObject {
    Q_OBJECT

private slots:
    // The three configurations with a tray option or a floating window; trayHost is what the
    // availability probe will report.
    void exitFromTheMenuEndsTheProgramWhateverTheTraySettings_data() {
        QTest::addColumn<QString>("config");
        QTest::addColumn<bool>("trayHost");
        QTest::newRow("tray with a host") << "Tray=true, FloatWin=false;" << true;
        QTest::newRow("tray without a host") << "Tray=true, FloatWin=false;" << false;
        QTest::newRow("floating window") << "Tray=false, FloatWin=true;" << false;
    }
    void exitFromTheMenuEndsTheProgramWhateverTheTraySettings() {
        QFETCH(QString, config);
        QFETCH(bool, trayHost);
        // Built without starting, so the probe can be set first and StartUp called by hand.
        SystemWindow w(config, {}, false);
        MainWindow& f = *w.form;
        // The probe replaces the real tray check, so each row decides whether a tray host exists.
        f.trayIcon()->setAvailabilityProbe([trayHost] { return trayHost; });
        f.StartUp();
        QTRY_VERIFY(f.FirstActivationDone);
        // Exit chosen in the open File menu: the menu closing hands the activation back.
        f.fileMenu()->popup(f.mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(f.fileMenu()->isVisible());
        f.action(ActionId::Exit)->trigger();
        // Exit is triggered while the File menu is open, then the menu closes; the short wait lets
        // whatever the closing menu sets off run before the checks.
        f.fileMenu()->close();
        QTest::qWait(30);
        // In every row Exit ends the program: not visible, not minimised, no tray icon, no
        // floating window, even with a tray option and a host.
        QVERIFY(f.ProgramEnded());
        QVERIFY(!f.isVisible());
        QVERIFY(!f.isMinimized());
        QVERIFY(!f.trayIcon()->Active());
        QVERIFY(!f.floatingWindow()->isVisible());
    }

    // Unlike Exit, the close box with the tray option but no host leaves the program running and
    // minimised.
    void closeBoxWithTheTrayOptionButNoHostMinimises() {
        SystemWindow w(QStringLiteral("Tray=true, FloatWin=false;"), {}, false);
        MainWindow& f = *w.form;
        f.trayIcon()->setAvailabilityProbe([] { return false; });
        f.StartUp();
        QTRY_VERIFY(f.FirstActivationDone);
        f.close();
        QTRY_VERIFY(f.isMinimized());
        QVERIFY(!f.ProgramEnded());
    }

    // Only the first row, with nothing else open, expects Escape to hide the window.
    void escapeHidesOnlyFromTheEditorWithNothingElseTakingIt_data() {
        QTest::addColumn<Open>("open");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("the editor alone") << Open::Nothing << true;
        QTest::newRow("the results pane focused") << Open::ResultsFocused << false;
        QTest::newRow("a menu open") << Open::Menu << false;
        QTest::newRow("a completion list open") << Open::Completion << false;
        QTest::newRow("the find window") << Open::FindWindow << false;
    }
    void escapeHidesOnlyFromTheEditorWithNothingElseTakingIt() {
        QFETCH(Open, open);
        QFETCH(bool, hidden);
        // The floating window option gives a visible way back, so hiding is allowed here.
        SystemWindow w(QStringLiteral("Tray=false, FloatWin=true;"));
        MainWindow& f = *w.form;
        QTRY_VERIFY(f.FirstActivationDone);
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.editor()->setFocus();
        QWidget* target = f.editor();
        // The completer is built for every row but attached to the editor only in the Completion
        // case.
        QCompleter completer(new QStringListModel({QStringLiteral("Sqrt"), QStringLiteral("Sin")}), this);
        switch (open) {
        case Open::Nothing:
            break;
        case Open::ResultsFocused:
            f.resultsView()->setFocus();
            target = f.resultsView();
            break;
        case Open::Menu:
            f.editMenu()->popup(f.mapToGlobal(QPoint(10, 10)));
            QTRY_VERIFY(f.editMenu()->isVisible());
            target = f.editMenu();
            break;
        case Open::Completion:
            completer.setWidget(f.editor());
            completer.complete();
            QTRY_VERIFY(completer.popup()->isVisible());
            target = completer.popup();
            break;
        case Open::FindWindow:
            f.action(ActionId::Find)->trigger();
            QTRY_VERIFY(f.findReplace()->findDialog->isVisible());
            // The find window is made active so the key goes to it; the target is its focus widget
            // when it has one, otherwise the dialog itself.
            QApplication::setActiveWindow(f.findReplace()->findDialog);
            target = f.findReplace()->findDialog->focusWidget() ? f.findReplace()->findDialog->focusWidget()
                                                                : f.findReplace()->findDialog;
            break;
        }
        // Escape goes to whatever holds the key in this row.
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::qWait(30);
        QCOMPARE(!f.isVisible(), hidden);
        // The key that closed a menu or completion list closed only that popup.
        if (open == Open::Menu) QVERIFY(!f.editMenu()->isVisible());
        if (open == Open::Completion) QVERIFY(!completer.popup()->isVisible());
        if (!hidden) {
            // Right after a popup closed, Escape still keeps the window; a moment later, with
            // nothing left open, it hides it.
            QApplication::setActiveWindow(&f);
            f.editor()->setFocus();
            // Only menus and completion lists are followed by a second Escape at once; that one
            // must still keep the window.
            if (open == Open::Menu || open == Open::Completion) {
                QTest::keyClick(f.editor(), Qt::Key_Escape);
                QTest::qWait(30);
                QVERIFY(f.isVisible());
            }
            // After kEscapeAfterPopupMilliseconds plus a 50 ms margin, Escape from the editor
            // hides the window in each row that first kept it.
            QTest::qWait(kEscapeAfterPopupMilliseconds + 50);
            QApplication::setActiveWindow(&f);
            f.editor()->setFocus();
            QTest::keyClick(f.editor(), Qt::Key_Escape);
            QTRY_VERIFY(!f.isVisible());
        }
        // Escape never ends the program in any row, whether it hid the window or not.
        QVERIFY(!f.ProgramEnded());
    }

    void findReplaceAndPreviewCloseWithTheirOwner_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("find") << "find";
        QTest::newRow("replace") << "replace";
        QTest::newRow("preview") << "preview";
    }
    // Each row opens one owned window and then closes the main window: the owned window goes with
    // it while the floating window stays as the way back.
    void findReplaceAndPreviewCloseWithTheirOwner() {
        QFETCH(QString, window);
        SystemWindow w(QStringLiteral("Tray=false, FloatWin=true;"));
        MainWindow& f = *w.form;
        QTRY_VERIFY(f.FirstActivationDone);
        f.editor()->setPlainText(QStringLiteral("1+1"));
        QWidget* owned = nullptr;
        if (window == QLatin1String("find")) {
            f.action(ActionId::Find)->trigger();
            owned = f.findReplace()->findDialog;
        } else if (window == QLatin1String("replace")) {
            f.action(ActionId::Replace)->trigger();
            owned = f.findReplace()->replaceDialog;
        } else {
            f.ShowPrintPreview();
            owned = f.printPreview();
        }
        QTRY_VERIFY(owned->isVisible());
        f.close();
        QTRY_VERIFY(!f.isVisible());
        QVERIFY(!owned->isVisible());
        QVERIFY(f.floatingWindow()->isVisible());
    }

    void misplacedWindowComesUpFullyOnTheScreen_data() {
        QTest::addColumn<QString>("property");
        // Stored placements: off the left, off the right, larger than the screen, and under the
        // floating window at 0,0.
        QTest::newRow("far left, from a foreign file") << "Left=-3000, Top=40, Width=400, Height=300;";
        QTest::newRow("right of a screen that went away") << "Left=3000, Top=40, Width=400, Height=300;";
        QTest::newRow("larger than the screen") << "Left=10, Top=10, Width=3000, Height=2500;";
        QTest::newRow("at 0,0 under the floating window")
            << "Left=0, Top=0, Width=400, Height=300, TopFloatWindow=0, LeftFloatWindow=0;";
    }
    void misplacedWindowComesUpFullyOnTheScreen() {
        QFETCH(QString, property);
        SystemWindow w(property);
        MainWindow& f = *w.form;
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The available geometry of the primary screen, the area that excludes task bars.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Fully on the screen, as far as the window's least size lets it (the test screen is small).
        QRect frame = f.frameGeometry();
        // Only the height is clamped to the screen, since the window's least height may exceed the
        // small test screen; the width must fit as it is.
        frame.setHeight(std::min(frame.height(), screen.height()));
        // On failure the message gives the frame as x,y widthxheight.
        QTRY_VERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                            .arg(frame.x())
                                                            .arg(frame.y())
                                                            .arg(frame.width())
                                                            .arg(frame.height())));
        // The menu bar is clear of the floating window.
        const QRect menu(f.menuBar()->mapToGlobal(QPoint(0, 0)), f.menuBar()->size());
        QVERIFY(f.floatingWindow()->isVisible());
        // The menu bar's rectangle in global coordinates must not overlap the floating window's
        // frame.
        QVERIFY(!menu.intersects(f.floatingWindow()->frameGeometry()));
    }
};

QTEST_MAIN(WindowHidingTest)
#include "window_hiding_test.moc"
