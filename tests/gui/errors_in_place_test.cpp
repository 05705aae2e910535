// Errors shown where they are: a refused or failed line is marked in the editor and the results
// view, its message goes to the status bar and the line's tooltip, no box takes what is typed
// next, and the lines after it still compute. Also Proc.prg followed on disk, volatile functions
// held while typing, and a program folder that cannot be written.
#include "gui/dialogs/program_settings_dialog.h"
#include "gui/editor/code_editor.h"
#include "gui/editor/error_marks.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/variables_panel.h"
#include "main_window_fixture.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTextBlock>

using namespace quillmox;

namespace {

struct Window : test::MainWindowFixture {
    explicit Window(const QByteArray& procedures = {})
        : MainWindowFixture(Options{{}, procedures, {}, Start::Show}) {}
    CodeEditor& editor() { return *form->editor(); }
    ResultsView& results() { return *form->resultsView(); }
    void setText(const QString& text) {
        editor().setPlainText(text);
        editor().moveCursor(QTextCursor::End);
        editor().setFocus();
    }
    QString status() { return form->statusMessage()->text(); }
    // The underlined spans of the editor: "line:column+length".
    QStringList underlines() {
        QStringList spans;
        for (const QTextEdit::ExtraSelection& mark : editor().extraSelections())
            if (mark.format.underlineStyle() == QTextCharFormat::WaveUnderline)
                spans << QStringLiteral("%1:%2+%3")
                             .arg(mark.cursor.block().blockNumber())
                             .arg(mark.cursor.selectionStart() - mark.cursor.block().position())
                             .arg(mark.cursor.selectionEnd() - mark.cursor.selectionStart());
        return spans;
    }
    void writeProcedures(const QByteArray& text) { write(QStringLiteral("Proc.prg"), text); }
};

} // namespace

class ErrorsInPlaceTest : public QObject {
    Q_OBJECT

private slots:
    void everyLineStandsOnItsOwnAfterEnter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("results"); // "!" marks an error line
        QTest::newRow("refused line between two") << "1+1\n2+\n3*3" << QStringList{"2", "!", "9", ""};
        QTest::newRow("failed line between two") << "5\n1/0\n7" << QStringList{"5", "!", "7", ""};
        QTest::newRow("refused first line") << "SIN()\n2^3" << QStringList{"!", "8", ""};
        QTest::newRow("a variable the failed line should have set")
            << "x = 1/0\nx + 1\n4" << QStringList{"!", "!", "4", ""};
        QTest::newRow("a variable set before the refusal")
            << "y = 2\n2 +\ny * 5" << QStringList{"2", "!", "10", ""};
    }
    void everyLineStandsOnItsOwnAfterEnter() {
        QFETCH(QString, text);
        QFETCH(QStringList, results);
        Window w;
        w.setText(text);
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QStringList shown;
        for (int i = 0; i < w.results().lineCount(); ++i)
            shown << (w.results().isError(i) ? QStringLiteral("!") : w.results().lineText(i));
        QCOMPARE(shown, results);
        QVERIFY2(w.messages.isEmpty(), qPrintable(w.messages.join(QLatin1Char('|')))); // never a box
        // The first error: its message in the status bar, as the results line's hint and the
        // editor line's tooltip; the caret on its line; the editor underlines it.
        const int first = int(results.indexOf(QStringLiteral("!")));
        QVERIFY(!w.status().isEmpty());
        QCOMPARE(w.form->errorMarks()->messageAt(first), w.status());
        QCOMPARE(w.results().lines()[std::size_t(first)].hint, w.status());
        QCOMPARE(w.editor().textCursor().blockNumber(), first);
        QCOMPARE(w.underlines().size(), int(results.count(QStringLiteral("!"))));
        QVERIFY(w.underlines().constFirst().startsWith(QString::number(first) + QLatin1Char(':')));
        QCOMPARE(w.editor().toPlainText(), text); // no line opened after a failed run
        QVERIFY(!w.results().isWaiting(first));
    }

    void typingAheadAfterAnErrorIsNeverTaken() {
        Window w;
        w.editor().setFocus();
        // Typed without a pause: a refused line, Enter, more text, Enter.
        QTest::keyClicks(&w.editor(), QStringLiteral("1+1"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QTest::keyClicks(&w.editor(), QStringLiteral("2*"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QVERIFY(w.messages.isEmpty());
        QVERIFY(w.results().isError(1));
        QCOMPARE(w.editor().textCursor().blockNumber(), 1); // the caret went to the error
        QTest::keyClicks(&w.editor(), QStringLiteral(" 4"));
        QTest::keyClick(&w.editor(), Qt::Key_End);
        QTest::keyClick(&w.editor(), Qt::Key_Space);
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QVERIFY(w.messages.isEmpty());
        QVERIFY(w.editor().toPlainText().contains(QStringLiteral("2* 4")));
        QCOMPARE(w.results().lineText(1), QStringLiteral("8"));
        QVERIFY(!w.results().isError(1));
        QVERIFY(w.underlines().isEmpty()); // the marks go with the error
        QVERIFY(w.status().isEmpty());
    }

    void errorMarkIsDistinctFromTheWaitingMarkWhileTyping() {
        Window w;
        w.form->liveResults()->setEnabled(true);
        w.editor().setFocus();
        QTest::keyClicks(&w.editor(), QStringLiteral("1"));
        w.editor().textCursor().insertText(QStringLiteral("\n"));
        QTest::keyClicks(&w.editor(), QStringLiteral("2 +"));
        w.editor().textCursor().insertText(QStringLiteral("\n"));
        QTest::keyClicks(&w.editor(), QStringLiteral("3"));
        QTRY_COMPARE(w.results().lineText(2), QStringLiteral("3")); // the line after still computes
        QVERIFY(w.results().isError(1));
        QVERIFY(!w.results().isWaiting(1));
        QVERIFY(!w.results().isWaiting(2));
        QVERIFY(!w.status().isEmpty());
        QCOMPARE(w.editor().textCursor().blockNumber(), 2); // live runs never move the caret
        QVERIFY(w.messages.isEmpty());
    }

    void programModeRefusalClearsTheOldOutputAndVariables() {
        Window w;
        w.form->action(ActionId::ProgramMode)->trigger();
        w.form->variablesPanel()->toggleViewAction()->trigger();
        w.setText(QStringLiteral("x = 2\n? x * 3"));
        QTest::keyClick(w.form.get(), Qt::Key_F9);
        QCOMPARE(w.results().lineText(0), QStringLiteral(" 6"));
        QCOMPARE(w.form->variablesPanel()->rowCount(), 1);
        // Refused: the old output goes, the refusal shows at its line, the variables are none.
        w.setText(QStringLiteral("y = 3\n? SIN()\n? 1"));
        QTest::keyClick(w.form.get(), Qt::Key_F9);
        QCOMPARE(w.results().lineCount(), 1);
        QVERIFY(w.results().isError(0));
        QCOMPARE(w.results().lineText(0), w.status());
        QCOMPARE(w.form->variablesPanel()->rowCount(), 0);
        QCOMPARE(w.editor().textCursor().blockNumber(), 1);
        QVERIFY(w.messages.isEmpty());
        // Calculator lines that failed leave no name behind either.
        w.form->action(ActionId::CalculatorMode)->trigger();
        w.setText(QStringLiteral("a = 1\nb = 1/0\nc = 2 +"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QCOMPARE(w.form->variablesPanel()->rowCount(), 1);
        QCOMPARE(w.form->variablesPanel()->row(0).value(0), QStringLiteral("A"));
    }

    void savingProcPrgLoadsItAtOnce_data() {
        QTest::addColumn<bool>("fromTheWindow");
        QTest::newRow("saved in the window") << true;
        QTest::newRow("saved by another editor") << false;
    }
    void savingProcPrgLoadsItAtOnce() {
        QFETCH(bool, fromTheWindow);
        Window w("PROCEDURE Other\r\nRETURN 1\r\n");
        const QString procedure = QStringLiteral("PROCEDURE WithVat\nPARAMETERS n\nRETURN n*1.2\n");
        if (fromTheWindow) {
            w.form->action(ActionId::OpenProcedures)->trigger();
            w.editor().moveCursor(QTextCursor::End);
            w.editor().insertPlainText(procedure);
            QTest::keyClick(&w.editor(), Qt::Key_S, Qt::ControlModifier);
            w.form->action(ActionId::CalculatorMode)->trigger();
        } else {
            w.writeProcedures(procedure.toUtf8());
        }
        QTRY_COMPARE(w.status(), QString::fromUtf8("Процедуры загружены заново из Proc.prg"));
        w.setText(QStringLiteral("WithVat(100)"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QCOMPARE(w.results().lineText(0), QStringLiteral("120"));
        QVERIFY(w.messages.isEmpty());
        // A broken procedure is reported like other errors: in the status bar, no box.
        w.writeProcedures("PROCEDURE Broken\r\nRETURN 1 +\r\n");
        QTRY_VERIFY(w.status().startsWith(QStringLiteral("Proc.prg")));
        QCOMPARE(w.form->statusMessage()->property("error").toBool(), true);
        QVERIFY(w.messages.isEmpty());
    }

    void volatileFunctionsHoldTheirLiveValueUntilEnter() {
        Window w;
        w.form->liveResults()->setEnabled(true);
        w.editor().setFocus();
        QTest::keyClicks(&w.editor(), QStringLiteral("RAND()"));
        QTRY_VERIFY(!w.results().lineText(0).isEmpty() && !w.results().isStale(0));
        const QString first = w.results().lineText(0);
        for (const char* more : {"\n1", "+1", "\nSECONDS() > 0"}) {
            w.editor().moveCursor(QTextCursor::End);
            if (more[0] == '\n')
                w.editor().textCursor().insertText(QString::fromLatin1(more));
            else
                QTest::keyClicks(&w.editor(), QString::fromLatin1(more));
            QTRY_VERIFY(!w.results().isStale(1));
            QCOMPARE(w.results().lineText(0), first); // typing elsewhere re-rolls nothing
        }
    }

    // Pictures of the window for the documentation, taken when QUILLMOX_SCREENSHOTS names a folder
    // (run under Xvfb with QT_QPA_PLATFORM=xcb).
    void screenshots() {
        const QString folder = qEnvironmentVariable("QUILLMOX_SCREENSHOTS");
        if (folder.isEmpty()) QSKIP("QUILLMOX_SCREENSHOTS names no folder");
        Window w;
        w.form->resize(760, 460);
        w.form->action(ActionId::English)->trigger();
        w.setText(
            QStringLiteral("price = 120\nprice * 1.2 +\nprice * 3\nprice / (price - 120)\nSQRT(price) > 10\n"
                           "'total: ' + STR(price * 4, 6)"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QTest::qWait(200);
        QVERIFY(w.form->grab().save(folder + QStringLiteral("/error-in-place-calculator.png")));
        w.form->action(ActionId::ProgramMode)->trigger();
        w.setText(QStringLiteral("total = 0\nFOR i = 1 TO 5\n  total = total + SQRT()\nENDFOR\n? total"));
        w.form->RunEvaluation(); // F9; without a window manager the window may lack the focus
        QTest::qWait(200);
        QVERIFY(w.form->grab().save(folder + QStringLiteral("/error-in-place-program.png")));
        w.form->action(ActionId::CalculatorMode)->trigger();
        w.setText(QStringLiteral("rate = 0.07\n1500 * (1 + rate) ^ 10\nDATE() + 30\nROUND(2.567, 1)\nHEX('FF')"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        w.form->variablesPanel()->toggleViewAction()->trigger();
        QTest::qWait(200);
        QVERIFY(w.form->grab().save(folder + QStringLiteral("/english-interface.png")));
        w.form->programSettings()->Execute();
        QTest::qWait(200);
        QVERIFY(w.form->programSettings()->grab().save(folder + QStringLiteral("/english-preferences.png")));
    }

    void unwritableProgramFolderIsSaidOnceInTheWindow() {
        Window w;
        w.form.reset();
        // Even the superuser cannot make files here.
        qputenv("QUILLMOX_HOME", "/proc");
        w.open();
        QVERIFY(w.status().contains(QStringLiteral("/proc")));
        QVERIFY(w.messages.isEmpty());
        w.setText(QStringLiteral("1/0"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QVERIFY(!w.status().contains(QStringLiteral("/proc"))); // the error has the bar now
        w.setText(QStringLiteral("2"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QVERIFY(w.status().contains(QStringLiteral("/proc"))); // and the warning is back after it
        w.form->WriteJournal();
        QVERIFY(w.messages.isEmpty());
        qputenv("QUILLMOX_HOME", w.home.path().toLocal8Bit());
    }
};

QTEST_MAIN(ErrorsInPlaceTest)
#include "errors_in_place_test.moc"
