// The graph window in a main window: which lines mention X, F6 and the editor's context menu.
#include "gui/graph/graph_chart.h"
#include "gui/graph/graph_hook.h"
#include "gui/graph/graph_view.h"

#include "support/fake_services.h"

#include <QAction>
#include <QLineSeries>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

namespace quillmox {

class GraphHookTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the text left and right of the caret and the text expected to be inserted. A
    // space goes before 1.5 after a name, a bracket or a number, and after it when a name follows.
    // After an operator, a blank, an opening bracket or nothing, no space is added.
    void clickedValueNeverGluesOntoItsNeighbours_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("after a name") << "SIN(X)/X" << "" << " 1.5";
        QTest::newRow("after a bracket") << "SIN(X)" << "" << " 1.5";
        QTest::newRow("after a number") << "2" << "" << " 1.5";
        QTest::newRow("after an operator") << "2*" << "" << "1.5";
        QTest::newRow("after a blank") << "x = " << "" << "1.5";
        QTest::newRow("empty line") << "" << "" << "1.5";
        QTest::newRow("before a name") << "(" << "X)" << "1.5 ";
        QTest::newRow("before an operator") << "" << "+1" << "1.5";
    }
    void clickedValueNeverGluesOntoItsNeighbours() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QTEST(ValueToInsert(before, after, QStringLiteral("1.5")), "inserted");
    }

    void graphWindowOpensBesideItsOwner_data() {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("placed");
        // The window is 500 by 300 on a 1920 by 1080 screen. Here the owner ends at x 700, so the
        // window starts there, level with the owner's top.
        QTest::newRow("room on the right") << QRect(100, 100, 600, 400) << QRect(700, 100, 500, 300);
        // This owner spans 1300 to 1900 and leaves only 20 pixels on the right, so the window goes
        // to the left at 1300 - 500 = 800.
        QTest::newRow("room on the left only") << QRect(1300, 200, 600, 400) << QRect(800, 200, 500, 300);
        // An owner as wide as the screen leaves neither side free, and the window lands at 0,0.
        QTest::newRow("no room either side") << QRect(0, 0, 1920, 900) << QRect(0, 0, 500, 300);
        // A top of 900 plus 300 would pass 1080, so the window is lifted to 1080 - 300 = 780.
        QTest::newRow("owner low on the screen") << QRect(100, 900, 600, 400) << QRect(700, 780, 500, 300);
    }
    void graphWindowOpensBesideItsOwner() {
        QFETCH(QRect, owner);
        QTEST(PlaceBeside(owner, QSize(500, 300), QRect(0, 0, 1920, 1080)), "placed");
    }

    // X counts only as a name of its own, in either case and outside quotes. XA, EXP and X_1
    // contain the letter but not the name, quoted X is text, and an X after a closed quote still
    // counts.
    void linesThatMentionX_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("mentions");
        QTest::newRow("plain") << "SIN(X)*X" << true;
        QTest::newRow("lower case") << "x^2 =" << true;
        QTest::newRow("assignment") << "Y = 2*X + 1" << true;
        QTest::newRow("part of a name") << "MAX(XA, 1) + EXP(2)" << false;
        QTest::newRow("inside quotes") << "'X' + \"x\"" << false;
        QTest::newRow("after quotes") << "LEN('ab') * X" << true;
        QTest::newRow("none") << "2 + 2" << false;
        QTest::newRow("underscore") << "X_1 + 1" << false;
    }

    void linesThatMentionX() {
        QFETCH(QString, line);
        QFETCH(bool, mentions);
        QCOMPARE(MentionsX(line), mentions);
    }

    void expressionsFromTheCaretOrTheSelection() {
        QPlainTextEdit edit;
        edit.setPlainText(QStringLiteral("A = 2\nSIN(X)\n2 + 2\nX*A"));
        QTextCursor cursor(edit.document()->findBlockByNumber(1));
        QCOMPARE(ExpressionsAt(cursor), QStringList{"SIN(X)"});
        cursor = QTextCursor(edit.document()->findBlockByNumber(2));
        QVERIFY(ExpressionsAt(cursor).isEmpty());
        // A selection over all four lines keeps just the lines that mention X, in document order.
        cursor.setPosition(0);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        QCOMPARE(ExpressionsAt(cursor), (QStringList{"SIN(X)", "X*A"}));
    }

    void f6PlotsTheCurrentLineAndAClickInsertsAtTheCaret() {
        QTemporaryDir home;
        testing::FakeSystemServices services;
        QMainWindow main;
        QMenu* view = main.menuBar()->addMenu(QStringLiteral("&View"));
        auto* editor = new QPlainTextEdit(&main);
        main.setCentralWidget(editor);
        editor->setPlainText(QStringLiteral("K = 3\nK*X\n"));
        GraphContext context;
        context.services = &services;
        context.environment = [editor] {
            GraphEnvironment environment;
            environment.editorText = editor->toPlainText().toStdString();
            return environment;
        };
        context.resultBase = [] { return 10; };
        context.insertAtCaret = [editor](const QString& text) { editor->insertPlainText(text); };
        context.settingsPath = home.filePath(QStringLiteral("Quillmox.ini"));
        // The callback below captures this variable by reference, so changing it later changes the
        // language the callback returns.
        InterfaceLanguage language = InterfaceLanguage::Russian;
        QAction* action = AttachGraphWindow(
            &main, view, editor, [context] { return context; }, [&language] { return language; },
            [] { return QColor(Qt::darkBlue); });
        QCOMPARE(action->shortcut(), QKeySequence(Qt::Key_F6));
        QVERIFY(view->actions().contains(action));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        editor->setTextCursor(QTextCursor(editor->document()->findBlockByNumber(1)));
        QTest::keyClick(&main, Qt::Key_F6);
        GraphWindow* window = main.findChild<GraphWindow*>();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QString::fromUtf8("График"));
        QCOMPARE(window->expressions(), QStringList{"K*X"});
        // Computing finishes in the background, so the test polls until it stops and a curve
        // exists. The first sample being 3 times the first grid value shows that K was taken from
        // the editor.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isComputing() && !window->chart()->result().curves.empty(), 20000);
        QCOMPARE(window->chart()->result().curves[0].samples.gridValues.front(),
                 3 * window->chart()->result().grid.front());

        language = InterfaceLanguage::English;
        // Emitting aboutToShow by hand lets the action take its text from the language callback
        // again, which now returns English.
        emit view->aboutToShow();
        QCOMPARE(action->text(), QStringLiteral("&Graph"));

        // A click on the curve puts its value where the editor's caret is.
        QTextCursor end = editor->textCursor();
        // The text ends with a newline, so the end of the text is an empty last line, and the
        // inserted value becomes that whole line.
        end.movePosition(QTextCursor::End);
        editor->setTextCursor(end);
        GraphChart* chart = window->chart();
        const double x = 2;
        // The point (2, 6) on K*X goes from chart values to a chart position, then to scene and
        // viewport coordinates for the click.
        const QPointF inChart = chart->mapToPosition(QPointF(x, 3 * x), chart->seriesOf(0).front());
        const QPoint at = window->view()->mapFromScene(chart->mapToScene(inChart));
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // The crosshair snaps to a grid point, so the clicked X is read back from the grid and
        // only has to be within 0.05 of 2.
        const int index = window->view()->crosshairIndex();
        QVERIFY(index >= 0);
        const double shownX = window->chart()->result().grid[static_cast<std::size_t>(index)];
        QVERIFY(std::abs(shownX - x) < 0.05);
        QCOMPARE(editor->document()->lastBlock().text(), window->valueText(0, 3 * shownX));
    }

    void contextMenuOffersTheGraphOnALineWithX() {
        QTemporaryDir home;
        testing::FakeSystemServices services;
        QMainWindow main;
        QMenu* view = main.menuBar()->addMenu(QStringLiteral("&View"));
        auto* editor = new QPlainTextEdit(&main);
        main.setCentralWidget(editor);
        editor->setPlainText(QStringLiteral("2 + 2\nCOS(X)"));
        GraphContext context;
        context.services = &services;
        context.settingsPath = home.filePath(QStringLiteral("Quillmox.ini"));
        AttachGraphWindow(
            &main, view, editor, [context] { return context; }, [] { return InterfaceLanguage::English; },
            [] { return QColor(); });
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        QStringList seen;
        // Each call queues a zero-delay timer before emitting the menu request, so the timer runs
        // once events are processed while the menu is up; it records the menu's last entry and
        // closes it. If no popup is active, nothing is recorded and the size check fails.
        const auto lastEntryAt = [&](int line) {
            const QRect rect = editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(line)));
            QTimer::singleShot(0, [&seen] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu) return;
                seen << menu->actions().last()->text();
                menu->close();
            });
            // The point is nudged 2 pixels right of the caret rectangle's centre so that it lies
            // on the line.
            emit editor->customContextMenuRequested(rect.center() + QPoint(2, 0));
        };
        lastEntryAt(0);
        lastEntryAt(1);
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen[0] != QStringLiteral("Graph of the line"));
        QCOMPARE(seen[1], QStringLiteral("Graph of the line"));
    }
};

} // namespace quillmox

QTEST_MAIN(quillmox::GraphHookTest)
#include "graph_hook_test.moc"
