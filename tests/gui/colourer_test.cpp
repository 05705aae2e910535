// The colourer's passes and the colouring editor: styles per character, the pause before a pass,
// undo across passes, the modified flag and plain-text paste.
#include "gui_test_support.h"

#include "gui/editor/code_editor.h"
#include "gui/editor/colourer.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace quillmox;
using quillmox::test::EditorStyleCodes;
using quillmox::test::StyleCodes;

class ColourerTest : public QObject {
    Q_OBJECT

private:
    // An editor coloured by the colourer, as the main window sets it up.
    static void Prepare(CodeEditor& edit) {
        edit.setDelimiters(kEditorDelimiters);
        QObject::connect(&edit, &CodeEditor::OnColorize, &edit,
                         [](CodeEditor* sender) { ColorizeEditor(*sender); });
    }

private slots:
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
        QTest::newRow("short keyword forms") << "endi endif"
                                             << "OOOO0OOOOO";
        QTest::newRow("alias of a row coloured first") << "ARCTAN(1)"
                                                       << "FFFFFF090";
        QTest::newRow("alias of another row stays plain") << "ARCCOS(1)"
                                                          << "000000090";
        QTest::newRow("plus joins words") << "1+sin(x)"
                                          << "9A000000";
        QTest::newRow("dot joins words") << "a.if"
                                         << "0000";
        QTest::newRow("name with digits") << "LOG10(x)"
                                          << "FFFFF000";
        QTest::newRow("keyword in apostrophes") << "'if'"
                                                << "7777";
        QTest::newRow("keyword in double quotes") << "\"if\""
                                                  << "7777";
        QTest::newRow("digits in a date") << "{01.02.2003}"
                                          << "888888888888";
        QTest::newRow("all signs") << "^*/+-%="
                                   << "AAAAAAA";
        QTest::newRow("delimiters end words") << "if(x<>y)!do"
                                              << "OO0000000OO";
        QTest::newRow("string across lines stops the apostrophe pass") << "'a\nb' 'c' \"d\" {1}"
                                                                       << "70007000007770888";
        QTest::newRow("unclosed brace") << "{1 + 2"
                                        << "890A09";
        QTest::newRow("exponents are part of numbers") << "1e3+1.5E-3*2E+2"
                                                       << "999A909999A9999";
        QTest::newRow("no exponent inside a name or without digits") << "x1e5+2e"
                                                                     << "0909A90";
        QTest::newRow("cyrillic text ignored") << QString::fromUtf8("ы=1") << "0A9";
    }

    void stylesOfText() {
        QFETCH(QString, text);
        QFETCH(QString, styles);
        QCOMPARE(StyleCodes(ColorizedStyles(text), text.size()), styles);
    }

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

    void colouringNeverModifiesNorRecords() {
        CodeEditor edit;
        Prepare(edit);
        edit.setPlainText(QStringLiteral("x = sin(1) + 'a'"));
        edit.document()->setModified(false);
        const int undoSteps = edit.document()->availableUndoSteps();
        QSignalSpy changed(&edit, &CodeEditor::Changed);
        edit.DoColorize();
        QCOMPARE(EditorStyleCodes(edit), QStringLiteral("00A0FFF0900A0777"));
        QVERIFY(!edit.document()->isModified());
        QCOMPARE(edit.document()->availableUndoSteps(), undoSteps);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!edit.ColorizePending());
    }

    void undoTakesBackTheUsersLastEdit() {
        CodeEditor edit;
        Prepare(edit);
        edit.show();
        QTest::keyClicks(&edit, "12");
        edit.DoColorize();
        QTest::keyClicks(&edit, "+3");
        edit.DoColorize();
        QCOMPARE(EditorStyleCodes(edit), QStringLiteral("99A9"));
        edit.Undo();
        QCOMPARE(edit.toPlainText(), QStringLiteral("12"));
        edit.Undo();
        QCOMPARE(edit.toPlainText(), QString());
        edit.redo();
        QCOMPARE(edit.toPlainText(), QStringLiteral("12"));
    }

    void pasteInsertsPlainTextOnly() {
        // The editor's own paste path, which Ctrl+V, the Paste action and drops all take.
        struct PasteProbe : CodeEditor {
            using CodeEditor::canInsertFromMimeData;
            using CodeEditor::insertFromMimeData;
        } edit;
        edit.setPlainText(QStringLiteral("ab"));
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(1);
        edit.setTextCursor(cursor);
        QMimeData rich;
        rich.setHtml(QStringLiteral("<b style=\"font-size:30pt\">BIG</b> x"));
        rich.setText(QStringLiteral("BIG x"));
        QVERIFY(edit.canInsertFromMimeData(&rich));
        edit.insertFromMimeData(&rich);
        QCOMPARE(edit.toPlainText(), QStringLiteral("aBIG xb"));
        for (QTextBlock::iterator it = edit.document()->firstBlock().begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QVERIFY(format.fontWeight() != QFont::Bold);
            QVERIFY(format.fontPointSize() < 20);
        }
        QMimeData picture;
        picture.setImageData(QImage(4, 4, QImage::Format_RGB32));
        QVERIFY(!edit.canInsertFromMimeData(&picture));
        edit.insertFromMimeData(&picture);
        QCOMPARE(edit.toPlainText(), QStringLiteral("aBIG xb"));
    }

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

    void noHandlerNoPass() {
        CodeEditor edit;
        edit.setPlainText(QStringLiteral("sin(1)"));
        QVERIFY(!edit.ColorizePending());
        edit.DoColorize();
        QCOMPARE(EditorStyleCodes(edit), QStringLiteral("000000"));
    }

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
