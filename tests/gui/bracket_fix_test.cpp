// The editor's quick fix that brackets the arithmetic next to a comparison.
#include "gui/editor/bracket_fix.h"
#include "gui/editor/code_editor.h"

#include <QAction>
#include <QMenu>
#include <QTextBlock>
#include <QtTest>

using namespace quillmox;

class BracketFixTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs an input line with the expected result of BracketedLine; an empty expected
    // string means the line offers no fix, whether it is already bracketed, has no comparison, has
    // only a sign before a number ("x > -1") or holds a character outside cp1251.
    void bracketedLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("fixed");
        // Only the product on the left of "=" is arithmetic here, so one bracket pair is expected.
        QTest::newRow("product compared") << "2 * 3 = 6"
                                          << "(2 * 3) = 6";
        QTest::newRow("indentation kept") << "    IF d * d <= n"
                                          << "    IF (d * d) <= n";
        // Arithmetic on both sides of the comparison gets its own bracket pair on each side.
        QTest::newRow("both sides") << "a+1 > b-1"
                                    << "(a+1) > (b-1)";
        QTest::newRow("already bracketed") << "(2 * 3) = 6"
                                           << "";
        QTest::newRow("no comparison") << "2 * 3 + 1"
                                       << "";
        QTest::newRow("sign alone") << "x > -1"
                                    << "";
        QTest::newRow("cyrillic name")
            << QString::fromUtf8("цена * 2 = 10") << QString::fromUtf8("(цена * 2) = 10");
        QTest::newRow("character outside cp1251") << QString::fromUtf8("2 * 3 = 6 && ✓") << "";
    }
    void bracketedLine() {
        QFETCH(QString, line);
        QFETCH(QString, fixed);
        // BracketedLine is checked directly, without any editor.
        QCOMPARE(BracketedLine(line), fixed);
    }

    // Ctrl+Period fixes only the caret's line, and a single undo must restore the whole text, so
    // the fix has to be applied as one edit block rather than as separate insertions.
    void ctrlPeriodFixesTheCaretsLineInOneUndoStep() {
        CodeEditor edit;
        edit.setBracketFixText(QStringLiteral("Put brackets around the arithmetic"));
        edit.setPlainText(QStringLiteral("x = 2\n  IF x * x <= 4\nENDIF"));
        edit.show();
        // Either wait is accepted, so the test also runs where the window is exposed but never
        // becomes active.
        QVERIFY(QTest::qWaitForWindowActive(&edit) || QTest::qWaitForWindowExposed(&edit));
        edit.setFocus();
        // The cursor sits at the start of block 1, "  IF x * x <= 4", so the fix must find the
        // arithmetic anywhere in the line, not just at the caret.
        QTextCursor cursor(edit.document()->findBlockByNumber(1));
        edit.setTextCursor(cursor);
        QTest::keyClick(&edit, Qt::Key_Period, Qt::ControlModifier);
        QCOMPARE(edit.toPlainText(), QStringLiteral("x = 2\n  IF (x * x) <= 4\nENDIF"));
        edit.document()->undo();
        QCOMPARE(edit.toPlainText(), QStringLiteral("x = 2\n  IF x * x <= 4\nENDIF"));
        // A line that needs no brackets is left as it is.
        edit.setTextCursor(QTextCursor(edit.document()->findBlockByNumber(0)));
        QTest::keyClick(&edit, Qt::Key_Period, Qt::ControlModifier);
        QCOMPARE(edit.toPlainText(), QStringLiteral("x = 2\n  IF x * x <= 4\nENDIF"));
    }

    // AddBracketFixEntry adds an entry only when the line under the given cursor has a fix; that
    // cursor, not the caret, is the line the entry later changes.
    void contextMenuOffersTheFixOnlyWhereItApplies() {
        CodeEditor edit;
        edit.setBracketFixText(QStringLiteral("Put brackets around the arithmetic"));
        edit.setPlainText(QStringLiteral("1 + 1\n10 - 3 = 7"));
        QTextCursor second(edit.document()->findBlockByNumber(1));
        QMenu menu;
        // The editor's action is looked up by its object name "BracketFix" and dereferenced, so
        // the test relies on CodeEditor creating it.
        AddBracketFixEntry(menu, edit, *edit.findChild<QAction*>(QStringLiteral("BracketFix")), second);
        // The fix entry is expected to be the last action in the menu.
        QAction* entry = menu.actions().isEmpty() ? nullptr : menu.actions().last();
        QVERIFY(entry != nullptr);
        QCOMPARE(entry->text(), QStringLiteral("Put brackets around the arithmetic"));
        // Triggering the entry fixes block 1, the line the menu was built for.
        entry->trigger();
        QCOMPARE(edit.toPlainText(), QStringLiteral("1 + 1\n(10 - 3) = 7"));
        QMenu none;
        AddBracketFixEntry(none, edit, *edit.findChild<QAction*>(QStringLiteral("BracketFix")),
                           QTextCursor(edit.document()->findBlockByNumber(0)));
        // "1 + 1" has no comparison, so no entry is added to this menu.
        QVERIFY(none.actions().isEmpty());
    }
};

QTEST_MAIN(BracketFixTest)
#include "bracket_fix_test.moc"
