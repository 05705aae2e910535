// The two desktop rules as tables: where a window sent away goes (hidden only when something
// visible stays to bring it back), and where a window placed off the screens or under the floating
// window goes.
#include "gui/desktop/window_rules.h"

#include <QTest>

using namespace quillmox;

class WindowRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Three inputs (tray host, Tray option, FloatWin option) and then the expected plan: hidden,
    // tray icon, floating window.
    void hidingLeavesSomethingVisibleOrMinimises_data() {
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<bool>("trayOption");
        QTest::addColumn<bool>("floatingOption");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<bool>("trayIcon");
        QTest::addColumn<bool>("floating");
        // tray host, Tray, FloatWin -> hidden, icon shown, floating window shown
        QTest::newRow("tray only") << true << true << false << true << true << false;
        // A tray option without a host shows nothing, so the window is not hidden.
        QTest::newRow("tray option without a tray host") << false << true << false << false << false << false;
        QTest::newRow("floating only, no tray host") << false << false << true << true << false << true;
        QTest::newRow("floating only, a tray host") << true << false << true << true << false << true;
        QTest::newRow("both with a tray host") << true << true << true << true << true << true;
        QTest::newRow("both without a tray host") << false << true << true << true << false << true;
        // Neither option: nothing would bring the window back, so it is not hidden even with a
        // tray host.
        QTest::newRow("neither, a tray host") << true << false << false << false << false << false;
        QTest::newRow("neither, no tray host") << false << false << false << false << false << false;
    }
    void exitEndsAndClosingHidesOnlyWhereSomethingBringsTheWindowBack_data() {
        QTest::addColumn<int>("request");
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<bool>("trayOption");
        QTest::addColumn<bool>("floatingOption");
        QTest::addColumn<int>("outcome");
        // The enum values are stored as ints in the table and turned back into CloseRequest and
        // compared as ints in the test.
        const int exit = int(CloseRequest::Exit), box = int(CloseRequest::CloseBox),
                  escape = int(CloseRequest::Escape);
        const int end = int(CloseOutcome::End), hide = int(CloseOutcome::Hide),
                  minimise = int(CloseOutcome::Minimise);
        // Exit ends whatever the settings say, with or without a tray host.
        QTest::newRow("exit, tray and floating") << exit << true << true << true << end;
        QTest::newRow("exit, tray without host") << exit << false << true << false << end;
        QTest::newRow("exit, floating only") << exit << false << false << true << end;
        // The close box with the tray option hides only with a host; without one it minimises.
        QTest::newRow("close box, tray with host") << box << true << true << false << hide;
        QTest::newRow("close box, tray without host") << box << false << true << false << minimise;
        QTest::newRow("escape, tray without host") << escape << false << true << false << minimise;
        // With the floating option Escape hides even with no tray host, since the floating window
        // stays visible.
        QTest::newRow("escape, floating without host") << escape << false << false << true << hide;
        // With neither option the close box and Escape end the program, as Exit does.
        QTest::newRow("close box, neither") << box << true << false << false << end;
        QTest::newRow("escape, neither") << escape << false << false << false << end;
    }
    void exitEndsAndClosingHidesOnlyWhereSomethingBringsTheWindowBack() {
        QFETCH(int, request);
        QFETCH(bool, trayAvailable);
        QFETCH(bool, trayOption);
        QFETCH(bool, floatingOption);
        // QTEST compares the decision, as an int, with the row's outcome column.
        QTEST(int(DecideClose(CloseRequest(request), trayAvailable, trayOption, floatingOption)), "outcome");
    }

    void hidingLeavesSomethingVisibleOrMinimises() {
        QFETCH(bool, trayAvailable);
        QFETCH(bool, trayOption);
        QFETCH(bool, floatingOption);
        const HidingPlan plan = PlanHiding(trayAvailable, trayOption, floatingOption);
        QTEST(plan.hide, "hide");
        QTEST(plan.showTrayIcon, "trayIcon");
        QTEST(plan.showFloating, "floating");
        // Never hidden with nothing visible left.
        QVERIFY(!plan.hide || plan.showTrayIcon || plan.showFloating);
    }

    void windowIsPlacedFullyOnAScreen_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("floating");
        QTest::addColumn<QRect>("placed");
        // The primary screen's work area, 1024 by 728.
        const QRect primary(0, 0, 1024, 728); // below it a task bar of 40 pixels
        const QRect second(1024, 0, 1280, 1024);
        const QList<QRect> one{primary};
        const QList<QRect> two{primary, second};
        const QRect none;
        const QRect icon(0, 0, 45, 45); // the floating window at its stored 0,0
        QTest::newRow("inside stays") << QRect(66, 37, 459, 324) << one << none << QRect(66, 37, 459, 324);
        QTest::newRow("far right, from a foreign file")
            << QRect(5000, 100, 459, 324) << one << none << QRect(1024 - 459, 100, 459, 324);
        QTest::newRow("left of the screen")
            << QRect(-300, 50, 459, 324) << one << none << QRect(0, 50, 459, 324);
        QTest::newRow("above the screen")
            << QRect(10, -32000, 459, 324) << one << none << QRect(10, 0, 459, 324);
        QTest::newRow("half below the work area")
            << QRect(10, 600, 459, 324) << one << none << QRect(10, 728 - 324, 459, 324);
        QTest::newRow("larger than the screen shrinks")
            << QRect(-10, -10, 2000, 1500) << one << none << QRect(0, 0, 1024, 728);
        QTest::newRow("on a second screen stays there")
            << QRect(1500, 200, 459, 324) << two << none << QRect(1500, 200, 459, 324);
        QTest::newRow("across two screens goes to the one it overlaps most")
            << QRect(900, 100, 459, 324) << two << none << QRect(1024, 100, 459, 324);
        QTest::newRow("mostly on the first, across the edge")
            << QRect(700, 100, 459, 324) << two << none << QRect(1024 - 459, 100, 459, 324);
        QTest::newRow("on a screen that went away comes to the primary")
            << QRect(1500, 200, 459, 324) << one << none << QRect(1024 - 459, 200, 459, 324);
        QTest::newRow("at 0,0 under the floating window moves right of it")
            << QRect(0, 0, 459, 324) << one << icon << QRect(45, 0, 459, 324);
        QTest::newRow("clear of the floating window stays")
            << QRect(66, 37, 459, 324) << one << icon << QRect(66, 37, 459, 324);
        QTest::newRow("a floating window over the body only does not matter")
            << QRect(0, 0, 459, 324) << one << QRect(100, 200, 45, 45) << QRect(0, 0, 459, 324);
        QTest::newRow("as wide as the screen moves below the floating window")
            << QRect(0, 0, 1024, 324) << one << icon << QRect(0, 45, 1024, 324);
        QTest::newRow("as large as the screen moves below it, shorter")
            << QRect(0, 0, 1024, 728) << one << icon << QRect(0, 45, 1024, 728 - 45);
        QTest::newRow("no screens: unchanged")
            << QRect(5000, 5000, 459, 324) << QList<QRect>{} << none << QRect(5000, 5000, 459, 324);
    }
    void windowIsPlacedFullyOnAScreen() {
        QFETCH(QRect, window);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, floating);
        QFETCH(QRect, placed);
        QCOMPARE(PlaceWindowOnScreens(window, screens, floating, 60), placed);
    }
};

QTEST_MAIN(WindowRulesTest)
#include "window_rules_test.moc"
