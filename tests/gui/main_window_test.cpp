// The main window end to end: calculator and program mode, bases and decimals, the button panel
// and its hints, languages, Config.si written on close and read back, and stopping a long run.
#include "gui_test_support.h"

#include "gui/app/evaluation_runner.h"
#include "gui/dialogs/function_help_window.h"
#include "gui/editor/code_editor.h"
#include "gui/editor/text_styles.h"
#include "gui/main_window/keypad.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/window_layout.h"
#include "main_window_fixture.h"
#include "quillmox/core.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>

#include <QWheelEvent>

#include <functional>
#include <memory>
#include <utility>

using namespace quillmox;

namespace {

// A shown main window with a program folder of its own; message boxes are collected.
struct Window : test::MainWindowFixture {
    explicit Window(const QString& configText = {}, const QByteArray& procedures = {})
        : MainWindowFixture(Options{configText, procedures, {}, Start::Show}) {}

    CodeEditor& editor() { return *form->editor(); }
    ResultsView& resultsView() { return *form->resultsView(); }

    // Puts a text in the editor with the caret at its end.
    void setText(const QString& text) {
        // Replacing the whole text and then moving to the end puts the caret where a typed Enter
        // acts on every line at once; earlier results in the pane are not cleared here.
        editor().setPlainText(text);
        editor().moveCursor(QTextCursor::End);
        // Focus is needed so that QTest key clicks and keypad inserts reach the editor and not
        // some other widget of the window.
        editor().setFocus();
    }

    QStringList resultTexts() {
        QStringList texts;
        for (int i = 0; i < resultsView().lineCount(); ++i)
            texts << resultsView().lineText(i);
        return texts;
    }
    // Same walk as resultTexts, but it reads each line's style number. Tests compare these against
    // codes such as 14 for an error line.
    QList<int> resultStyles() {
        QList<int> styles;
        for (int i = 0; i < resultsView().lineCount(); ++i)
            styles << resultsView().lineStyle(i);
        return styles;
    }
};

// Short name the tests use to turn one property list, such as "NumberHeight=170;", into a whole
// settings text through the shared test support.
QString Config(const QString& property) {
    return test::PropertyConfig(property);
}

} // namespace

// Each private slot is one test that builds its own Window. A slot with a _data twin runs once per
// row the twin adds, reading that row through QFETCH.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Checks what a fresh window shows when no settings are given: two decimals, base 10,
    // calculator mode, the Russian interface and 44 keypad buttons.
    void createsEveryPartOfTheWindow() {
        Window w;
        MainWindow& f = *w.form;
        QCOMPARE(f.windowTitle(), QString::fromUtf8("Калькулятор Quillmox"));
        // Four top-level menus are expected in the menu bar.
        QCOMPARE(f.menuBar()->actions().size(), 4);
        QCOMPARE(f.fileMenu()->title(), QString::fromUtf8("&Файл"));
        QVERIFY(f.toolBar()->isHidden()); // ActionPanel is off by default
        QCOMPARE(f.decimalsLabel()->text(), QStringLiteral("2"));
        QCOMPARE(f.resultBaseButton()->text(), QStringLiteral("=10"));
        QCOMPARE(f.decimalsCaption()->text(), QString::fromUtf8("Дес"));
        QCOMPARE(f.keypad()->buttons().size(), std::size_t(44));
        QVERIFY(f.action(ActionId::CalculatorMode)->isChecked());
        QVERIFY(f.action(ActionId::Russian)->isChecked());
        QVERIFY(f.action(ActionId::ShowKeypad)->isChecked());
        QCOMPARE(f.ResultBase, 10);
        // Shortcuts and the commands of later parts, present and disabled.
        QCOMPARE(f.action(ActionId::Run)->shortcut(), QKeySequence(Qt::Key_F9));
        QCOMPARE(f.action(ActionId::Replace)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
        QCOMPARE(f.action(ActionId::Delete)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
        // Each listed command must be enabled; objectName in the failure text names the one that
        // is not.
        for (QAction* a : {f.action(ActionId::OpenFile), f.action(ActionId::Print), f.action(ActionId::Find),
                           f.action(ActionId::About), f.action(ActionId::DateCalculator),
                           f.action(ActionId::FunctionHelp), f.action(ActionId::ProgramSettings),
                           f.action(ActionId::ColourSettings), f.action(ActionId::FloatingWindow)})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        QCOMPARE(f.action(ActionId::Run)->toolTip(), QString::fromUtf8("Выполнить расчет"));
        QCOMPARE(f.action(ActionId::DateCalculator)->toolTip(),
                 QString::fromUtf8("Количество лет, месяцев, дней между двумя датами"));
        // The caret position follows the editor.
        w.setText(QStringLiteral("12\n345"));
        // With "12\n345" the caret sits after the three characters of the second line. The label
        // shows that as "2 : 4": line, then column, both counted from one.
        QCOMPARE(f.caretLabel()->text(), QStringLiteral("2 : 4"));
    }

    void enterEvaluatesEveryLineInCalculatorMode() {
        Window w;
        // Ten lines, the sixth empty. "2+2=" shows that a trailing equals sign is accepted. "x=5"
        // assigns and shows 5, so "x*2" then gives 10.
        w.setText(QString::fromUtf8(
            "2+3*4\n10/4\n'ab'+\"c\"\n{01.02.2003}\n.T. = .T.\n\n2+2=\nx=5\nx*2\n.T. = .F."));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        // Eleven results for ten lines: the empty editor line gets an empty result, and the new
        // line the run opens at the end gets one more.
        QCOMPARE(w.resultTexts(), (QStringList{"14", "2.5", "abc", "01.02.2003", QString::fromUtf8("Да"), "",
                                               "4", "5", "10", QString::fromUtf8("Нет"), ""}));
        // Expected style per result line: 9 for each number, 7 for the string, 8 for the date, 13
        // for both logical values and 0 for the empty lines.
        QCOMPARE(w.resultStyles(), (QList<int>{9, 9, 7, 8, 13, 0, 9, 9, 9, 13, 0}));
        // Enter never inserts a line break itself: the run opens one new line at the end.
        QCOMPARE(w.editor().toPlainText(),
                 QString::fromUtf8(
                     "2+3*4\n10/4\n'ab'+\"c\"\n{01.02.2003}\n.T. = .T.\n\n2+2=\nx=5\nx*2\n.T. = .F.\n"));
        QVERIFY(w.editor().textCursor().atEnd());
        QVERIFY(w.form->ResultsFollowEditor);
        // A second Enter on the new empty line adds no further line break, so the text still ends
        // in ".F.\n".
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QVERIFY(w.editor().toPlainText().endsWith(QStringLiteral(".F.\n")));
        QVERIFY(w.messages.isEmpty());
    }

    void typedLinesAreColouredAfterEnter() {
        Window w;
        // The text is typed key by key rather than set at once, so colouring follows real editing.
        w.setText(QString());
        QTest::keyClicks(&w.editor(), "x = 7");
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QTest::keyClicks(&w.editor(), "x * x");
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("x = 7\nx * x\n"));
        // QTRY waits because colouring may come after the key events. The twelve codes match the
        // twelve characters of "x = 7\nx * x\n", line breaks included.
        QTRY_COMPARE(quillmox::test::EditorStyleCodes(w.editor()), QStringLiteral("00A09000A000"));
        QCOMPARE(w.resultsView().lineText(1), QStringLiteral("49"));
    }

    void userProceduresAreLoadedAtFirstActivation() {
        // The procedure file uses CRLF line ends and starts with a "*" comment line. Loading it
        // must raise no message.
        Window w({}, "* Doubles a number\r\nPROCEDURE Twice\r\nPARAMETERS n\r\nRETURN n*2\r\n");
        QVERIFY(w.messages.isEmpty());
        w.setText(QStringLiteral("Twice(21)"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        // Twice(21) returns 21*2 = 42.
        QCOMPARE(w.resultsView().lineText(0), QStringLiteral("42"));
    }

    // A procedure named like a function added to the library is called instead of it; the window
    // says so at the first load and not again when the file is loaded anew.
    void aProcedureHidingAnAddedFunctionIsAnnouncedOnce() {
        // This Convert returns a*2 and ignores its other two parameters. A result of 42 for 21
        // therefore proves the procedure ran rather than the library function.
        Window w({}, "PROCEDURE Convert\r\nPARAMETERS a, b, c\r\nRETURN a*2\r\n");
        QCOMPARE(w.messages, QStringList{QString::fromUtf8(
                                 "Процедура \"CONVERT\" из Proc.prg скрывает встроенную функцию CONVERT")});
        w.setText(QStringLiteral("CONVERT(21, 'km', 'm')"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QCOMPARE(w.resultsView().lineText(0), QStringLiteral("42"));
        // Opening the procedures and then starting a new file writes Proc.prg and loads it again.
        // The count staying at one shows the warning is not repeated.
        w.form->action(ActionId::OpenProcedures)->trigger();
        w.form->action(ActionId::NewFile)->trigger(); // saves and loads Proc.prg again
        QCOMPARE(w.messages.size(), 1);
    }

    void anErrorInTheProceduresFileIsReported() {
        // The second line ends in a dangling "+", so the procedure cannot be compiled.
        Window w({}, "PROCEDURE Broken\r\nRETURN 1 +\r\n");
        QCOMPARE(w.messages.size(), 1);
        // The message must open with a fixed heading, then CRLF, then the procedure part, and end
        // with " !!!".
        QVERIFY2(w.messages[0].startsWith(
                     QString::fromUtf8("Ошибка в процедурном файле Proc.prg\r\nПроцедура \"")),
                 qPrintable(w.messages[0]));
        QVERIFY(w.messages[0].endsWith(QStringLiteral(" !!!")));
        // The failing procedure is named with the line of the file the failure is on.
        QVERIFY2(w.messages[0].contains(
                     QString::fromUtf8("Процедура \"Broken\", Строка 2\r\nСтрока 2, Ошибка в выражении")),
                 qPrintable(w.messages[0]));
    }

    void aBrokenProcedureLeavesTheOthersLoaded() {
        // Broken is followed by a sound procedure, which must still be callable after the first
        // one fails.
        Window w({}, "PROCEDURE Broken\r\nRETURN 1 +\r\nPROCEDURE Fine_One\r\nRETURN 7\r\n");
        QCOMPARE(w.messages.size(), 1);
        w.setText(QStringLiteral("Fine_One() * 6"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        // Fine_One() returns 7, and 7 * 6 = 42.
        QCOMPARE(w.resultsView().lineText(0), QStringLiteral("42"));
    }

    void runTimeErrorsShowBesideTheirLines() {
        Window w;
        w.setText(QStringLiteral("5\n1/0\n7"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QCOMPARE(w.resultsView().lineText(0), QStringLiteral("5"));
        // The run-time error names its line, in the interface language.
        const QString error = w.resultsView().lineText(1);
        // Both the Russian and the English wording are accepted here.
        QVERIFY2(error == QString::fromUtf8("Строка 2, Деление на ноль") || error == "String 2, Division by zero",
                 qPrintable(error));
        // Style 14 marks the error line. A stopped run leaves the same style on its last line.
        QCOMPARE(w.resultsView().lineStyle(1), 14);
        QCOMPARE(w.resultsView().lineText(2), QStringLiteral("7"));
        QCOMPARE(w.form->LastOutcome().runErrors, 1);
        QVERIFY(w.messages.isEmpty()); // no box per failing line
    }

    void compileErrorIsMarkedInPlaceAndKeepsEveryOtherResult() {
        Window w;
        w.setText(QStringLiteral("1+1\n2+\n3"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QVERIFY(w.messages.isEmpty()); // no box takes what is typed next
        QVERIFY(w.resultsView().isError(1));
        // The error text shown on the line ends with a full stop.
        QVERIFY(w.resultsView().lineText(1).endsWith(QLatin1Char('.')));
        QCOMPARE(w.resultsView().lineText(0), QStringLiteral("2"));
        QCOMPARE(w.resultsView().lineText(2), QStringLiteral("3"));
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("1+1\n2+\n3")); // no new line after a refusal
    }

    void programModeRunsTheWholeTextOnF9() {
        Window w;
        // Switching to program mode also changes the window title.
        w.form->action(ActionId::ProgramMode)->trigger();
        QCOMPARE(w.form->windowTitle(), QString::fromUtf8("Интерпретатор Quillmox"));
        w.setText(QStringLiteral("x = 2\n? x * 3\n? 'a', 1"));
        QTest::keyClick(&w.editor(), Qt::Key_Return); // an ordinary line break in program mode
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("x = 2\n? x * 3\n? 'a', 1\n"));
        // F9 goes to the window, not the editor, which is where the Run shortcut must act.
        QTest::keyClick(w.form.get(), Qt::Key_F9);
        // "?" prints each value after a blank: "? x * 3" gives " 6" and "? 'a', 1" gives " a 1".
        // The assignment prints nothing, so there are exactly two result lines.
        QCOMPARE(w.resultTexts(), (QStringList{" 6", " a 1"}));
        // Back to calculator mode: the editor and the results are cleared.
        w.form->action(ActionId::CalculatorMode)->trigger();
        QCOMPARE(w.editor().toPlainText(), QString());
        QCOMPARE(w.resultsView().lineCount(), 0);
    }

    void resultBaseShowsEveryResultAgain_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("results");
        // In base 16, 10 shows as two digits "0A" and -1 as sixteen F digits. 2.9 shows its whole
        // part 2 as "02".
        QTest::newRow("16") << "s16" << QStringList{"FF", "0A", "FFFFFFFFFFFFFFFF", "02", ""};
        QTest::newRow("8") << "s8" << QStringList{"377", "12", "1777777777777777777777", "02", ""};
        // In base 2, -1 is not written as digits; it stays decimal and is marked "(dec)".
        QTest::newRow("2") << "s2"
                           << QStringList{"11111111", "1010", "-1 (dec)", "0010",
                                          ""}; // 32 digits are too long
        // Base 10 shows the values as computed at two decimals.
        QTest::newRow("10") << "s10" << QStringList{"255", "10", "-1", "2.9", ""};
    }

    void resultBaseShowsEveryResultAgain() {
        QFETCH(QString, item);
        QFETCH(QStringList, results);
        Window w;
        w.setText(QStringLiteral("255\n10\n-1\n2.9"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        // Item names are "s" followed by the base, so mid(1) gives the digits the button shows
        // after "=". For example, "s16" gives "=16".
        QAction* base = w.form->resultBaseMenu()->findChild<QAction*>(item);
        QVERIFY(base);
        base->trigger();
        QVERIFY(base->isChecked());
        QCOMPARE(w.form->resultBaseButton()->text(), QStringLiteral("=") + item.mid(1));
        QCOMPARE(w.resultTexts(), results);
        // The printed table shows the results as the window does, a decimal mark included.
        const QString printed = w.form->BuildPrintDocument()->toPlainText();
        for (const QString& result : results)
            QVERIFY2(printed.contains(result), qPrintable(result));
    }

    void decimalsButtonsStopAtTheLimitsAndShowResultsAgainWithoutReevaluating() {
        Window w;
        w.setText(QStringLiteral("1/3\n2/3\n'a'"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QCOMPARE(w.resultTexts().mid(0, 3), (QStringList{"0.33", "0.67", "a"}));
        // An edited line keeps the value it was computed from, shown stale: nothing runs again.
        QTextCursor cursor(w.editor().document()->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral("+1"));
        // Twenty-five clicks go past the upper limit; the label stops at 18.
        for (int i = 0; i < 25; ++i)
            w.form->decimalsUpButton()->click();
        QCOMPARE(w.form->decimalsLabel()->text(), QStringLiteral("18"));
        // Even at 18 decimals, 1/3 shows only 15 digits after the point.
        QCOMPARE(w.resultsView().lineText(0), QStringLiteral("0.333333333333333")); // 15 digits
        // Twenty-five clicks down from 18 stop at the lower limit, 0.
        for (int i = 0; i < 25; ++i)
            w.form->decimalsDownButton()->click();
        QCOMPARE(w.form->decimalsLabel()->text(), QStringLiteral("0"));
        QCOMPARE(w.form->Decimals(), 0);
        // A nonzero number never shows as 0: the exponent form takes over.
        QCOMPARE(w.resultTexts().mid(0, 3), (QStringList{"3.33333333333333E-1", "1", "a"}));
        w.form->decimalsUpButton()->click();
        QCOMPARE(w.resultTexts().mid(0, 3), (QStringList{"0.3", "0.7", "a"}));
        QVERIFY(w.resultsView().isStale(1));
        QCOMPARE(w.resultsView().lineStyle(1), int(kNumber));
        // Enter now evaluates the edited line: 2/3+1 = 1.666..., shown at one decimal as 1.7.
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QCOMPARE(w.resultTexts().mid(0, 3), (QStringList{"0.3", "1.7", "a"}));
        // SET DECIMALS in a text moves the shown number too.
        w.setText(QStringLiteral("1"));
        // In program mode, running SET DECIMALS TO 5 through the Run action must set the decimals
        // label to 5.
        w.form->action(ActionId::ProgramMode)->trigger();
        w.setText(QStringLiteral("SET DECIMALS TO 5\n? 1/3"));
        w.form->action(ActionId::Run)->trigger();
        QCOMPARE(w.form->decimalsLabel()->text(), QStringLiteral("5"));
    }

    // Each row gives the text before, whether everything is selected first, the keypad button's
    // caption, and the expected text and caret position after the click.
    void keypadInsertsAtTheCaret_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caret");
        // A function that takes arguments leaves the caret between its parentheses: after "Sin(",
        // at 4.
        QTest::newRow("function") << "" << false << "Sin()"
                                  << "Sin()" << 4;
        // "Pi()" takes no arguments, so the caret goes past the closing parenthesis: 2 + 4 = 6.
        QTest::newRow("function without arguments") << "2*" << false << "Pi()"
                                                    << "2*Pi()" << 6;
        // The "!" button inserts Factor() after the 5, with the caret at 8, inside the
        // parentheses.
        QTest::newRow("factorial") << "5" << false << "!"
                                   << "5Factor()" << 8;
        // The Point button inserts a "." character.
        QTest::newRow("point") << "1" << false << "Point"
                               << "1." << 2;
        // "Sqrt( )" is inserted with its blank, and the caret lands after all seven characters.
        QTest::newRow("square root keeps its blank") << "" << false << "Sqrt( )"
                                                     << "Sqrt( )" << 7;
        QTest::newRow("sign") << "2" << false << "<>"
                              << "2<>" << 3;
        QTest::newRow("logical word") << "a" << false << "And"
                                      << "aAnd" << 4;
        // With all of "abc" selected, "7" replaces it and the caret sits at 1.
        QTest::newRow("replaces the selection") << "abc" << true << "7"
                                                << "7" << 1;
    }

    void keypadInsertsAtTheCaret() {
        QFETCH(QString, before);
        QFETCH(bool, selectAll);
        QFETCH(QString, button);
        QFETCH(QString, after);
        QFETCH(int, caret);
        Window w;
        w.setText(before);
        if (selectAll) w.editor().selectAll();
        // Buttons are looked up by the caption text given in the row.
        KeypadButton* b = w.form->keypad()->button(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(w.editor().toPlainText(), after);
        QCOMPARE(w.editor().textCursor().position(), caret);
        // Focus returns to the editor after the click, so typing goes on there.
        QVERIFY(w.editor().hasFocus());
        // For Sin(), a typed x must land between the parentheses.
        if (button == QLatin1String("Sin()")) {
            QTest::keyClicks(&w.editor(), "x");
            QCOMPARE(w.editor().toPlainText(), QStringLiteral("Sin(x)"));
        }
    }

    // A menu's mnemonic (Alt and its underlined letter) must never take a command's shortcut away.
    void noMenuMnemonicTakesACommandsShortcut() {
        Window w;
        for (const InterfaceLanguage language : {InterfaceLanguage::Russian, InterfaceLanguage::English}) {
            const InterfaceTexts& texts = InterfaceTextsFor(language);
            for (const TextId id : kMainMenuTitleIds) {
                // Titles are stored as UTF-8 bytes and converted using their stored size.
                const QString title = QString::fromUtf8(texts[id].data(), qsizetype(texts[id].size()));
                // The letter after '&' is the mnemonic. Each title must have one, and the '&'
                // cannot be its last character.
                const qsizetype amp = title.indexOf(QLatin1Char('&'));
                QVERIFY(amp >= 0 && amp + 1 < title.size());
                // Alt and the upper-cased letter are joined into one key combination, the same
                // form a shortcut of Alt plus that letter would take.
                const QKeySequence mnemonic(QKeySequence(Qt::ALT)[0].toCombined() |
                                            QKeySequence(title.at(amp + 1).toUpper())[0].toCombined());
                // Every shortcut of every action on the window is compared with the mnemonic.
                for (QAction* a : w.form->actions())
                    for (const QKeySequence& shortcut : a->shortcuts())
                        QVERIFY2(shortcut != mnemonic,
                                 qPrintable(title + QStringLiteral(" takes ") + shortcut.toString() +
                                            QStringLiteral(" of ") + a->objectName()));
            }
        }
        // Alt+F opens the function list in both languages.
        for (const ActionId language : {ActionId::English, ActionId::Russian}) {
            // The function help is hidden first, so that the Alt+F press is what shows it again.
            w.form->action(language)->trigger();
            w.form->functionHelp()->hide();
            QTest::keyClick(&w.editor(), Qt::Key_F, Qt::AltModifier);
            // QTRY waits, since the window may appear only after events are processed.
            QTRY_VERIFY(w.form->functionHelp()->isVisible());
        }
    }

    void blockStatementsInCalculatorModeNameProgramMode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("english");
        QTest::newRow("for") << "1+1\nfor i = 1 to 3"
                             << "Строка 2: оператор FOR"
                             << "Line 2: the FOR statement";
        // Two blanks and mixed case must still be recognised as DO WHILE.
        QTest::newRow("do while") << "Do  While .T."
                                  << "Строка 1: оператор DO WHILE"
                                  << "Line 1: the DO WHILE statement";
        QTest::newRow("if") << "IF x > 1"
                            << "Строка 1: оператор IF"
                            << "Line 1: the IF statement";
        QTest::newRow("do case") << "\n do case"
                                 << "Строка 2: оператор DO CASE"
                                 << "Line 2: the DO CASE statement";
    }

    void blockStatementsInCalculatorModeNameProgramMode() {
        QFETCH(QString, text);
        QFETCH(QString, russian);
        QFETCH(QString, english);
        Window w;
        // The same text is run first in Russian and then, on the same window, in English.
        for (const bool inEnglish : {false, true}) {
            if (inEnglish) w.form->action(ActionId::English)->trigger();
            w.messages.clear();
            w.setText(text);
            QTest::keyClick(&w.editor(), Qt::Key_Return);
            // Said in the status bar and on the line, never in a box.
            QVERIFY(w.messages.isEmpty());
            const QString said = w.form->statusMessage()->text();
            QVERIFY2(said.startsWith(inEnglish ? english : russian), qPrintable(said));
            QVERIFY(said.contains(inEnglish ? QStringLiteral("program mode")
                                            : QString::fromUtf8("режиме программы")));
            QCOMPARE(w.editor().toPlainText(), text); // no line added after an error
        }
        // IIF and names that merely begin like a statement are calculated.
        w.messages.clear();
        // "format" begins like FOR, yet it is an ordinary variable: format = 3 and format*2 must
        // run with no message.
        w.setText(QStringLiteral("IIF(.T., 1, 2)\nformat = 3\nformat*2"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QVERIFY(w.messages.isEmpty());
        QCOMPARE(w.resultsView().lineText(0), QStringLiteral("1"));
    }

    void unreadableSettingsAreReportedOnceAndKeptAside() {
        Window w;
        // The window is destroyed before its settings file is replaced by a folder, so the next
        // open reads the folder.
        w.form.reset();
        QFile::remove(w.configFile());
        // A directory named Config.si exists, but it cannot be read as a file.
        QVERIFY(QDir(w.home.path()).mkdir(QStringLiteral("Config.si"))); // exists, cannot be read as a file
        w.messages.clear();
        w.MainWindowFixture::open();
        // QTRY waits, because the report may be shown only after the window has started.
        QTRY_COMPARE(w.messages.size(), 1);
        QVERIFY2(w.messages[0].startsWith(QString::fromUtf8("Настройки не удалось прочитать")),
                 qPrintable(w.messages[0]));
        // The unreadable entry is set aside under the name Config.si.bad.
        QVERIFY(QFileInfo::exists(w.configFile() + QStringLiteral(".bad")));
        // Saving writes a new Config.si while the .bad entry stays, and no second message is
        // raised.
        w.form->SaveConfig();
        QVERIFY(QFileInfo(w.configFile()).isFile()); // written afresh
        QVERIFY(QFileInfo::exists(w.configFile() + QStringLiteral(".bad")));
        QCOMPARE(w.messages.size(), 1);
    }

    void damagedSettingsAreReportedOnceWithTheSameMessageAndDefaultsUsed() {
        Window w;
        w.form.reset();
        // Entries are separated by bare CR. Width and VisibleFloatWin hold values that cannot be
        // read, while Decimals=3 is valid.
        const QByteArray damaged =
            "<FormProperty>\rWidth=abc, Height=300, Left=20, Top=20, VisibleFloatWin=x, Decimals=3;\r"
            "<\\FormProperty>\r";
        w.write(QStringLiteral("Config.si"), damaged);
        w.messages.clear();
        w.MainWindowFixture::open();
        QTRY_COMPARE(w.messages.size(), 1);
        QVERIFY2(w.messages[0].startsWith(QString::fromUtf8("Настройки не удалось прочитать")),
                 qPrintable(w.messages[0]));
        // The message quotes each bad entry as written.
        QVERIFY2(w.messages[0].contains(QStringLiteral("Width=abc")), qPrintable(w.messages[0]));
        QVERIFY(w.messages[0].contains(QStringLiteral("VisibleFloatWin=x")));
        // The sound settings apply, the bad ones keep their defaults; the file is kept as it was.
        QCOMPARE(w.form->Decimals(), 3);
        QCOMPARE(w.form->Settings.VisibleFloatWin, ConfigModel().VisibleFloatWin);
        // A damaged size gives the first start's size and place, not a small window in the corner.
        const QRect first = FirstStartBounds(QGuiApplication::primaryScreen()->availableGeometry());
        QCOMPARE(w.form->size(), first.size());
        // Config.si.bad must hold the damaged bytes exactly.
        QFile kept(w.configFile() + QStringLiteral(".bad"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
        // Read again (as the floating window does), it is not reported twice.
        w.form->LoadConfig();
        QTest::qWait(20);
        QCOMPARE(w.messages.size(), 1);
        // What the program writes back is sound: the next start reports nothing.
        w.reopen();
        QTest::qWait(20);
        QCOMPARE(w.messages.size(), 1);
    }

    void hintsFollowTheLanguage() {
        Window w;
        Keypad& keypad = *w.form->keypad();
        QCOMPARE(keypad.hintFor(QStringLiteral("/")), QString::fromUtf8("Операция \"разделить\""));
        // Digit buttons carry no hint.
        QCOMPARE(keypad.hintFor(QStringLiteral("7")), QString());
        // The factorial hint has two lines: the operation, then the function's syntax.
        QCOMPARE(keypad.hintFor(QStringLiteral("!")),
                 QString::fromUtf8("Операция факториал\nСинтаксис функции Factor(x)"));
        w.form->action(ActionId::English)->trigger();
        // The keypad is rebuilt on a language switch, so it is read again through form, and it
        // must again have 44 buttons.
        QCOMPARE(w.form->keypad()->hintFor(QStringLiteral("/")), QStringLiteral("Operator \"division\""));
        QCOMPARE(w.form->keypad()->buttons().size(), std::size_t(44)); // rebuilt
        // After the window is deactivated, the hint for "/" reads as empty.
        w.form->WindowDeactivated();
        QCOMPARE(w.form->keypad()->hintFor(QStringLiteral("/")), QString());
    }

    // The captions of every window in both languages: language_switch_test.
    void languageSwitchSetsTheSessionLanguage() {
        Window w;
        MainWindow& f = *w.form;
        f.action(ActionId::English)->trigger();
        // The session language code follows the checked item: "eng" for English, "rus" for
        // Russian.
        QCOMPARE(f.session().LanguageCode, std::string("eng"));
        f.action(ActionId::Russian)->trigger();
        QCOMPARE(f.action(ActionId::Run)->text(), QString::fromUtf8("Выполнить"));
        // The English item keeps its English caption and its & mnemonic inside the Russian
        // interface.
        QCOMPARE(f.action(ActionId::English)->text(), QStringLiteral("&Language English"));
        QCOMPARE(f.session().LanguageCode, std::string("rus"));
    }

    void settingsAreWrittenOnCloseAndReadBack() {
        Window w;
        MainWindow& f = *w.form;
        // The changes to be saved: English, decimals from 2 to 3, toolbar on, keypad off, styles 9
        // and 11, and the window colour.
        f.action(ActionId::English)->trigger();
        f.decimalsUpButton()->click();
        f.action(ActionId::ShowToolBar)->trigger();
        f.action(ActionId::ShowKeypad)->trigger();
        f.textStyles().style(9).color = ColorFromRgb(10, 20, 30);
        f.textStyles().style(9).size = 14;
        f.textStyles().style(11).italic = true;
        f.textStyles().setWindowColor(ColorFromRgb(250, 250, 240));
        // Closing the window is what writes Config.si.
        f.close();
        QFile file(w.home.filePath(QStringLiteral("Config.si")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file uses bare CR line ends, 31 of them, and contains no LF.
        QCOMPARE(bytes.count('\r'), 31);
        QVERIFY(!bytes.contains('\n'));
        QVERIFY(bytes.contains("Language=English"));
        QVERIFY(bytes.contains("Decimals=3"));
        QVERIFY(bytes.contains("NumberPanel=false"));
        QVERIFY(bytes.contains("ActionPanel=true"));
        QVERIFY(bytes.contains("Count=0"));
        QVERIFY(bytes.contains("<\\OperatopFont>"));

        // A new window is opened from the file just written.
        w.form.reset();
        w.open();
        MainWindow& g = *w.form;
        QVERIFY(g.action(ActionId::English)->isChecked());
        QCOMPARE(g.action(ActionId::Run)->text(), QStringLiteral("Run"));
        QCOMPARE(g.Decimals(), 3);
        QVERIFY(!g.action(ActionId::ShowKeypad)->isChecked());
        QVERIFY(g.keypad()->isHidden());
        QVERIFY(g.action(ActionId::ShowToolBar)->isChecked());
        QVERIFY(g.toolBar()->isVisible());
        QCOMPARE(g.textStyles().style(9).color, ColorFromRgb(10, 20, 30));
        QCOMPARE(g.textStyles().style(9).size, 14);
        QVERIFY(g.textStyles().style(11).italic);
        QCOMPARE(g.textStyles().windowColor(), ColorFromRgb(250, 250, 240));
        // The file held Count=0, yet the reopened window reports 1.
        QCOMPARE(g.Settings.Count, 1);
        // Showing the panel again restores a usable height.
        g.action(ActionId::ShowKeypad)->trigger();
        QVERIFY(g.keypad()->isVisible());
        // The keypad was saved hidden. Showing it again must give the bottom panel more than 100
        // pixels.
        QVERIFY(g.bottomPanel()->height() > 100);
    }

    void configFileAppliesWindowAndPanelKeys() {
        Window w(Config(
            QStringLiteral("Width=600, Height=450, Left=10, Top=20, NumberHeight=180, ResultWidth=200, "
                           "Calculate=false, CalcMode=false, Decimals=300, OnTop=true;")));
        MainWindow& f = *w.form;
        QCOMPARE(f.width(), 600);
        QCOMPARE(f.height(), 450);
        // CalcMode=false starts the window in program mode.
        QVERIFY(f.action(ActionId::ProgramMode)->isChecked());
        // Decimals=300 keeps only its low eight bits: 300 - 256 = 44.
        QCOMPARE(f.Decimals(), 44); // the low eight bits
        QVERIFY(f.action(ActionId::OnTop)->isChecked());
        // NumberHeight and ResultWidth become the second pane's size in the keypad and editor
        // splitters.
        QCOMPARE(f.keypadSplitter()->sizes().value(1), 180);
        QCOMPARE(f.editorSplitter()->sizes().value(1), 200);
    }

    void backgroundPictureIsFoundInTheProgramFolder() {
        // A path stored on another machine: the file name is looked for in the program folder, and
        // the path found there is what the next save writes.
        Window w(Config(QStringLiteral("BackGround=\"C:\\Pictures\\back.png\", BackGroundStyle=\"Tiled\";")));
        // No picture is loaded yet, because back.png is not in the program folder.
        QVERIFY(w.form->keypad()->backgroundPicture().isNull());
        QCOMPARE(QString::fromStdString(w.form->Settings.BackGround),
                 w.home.filePath(QStringLiteral("back.png")));
        // An 8 by 8 yellow image is saved under that file name, and the window is reopened so the
        // picture loads.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        QVERIFY(picture.save(w.home.filePath(QStringLiteral("back.png"))));
        w.reopen();
        QVERIFY(!w.form->keypad()->backgroundPicture().isNull());
        // BackGroundStyle "Tiled" gives the Tiled placement.
        QCOMPARE(w.form->keypad()->backgroundPlacement(), BackgroundPlacement::Tiled);
    }

    void escapeHidesTheWindowWhileTrayOrFloatingWindowIsOn() {
        Window w;
        QTest::keyClick(&w.editor(), Qt::Key_Escape);
        // Either a minimised or a hidden window is accepted.
        QTRY_VERIFY(w.form->isMinimized() || !w.form->isVisible());
        QVERIFY(QFile::exists(w.home.filePath(QStringLiteral("Config.si")))); // closing saves first
    }

    void hidingThePanelAndShowingItRestoresItsHeight() {
        Window w(Config(QStringLiteral("NumberHeight=170;")));
        MainWindow& f = *w.form;
        QCOMPARE(f.keypadSplitter()->sizes().value(1), 170);
        // Hiding the keypad leaves the splitter's second pane only as tall as the status panel.
        f.action(ActionId::ShowKeypad)->trigger();
        QCOMPARE(f.keypadSplitter()->sizes().value(1), f.statusPanel()->height());
        // Showing the keypad again returns the pane to the 170 from the settings.
        f.action(ActionId::ShowKeypad)->trigger();
        QCOMPARE(f.keypadSplitter()->sizes().value(1), 170);
    }

    // Every result in view sits on the baseline of its editor line, and every editor line in view
    // that has a result shows it.
    static void verifyLevel(Window& w, const char* step) {
        // Editor lines at or past this count have no result to compare with.
        const int shown = w.resultsView().lineCount();
        int checked = 0;
        for (const CodeEditor::VisibleLine& line : w.editor().VisibleLines()) {
            if (line.number >= shown) break;
            // A line cut off at the bottom of the viewport is not checked.
            if (line.top + line.height > w.editor().viewport()->height()) break;
            // Both baselines are mapped into window coordinates through the origins of their
            // viewports, so the panes' different offsets cancel out.
            const qreal editorY =
                w.editor().viewport()->mapTo(w.form.get(), QPoint(0, 0)).y() + line.baseline;
            const qreal resultBaseline = w.resultsView().lineBaseline(line.number);
            // lineBaseline is negative when that result line is not in view.
            QVERIFY2(resultBaseline >= 0, qPrintable(QStringLiteral("%1: line %2 has no result in view")
                                                         .arg(QLatin1String(step))
                                                         .arg(line.number)));
            const qreal resultY =
                w.resultsView().viewport()->mapTo(w.form.get(), QPoint(0, 0)).y() + resultBaseline;
            // Level means the two baselines are within half a pixel of each other.
            QVERIFY2(qAbs(editorY - resultY) < 0.5,
                     qPrintable(QStringLiteral("%1: line %2 at %3, result at %4")
                                    .arg(QLatin1String(step))
                                    .arg(line.number)
                                    .arg(editorY)
                                    .arg(resultY)));
            ++checked;
        }
        // At least one line must have been compared, or the step proved nothing.
        QVERIFY2(checked > 0, step);
    }

    // Each row gives the text size, number size and number boldness. A size of 0 keeps the styles
    // as they are.
    void resultsStayLevelWithTheirLines_data() {
        QTest::addColumn<int>("normalSize");
        QTest::addColumn<int>("numberSize");
        QTest::addColumn<bool>("numberBold");
        QTest::newRow("designed fonts") << 0 << 0 << false;
        QTest::newRow("large text, small numbers") << 20 << 8 << false;
        // Bold 26-point numbers beside 9-point text make the result lines taller than the editor
        // lines.
        QTest::newRow("numbers taller than text") << 9 << 26 << true;
    }

    void resultsStayLevelWithTheirLines() {
        QFETCH(int, normalSize);
        QFETCH(int, numberSize);
        QFETCH(bool, numberBold);
        Window w;
        if (normalSize > 0) {
            // The sizes take effect only once ApplyStyles runs.
            w.form->textStyles().style(kNormalText).size = normalSize;
            w.form->textStyles().style(kNumber).size = numberSize;
            w.form->textStyles().style(kNumber).bold = numberBold;
            w.form->ApplyStyles();
        }
        QStringList lines;
        // Two hundred lines, "1*1000" to "200*1000", so the panes must scroll.
        for (int i = 1; i <= 200; ++i)
            lines << QString::number(i) + QStringLiteral("*1000");
        w.setText(lines.join(QLatin1Char('\n')));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        w.editor().DoColorize();
        // Index 199 is the last line, 200*1000 = 200000, shown with a group separator as
        // "200,000".
        QCOMPARE(w.resultsView().lineText(199), QStringLiteral("200,000"));
        verifyLevel(w, "after Enter");
        QScrollBar* bar = w.editor().verticalScrollBar();
        // The ways of moving the view run in this order, each starting from where the one before
        // left it.
        const std::vector<std::pair<const char*, std::function<void()>>> ways = {
            {"programmatic", [&] { bar->setValue(60); }},
            {"Page Up", [&] { QTest::keyClick(&w.editor(), Qt::Key_PageUp); }},
            {"Ctrl+Home", [&] { QTest::keyClick(&w.editor(), Qt::Key_Home, Qt::ControlModifier); }},
            {"caret down",
             [&] {
                 // Seventy presses of Down take the caret far enough that the view has to follow.
                 for (int i = 0; i < 70; ++i)
                     QTest::keyClick(&w.editor(), Qt::Key_Down);
             }},
            {"Page Down", [&] { QTest::keyClick(&w.editor(), Qt::Key_PageDown); }},
            {"keypad", [&] { w.form->KeypadKeyClicked(QStringLiteral("7")); }},
            {"find",
             [&] {
                 w.editor().moveCursor(QTextCursor::Start);
                 QVERIFY(w.editor().find(QStringLiteral("150*1000")));
             }},
            {"Ctrl+End", [&] { QTest::keyClick(&w.editor(), Qt::Key_End, Qt::ControlModifier); }},
            {"results Page Up", [&] { QTest::keyClick(w.resultsView().viewport(), Qt::Key_PageUp); }},
            {"results wheel",
             [&] {
                 // An angle delta of -240 is two 120-unit notches, scrolling down. It is sent
                 // straight to the results viewport, so the editor must follow the results pane.
                 QWheelEvent wheel(QPointF(10, 10), w.resultsView().viewport()->mapToGlobal(QPointF(10, 10)),
                                   QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                   false);
                 QApplication::sendEvent(w.resultsView().viewport(), &wheel);
             }},
        };
        for (const auto& [name, scroll] : ways) {
            const int before = bar->value();
            scroll();
            // processEvents lets any queued scroll sync run before the check.
            QCoreApplication::processEvents();
            // The keypad insert and find may leave the view where it is, so only the other ways
            // must change the scroll value.
            if (QByteArray(name) != "keypad" && QByteArray(name) != "find")
                QVERIFY2(bar->value() != before, name); // the way really scrolled
            verifyLevel(w, name);
        }
        // The last line and its result can be reached.
        bar->setValue(bar->maximum());
        QVERIFY2(w.resultsView().lineBaseline(199) >= 0,
                 qPrintable(QStringLiteral("first %1 height %2 max %3 blocks %4")
                                .arg(w.editor().VisibleLines().front().number)
                                .arg(w.editor().viewport()->height())
                                .arg(bar->maximum())
                                .arg(w.editor().blockCount())));
        verifyLevel(w, "at the end");
    }

    void editedLinesShowTheirResultStale() {
        Window w;
        w.setText(QStringLiteral("1+1\n2+2\n3+3"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QCOMPARE(w.resultTexts().mid(0, 3), (QStringList{"2", "4", "6"}));
        QVERIFY(!w.resultsView().isStale(0) && !w.resultsView().isStale(1));
        QTextCursor cursor(w.editor().document()->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral("0"));
        QVERIFY(!w.resultsView().isStale(0));
        QVERIFY(w.resultsView().isStale(1));
        QVERIFY(!w.resultsView().isStale(2));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        // After Enter, 2+20 = 22 replaces the stale result.
        QCOMPARE(w.resultsView().lineText(1), QStringLiteral("22"));
        QVERIFY(!w.resultsView().isStale(1));
        // The copy commands of the pane.
        QCOMPARE(w.resultsView().resultToCopy(1), QStringLiteral("22"));
        // The line-with-result copy joins the editor line, " = " and the result.
        QCOMPARE(w.resultsView().lineWithResultToCopy(1), QStringLiteral("2+20 = 22"));
    }

    void stopEndsAnEndlessRunAndKeepsTheText() {
        Window w;
        w.form->action(ActionId::ProgramMode)->trigger();
        // An endless loop, so only the stop button can end the run.
        const QString program = QStringLiteral("x = 0\nDO WHILE .T.\n  x = x + 1\nENDDO");
        w.setText(program);
        bool shown = false;
        // When the busy indicator is shown, the handler presses its stop button; the click happens
        // while the run is still going.
        QObject::connect(&w.form->runner(), &EvaluationRunner::BusyShown, w.form.get(), [&] {
            shown = true;
            QTest::mouseClick(w.form->runner().indicator()->stopButton(), Qt::LeftButton);
        });
        QElapsedTimer timer;
        timer.start();
        // trigger returns only after the run has ended, so the flag and the timer are checked
        // straight after it.
        w.form->action(ActionId::Run)->trigger();
        QVERIFY(shown);
        QVERIFY(timer.elapsed() < 10000);
        // The stopped run counts as one run error, and the last result line carries the error
        // style 14.
        QCOMPARE(w.form->LastOutcome().runErrors, 1);
        QCOMPARE(w.resultsView().lineStyle(w.resultsView().lineCount() - 1), 14);
        // The program text is unchanged, the editor is writable again and the indicator is gone.
        QCOMPARE(w.editor().toPlainText(), program);
        QVERIFY(!w.editor().isReadOnly());
        QVERIFY(!w.form->runner().indicator()->isVisible());
    }

    void undoAndPasteThroughTheActions() {
        Window w;
        w.setText(QString());
        QTest::keyClicks(&w.editor(), "12");
        // Colouring is forced after each typing, between "12" and "*3".
        w.editor().DoColorize();
        QTest::keyClicks(&w.editor(), "*3");
        w.editor().DoColorize();
        QVERIFY(w.form->action(ActionId::Undo)->isEnabled());
        // One Undo removes only "*3", leaving "12".
        w.form->action(ActionId::Undo)->trigger();
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("12"));
        w.editor().selectAll();
        QVERIFY(w.form->action(ActionId::Copy)->isEnabled());
        // Cutting the whole selection empties the editor; with nothing left to select, Copy is
        // disabled.
        w.form->action(ActionId::Cut)->trigger();
        QCOMPARE(w.editor().toPlainText(), QString());
        QVERIFY(!w.form->action(ActionId::Copy)->isEnabled());
    }
};

// QTEST_MAIN supplies main, which creates the application and runs every slot of MainWindowTest.
// The moc include after it builds the Q_OBJECT code for a class declared in this .cpp.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
