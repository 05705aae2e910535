// The colourer's passes and the colouring editor: styles per character, the pause before a pass,
// undo across passes, the modified flag and plain-text paste.
#include "gui_test_support.h"

#include "gui/editor/code_editor.h"
#include "gui/editor/colourer.h"

#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

using namespace quillmox;
using quillmox::test::EditorStyleCodes;
using quillmox::test::StyleCodes;

// Checks the colourer and the CodeEditor that runs it. ColorizedStyles gives the styles of a whole
// text, StyleCodes turns them into one code character per text character, and EditorStyleCodes
// reads the same codes from what an editor holds. Prepare connects an editor's OnColorize signal
// to ColorizeEditor, so a pass runs when the editor's timer fires after typing or when a test
// calls DoColorize itself. Most editor tests compare the editor's codes after a pass with a fresh
// whole-text pass over the same text, so colouring only the changed lines must give the same
// result. Other tests check the undo stack, the modified flag, plain-text paste and how many lines
// keep drawn formats.
class ColourerTest : public QObject {
    Q_OBJECT

private:
    // An editor coloured by the colourer, as the main window sets it up.
    static void Prepare(CodeEditor& edit) {
        // The delimiters decide where a word ends, which the rows with brackets, signs and '!'
        // depend on; every prepared editor gets kEditorDelimiters.
        edit.setDelimiters(kEditorDelimiters);
        // The handler gets the editor that asked for a pass and colours it through ColorizeEditor;
        // without this connection no pass happens, as noHandlerNoPass checks.
        QObject::connect(&edit, &CodeEditor::OnColorize, &edit,
                         [](CodeEditor* sender) { ColorizeEditor(*sender); });
    }

private slots:
    // Each row gives a text and its expected codes, one per character: in these rows F marks a
    // function name, O a keyword, 9 a digit, A a sign, 7 a quoted string, 8 a braced date and 0
    // plain text.
    void stylesOfText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("styles");
        QTest::newRow("function, parentheses, sign, digit") << "sin(x)+1"
                                                            << "FFF000A9";
        QTest::newRow("digit inside a word") << "x1"
                                             << "09";
        QTest::newRow("keywords in any case") << "FOR For for"
                                              << "OOO0OOO0OOO";
        QTest::newRow("no keyword inside a word") << "format"
                                                  << "000000";
        // Both endi and endif count as keywords, so each word is coloured whole.
        QTest::newRow("short keyword forms") << "endi endif"
                                             << "OOOO0OOOOO";
        // ARCTAN is coloured as a function while ARCCOS in the next row stays plain; the digit
        // inside the parentheses is coloured in both.
        QTest::newRow("alias of a row coloured first") << "ARCTAN(1)"
                                                       << "FFFFFF090";
        QTest::newRow("alias of another row stays plain") << "ARCCOS(1)"
                                                          << "000000090";
        // After a plus sign the function name stays plain although the sign itself is coloured;
        // the dot row shows the same for a keyword after a dot.
        QTest::newRow("plus joins words") << "1+sin(x)"
                                          << "9A000000";
        QTest::newRow("dot joins words") << "a.if"
                                         << "0000";
        QTest::newRow("name with digits") << "LOG10(x)"
                                          << "FFFFF000";
        // Inside either kind of quote a keyword takes the string style, quotes included.
        QTest::newRow("keyword in apostrophes") << "'if'"
                                                << "7777";
        QTest::newRow("keyword in double quotes") << "\"if\""
                                                  << "7777";
        // A brace gives the date style to everything up to its close, digits and dots included.
        QTest::newRow("digits in a date") << "{01.02.2003}"
                                          << "888888888888";
        QTest::newRow("all signs") << "^*/+-%="
                                   << "AAAAAAA";
        QTest::newRow("delimiters end words") << "if(x<>y)!do"
                                              << "OO0000000OO";
        // An apostrophe string left open at a line break ends the apostrophe pass, so the later
        // 'c' stays plain, while the double-quoted "d" and the braced {1} are still coloured.
        QTest::newRow("string across lines stops the apostrophe pass") << "'a\nb' 'c' \"d\" {1}"
                                                                       << "70007000007770888";
        // An unclosed brace colours only itself; the digits and the sign after it keep their own
        // styles.
        QTest::newRow("unclosed brace") << "{1 + 2"
                                        << "890A09";
        // An e or E after digits, with its sign, takes the digit style: in 1.5E-3 only the dot
        // stays plain, and the + inside 2E+2 is a digit, not a sign.
        QTest::newRow("exponents are part of numbers") << "1e3+1.5E-3*2E+2"
                                                       << "999A909999A9999";
        // In x1e5 the e belongs to a name and stays plain, and a trailing 2e without digits after
        // it colours only the 2.
        QTest::newRow("no exponent inside a name or without digits") << "x1e5+2e"
                                                                     << "0909A90";
        // The Cyrillic letter is plain while the sign and digit after it keep their styles.
        QTest::newRow("cyrillic text ignored") << QString::fromUtf8("ы=1") << "0A9";
    }

    // Compares the whole-text pass, turned into one code per character, with the row's expected
    // string.
    void stylesOfText() {
        QFETCH(QString, text);
        QFETCH(QString, styles);
        QCOMPARE(StyleCodes(ColorizedStyles(text), text.size()), styles);
    }

    // Typing starts the pause rather than a pass: right after the keys a pass is pending, and
    // QTRY_COMPARE keeps polling until the timer has delivered it.
    void editorColoursAfterPauseAndDrawsStyles() {
        CodeEditor edit;
        Prepare(edit);
        edit.show();
        QTest::keyClicks(&edit, "sin(2)");
        QVERIFY(edit.ColorizePending());
        QTRY_COMPARE(EditorStyleCodes(edit), QStringLiteral("FFF090"));
        // The styles are drawn: the function name's format is bold.
        const QList<QTextLayout::FormatRange> ranges = edit.document()->firstBlock().layout()->formats();
        bool boldName = false;
        for (const auto& r : ranges)
            if (r.start == 0 && r.length == 3 && r.format.fontWeight() == QFont::Bold) boldName = true;
        QVERIFY(boldName);
    }

    // A direct pass must leave the document unmodified, add no undo step, emit no Changed and
    // clear the pending pass.
    void colouringNeverModifiesNorRecords() {
        CodeEditor edit;
        Prepare(edit);
        edit.setPlainText(QStringLiteral("x = sin(1) + 'a'"));
        // The flag and the undo count are set as a baseline before the pass, so any change to them
        // afterwards can come only from the pass.
        edit.document()->setModified(false);
        const int undoSteps = edit.document()->availableUndoSteps();
        QSignalSpy changed(&edit, &CodeEditor::Changed);
        edit.DoColorize();
        // In x = sin(1) + 'a' the = and + are signs, sin a function, 1 a digit, and 'a' with its
        // apostrophes a string.
        QCOMPARE(EditorStyleCodes(edit), QStringLiteral("00A0FFF0900A0777"));
        QVERIFY(!edit.document()->isModified());
        QCOMPARE(edit.document()->availableUndoSteps(), undoSteps);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!edit.ColorizePending());
    }

    // Each pass runs between two typings; if passes were recorded as undo steps, the first Undo
    // would take back colour instead of the typed +3.
    void undoTakesBackTheUsersLastEdit() {
        CodeEditor edit;
        Prepare(edit);
        edit.show();
        QTest::keyClicks(&edit, "12");
        edit.DoColorize();
        QTest::keyClicks(&edit, "+3");
        edit.DoColorize();
        QCOMPARE(EditorStyleCodes(edit), QStringLiteral("99A9"));
        // The typed +3 is one undo step here, so one Undo returns to 12 and a second empties the
        // editor.
        edit.Undo();
        QCOMPARE(edit.toPlainText(), QStringLiteral("12"));
        edit.Undo();
        QCOMPARE(edit.toPlainText(), QString());
        edit.redo();
        QCOMPARE(edit.toPlainText(), QStringLiteral("12"));
    }

    // Goes through the editor's own paste path, which Ctrl+V, the Paste action and drops all take;
    // PasteProbe only makes the two protected methods callable.
    void pasteInsertsPlainTextOnly() {
        // The editor's own paste path, which Ctrl+V, the Paste action and drops all take.
        struct PasteProbe : CodeEditor {
            using CodeEditor::canInsertFromMimeData;
            using CodeEditor::insertFromMimeData;
        } edit;
        edit.setPlainText(QStringLiteral("ab"));
        QTextCursor cursor = edit.textCursor();
        // The cursor sits between a and b, so the pasted text must land in the middle.
        cursor.setPosition(1);
        edit.setTextCursor(cursor);
        QMimeData rich;
        // The HTML carries bold 30-point text and the plain text the same words; only the plain
        // words may arrive.
        rich.setHtml(QStringLiteral("<b style=\"font-size:30pt\">BIG</b> x"));
        rich.setText(QStringLiteral("BIG x"));
        QVERIFY(edit.canInsertFromMimeData(&rich));
        edit.insertFromMimeData(&rich);
        QCOMPARE(edit.toPlainText(), QStringLiteral("aBIG xb"));
        // Every fragment of the first line is checked, so neither the bold weight nor the large
        // size from the HTML may appear anywhere in it.
        for (QTextBlock::iterator it = edit.document()->firstBlock().begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QVERIFY(format.fontWeight() != QFont::Bold);
            QVERIFY(format.fontPointSize() < 20);
        }
        // Data holding only an image is refused by canInsertFromMimeData, and inserting it anyway
        // leaves the text as it was.
        QMimeData picture;
        picture.setImageData(QImage(4, 4, QImage::Format_RGB32));
        QVERIFY(!edit.canInsertFromMimeData(&picture));
        edit.insertFromMimeData(&picture);
        QCOMPARE(edit.toPlainText(), QStringLiteral("aBIG xb"));
    }

    // Edits anywhere in a coloured text, each followed by a pass: the editor shows exactly the
    // styles a pass over the whole text gives, although it colours only the lines that changed.
    void changedLinesGetTheWholeTextsStyles_data() {
        QTest::addColumn<QString>("text");
        // A negative position counts from the end: -1 is the end and -2 the character before it.
        QTest::addColumn<QStringList>("edits"); // "position:removed:inserted", "-1" the end
        // Five lines holding both quote kinds, a date, a function and braces, so an edit can open
        // or close a construct whose colour runs on to the lines below.
        const QString lines = QStringLiteral("x = 'a' + \"b\"\n{01.02.2003} + 1\ny = sin(2)\n'c' + 'd'\nz = {1}\n");
        QTest::newRow("apostrophe opened and closed above strings")
            << lines << QStringList{"0:0:'", "1:0:q", "0:1:", "0:0:'", "2:0:'"};
        // Traced: -1:0:} appends a close brace, -2:1: removes that same brace again, -1:0:\n} puts
        // one on a new last line, and 0:1: deletes the opening brace at the start.
        QTest::newRow("brace with no close until one is typed far below")
            << QStringLiteral("{1 + 2\nfor\n3\n4\n5 {6\n7") << QStringList{"-1:0:}", "-2:1:", "-1:0:\n}", "0:1:"};
        // Inserting a line break at 6 moves the closing apostrophe of 'a' to the next line,
        // leaving the string open at a break; the next step joins the lines again.
        QTest::newRow("lines split and joined")
            << lines << QStringList{"6:0:\n", "6:1:", "20:0:\n\n'", "21:2:", "-1:0:\nif 'x"};
        // The pasted block brings an apostrophe, double quotes and braces spread over several
        // lines; the later steps remove five characters and then the first thirty.
        QTest::newRow("lines pasted into the middle")
            << lines << QStringList{"14:0:a'b\n\"c\nd\"{\n}e'", "14:5:", "0:30:"};
        QTest::newRow("double quote across lines stops only its own pass")
            << lines << QStringList{"10:0:\"", "10:1:", "30:0:\"\n"};
    }

    // After each edit and pass, the editor, which colours only changed lines, must match a fresh
    // whole-text pass over the same text.
    void changedLinesGetTheWholeTextsStyles() {
        QFETCH(QString, text);
        QFETCH(QStringList, edits);
        CodeEditor edit;
        Prepare(edit);
        edit.setPlainText(text);
        edit.DoColorize();
        for (const QString& step : edits) {
            const QStringList parts = step.split(QLatin1Char(':'));
            // characterCount includes the final paragraph separator, so one is taken off to get
            // the last cursor position.
            const int length = edit.document()->characterCount() - 1;
            int at = parts[0].toInt();
            // For example -1 becomes length, the end, and -2 becomes length - 1.
            if (at < 0) at = length + 1 + at;
            QTextCursor cursor(edit.document());
            // Clamping keeps both ends inside the document, so a step still runs after earlier
            // steps have shortened the text.
            cursor.setPosition(std::clamp(at, 0, length));
            cursor.setPosition(std::clamp(at + parts[1].toInt(), 0, length), QTextCursor::KeepAnchor);
            // Joining the remaining parts with colons keeps inserted text that holds a colon of
            // its own.
            cursor.insertText(parts.mid(2).join(QLatin1Char(':')));
            edit.DoColorize();
            const QString now = edit.toPlainText();
            QCOMPARE(EditorStyleCodes(edit), StyleCodes(ColorizedStyles(now), now.size()));
        }
    }

    // Many small random edits of the kinds that carry colour over lines (quotes, braces, line
    // breaks): after each pass the styles equal a whole pass's.
    void randomEditsKeepTheWholeTextsStyles() {
        CodeEditor edit;
        Prepare(edit);
        QStringList start;
        // Sixty lines, each with a sign, a function call, an apostrophe string and a braced date,
        // give the random edits constructs to break and mend.
        for (int i = 0; i < 60; ++i)
            start << QStringLiteral("a%1 = %2 + Sqrt(%3) 'x' {%4}").arg(i).arg(i * 7).arg(i % 5).arg(i % 3);
        edit.setPlainText(start.join(QLatin1Char('\n')));
        edit.DoColorize();
        const QStringList pieces = {"'", "\"", "{", "}", "\n", "if ", "12", "e3", "sin(", "x", "'q'", ""};
        // A fixed seed makes every run take the same edits, so a failing step can be replayed.
        QRandomGenerator random(31);
        for (int step = 0; step < 300; ++step) {
            const int length = edit.document()->characterCount() - 1;
            QTextCursor cursor(edit.document());
            const int at = int(random.bounded(length + 1));
            cursor.setPosition(at);
            // Up to two characters after the position are replaced, and the empty piece turns a
            // step into a pure deletion.
            cursor.setPosition(std::min(length, at + int(random.bounded(3))), QTextCursor::KeepAnchor);
            cursor.insertText(pieces[int(random.bounded(pieces.size()))]);
            if (step % 3 != 0) continue; // some passes see several edits
            edit.DoColorize();
            const QString text = edit.toPlainText();
            // The check runs only on steps that had a pass, because the editor may hold stale
            // styles in between.
            QCOMPARE(EditorStyleCodes(edit), StyleCodes(ColorizedStyles(text), text.size()));
        }
    }

    // A character typed into a long text colours its line (and the one above, whose states it
    // starts from), not the text.
    void typingColoursOnlyTheChangedLine() {
        CodeEditor edit;
        Prepare(edit);
        QStringList lines;
        for (int i = 0; i < 3000; ++i)
            lines << QStringLiteral("%1*%2+'t' {%3}").arg(i).arg(i % 9).arg(i % 4);
        edit.setPlainText(lines.join(QLatin1Char('\n')));
        edit.DoColorize();
        // A count of 0 here stands for the first pass over the whole text.
        QCOMPARE(edit.LinesColouredLast(), 0); // the whole text, once
        // The first, middle and last lines cover a line with no line above and one with no line
        // below.
        for (const int line : {0, 1500, 2999}) {
            QTextCursor cursor(edit.document()->findBlockByNumber(line));
            cursor.insertText(QStringLiteral("sin(1)+"));
            edit.DoColorize();
            // One or two lines may be coloured, the edited one and possibly the one above; the
            // actual count is printed if the check fails.
            QVERIFY2(edit.LinesColouredLast() >= 1 && edit.LinesColouredLast() <= 2,
                     qPrintable(QString::number(edit.LinesColouredLast())));
        }
        const QString text = edit.toPlainText();
        // A final whole-text comparison proves the narrow passes still left the right styles
        // everywhere.
        QCOMPARE(EditorStyleCodes(edit), StyleCodes(ColorizedStyles(text), text.size()));
    }

    // In a long text only the lines near the view hold drawn formats; whatever the edits, the
    // passes and the scrolling, every line in view shows exactly its styles when painted.
    void linesInViewShowTheirStylesAndFewAreDrawn() {
        CodeEditor edit;
        Prepare(edit);
        edit.resize(400, 300);
        edit.show();
        // The window must be exposed before a repaint draws its visible lines.
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QStringList lines;
        for (int i = 0; i < 5000; ++i)
            lines << QStringLiteral("x%1 = Sqrt(%2) + 'a b' {%3}").arg(i).arg(i % 9).arg(i % 4);
        edit.setPlainText(lines.join(QLatin1Char('\n')));
        edit.DoColorize();
        edit.viewport()->repaint();
        QVERIFY2(edit.LinesDrawn() < 400, qPrintable(QString::number(edit.LinesDrawn())));
        QVERIFY(edit.IsDrawn(0));
        QVERIFY(!edit.IsDrawn(4000));
        // Repaints, then compares up to 15 lines from the first visible one, character by
        // character, with the styles stored for them.
        const auto checkView = [&edit] {
            edit.viewport()->repaint();
            QTextBlock block = edit.document()->findBlockByNumber(edit.VisibleLines().front().number);
            for (int shown = 0; block.isValid() && shown < 15; block = block.next(), ++shown) {
                // Each position starts with a default format and takes the format of any range
                // that covers it; block.length() also counts the line's separator.
                std::vector<QTextCharFormat> drawn(static_cast<std::size_t>(block.length()));
                for (const QTextLayout::FormatRange& range : block.layout()->formats())
                    for (int i = range.start; i < range.start + range.length; ++i)
                        drawn[static_cast<std::size_t>(i)] = range.format;
                // The separator is skipped; style 0 must be drawn as a default format and any
                // other style exactly as formatOf gives it.
                for (int i = 0; i < block.length() - 1; ++i) {
                    const int style = edit.styleAt(block.position() + i);
                    const QTextCharFormat expected = style == 0 ? QTextCharFormat() : edit.formatOf(style);
                    if (drawn[static_cast<std::size_t>(i)] != expected)
                        return QStringLiteral("line %1, column %2").arg(block.blockNumber()).arg(i);
                }
            }
            // An empty string means every checked line matched, so QCOMPARE against an empty
            // string prints the first mismatch's line and column when one exists.
            return QString();
        };
        QCOMPARE(checkView(), QString());
        // A line drawn before, edited while the view is elsewhere, shows its new styles when
        // it comes back into view.
        edit.verticalScrollBar()->setValue(2500);
        QCOMPARE(checkView(), QString());
        QTextCursor(edit.document()->findBlockByNumber(2)).insertText(QStringLiteral("sin(1)+"));
        edit.verticalScrollBar()->setValue(0);
        QCOMPARE(checkView(), QString());
        // The pieces open and close strings and braces, split lines, and with x\ny\nz add whole
        // lines at once.
        const QStringList pieces = {"'", "{", "}", "\n", "sin(", "12", "x\ny\nz", ""};
        QRandomGenerator random(7);
        for (int step = 0; step < 120; ++step) {
            // Every fourth step jumps to a random value within the scroll bar's range.
            if (step % 4 == 0)
                edit.verticalScrollBar()->setValue(int(random.bounded(edit.verticalScrollBar()->maximum() + 1)));
            // Edits near the view and far from it, some of them over lines drawn before.
            QTextCursor cursor(edit.document());
            const int length = edit.document()->characterCount() - 1;
            // Even steps edit within 40 characters of the first visible line's start, odd ones
            // anywhere in the text.
            const int at = step % 2 == 0 ? edit.document()->findBlockByNumber(edit.VisibleLines().front().number).position() + int(random.bounded(40))
                                         : int(random.bounded(length + 1));
            cursor.setPosition(std::min(at, length));
            cursor.setPosition(std::min(length, cursor.position() + int(random.bounded(4))), QTextCursor::KeepAnchor);
            cursor.insertText(pieces[int(random.bounded(pieces.size()))]);
            // Passes run only every third step, so the drawn lines must follow the stored styles
            // between passes as well.
            if (step % 3 == 0) edit.DoColorize();
            QCOMPARE(checkView(), QString());
        }
        // Scrolling through the whole text keeps the drawn lines bounded.
        for (int value = 0; value <= edit.verticalScrollBar()->maximum(); value += 10) {
            edit.verticalScrollBar()->setValue(value);
            edit.viewport()->repaint();
        }
        QCOMPARE(checkView(), QString());
        // Scrolling through the whole text in steps of 10 may leave at most 2200 lines holding
        // drawn formats.
        QVERIFY2(edit.LinesDrawn() <= 2200, qPrintable(QString::number(edit.LinesDrawn())));
    }

    // A pass over an empty document emits no OnColorize; once there is one character it emits
    // exactly one.
    void emptyEditorStartsNoHandlerCall() {
        CodeEditor edit;
        int calls = 0;
        QObject::connect(&edit, &CodeEditor::OnColorize, &edit, [&](CodeEditor*) { ++calls; });
        edit.DoColorize();
        QCOMPARE(calls, 0);
        edit.setPlainText(QStringLiteral("1"));
        edit.DoColorize();
        QCOMPARE(calls, 1);
    }

    // With no handler connected, setting text schedules no pass, and DoColorize leaves every
    // character at style 0.
    void noHandlerNoPass() {
        CodeEditor edit;
        edit.setPlainText(QStringLiteral("sin(1)"));
        QVERIFY(!edit.ColorizePending());
        edit.DoColorize();
        QCOMPARE(EditorStyleCodes(edit), QStringLiteral("000000"));
    }

    // The default interval is 100; a request for 5 is raised to the floor of 20, while 250 is kept
    // as given.
    void timerIntervalHasAFloor() {
        CodeEditor edit;
        QCOMPARE(edit.TimerInterval(), 100u);
        edit.setTimerInterval(5);
        QCOMPARE(edit.TimerInterval(), 20u);
        edit.setTimerInterval(250);
        QCOMPARE(edit.TimerInterval(), 250u);
    }
};

QTEST_MAIN(ColourerTest)
#include "colourer_test.moc"
