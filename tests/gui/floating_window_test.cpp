// The floating window: placing on the screen, opacity, edge snapping while dragged, the double
// click that hides an uncovered main window and brings a covered or hidden one forward, the
// stored position and the context menu.
#include "system_test_support.h"

#include "gui/desktop/floating_window.h"
#include "gui/desktop/tray.h"
#include "gui/desktop/window_probe.h"
#include "gui/editor/code_editor.h"

#include <QAction>
#include <QFile>
#include <QScreen>
#include <QTest>

using namespace quillmox;
using quillmox::test::SystemWindow;

// Tests the floating window in two ways. PlaceOnScreen and SnapToEdges are pure functions on
// points and rectangles, checked with fixed numbers. The other tests build a SystemWindow from a
// settings string, and sometimes command-line arguments, then drive the main window's floating
// window with mouse and context-menu events. They read back its geometry, flags and opacity, the
// main window's visibility and place, and the stored settings or the config file. The double-click
// cases rest on UncoveredProbePoints, which counts the main window's probe points that no other
// window covers, with the floating window itself not counting as cover.
class FloatingWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The window is 45 x 45. The right limit comes from the screen width and the bottom limit from
    // the work area. So (5000, 5000) becomes (979, 683), a y of 700 on the task bar becomes 683,
    // and a point already at x 979 stays. Negative coordinates are not raised to 0.
    void placeOnScreen_data() {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QPoint>("placed");
        // Screen 1024 x 768, work area 1024 x 728 (a 40-pixel task bar below).
        QTest::newRow("inside") << QPoint(100, 200) << QPoint(100, 200);
        QTest::newRow("far right and below") << QPoint(5000, 5000) << QPoint(1024 - 45, 728 - 45);
        QTest::newRow("exactly at the right edge") << QPoint(1024 - 45, 10) << QPoint(1024 - 45, 10);
        QTest::newRow("on the task bar") << QPoint(10, 700) << QPoint(10, 728 - 45);
        QTest::newRow("negative stays") << QPoint(-30, -20) << QPoint(-30, -20);
    }
    void placeOnScreen() {
        QFETCH(QPoint, stored);
        QFETCH(QPoint, placed);
        QCOMPARE(PlaceOnScreen(stored, QSize(45, 45), QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 728)),
                 placed);
    }

    // A gap of up to 5 pixels snaps and 6 does not, and a window pushed past an edge snaps back to
    // it. For the right edge, 952 + 45 = 997 is 3 short of 1000, giving 955. For the bottom, 660 +
    // 45 = 705 is 5 over 700, giving 655. The corner case snaps both axes at once.
    void snapToEdges_data() {
        QTest::addColumn<QPoint>("dragged");
        QTest::addColumn<QPoint>("snapped");
        // Area 1000 x 700 at the origin, window 45 x 45.
        QTest::newRow("free") << QPoint(300, 300) << QPoint(300, 300);
        QTest::newRow("near left") << QPoint(5, 300) << QPoint(0, 300);
        QTest::newRow("too far from left") << QPoint(6, 300) << QPoint(6, 300);
        QTest::newRow("past left") << QPoint(-4, 300) << QPoint(0, 300);
        QTest::newRow("near right") << QPoint(1000 - 45 - 3, 300) << QPoint(1000 - 45, 300);
        QTest::newRow("near top") << QPoint(300, 2) << QPoint(300, 0);
        QTest::newRow("near bottom") << QPoint(300, 700 - 45 + 5) << QPoint(300, 700 - 45);
        QTest::newRow("corner") << QPoint(996 - 45, 697 - 45) << QPoint(1000 - 45, 700 - 45);
    }
    void snapToEdges() {
        QFETCH(QPoint, dragged);
        QFETCH(QPoint, snapped);
        QCOMPARE(SnapToEdges(dragged, QSize(45, 45), QRect(0, 0, 1000, 700)), snapped);
    }

    void executePlacesAWindowStoredOffTheScreenAtItsEdge() {
        // The stored 5000 values are clamped as in placeOnScreen: to the screen's right edge and
        // the work area's bottom. VisibleFloatWin=300 sets opacity from its low byte, 300 & 0xFF =
        // 44, so about 44/255.
        SystemWindow w(QStringLiteral("TopFloatWindow=5000, LeftFloatWindow=5000, VisibleFloatWin=300;"));
        FloatingWindow& fw = *w.form->floatingWindow();
        QVERIFY(fw.isVisible());
        QCOMPARE(fw.size(), QSize(kFloatWindowSize, kFloatWindowSize));
        const QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(fw.x(), screen->geometry().right() + 1 - kFloatWindowSize);
        QCOMPARE(fw.y(), screen->availableGeometry().bottom() + 1 - kFloatWindowSize);
        QVERIFY(qAbs(fw.windowOpacity() - (300 & 0xFF) / 255.0) < 0.01); // the low 8 bits
        QVERIFY(fw.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(fw.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(fw.windowFlags().testFlag(Qt::Tool));
        QVERIFY(!fw.picture().isNull());
        // The place it was shown at is what the settings keep.
        QCOMPARE(w.form->Settings.LeftFloatWindow, fw.x());
        QCOMPARE(w.form->Settings.TopFloatWindow, fw.y());
    }

    // Closing the main window writes the config. The position written must be where the window was
    // moved, not the one it started with.
    void positionIsSavedWhereTheWindowWasMoved() {
        SystemWindow w;
        FloatingWindow& fw = *w.form->floatingWindow();
        fw.move(120, 130);
        w.form->close();
        QFile file(w.configFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains("TopFloatWindow=130, LeftFloatWindow=120,"));
    }

    void aPositionNeverShownIsKept() {
        // With FloatWin off the window is never placed: its stored place is written back unchanged.
        SystemWindow w(
            QStringLiteral("FloatWin=false, Tray=false, TopFloatWindow=321, LeftFloatWindow=123;"));
        QVERIFY(!w.form->floatingWindow()->isVisible());
        // The main window is never closed here, so SaveConfig is called directly to write the
        // file.
        w.form->SaveConfig();
        QFile file(w.configFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("TopFloatWindow=321, LeftFloatWindow=123,"));
    }

    // The press at (10, 10) and the move to (60, 40) shift the window by (50, 30), from (200, 200)
    // to (250, 230). The next move aims 13 pixels right of the work area's left edge. Less the
    // 10-pixel grab offset, that leaves the window 3 pixels from the edge, within the snap
    // distance. The release then stores the snapped x in Settings.
    void draggingMovesAndSnaps() {
        SystemWindow w(QStringLiteral("TopFloatWindow=200, LeftFloatWindow=200;"));
        FloatingWindow& fw = *w.form->floatingWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&fw));
        const QRect area = fw.screen()->availableGeometry();
        QTest::mousePress(&fw, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(&fw, QPoint(10 + 50, 10 + 30));
        QCOMPARE(fw.pos(), QPoint(250, 230));
        // Within five pixels of the left edge: it snaps there.
        QTest::mouseMove(&fw, fw.mapFromGlobal(QPoint(area.left() + 3 + 10, 240)));
        QCOMPARE(fw.x(), area.left());
        QTest::mouseRelease(&fw, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(w.form->Settings.LeftFloatWindow, area.left());
    }

    void doubleClickHidesAnUncoveredMainWindowAndBringsItBack() {
        // With NumLockOff=true, hiding the main window records one call in lockKeys. The list is
        // cleared first so that only the double-click's calls are compared. After hiding, the tray
        // icon is inactive, and a second double-click shows the main window again at its stored
        // (100, 100).
        SystemWindow w(QStringLiteral("Left=100, Top=100, Width=500, Height=400, NumLockOff=true, "
                                      "TopFloatWindow=600, LeftFloatWindow=700;"));
        MainWindow& f = *w.form;
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(UncoveredProbePoints(&f, f.floatingWindow()), kAllProbePoints);
        w.lockKeys.clear();
        QTest::mouseDClick(f.floatingWindow(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!f.isVisible());
        QCOMPARE(w.lockKeys, (QList<QPair<int, bool>>{{1, false}}));
        QVERIFY(!f.trayIcon()->Active());
        QTest::mouseDClick(f.floatingWindow(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(f.isVisible());
        QCOMPARE(f.pos(), QPoint(100, 100));
    }

    // A 600 x 60 window across the main window's top edge covers some probe points. The count
    // drops below kAllProbePoints, and the double-click then leaves the main window visible
    // instead of hiding it.
    void doubleClickBringsACoveredMainWindowForward() {
        SystemWindow w(QStringLiteral("Left=100, Top=100, Width=500, Height=400, "
                                      "TopFloatWindow=600, LeftFloatWindow=700;"));
        MainWindow& f = *w.form;
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Another window over the main window's upper edge.
        QWidget other;
        other.setGeometry(f.frameGeometry().left(), f.frameGeometry().top(), 600, 60);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QVERIFY(UncoveredProbePoints(&f, f.floatingWindow()) < kAllProbePoints);
        QTest::mouseDClick(f.floatingWindow(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(f.isVisible());
    }

    void doubleClickOverTheMainWindowLooksThroughTheFloatingWindow() {
        // The floating window lies on a probe point of the main window: it does not count as cover.
        SystemWindow w(QStringLiteral("Left=100, Top=100, Width=500, Height=400, "
                                      "TopFloatWindow=105, LeftFloatWindow=105;"));
        MainWindow& f = *w.form;
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::mouseDClick(f.floatingWindow(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!f.isVisible());
    }

    // A /tray start leaves the main window hidden. After it is moved below the screen, a
    // double-click must show it with the stored Left, Top, Width and Height, not its current
    // place. FirstActivationDone is set later through the event loop, hence QTRY_VERIFY.
    void doubleClickAfterATrayStartRestoresTheStoredBounds() {
        SystemWindow w(QStringLiteral("Left=80, Top=60, Width=520, Height=380;"), {QStringLiteral("/tray")});
        MainWindow& f = *w.form;
        QVERIFY(!f.isVisible());
        // Parked below the screen by an earlier start.
        f.move(0, QGuiApplication::primaryScreen()->geometry().height() + 1);
        QTest::mouseDClick(f.floatingWindow(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(f.isVisible());
        QCOMPARE(f.pos(), QPoint(80, 60));
        QCOMPARE(f.size(), QSize(520, 380));
        QTRY_VERIFY(f.FirstActivationDone);
    }

    // The context-menu event is sent straight to the floating window at local (5, 5) with the
    // matching global point. The menu it opens must be the main window's tray menu.
    void contextMenuIsTheTrayMenu() {
        SystemWindow w;
        MainWindow& f = *w.form;
        FloatingWindow& fw = *f.floatingWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&fw));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), fw.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&fw, &event);
        QTRY_VERIFY(f.trayMenu()->isVisible());
        f.trayMenu()->hide();
    }
};

QTEST_MAIN(FloatingWindowTest)
#include "floating_window_test.moc"
