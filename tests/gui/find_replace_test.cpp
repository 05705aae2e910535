// Find and replace: the search over a text, the replaceButton All plan (which must always end), and the
// two dialogs working on the main editor with their messages.
#include "gui/editor/code_editor.h"
#include "gui/editor/colourer.h"
#include "gui/editor/find_replace.h"
#include "gui/editor/text_search.h"
#include "gui/main_window/main_window.h"
#include "main_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillmox;

namespace {

// Checks find and replace at two levels. FindInText and PlanReplaceAll with ApplyEdits are called
// directly on strings, driven by data rows. The FindReplace object built on a test main window is
// driven by filling its dialogs' fields and clicking their buttons, then the editor's text,
// selection and the fixture's messages and questions lists are read back. Options packs the three
// flags that every search takes, and kEditorDelimiters decides the word breaks for every
// whole-word case.
SearchOptions Options(bool matchCase, bool wholeWord, bool down) {
    SearchOptions o;
    o.matchCase = matchCase;
    o.wholeWord = wholeWord;
    o.down = down;
    return o;
}

// Test main window with a FindReplace bound to its editor. setText replaces the whole text and
// then sets a bare caret, so any earlier selection is dropped. select puts the anchor at from and
// the cursor at to, so selectedText gives the text between them.
struct Window : test::MainWindowFixture {
    FindReplace* find = new FindReplace(form->Owner(), *form->editor());
    CodeEditor& editor() { return *form->editor(); }
    void setText(const QString& text, int caret = 0) {
        editor().setPlainText(text);
        QTextCursor c = editor().textCursor();
        c.setPosition(caret);
        editor().setTextCursor(c);
    }
    void select(int from, int to) {
        QTextCursor c = editor().textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        editor().setTextCursor(c);
    }
    QString selected() { return editor().textCursor().selectedText(); }
};

} // namespace

class FindReplaceTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the start offset from and the expected match start, or -1 for none. Going
    // down, a match must start at or after from: in "abc abc" from 1 skips the match at 0 and
    // finds 4, and from 5 finds nothing. Going up, a match must end at or before from: from 6
    // rejects the match at 4 (it ends at 7) and returns 0, from 7 returns 4, and from 2 returns -1
    // because the first match ends at 3.
    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("found");
        QTest::newRow("case ignored") << "x ABC abc"
                                      << "abc" << 0 << false << false << true << 2;
        QTest::newRow("case kept") << "x ABC abc"
                                   << "abc" << 0 << true << false << true << 6;
        QTest::newRow("from the caret") << "abc abc"
                                        << "abc" << 1 << false << false << true << 4;
        QTest::newRow("none after caret") << "abc abc"
                                          << "abc" << 5 << false << false << true << -1;
        QTest::newRow("upwards ends at caret") << "abc abc"
                                               << "abc" << 6 << false << false << false << 0;
        QTest::newRow("upwards whole text") << "abc abc"
                                            << "abc" << 7 << false << false << false << 4;
        QTest::newRow("upwards nothing") << "abc abc"
                                         << "abc" << 2 << false << false << false << -1;
        // Whole word needs a break on both sides. The sin at 1 in "asin(1)*sin(2)" follows a
        // letter, so 8 is found. A line break and the end of the text both count as breaks, but a
        // dot does not, so "x.sin" has no match. Going up from 8 in "sin sinx", the sin at 4 is
        // followed by x and is refused, which leaves 0.
        QTest::newRow("whole word skips asin") << "asin(1)*sin(2)"
                                               << "sin" << 0 << false << true << true << 8;
        QTest::newRow("whole word at line break") << "a\nsin"
                                                  << "SIN" << 0 << false << true << true << 2;
        QTest::newRow("dot is no delimiter") << "x.sin"
                                             << "sin" << 0 << false << true << true << -1;
        QTest::newRow("whole word upwards") << "sin sinx"
                                            << "sin" << 8 << false << true << false << 0;
        // An empty pattern finds nothing instead of matching at the caret. Case folding also works
        // outside ASCII: the upper-case Cyrillic pattern matches the lower-case word at 7.
        QTest::newRow("empty pattern") << "abc"
                                       << "" << 0 << false << false << true << -1;
        QTest::newRow("cyrillic case") << QString::fromUtf8("Привет мир") << QString::fromUtf8("МИР") << 0
                                       << false << false << true << 7;
    }
    void search() {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(int, from);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(bool, down);
        QFETCH(int, found);
        // FindInText returns the match start as an int, compared directly with the row's found
        // column.
        QCOMPARE(FindInText(text, pattern, from, Options(matchCase, wholeWord, down), kEditorDelimiters),
                 found);
    }

    // Equal selStart and selEnd mean a bare caret. Several replacements contain the pattern
    // ("abab" for "ab", "xAB" for "ab" with case ignored, "aa" for "a"). Each original occurrence
    // must still be replaced exactly once, in either direction, so the plan must never search
    // inside text it has already inserted.
    void replaceAll_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selEnd");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("count");
        QTest::newRow("suffix downwards, one pass")
            << "ab ab ab" << 0 << 0 << "ab"
            << "abab" << false << false << true << "abab abab abab" << 3;
        // From the caret at 3 the ab at 0 is left alone, so only the two later ones count.
        QTest::newRow("from the caret on") << "ab ab ab" << 3 << 3 << "ab"
                                           << "x" << false << false << true << "ab x x" << 2;
        // The selection 0..2 holds exactly the pattern, so it is replaced and counted along with
        // the ab at 3.
        QTest::newRow("selection counts first") << "ab ab" << 0 << 2 << "ab"
                                                << "X" << true << false << true << "X X" << 2;
        // With case ignored, the selection ABC still is not taken as the pattern abc. It stays as
        // it is, and only the abc at 4 is replaced, for a count of 1.
        QTest::newRow("inexact selection starts at 0") << "ABC abc" << 0 << 3 << "abc"
                                                       << "z" << false << false << true << "ABC z" << 1;
        QTest::newRow("upwards with the pattern inside, case ignored")
            << "AB ab" << 5 << 5 << "ab"
            << "xAB" << false << false << false << "xAB xAB" << 2;
        QTest::newRow("upwards, replacement is the pattern doubled")
            << "a a a" << 5 << 5 << "a"
            << "aa" << false << false << false << "aa aa aa" << 3;
        // The replacement equals the pattern, so the text comes out unchanged, yet both matches
        // are counted. The count is the number of matches, not the number of changed characters.
        QTest::newRow("selection upwards with pattern inside")
            << "ab ab" << 3 << 5 << "ab"
            << "ab" << true << false << false << "ab ab" << 2;
        // asin is skipped and SIN is matched with case ignored. The final sin is kept, which shows
        // that under kEditorDelimiters a plus sign before a word is not a break.
        QTest::newRow("whole words only")
            << "sin(x)*asin(x)*SIN(1)+sin" << 0 << 0 << "sin"
            << "cos" << false << true << true << "cos(x)*asin(x)*cos(1)+sin" << 2;
        // Both a pattern that never occurs and an empty pattern give no edits and a count of 0.
        QTest::newRow("nothing to replace") << "abc" << 0 << 0 << "zz"
                                            << "y" << false << false << true << "abc" << 0;
        QTest::newRow("empty pattern") << "abc" << 0 << 0 << ""
                                       << "y" << false << false << true << "abc" << 0;
        // The four 1s on two lines are each doubled, and the line breaks between them are left
        // untouched.
        QTest::newRow("over line breaks") << "1+1\n1+1\n"
                                          << 0 << 0 << "1"
                                          << "11" << true << false << true << "11+11\n11+11\n"
                                          << 4;
    }
    void replaceAll() {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selEnd);
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(bool, down);
        QFETCH(QString, result);
        QFETCH(int, count);
        const ReplaceAllPlan plan = PlanReplaceAll(text, selStart, selEnd, pattern, replacement,
                                                   Options(matchCase, wholeWord, down), kEditorDelimiters);
        // The plan is applied here only to the original string through ApplyEdits, so these rows
        // check planning alone. count() is compared separately.
        QCOMPARE(ApplyEdits(text, plan.edits), result);
        QCOMPARE(plan.count(), count);
    }

    // Each "ab " holds one match. The replacement AbAb holds two case-ignored matches, so any
    // rescanning of its own output would keep finding more work. The count must be exactly 5000
    // when starting at 0 going down and at the end going up.
    void replaceAllEndsOnALargeText() {
        // Every occurrence grows the text; the plan still ends after one pass either way.
        const QString text = QStringLiteral("ab ").repeated(5000);
        for (bool down : {true, false}) {
            const qsizetype caret = down ? 0 : text.size();
            const ReplaceAllPlan plan =
                PlanReplaceAll(text, caret, caret, QStringLiteral("ab"), QStringLiteral("AbAb"),
                               Options(false, false, down), kEditorDelimiters);
            QCOMPARE(plan.count(), 5000);
        }
    }

    // With case ignored, the first click selects ABC at 2 and the second reaches the abc at 6. The
    // third click finds nothing: it adds exactly one message and keeps the selection at 6. Then,
    // with case kept and Up chosen, searching from the caret at 11 in "abc ABC abc" skips the
    // lower-case abc at 8 and selects the ABC at 4.
    void findNextSelectsAndReportsFailure() {
        Window w;
        w.setText(QStringLiteral("x ABC abc"));
        w.find->ShowFind();
        QVERIFY(w.find->findDialog->isVisible());
        w.find->findDialog->findText->setText(QStringLiteral("abc"));
        w.find->findDialog->findNextButton->click();
        QCOMPARE(w.selected(), QStringLiteral("ABC"));
        w.find->findDialog->findNextButton->click();
        QCOMPARE(w.editor().textCursor().selectionStart(), 6);
        QVERIFY(w.messages.isEmpty());
        w.find->findDialog->findNextButton->click();
        QCOMPARE(w.messages, QStringList{QString::fromUtf8("Не могу найти")});
        QCOMPARE(w.editor().textCursor().selectionStart(), 6); // the selection stays
        w.find->findDialog->matchCase->setChecked(true);
        w.find->findDialog->upButton->setChecked(true);
        w.setText(QStringLiteral("abc ABC abc"), 11);
        w.find->findDialog->findText->setText(QStringLiteral("ABC"));
        w.find->findDialog->findNextButton->click();
        QCOMPARE(w.editor().textCursor().selectionStart(), 4);
    }

    // The selection 6..15 spans "line", the line break and part of "second". ShowReplace seeds the
    // find text with the part before the break. Showing the replace dialog also hides the find
    // dialog.
    void replaceDialogTakesTheFirstLineOfTheSelection() {
        Window w;
        w.setText(QStringLiteral("first line\nsecond"));
        w.find->ShowFind();
        w.select(6, 15);
        w.find->ShowReplace();
        QVERIFY(!w.find->findDialog->isVisible());
        QVERIFY(w.find->replaceDialog->isVisible());
        QCOMPARE(w.find->replaceDialog->findText->text(), QStringLiteral("line"));
    }

    // The selection ABC does not equal the typed abc, so the first Replace only moves on and
    // selects the match at 4. The second click replaces that exact selection, then finds no
    // further match and reports it with the replace dialog's message.
    void replaceNeedsAnExactSelection() {
        Window w;
        w.setText(QStringLiteral("ABC abc"));
        w.select(0, 3);
        w.find->ShowReplace();
        w.find->replaceDialog->findText->setText(QStringLiteral("abc"));
        w.find->replaceDialog->replaceText->setText(QStringLiteral("xyz"));
        w.find->replaceDialog->replaceButton
            ->click(); // ABC is not abc: not replaced, the next one is selected
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("ABC abc"));
        QCOMPARE(w.editor().textCursor().selectionStart(), 4);
        w.find->replaceDialog->replaceButton->click(); // now it is exact
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("ABC xyz"));
        QCOMPARE(w.messages, QStringList{QString::fromUtf8("Строка не найдена")});
    }

    // The message carries the count of 3 followed by a space. A single undo brings back the whole
    // original, so all three edits form one undo step. With the caret moved to the end, a downward
    // Replace All finds nothing and reports 0.
    void replaceAllReportsItsCountAndUndoesInOneStep() {
        Window w;
        w.setText(QStringLiteral("ab ab\nab"));
        w.find->ShowReplace();
        w.find->replaceDialog->findText->setText(QStringLiteral("ab"));
        w.find->replaceDialog->replaceText->setText(QStringLiteral("abab"));
        w.find->replaceDialog->replaceAllButton->click();
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("abab abab\nabab"));
        QCOMPARE(w.messages, QStringList{QString::fromUtf8("Заменено 3 ")});
        w.editor().undo();
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("ab ab\nab"));
        w.editor().moveCursor(QTextCursor::End);
        w.find->replaceDialog->replaceAllButton->click(); // nothing below the caret
        QCOMPARE(w.messages.last(), QString::fromUtf8("Заменено 0 "));
    }

    // The answer column stores the StandardButton as an int for the data table. No and Cancel
    // leave the text as it is. Yes removes all three ab, leaving only the space and the line
    // break.
    void replaceAllWithNothingAsksFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("after");
        QTest::newRow("no keeps the text") << int(QMessageBox::No) << "ab ab\nab";
        QTest::newRow("cancel keeps the text") << int(QMessageBox::Cancel) << "ab ab\nab";
        QTest::newRow("yes deletes every match") << int(QMessageBox::Yes) << " \n";
    }
    void replaceAllWithNothingAsksFirst() {
        QFETCH(int, answer);
        QFETCH(QString, after);
        Window w;
        // answer is the button the fixture hands back when the window asks its question.
        w.answer = static_cast<QMessageBox::StandardButton>(answer);
        w.setText(QStringLiteral("ab ab\nab"));
        w.find->ShowReplace();
        w.find->replaceDialog->findText->setText(QStringLiteral("ab"));
        w.find->replaceDialog->replaceText->clear();
        w.find->replaceDialog->replaceAllButton->click();
        QCOMPARE(w.questions.size(), 1);
        // The question must name the number of matches in parentheses, here (3). QVERIFY2 prints
        // the question text when it does not.
        QVERIFY2(w.questions[0].contains(QStringLiteral("(3)")), qPrintable(w.questions[0]));
        QCOMPARE(w.editor().toPlainText(), after);
        // With a replacement, or nothing to replace, nobody is asked.
        w.setText(QStringLiteral("ab"));
        w.find->replaceDialog->replaceText->setText(QStringLiteral("x"));
        w.find->replaceDialog->replaceAllButton->click();
        w.find->replaceDialog->findText->setText(QStringLiteral("zz"));
        w.find->replaceDialog->replaceText->clear();
        w.find->replaceDialog->replaceAllButton->click();
        QCOMPARE(w.questions.size(), 1);
    }

    // Focus starts in findText. Each Tab press must land in the next expected set of widgets, and
    // the last entry checks that focus wraps back to findText. QTRY_VERIFY waits because focus
    // arrives through the event loop after activation.
    void tabGoesThroughTheTextsThenTheOptionsThenTheButtons() {
        Window w;
        w.setText(QStringLiteral("ab"));
        w.find->ShowReplace();
        FindDialog& d = *w.find->replaceDialog;
        d.findText->setText(QStringLiteral("ab")); // the buttons are enabled
        QApplication::setActiveWindow(&d);
        d.findText->setFocus();
        QTRY_VERIFY(d.findText->hasFocus());
        // The direction group is one stop, at whichever of its two buttons.
        const QList<QList<QWidget*>> expected{
            {d.replaceText},    {d.matchCase},     {d.wholeWord},        {d.upButton, d.downButton},
            {d.findNextButton}, {d.replaceButton}, {d.replaceAllButton}, {d.cancelButton},
            {d.findText}};
        for (const QList<QWidget*>& next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(next.contains(QApplication::focusWidget()),
                     qPrintable(QApplication::focusWidget()->metaObject()->className()));
        }
    }

    // The replace dialog reports a failed search with a different message text from the find
    // dialog's. The text typed in findText is kept.
    void findNotFoundInTheReplaceDialog() {
        Window w;
        w.setText(QStringLiteral("abc"));
        w.find->ShowReplace();
        w.find->replaceDialog->findText->setText(QStringLiteral("zz"));
        w.find->replaceDialog->findNextButton->click();
        QCOMPARE(w.messages, QStringList{QString::fromUtf8("Строка не найдена")});
        QVERIFY(w.find->replaceDialog->findText->text() == QStringLiteral("zz"));
    }
};

QTEST_MAIN(FindReplaceTest)
#include "find_replace_test.moc"
