// Results while typing: the run after the pause, the lines left for Enter, a newer edit stopping a
// run, SET DECIMALS kept to the live display, the budget, and the switch in the settings dialog
// stored in Quillmox.ini.
#include "gui/dialogs/program_settings_dialog.h"
#include "gui/editor/code_editor.h"
#include "gui/main_window/live_results.h"
#include "main_window_fixture.h"
#include "support/fake_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTextBlock>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace quillmox;

namespace {

const QString kWaiting = QString(QChar(0x21B5));

// A shown main window with results while typing on.
struct LiveWindow : test::MainWindowFixture {
    explicit LiveWindow(const QByteArray& procedures = {})
        : MainWindowFixture(Options{{}, procedures, {}, Start::Show}) {
        form->liveResults()->setEnabled(true);
        // What these tests show must not hang on the machine's speed: a slow or busy machine (or
        // a sanitizer build) would otherwise leave lines waiting that the budget cut short.
        form->liveResults()->setBudgetMilliseconds(5000);
    }
    CodeEditor& editor() { return *form->editor(); }
    ResultsView& results() { return *form->resultsView(); }
    // Types text at the caret as the user would.
    void type(const QString& text) {
        editor().setFocus();
        for (const QChar c : text) {
            if (c == QLatin1Char('\n'))
                editor().textCursor().insertText(QStringLiteral("\n")); // Enter would evaluate
            else
                QTest::keyClicks(&editor(), QString(c));
        }
    }
    QStringList shown() {
        QStringList texts;
        for (int i = 0; i < results().lineCount(); ++i)
            texts << results().lineText(i);
        return texts;
    }
};

// A LiveResults of its own over recording services, and the outcomes it gives.
struct Harness {
    testing::FakeSystemServices services;
    QTemporaryDir folder;
    LiveRequest request;
    std::unique_ptr<LiveResults> live;
    QList<std::shared_ptr<const LiveOutcome>> outcomes;

    explicit Harness(const QByteArray& procedures = {}) {
        if (!procedures.isEmpty()) {
            QFile file(folder.filePath(QStringLiteral("Proc.prg")));
            if (file.open(QIODevice::WriteOnly)) file.write(procedures);
            request.programDir = folder.path().toStdString();
        }
        live = std::make_unique<LiveResults>(services, [this] { return request; });
        QObject::connect(live.get(), &LiveResults::Finished, live.get(),
                         [this](std::shared_ptr<const LiveOutcome> outcome) { outcomes << outcome; });
    }
    bool nothingReachedOutside() const {
        return services.messages.empty() && services.beeps == 0 && services.played.empty() &&
               services.keyChanges.empty();
    }
};

const QByteArray kProcedures = "PROCEDURE Twice\r\nPARAMETERS n\r\nRETURN n*2\r\n"
                               "PROCEDURE Tell\r\nPARAMETERS n\r\nShowMessage(Str(n, 6))\r\nRETURN n\r\n"
                               "PROCEDURE Count\r\nPARAMETERS n\r\ni = 0\r\nDO WHILE i < n\r\ni = i + 1\r\n"
                               "ENDDO\r\nRETURN i\r\n";

} // namespace

class LiveResultsTest : public QObject {
    Q_OBJECT

private slots:
    void typingShowsResultsAfterThePauseWithoutTouchingTheText() {
        LiveWindow w;
        QSignalSpy shown(w.form.get(), &MainWindow::LiveResultsShown);
        w.type(QStringLiteral("x = 3\nx * 2\n'a' + 'b'\n2 + 3"));
        QTRY_COMPARE(w.shown(), (QStringList{"3", "6", "ab", "5", ""}));
        QCOMPARE(w.editor().toPlainText(),
                 QStringLiteral("x = 3\nx * 2\n'a' + 'b'\n2 + 3")); // no line opened
        QVERIFY(!w.results().isStale(1));
        // One more character: the results follow it.
        w.type(QStringLiteral("4"));
        QVERIFY(w.results().isStale(3)); // until the pause ends
        QTRY_COMPARE(w.results().lineText(3), QStringLiteral("36"));
        QVERIFY(!shown.isEmpty());
    }

    void linesFromASideEffectOnWaitForEnter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("messagesAfterEnter");
        QTest::newRow("message box") << "2\nShowMessage('hi')\n3" << QStringList{"2", kWaiting, kWaiting}
                                     << 1;
        QTest::newRow("procedure that shows a message")
            << "Twice(2)\nTell(5)\nTwice(3)" << QStringList{"4", kWaiting, kWaiting} << 1;
        QTest::newRow("free procedure") << "Twice(2)\nTwice(3)" << QStringList{"4", "6", ""} << 0;
    }

    void linesFromASideEffectOnWaitForEnter() {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        QFETCH(int, messagesAfterEnter);
        LiveWindow w(kProcedures);
        w.type(text);
        QTRY_COMPARE(w.shown(), shown);
        QVERIFY2(w.messages.isEmpty(), qPrintable(w.messages.join(QLatin1Char('|')))); // no box while typing
        QVERIFY(!w.results().isWaiting(0));
        if (shown.contains(kWaiting)) {
            QVERIFY(w.results().isWaiting(1));
            QCOMPARE(w.results().resultToCopy(1), QString());
        }
        // Enter runs everything, effects and errors included; the message box is answered here.
        int boxes = 0;
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&boxes] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++boxes;
                box->accept();
            }
        });
        closer.start();
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        closer.stop();
        QCOMPARE(boxes + int(w.messages.size()), messagesAfterEnter);
        QVERIFY(!w.results().isWaiting(1));
    }

    void setDecimalsShowsLiveButIsKeptOnlyByEnter() {
        LiveWindow w;
        w.type(QStringLiteral("SET DECIMALS TO 4\n1/3"));
        QTRY_COMPARE(w.shown(), (QStringList{"", "0.3333", ""}));
        QVERIFY2(w.messages.isEmpty(), qPrintable(w.messages.join(QLatin1Char('|'))));
        QCOMPARE(w.form->Decimals(), 2);
        QCOMPARE(w.form->decimalsLabel()->text(), QStringLiteral("2"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QCOMPARE(w.form->Decimals(), 4);
    }

    void aLiveRunNeverCallsASideEffectFunction() {
        Harness h(kProcedures);
        h.request.text = "Tell(1)\nShowMessage('a')\nBeep()\nCapsLock(.T.)\nInsMode(.F.)\nFCreate('f.txt')";
        for (const char* line : {"Tell(1)", "ShowMessage('a')", "Beep()", "CapsLock(.T.)", "NumLock(.F.)",
                                 "InsMode(.F.)", "FCreate('f.txt')", "FOpen('f.txt')"}) {
            h.request.text = std::string("1\n") + line;
            h.live->runNow();
            QTRY_VERIFY(!h.live->isRunning());
        }
        QCOMPARE(h.outcomes.size(), 8);
        for (const auto& outcome : h.outcomes)
            QCOMPARE(outcome->evaluation.waitingFrom, 1);
        QVERIFY(h.nothingReachedOutside());
        QVERIFY(!QFile::exists(QStringLiteral("f.txt")));
    }

    void aNewerEditStopsTheRunInProgress() {
        Harness h(kProcedures);
        h.live->setBudgetMilliseconds(60000); // only the edit can stop it
        h.live->setPauseMilliseconds(0);
        h.request.text = "Count(1000000000)";
        QElapsedTimer timer;
        timer.start();
        h.live->runNow();
        QVERIFY(h.live->isRunning());
        QTest::qWait(50);
        QVERIFY(h.live->isRunning());
        h.request.text = "Twice(21)";
        h.live->textEdited();
        QTRY_COMPARE(h.outcomes.size(), 1);
        QVERIFY2(timer.elapsed() < 10000, "the long run was not stopped");
        // Only the newer text's outcome is shown; the stopped run's is dropped.
        QCOMPARE(h.outcomes.front()->request.text, std::string("Twice(21)"));
        QCOMPARE(h.outcomes.front()->run.waitingFrom(), -1);
        std::vector<ResultLine> lines;
        h.outcomes.front()->run.applyTo(lines);
        QCOMPARE(lines.front().text, QStringLiteral("42"));
        QVERIFY(lines.front().hasValue);
    }

    void theBudgetLeavesTheRestWaiting() {
        Harness h(kProcedures);
        h.live->setBudgetMilliseconds(50);
        h.request.text = "7\nCount(1000000000)\n8";
        QElapsedTimer timer;
        timer.start();
        h.live->runNow();
        QTRY_COMPARE(h.outcomes.size(), 1);
        QVERIFY(timer.elapsed() < 10000);
        QCOMPARE(h.outcomes.front()->evaluation.waitingFrom, 1);
        std::vector<ResultLine> lines;
        h.outcomes.front()->run.applyTo(lines, 3);
        QCOMPARE(lines.size(), std::size_t(3));
        QCOMPARE(lines[0].text, QStringLiteral("7"));
        QVERIFY(lines[1].waiting && lines[2].waiting);
    }

    void switchedInTheSettingsDialogAndKeptInQuillmoxIni() {
        LiveWindow w;
        QVERIFY(w.form->Extras().liveResults); // on by default
        ProgramSettingsDialog* dialog = w.form->programSettings();
        dialog->Execute();
        QVERIFY(dialog->liveResultsCheck->isVisible());
        QVERIFY(dialog->liveResultsCheck->isChecked());
        dialog->liveResultsCheck->setChecked(false);
        dialog->okButton->click();
        QVERIFY(!w.form->liveResults()->isEnabled());
        QFile ini(w.path(QStringLiteral("Quillmox.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("LiveResults=false"));
        // Typing now leaves the results as they were.
        w.type(QStringLiteral("5"));
        QTest::qWait(w.form->liveResults()->pauseMilliseconds() + 200);
        QCOMPARE(w.results().lineCount(), 0);
        // Config.si never holds it, and the next start reads it back.
        w.reopen();
        QVERIFY(!w.form->Extras().liveResults);
        QFile config(w.configFile());
        QVERIFY(config.open(QIODevice::ReadOnly));
        QVERIFY(!config.readAll().contains("Live"));
        // Defaults turn it on again.
        w.form->programSettings()->Execute();
        w.form->programSettings()->defaultsButton->click();
        QVERIFY(w.form->programSettings()->liveResultsCheck->isChecked());
    }

    // An edit far down a long sheet runs from the checkpoint above it; the lines above keep their
    // results and every line shows what a run from the top shows. An edit at the top runs all.
    void aRunStartsAtTheCheckpointAboveTheEdit() {
        LiveWindow w;
        LiveResults& live = *w.form->liveResults();
        live.setBudgetMilliseconds(60000); // the sheet's size never cuts it short
        QStringList lines{QStringLiteral("x = 1")};
        for (int i = 1; i < 1200; ++i)
            lines << (i % 100 == 50 ? QStringLiteral("x = x + 1") : QStringLiteral("x + %1").arg(i % 100));
        w.editor().setPlainText(lines.join(QLatin1Char('\n')));
        QTRY_COMPARE(w.results().lineText(1199), QStringLiteral("112")); // 1 + 12 steps + 99
        QVERIFY(live.checkpointCount() > 1);
        const auto fromTheTop = [&] {
            QSignalSpy shown(w.form.get(), &MainWindow::LiveResultsShown);
            live.cancel(); // forgets the checkpoints
            live.runNow();
            return shown.wait(20000) ? w.shown() : QStringList();
        };
        // A change at line 1,000 ("x + 0" becomes "x + 0+1"): the run starts at or below line 768.
        QTextCursor cursor(w.editor().document()->findBlockByNumber(1000));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral("+1"));
        const int first = live.nextFirstLine();
        QVERIFY2(first >= 768 && first <= 1000, qPrintable(QString::number(first)));
        QTRY_COMPARE(w.results().lineText(1000), QStringLiteral("12"));
        const QStringList resumed = w.shown();
        QCOMPARE(fromTheTop(), resumed);
        // A change at the top ("x = 10") reaches every line below.
        cursor = QTextCursor(w.editor().document()->firstBlock());
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral("0"));
        QCOMPARE(live.nextFirstLine(), 0);
        QTRY_COMPARE(w.results().lineText(1199), QStringLiteral("121"));
        const QStringList again = w.shown();
        QCOMPARE(fromTheTop(), again);
    }

    // A text longer than one run's budget: the runs go on by themselves, each from where the last
    // stopped, until every line has its result; no edit is needed and the lines above keep theirs.
    void aRunCutByTheBudgetGoesOnUntilEveryLineHasItsResult() {
        LiveWindow w(kProcedures);
        LiveResults& live = *w.form->liveResults();
        live.setBudgetMilliseconds(100);
        QSignalSpy shown(w.form.get(), &MainWindow::LiveResultsShown);
        QStringList lines;
        for (int i = 0; i < 300; ++i)
            lines << QStringLiteral("Count(%1) - 200000").arg(200000 + i);
        w.editor().setPlainText(lines.join(QLatin1Char('\n')));
        QVERIFY(shown.wait(20000));
        QVERIFY2(w.results().isWaiting(299), "the first run was not cut short; give its lines more work");
        const auto allShown = [&] {
            for (int i = 0; i < 300; ++i)
                if (w.results().isWaiting(i) || w.results().lineText(i) != QString::number(i)) return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allShown(), 60000);
        QVERIFY(shown.size() >= 2);
        QTRY_VERIFY(!live.isRunning() && !live.isContinuing());
        QVERIFY2(w.messages.isEmpty(), qPrintable(w.messages.join(QLatin1Char('|'))));

        // An edit at the top while the runs go on starts them again from there.
        w.editor().setPlainText(lines.join(QLatin1Char('\n')));
        QVERIFY(shown.wait(20000));
        QTextCursor cursor(w.editor().document()->firstBlock());
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral("+1"));
        QTRY_VERIFY_WITH_TIMEOUT(w.results().lineText(0) == QStringLiteral("1") && !w.results().isWaiting(299) && !w.results().isStale(299),
                                 60000);
        for (int i = 1; i < 300; ++i)
            QCOMPARE(w.results().lineText(i), QString::number(i));
    }

    // The runs that go on after a cut take their lines from the text the first one was given
    // (the window does not take the rest of the text again), carrying the variables on; an edit
    // while they go on is seen by the next run.
    void runsThatGoOnTakeTheirLinesFromTheTextTakenOnce() {
        LiveWindow w(kProcedures);
        LiveResults& live = *w.form->liveResults();
        live.setBudgetMilliseconds(100);
        QSignalSpy shown(w.form.get(), &MainWindow::LiveResultsShown);
        QStringList lines{QStringLiteral("x = 0")};
        for (int i = 1; i < 300; ++i)
            lines << QStringLiteral("x = x + Count(200000) - 199999");
        w.editor().setPlainText(lines.join(QLatin1Char('\n')));
        QVERIFY(shown.wait(20000));
        QVERIFY2(w.results().isWaiting(299), "the first run was not cut short; give its lines more work");
        const auto allShown = [&](int add) {
            for (int i = 0; i < 300; ++i)
                if (w.results().isWaiting(i) || w.results().isStale(i) ||
                    w.results().lineText(i) != QString::number(i == 0 ? add : i + add))
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allShown(0), 60000);
        QVERIFY(live.runsInTakenText() >= 1);
        QTRY_VERIFY(!live.isRunning() && !live.isContinuing());

        // An edit at the top while they go on: the runs after it see the new text.
        w.editor().setPlainText(lines.join(QLatin1Char('\n')));
        QVERIFY(shown.wait(20000));
        QVERIFY(live.isContinuing() || live.isRunning() || !allShown(0));
        QTextCursor cursor(w.editor().document()->firstBlock());
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral("+5"));
        QTRY_VERIFY_WITH_TIMEOUT(allShown(5), 60000);
    }

    // Enter runs again only from the last checkpoint above the first line changed since the last
    // Enter, unless a line above it may give another result on a second run or a line changed the
    // session; the results are always those of a run of the whole text in a fresh window.
    void enterGoesOnFromTheFirstChangedLine_data() {
        QTest::addColumn<int>("specialLine"); // -1: none
        QTest::addColumn<QString>("special");
        QTest::addColumn<int>("editedLine");
        QTest::addColumn<int>("firstAtMost"); // the second Enter starts at or above this line...
        QTest::addColumn<int>("firstAtLeast"); // ...and at or below this one
        QTest::newRow("edit far down") << -1 << QString() << 900 << 900 << 700;
        QTest::newRow("edit at the top") << -1 << QString() << 3 << 0 << 0;
        QTest::newRow("the clock above the edit") << 600 << QStringLiteral("d = Date() - Date() + Time()") << 900
                                                  << 600 << 1;
        QTest::newRow("random numbers near the top") << 100 << QStringLiteral("r = Rand(10)") << 900 << 0 << 0;
        QTest::newRow("the clock below the edit") << 950 << QStringLiteral("t = Seconds()") << 900 << 900 << 700;
        QTest::newRow("SET anywhere") << 950 << QStringLiteral("SET DECIMALS TO 3") << 900 << 0 << 0;
    }
    void enterGoesOnFromTheFirstChangedLine() {
        QFETCH(int, specialLine);
        QFETCH(QString, special);
        QFETCH(int, editedLine);
        QFETCH(int, firstAtMost);
        QFETCH(int, firstAtLeast);
        QStringList lines{QStringLiteral("a = 0")};
        for (int i = 1; i < 1000; ++i) {
            if (i == specialLine)
                lines << special;
            else if (i % 10 == 3)
                lines << QStringLiteral("'n' + Str(a, 12, 2)");
            else
                lines << QStringLiteral("a = a + Sqrt(%1) * %2").arg(i).arg(i % 7);
        }
        LiveWindow w;
        w.editor().setPlainText(lines.join(QLatin1Char('\n')));
        w.form->RunEvaluation();
        QCOMPARE(w.form->EnterFirstLine(), 0);
        const QStringList before = w.shown();
        QTextCursor cursor(w.editor().document()->findBlockByNumber(editedLine));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral(" + 1"));
        w.form->RunEvaluation();
        QVERIFY2(w.form->EnterFirstLine() <= firstAtMost && w.form->EnterFirstLine() >= firstAtLeast,
                 qPrintable(QString::number(w.form->EnterFirstLine())));
        QVERIFY(w.shown() != before);

        // A window of its own runs the text from the top, after a run that left the session as
        // the first window's first run did.
        LiveWindow fresh;
        fresh.editor().setPlainText(w.editor().toPlainText());
        fresh.form->RunEvaluation();
        fresh.editor().setPlainText(w.editor().toPlainText());
        fresh.form->RunEvaluation();
        QStringList mine = w.shown(), theirs = fresh.shown();
        if (specialLine >= 0 && !special.startsWith(QLatin1String("SET"))) {
            // The clock and the random numbers differ between the two windows: only on their line.
            mine.removeAt(specialLine);
            theirs.removeAt(specialLine);
        }
        QCOMPARE(mine, theirs);
        for (int i = 0; i < w.results().lineCount(); ++i)
            QVERIFY(!w.results().isStale(i) && !w.results().isWaiting(i));
    }

    // A line that alone takes the whole budget stops the runs going on: it and the lines after it
    // wait for Enter, and nothing runs again until the next edit.
    void aLineLongerThanTheBudgetEndsTheRunsThatGoOn() {
        LiveWindow w(kProcedures);
        LiveResults& live = *w.form->liveResults();
        live.setBudgetMilliseconds(50);
        QSignalSpy shown(w.form.get(), &MainWindow::LiveResultsShown);
        w.editor().setPlainText(QStringLiteral("7\nCount(1000000000)\n8"));
        QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 1 && !live.isRunning() && !live.isContinuing(), 20000);
        QTest::qWait(300);
        QVERIFY(!live.isRunning() && !live.isContinuing());
        QVERIFY(shown.size() <= 2); // the first run and at most one that went on from it
        QCOMPARE(w.shown(), (QStringList{"7", kWaiting, kWaiting}));
    }

    // A live run's error, in the status bar and at its line, is said again in the language the
    // interface is switched to (both ways).
    void aLiveErrorIsSaidAgainInTheNewLanguage() {
        LiveWindow w;
        const auto status = [&w] { return w.form->statusMessage()->text(); };
        const auto cyrillic = [](const QString& text) {
            return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
        };
        w.form->action(ActionId::Russian)->trigger();
        w.type(QStringLiteral("1 + 2\nnosuch + 1"));
        QTRY_VERIFY(w.results().isError(1));
        QTRY_VERIFY(cyrillic(status()));
        QVERIFY(cyrillic(w.results().lineText(1)));
        w.form->action(ActionId::English)->trigger();
        QTRY_VERIFY(!status().isEmpty() && !cyrillic(status()));
        QVERIFY(w.results().isError(1));
        QVERIFY(!cyrillic(w.results().lineText(1)));
        QCOMPARE(w.shown().value(0), QStringLiteral("3"));
        w.form->action(ActionId::Russian)->trigger();
        QTRY_VERIFY(cyrillic(status()));
        QVERIFY(cyrillic(w.results().lineText(1)));
    }
};

QTEST_MAIN(LiveResultsTest)
#include "live_results_test.moc"
