// The window's layout as its size changes: both panes keep their shares, the first start opens at
// a size fit for the screen with the results a third of the width, the keypad stays in the middle
// of its panel, and a message box is never narrower than its caption.
#include "gui/main_window/keypad.h"
#include "gui/main_window/window_layout.h"
#include "main_window_fixture.h"

#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QTest>

using namespace quillmox;
using quillmox::test::MainWindowFixture;

namespace {

// Results pane width over the sum of both splitter sizes; for example 250 and 500 give 250 / 750,
// about 0.333.
double ResultsShare(MainWindow& f) {
    const QList<int> sizes = f.editorSplitter()->sizes();
    return double(sizes.value(1)) / (sizes.value(0) + sizes.value(1));
}

} // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void bothPanesKeepTheirSharesAsTheWindowChanges() {
        MainWindowFixture w({test::PropertyConfig(QStringLiteral("Left=10, Top=10, Width=760, Height=500, "
                                                                 "ResultWidth=250;")),
                             {},
                             {},
                             MainWindowFixture::Start::Show});
        MainWindow& f = *w.form;
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // At first the results pane has the stored ResultWidth of 250, within two pixels.
        QTRY_VERIFY(qAbs(f.editorSplitter()->sizes().value(1) - 250) <= 2); // the stored width at first
        const double share = ResultsShare(f);
        const int editorBefore = f.editorSplitter()->sizes().value(0);
        // Shrinking to 460 keeps the share within 0.02, which means the editor shrinks too and not
        // only the results.
        f.resize(460, f.height());
        QTRY_VERIFY(qAbs(ResultsShare(f) - share) < 0.02);
        QVERIFY(f.editorSplitter()->sizes().value(0) < editorBefore); // the editor gave its share too
        f.resize(760, f.height());
        // Growing back to 760 returns the results to about 250, with one pixel more slack for
        // rounding.
        QTRY_VERIFY(qAbs(f.editorSplitter()->sizes().value(1) - 250) <= 3);
        // The user's drag sets the share that is kept from then on.
        const int total = f.editorSplitter()->sizes().value(0) + f.editorSplitter()->sizes().value(1);
        // Splits evenly by hand and emits splitterMoved as a drag would; after that, resizing to
        // 500 keeps a share of 0.5.
        f.editorSplitter()->setSizes({total / 2, total - total / 2});
        emit f.editorSplitter()->splitterMoved(total / 2, 1);
        f.resize(500, f.height());
        QTRY_VERIFY(qAbs(ResultsShare(f) - 0.5) < 0.02);
    }

    void firstStartFitsTheScreenWithTheResultsAThird() {
        // No stored configuration, so the window opens as on a first start.
        MainWindowFixture w; // no Config.si
        MainWindow& f = *w.form;
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The size must equal FirstStartBounds for the available area; only the frame's top-left
        // corner is checked to lie inside it.
        QCOMPARE(f.size(), FirstStartBounds(area).size());
        QVERIFY(area.contains(f.frameGeometry().topLeft()));
        QTRY_VERIFY(qAbs(ResultsShare(f) - 1.0 / 3) < 0.02);
    }

    void firstStartBounds_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("bounds");
        // 900 by 640 centred: (1920 - 900) / 2 = 510 and (1040 - 640) / 2 = 200.
        QTest::newRow("a large screen: 900 by 640 in the middle")
            << QRect(0, 0, 1920, 1040) << QRect(510, 200, 900, 640);
        // 1024 by 0.85 is 870.4 and 728 by 0.85 is 618.8, giving 870 by 618; centring gives (1024
        // - 870) / 2 = 77 and (728 - 618) / 2 = 55.
        QTest::newRow("a small screen: 85 percent") << QRect(0, 0, 1024, 728) << QRect(77, 55, 870, 618);
        // Centred in the area's own origin: 1920 + (1280 - 900) / 2 = 2110 and (984 - 640) / 2 =
        // 172.
        QTest::newRow("a second screen's area") << QRect(1920, 0, 1280, 984) << QRect(2110, 172, 900, 640);
    }
    void firstStartBounds() {
        QFETCH(QRect, area);
        QFETCH(QRect, bounds);
        QCOMPARE(FirstStartBounds(area), bounds);
    }

    void keypadStaysInTheMiddleOfAWiderPanel() {
        MainWindowFixture w({test::PropertyConfig(QStringLiteral("Left=0, Top=0, Width=790, Height=560;")),
                             {},
                             {},
                             MainWindowFixture::Start::Show});
        Keypad& keypad = *w.form->keypad();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        QRect keys;
        // The union of all button rectangles in keypad coordinates, the block the keys take up.
        for (const KeypadButton* b : keypad.buttons())
            keys |= QRect(b->mapTo(&keypad, QPoint(0, 0)), b->size());
        // Unless the panel is at least 40 pixels wider than the keys, centring would not be seen.
        QVERIFY(keypad.width() > keys.width() + 40); // room to spare
        // QRect::right() is left + width - 1, so the right margin is width - 1 - right(); the two
        // margins may differ by at most 2.
        const int left = keys.left(), right = keypad.width() - 1 - keys.right();
        QVERIFY2(qAbs(left - right) <= 2, qPrintable(QStringLiteral("%1 | %2").arg(left).arg(right)));
    }

    void messageBoxIsAsWideAsItsCaption() {
        QMessageBox box(QMessageBox::Warning,
                        QStringLiteral("A caption much longer than the text below it ever is"),
                        QStringLiteral("Short."), QMessageBox::Ok);
        // The caption's width in the box's own font; after WidenForTitle the size hint must be at
        // least that.
        const int needed = box.fontMetrics().horizontalAdvance(box.windowTitle());
        WidenForTitle(box);
        QVERIFY2(box.sizeHint().width() >= needed, qPrintable(QString::number(box.sizeHint().width())));
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
