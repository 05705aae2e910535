// The main window end to end: calculator and program mode, bases and decimals, the button panel
// and its hints, languages, Config.si written on close and read back, and stopping a long run.
#include "gui_test_support.h"

#include "interpreter/session.h"
#include "gui/main_window/keypad.h"
#include "gui/app/evaluation_runner.h"
#include "gui/editor/code_editor.h"
#include "gui/main_window/main_window.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace quillmox;

namespace {

// A shown main window with a program folder of its own; message boxes are collected.
struct Window {
    QTemporaryDir home;
    std::unique_ptr<MainWindow> form;
    QStringList messages;

    explicit Window(const QString& configText = {}, const QByteArray& procedures = {}) {
        qputenv("QUILLMOX_HOME", home.path().toLocal8Bit());
        if (!configText.isEmpty()) write(QStringLiteral("Config.si"), configText.toUtf8());
        if (!procedures.isEmpty()) write(QStringLiteral("Proc.prg"), procedures);
        open();
    }

    void write(const QString& name, const QByteArray& bytes) {
        QFile file(home.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void open() {
        form = std::make_unique<MainWindow>();
        form->setMessageBoxHandler([this](const QString& text) { messages << text; });
        form->show();
        QTRY_VERIFY(form->FirstActivationDone);
    }

    void reopen() {
        form->close();
        form.reset();
        open();
    }

    CodeEditor& rve() { return *form->rve; }
    ResultsView& rvR() { return *form->rvR; }

    // Puts a text in the editor with the caret at its end.
    void setText(const QString& text) {
        rve().setPlainText(text);
        rve().moveCursor(QTextCursor::End);
        rve().setFocus();
    }

    QStringList resultTexts() {
        QStringList texts;
        for (int i = 0; i < rvR().lineCount(); ++i)
            texts << rvR().lineText(i);
        return texts;
    }
    QList<int> resultStyles() {
        QList<int> styles;
        for (int i = 0; i < rvR().lineCount(); ++i)
            styles << rvR().lineStyle(i);
        return styles;
    }
};

QString Config(const QString& property) {
    return QStringLiteral("<FormProperty>\r%1\r<\\FormProperty>\r").arg(property);
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void createsEveryPartOfTheWindow() {
        Window w;
        MainWindow& f = *w.form;
        QCOMPARE(f.windowTitle(), QString::fromUtf8("Калькулятор Quillmox"));
        QCOMPARE(f.menuBar()->actions().size(), 4);
        QCOMPARE(f.MenuFile->title(), QString::fromUtf8("&Файл"));
        QVERIFY(f.ToolBar1->isHidden()); // ActionPanel is off by default
        QCOMPARE(f.LDec->text(), QStringLiteral("2"));
        QCOMPARE(f.SbScale->text(), QStringLiteral("=10"));
        QCOMPARE(f.Label1->text(), QString::fromUtf8("Дес"));
        QCOMPARE(f.rv->buttons().size(), std::size_t(44));
        QVERIFY(f.ViewCalc->isChecked());
        QVERIFY(f.ViewRussian->isChecked());
        QVERIFY(f.ViewNumber->isChecked());
        QCOMPARE(f.ResultBase, 10);
        // Shortcuts and the commands of later parts, present and disabled.
        QCOMPARE(f.Run1->shortcut(), QKeySequence(Qt::Key_F9));
        QCOMPARE(f.EditReplace->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
        QCOMPARE(f.EditDelete->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
        for (QAction* a : {f.FileOpen1, f.FilePrint1, f.EditFind, f.HelpAbout, f.FileDate, f.FileFunction,
                           f.ViewSetUp, f.ViewSintax, f.ViewFloat})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        QCOMPARE(f.Run1->toolTip(), QString::fromUtf8("Выполнить расчет"));
        QCOMPARE(f.FileDate->toolTip(),
                 QString::fromUtf8("Количество лет, месяцев, дней между двумя датами"));
        // The caret position follows the editor.
        w.setText(QStringLiteral("12\n345"));
        QCOMPARE(f.LabelXY->text(), QStringLiteral("2 : 4"));
    }

    void enterEvaluatesEveryLineInCalculatorMode() {
        Window w;
        w.setText(QString::fromUtf8(
            "2+3*4\n10/4\n'ab'+\"c\"\n{01.02.2003}\n.T. = .T.\n\n2+2=\nx=5\nx*2\n.T. = .F."));
        QTest::keyClick(&w.rve(), Qt::Key_Return);
        QCOMPARE(w.resultTexts(), (QStringList{"14", "2.5", "abc", "01.02.2003", QString::fromUtf8("Да"), "",
                                               "4", "5", "10", QString::fromUtf8("Нет"), ""}));
        QCOMPARE(w.resultStyles(), (QList<int>{9, 9, 7, 8, 13, 0, 9, 9, 9, 13, 0}));
        // Enter never inserts a line break itself: the run opens one new line at the end.
        QCOMPARE(w.rve().toPlainText(),
                 QString::fromUtf8(
                     "2+3*4\n10/4\n'ab'+\"c\"\n{01.02.2003}\n.T. = .T.\n\n2+2=\nx=5\nx*2\n.T. = .F.\n"));
        QVERIFY(w.rve().textCursor().atEnd());
        QVERIFY(w.form->ResultsFollowEditor);
        QTest::keyClick(&w.rve(), Qt::Key_Return);
        QVERIFY(w.rve().toPlainText().endsWith(QStringLiteral(".F.\n")));
        QVERIFY(w.messages.isEmpty());
    }

    void typedLinesAreColouredAfterEnter() {
        Window w;
        w.setText(QString());
        QTest::keyClicks(&w.rve(), "x = 7");
        QTest::keyClick(&w.rve(), Qt::Key_Return);
        QTest::keyClicks(&w.rve(), "x * x");
        QTest::keyClick(&w.rve(), Qt::Key_Return);
        QCOMPARE(w.rve().toPlainText(), QStringLiteral("x = 7\nx * x\n"));
        QTRY_COMPARE(quillmox::test::EditorStyleCodes(w.rve()), QStringLiteral("00A09000A000"));
        QCOMPARE(w.rvR().lineText(1), QStringLiteral("49"));
    }

    void userProceduresAreLoadedAtFirstActivation() {
        Window w({}, "* Doubles a number\r\nPROCEDURE Twice\r\nPARAMETERS n\r\nRETURN n*2\r\n");
        QVERIFY(w.messages.isEmpty());
        w.setText(QStringLiteral("Twice(21)"));
        QTest::keyClick(&w.rve(), Qt::Key_Return);
        QCOMPARE(w.rvR().lineText(0), QStringLiteral("42"));
    }

    void anErrorInTheProceduresFileIsReported() {
        Window w({}, "PROCEDURE Broken\r\nRETURN 1 +\r\n");
        QCOMPARE(w.messages.size(), 1);
        QVERIFY2(w.messages[0].startsWith(
                     QString::fromUtf8("Ошибка в процедурном файле Proc.prg\r\nProcedure \"")),
                 qPrintable(w.messages[0]));
        QVERIFY(w.messages[0].endsWith(QStringLiteral(" !!!")));
    }

    void runTimeErrorsShowBesideTheirLines() {
        Window w;
        w.setText(QStringLiteral("5\n1/0\n7"));
        QTest::keyClick(&w.rve(), Qt::Key_Return);
        QCOMPARE(w.rvR().lineText(0), QStringLiteral("5"));
        QVERIFY2(w.rvR().lineText(1).startsWith(QString::fromUtf8("Ошибка этапа выполнения ")),
                 qPrintable(w.rvR().lineText(1)));
        QCOMPARE(w.rvR().lineStyle(1), 14);
        QCOMPARE(w.rvR().lineText(2), QStringLiteral("7"));
        QCOMPARE(w.form->LastOutcome().runErrors, 1);
        QVERIFY(w.messages.isEmpty()); // no box per failing line
    }

    void compileErrorShowsOneBoxAndKeepsEarlierResults() {
        Window w;
        w.setText(QStringLiteral("1+1\n2+\n3"));
        QTest::keyClick(&w.rve(), Qt::Key_Return);
        QCOMPARE(w.messages.size(), 1);
        QVERIFY(w.messages[0].endsWith(QLatin1Char('.')));
        QCOMPARE(w.rvR().lineText(0), QStringLiteral("2"));
        QCOMPARE(w.rve().toPlainText(), QStringLiteral("1+1\n2+\n3")); // no new line after a refusal
    }

    void programModeRunsTheWholeTextOnF9() {
        Window w;
        w.form->ViewProgram->trigger();
        QCOMPARE(w.form->windowTitle(), QString::fromUtf8("Интерпретатор Quillmox"));
        w.setText(QStringLiteral("x = 2\n? x * 3\n? 'a', 1"));
        QTest::keyClick(&w.rve(), Qt::Key_Return); // an ordinary line break in program mode
        QCOMPARE(w.rve().toPlainText(), QStringLiteral("x = 2\n? x * 3\n? 'a', 1\n"));
        QTest::keyClick(w.form.get(), Qt::Key_F9);
        QCOMPARE(w.resultTexts(), (QStringList{" 6", " a 1"}));
        // Back to calculator mode: the editor and the results are cleared.
        w.form->ViewCalc->trigger();
        QCOMPARE(w.rve().toPlainText(), QString());
        QCOMPARE(w.rvR().lineCount(), 0);
    }

    void resultBaseReevaluatesAllLines_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("results");
        QTest::newRow("16") << "s16" << QStringList{"FF", "0A", "FFFFFFFFFFFFFFFF", "02", ""};
        QTest::newRow("8") << "s8" << QStringList{"377", "12", "37777777777", "02", ""};
        QTest::newRow("2") << "s2"
                           << QStringList{"11111111", "1010", "-1", "0010", ""}; // 32 digits are too long
        QTest::newRow("10") << "s10" << QStringList{"255", "10", "-1", "2.9", ""};
    }

    void resultBaseReevaluatesAllLines() {
        QFETCH(QString, item);
        QFETCH(QStringList, results);
        Window w;
        w.setText(QStringLiteral("255\n10\n-1\n2.9"));
        QAction* base = w.form->PopupScale->findChild<QAction*>(item);
        QVERIFY(base);
        base->trigger();
        QVERIFY(base->isChecked());
        QCOMPARE(w.form->SbScale->text(), QStringLiteral("=") + item.mid(1));
        QCOMPARE(w.resultTexts(), results);
    }

    void decimalsButtonsStopAtTheLimitsWithoutReevaluating() {
        Window w;
        w.setText(QStringLiteral("1/3"));
        QTest::keyClick(&w.rve(), Qt::Key_Return);
        QCOMPARE(w.rvR().lineText(0), QStringLiteral("0.33"));
        for (int i = 0; i < 25; ++i)
            w.form->sbUp->click();
        QCOMPARE(w.form->LDec->text(), QStringLiteral("18"));
        QCOMPARE(w.rvR().lineText(0), QStringLiteral("0.33"));
        for (int i = 0; i < 25; ++i)
            w.form->sbDown->click();
        QCOMPARE(w.form->LDec->text(), QStringLiteral("0"));
        QCOMPARE(w.form->Decimals(), 0);
        w.form->sbUp->click();
        QTest::keyClick(&w.rve(), Qt::Key_Return);
        QCOMPARE(w.rvR().lineText(0), QStringLiteral("0.3"));
        // SET DECIMALS in a text moves the shown number too.
        w.setText(QStringLiteral("1"));
        w.form->ViewProgram->trigger();
        w.setText(QStringLiteral("SET DECIMALS TO 5\n? 1/3"));
        w.form->Run1->trigger();
        QCOMPARE(w.form->LDec->text(), QStringLiteral("5"));
    }

    void keypadInsertsAtTheCaret_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caret");
        QTest::newRow("function") << "" << false << "Sin()"
                                  << "Sin()" << 4;
        QTest::newRow("factorial") << "5" << false << "!"
                                   << "5Factor()" << 8;
        QTest::newRow("point") << "1" << false << "Point"
                               << "1." << 2;
        QTest::newRow("square root keeps its blank") << "" << false << "Sqrt( )"
                                                     << "Sqrt( )" << 7;
        QTest::newRow("sign") << "2" << false << "<>"
                              << "2<>" << 3;
        QTest::newRow("logical word") << "a" << false << "And"
                                      << "aAnd" << 4;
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
        if (selectAll) w.rve().selectAll();
        KeypadButton* b = w.form->rv->button(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(w.rve().toPlainText(), after);
        QCOMPARE(w.rve().textCursor().position(), caret);
        QVERIFY(w.rve().hasFocus());
        if (button == QLatin1String("Sin()")) {
            QTest::keyClicks(&w.rve(), "x");
            QCOMPARE(w.rve().toPlainText(), QStringLiteral("Sin(x)"));
        }
    }

    void hintsFollowTheLanguage() {
        Window w;
        Keypad& rv = *w.form->rv;
        QCOMPARE(rv.hintFor(QStringLiteral("/")), QString::fromUtf8("Операция \"разделить\""));
        QCOMPARE(rv.hintFor(QStringLiteral("7")), QString());
        QCOMPARE(rv.hintFor(QStringLiteral("!")),
                 QString::fromUtf8("Операция факториал\nСинтаксис функции Factor(x)"));
        w.form->ViewEnglish->trigger();
        QCOMPARE(w.form->rv->hintFor(QStringLiteral("/")), QStringLiteral("Operator \"division\""));
        QCOMPARE(w.form->rv->buttons().size(), std::size_t(44)); // rebuilt
        w.form->FormDeactivate();
        QCOMPARE(w.form->rv->hintFor(QStringLiteral("/")), QString());
    }

    void languageSwitchRenamesTheInterface() {
        Window w;
        MainWindow& f = *w.form;
        f.ViewEnglish->trigger();
        QCOMPARE(f.windowTitle(), QStringLiteral("Calculator Quillmox"));
        QCOMPARE(f.MenuView->title(), QStringLiteral("&View"));
        QCOMPARE(f.Run1->text(), QStringLiteral("Run"));
        QCOMPARE(f.FileSaveAs1->text(), QStringLiteral("&Save as..."));
        QCOMPARE(f.EditPaste->toolTip(), QStringLiteral("Paste"));
        QCOMPARE(f.s8->text(), QStringLiteral("Octal"));
        QCOMPARE(f.SbScale->toolTip(), QStringLiteral("Result format"));
        QCOMPARE(f.Label1->text(), QStringLiteral("Dec"));
        QCOMPARE(f.sbUp->toolTip(), QStringLiteral("To increase the number of decimal places"));
        QCOMPARE(f.ViewEnglish->text(), QStringLiteral("&Language English"));
        QCOMPARE(f.ViewRussian->text(), QStringLiteral("L&anguage Russian"));
        QCOMPARE(f.session().LanguageCode, std::string("eng"));
        f.ViewRussian->trigger();
        QCOMPARE(f.Run1->text(), QString::fromUtf8("Выполнить"));
        QCOMPARE(f.ViewEnglish->text(), QStringLiteral("&Language English"));
        QCOMPARE(f.session().LanguageCode, std::string("rus"));
    }

    void settingsAreWrittenOnCloseAndReadBack() {
        Window w;
        MainWindow& f = *w.form;
        f.ViewEnglish->trigger();
        f.sbUp->click();
        f.ViewAction->trigger();
        f.ViewNumber->trigger();
        f.rvs.style(9).color = ColorFromRgb(10, 20, 30);
        f.rvs.style(9).size = 14;
        f.rvs.style(11).italic = true;
        f.rvs.setWindowColor(ColorFromRgb(250, 250, 240));
        f.close();
        QFile file(w.home.filePath(QStringLiteral("Config.si")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.count('\r'), 31);
        QVERIFY(!bytes.contains('\n'));
        QVERIFY(bytes.contains("Language=English"));
        QVERIFY(bytes.contains("Decimals=3"));
        QVERIFY(bytes.contains("NumberPanel=false"));
        QVERIFY(bytes.contains("ActionPanel=true"));
        QVERIFY(bytes.contains("Count=0"));
        QVERIFY(bytes.contains("<\\OperatopFont>"));

        w.form.reset();
        w.open();
        MainWindow& g = *w.form;
        QVERIFY(g.ViewEnglish->isChecked());
        QCOMPARE(g.Run1->text(), QStringLiteral("Run"));
        QCOMPARE(g.Decimals(), 3);
        QVERIFY(!g.ViewNumber->isChecked());
        QVERIFY(g.rv->isHidden());
        QVERIFY(g.ViewAction->isChecked());
        QVERIFY(g.ToolBar1->isVisible());
        QCOMPARE(g.rvs.style(9).color, ColorFromRgb(10, 20, 30));
        QCOMPARE(g.rvs.style(9).size, 14);
        QVERIFY(g.rvs.style(11).italic);
        QCOMPARE(g.rvs.windowColor(), ColorFromRgb(250, 250, 240));
        QCOMPARE(g.Settings.Count, 1);
        // Showing the panel again restores a usable height.
        g.ViewNumber->trigger();
        QVERIFY(g.rv->isVisible());
        QVERIFY(g.BottomPanel->height() > 100);
    }

    void configFileAppliesWindowAndPanelKeys() {
        Window w(Config(
            QStringLiteral("Width=600, Height=450, Left=10, Top=20, NumberHeight=180, ResultWidth=200, "
                           "Calculate=false, CalcMode=false, Decimals=300, OnTop=true;")));
        MainWindow& f = *w.form;
        QCOMPARE(f.width(), 600);
        QCOMPARE(f.height(), 450);
        QVERIFY(f.ViewProgram->isChecked());
        QCOMPARE(f.Decimals(), 44); // the low eight bits
        QVERIFY(f.ViewOnTop->isChecked());
        QCOMPARE(f.SplitterBottom->sizes().value(1), 180);
        QCOMPARE(f.SplitterUpper->sizes().value(1), 200);
    }

    void backgroundPictureIsFoundInTheProgramFolder() {
        // A path stored on another machine: the file name is looked for in the program folder, and
        // the path found there is what the next save writes.
        Window w(Config(QStringLiteral("BackGround=\"C:\\Pictures\\back.png\", BackGroundStyle=\"Tiled\";")));
        QVERIFY(w.form->rv->backgroundPicture().isNull());
        QCOMPARE(QString::fromStdString(w.form->Settings.BackGround),
                 w.home.filePath(QStringLiteral("back.png")));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        QVERIFY(picture.save(w.home.filePath(QStringLiteral("back.png"))));
        w.reopen();
        QVERIFY(!w.form->rv->backgroundPicture().isNull());
        QCOMPARE(w.form->rv->backgroundPlacement(), BackgroundPlacement::Tiled);
    }

    void escapeHidesTheWindowWhileTrayOrFloatingWindowIsOn() {
        Window w;
        QTest::keyClick(&w.rve(), Qt::Key_Escape);
        QTRY_VERIFY(w.form->isMinimized() || !w.form->isVisible());
        QVERIFY(QFile::exists(w.home.filePath(QStringLiteral("Config.si")))); // closing saves first
    }

    void hidingThePanelAndShowingItRestoresItsHeight() {
        Window w(Config(QStringLiteral("NumberHeight=170;")));
        MainWindow& f = *w.form;
        QCOMPARE(f.SplitterBottom->sizes().value(1), 170);
        f.ViewNumber->trigger();
        QCOMPARE(f.SplitterBottom->sizes().value(1), f.StatusBar1->height());
        f.ViewNumber->trigger();
        QCOMPARE(f.SplitterBottom->sizes().value(1), 170);
    }

    void resultsStayLevelWithTheirLines() {
        Window w;
        QStringList lines;
        for (int i = 0; i < 120; ++i)
            lines << QString::number(i) + QStringLiteral("+1");
        w.setText(lines.join(QLatin1Char('\n')));
        QTest::keyClick(&w.rve(), Qt::Key_Return);
        QCOMPARE(w.rvR().lineText(119), QStringLiteral("120"));
        // Every result line has the height of its editor line.
        const std::vector<qreal> heights = w.rve().LineHeights();
        QTextBlock block = w.rvR().document()->firstBlock();
        for (int i = 0; i < 5; ++i, block = block.next())
            QCOMPARE(w.rvR().document()->documentLayout()->blockBoundingRect(block).height(),
                     heights[std::size_t(i)]);
        // After the run the pane follows the editor's scrolling.
        w.rve().verticalScrollBar()->setValue(60);
        const QRect editorLine = w.rve().cursorRect(QTextCursor(w.rve().document()->findBlockByNumber(60)));
        const QRect resultLine = w.rvR().cursorRect(QTextCursor(w.rvR().document()->findBlockByNumber(60)));
        QVERIFY2(qAbs(editorLine.bottom() - resultLine.bottom()) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(editorLine.bottom()).arg(resultLine.bottom())));
        // Scrolling the results always moves the editor.
        w.form->ResultsFollowEditor = false;
        w.rvR().verticalScrollBar()->setValue(0);
        QCOMPARE(w.rve().verticalScrollBar()->value(), 0);
    }

    void stopEndsAnEndlessRunAndKeepsTheText() {
        Window w;
        w.form->ViewProgram->trigger();
        const QString program = QStringLiteral("x = 0\nDO WHILE .T.\n  x = x + 1\nENDDO");
        w.setText(program);
        bool shown = false;
        QObject::connect(&w.form->runner(), &EvaluationRunner::BusyShown, w.form.get(), [&] {
            shown = true;
            QTest::mouseClick(w.form->runner().indicator()->stopButton(), Qt::LeftButton);
        });
        QElapsedTimer timer;
        timer.start();
        w.form->Run1->trigger();
        QVERIFY(shown);
        QVERIFY(timer.elapsed() < 10000);
        QCOMPARE(w.form->LastOutcome().runErrors, 1);
        QCOMPARE(w.rvR().lineStyle(w.rvR().lineCount() - 1), 14);
        QCOMPARE(w.rve().toPlainText(), program);
        QVERIFY(!w.rve().isReadOnly());
        QVERIFY(!w.form->runner().indicator()->isVisible());
    }

    void undoAndPasteThroughTheActions() {
        Window w;
        w.setText(QString());
        QTest::keyClicks(&w.rve(), "12");
        w.rve().DoColorize();
        QTest::keyClicks(&w.rve(), "*3");
        w.rve().DoColorize();
        QVERIFY(w.form->EditUndo->isEnabled());
        w.form->EditUndo->trigger();
        QCOMPARE(w.rve().toPlainText(), QStringLiteral("12"));
        w.rve().selectAll();
        QVERIFY(w.form->EditCopy->isEnabled());
        w.form->EditCut->trigger();
        QCOMPARE(w.rve().toPlainText(), QString());
        QVERIFY(!w.form->EditCopy->isEnabled());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
