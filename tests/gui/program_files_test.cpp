// Program files: encodings and line breaks kept on a round trip, RelativeName, and the main
// window's New, Open, Save, Save as, Proc.prg editing and the question on closing, with failures
// reported and nothing lost.
#include "gui/app/program_files.h"
#include "gui/editor/code_editor.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/results_view.h"
#include "main_window_fixture.h"
#include "gui/app/program_dir.h"
#include "quillmox/core.h"
#include "support/fake_services.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

using namespace quillmox;

namespace {

QByteArray Cp1251(const char* utf8) {
    // The byte count is passed explicitly, so the whole converted string is kept exactly as
    // Utf8ToCp1251 returned it.
    const std::string bytes = Utf8ToCp1251(utf8);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be read gives a marker instead of an empty array, so it can never match
    // an expected empty file such as the new Proc.prg.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed QVERIFY here records the failure but only returns from this helper, not from the
    // calling test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A shown main window with its own program folder; message boxes, questions and file dialogs
// are answered by the test.
struct Window : test::MainWindowFixture {
    Window() {
        // Any question not given another answer by a test is answered with Cancel.
        answer = QMessageBox::Cancel;
        // Closing ends the program instead of hiding it in the tray.
        form->Settings.Tray = false;
        // The floating window is switched off both in the settings and on its action, so the two
        // agree.
        form->Settings.FloatWin = false;
        form->action(ActionId::FloatingWindow)->setChecked(false);
    }
    CodeEditor& editor() { return *form->editor(); }
    void open(const QString& file) {
        // chosenFile is what the test's file dialog answers, so it must be set before Open is
        // triggered.
        chosenFile = file;
        form->action(ActionId::OpenFile)->trigger();
    }
    void type(const QString& text) {
        // Real key events go through the editor's own input handling, as a user's typing would.
        editor().setFocus();
        editor().moveCursor(QTextCursor::End);
        QTest::keyClicks(&editor(), text);
    }
};

} // namespace

class ProgramFilesTest : public QObject {
    Q_OBJECT

private slots:
    // The window hands the core the program folder as the file system names it: a folder whose
    // name has Cyrillic letters still gives its Proc.prg.
    void proceduresLoadFromACyrillicFolder() {
        QTemporaryDir root;
        const QString folder = root.filePath(QString::fromUtf8("Процедуры пользователя"));
        QVERIFY(QDir().mkpath(folder));
        // Written as raw bytes with CR LF breaks, as a procedure file on disk would hold them.
        WriteBytes(folder + QStringLiteral("/Proc.prg"), QByteArray("PROCEDURE Twice\r\nPARAMETERS n\r\nRETURN n * 2\r\n"));
        quillmox::testing::FakeSystemServices services;
        TSession session{services};
        // NativePath hands the core the folder name in the form the file system uses, which is
        // what lets the Cyrillic folder be found.
        const ProcedureLoadError error = session.procedures().LoadProcedures(NativePath(folder), session);
        QVERIFY(!error.failed);
        QCOMPARE(session.procedures().Loaded.size(), std::size_t{1});
        // Procedure 0 is Twice; it is called with one argument, 21, and must return 42.
        QCOMPARE(session.procedures().CallProcedure(0, std::vector<Value>{Value::Int32(21)}.data(), 1, session).asNumber(),
                 42.0);
    }
    // A .prg file named on the command line opens as File › Open opens it (shown, not run);
    // other arguments are ignored.
    void commandLineFileOpensInProgramMode() {
        QTemporaryDir home;
        // The home folder must be set before the window is built, so the window and its files use
        // the temporary folder.
        qputenv("QUILLMOX_HOME", home.path().toLocal8Bit());
        const QString file = home.filePath(QStringLiteral("start.prg"));
        WriteBytes(file, Cp1251("? 'Привет'\r\nx = FCREATE('made.txt')\r\n"));
        // Of the three arguments only the existing .prg file is opened; the unknown flag and the
        // second name are ignored.
        MainWindow form({QStringLiteral("--unknown"), file, QStringLiteral("second.prg")});
        form.Settings.Tray = false;
        form.Settings.FloatWin = false;
        form.show();
        // QTRY waits for the first activation, which is when the command-line file is opened.
        QTRY_VERIFY(form.FirstActivationDone);
        // The cp1251 bytes are decoded, and each CR LF becomes a single line feed in the editor.
        QCOMPARE(form.editor()->toPlainText(), QString::fromUtf8("? 'Привет'\nx = FCREATE('made.txt')\n"));
        QVERIFY(form.action(ActionId::ProgramMode)->isChecked());
        QVERIFY(!form.TextChanged);
        // made.txt must exist neither in the home folder nor in the working folder, proving
        // FCREATE was shown but not run.
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("made.txt"))));
        QVERIFY(!QFile::exists(QStringLiteral("made.txt")));
    }
    void formats_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("lineBreak");
        QTest::newRow("cp1251 CR LF")
            << Cp1251("? 'Привет'\r\nx = 1\r\n") << QString::fromUtf8("? 'Привет'\nx = 1\n")
            << int(TextEncoding::Cp1251) << "\r\n";
        QTest::newRow("utf-8 LF") << QByteArray("? '\xD0\x9C\xD0\xB8\xD1\x80'\nx = 1")
                                  << QString::fromUtf8("? 'Мир'\nx = 1") << int(TextEncoding::Utf8) << "\n";
        // Bytes with nothing outside ASCII are reported as cp1251, and a lone CR is kept as the
        // line break.
        QTest::newRow("ascii CR") << QByteArray("a\rb\r") << QStringLiteral("a\nb\n")
                                  << int(TextEncoding::Cp1251) << "\r";
        // Text with no line break at all gets cp1251 and CR LF.
        QTest::newRow("one line") << QByteArray("2+2") << QStringLiteral("2+2") << int(TextEncoding::Cp1251)
                                  << "\r\n";
        // The byte-order mark does not reach the text, yet the round trip below must write it
        // back.
        QTest::newRow("utf-8 with BOM") << QByteArray("\xEF\xBB\xBF\xD0\xAF\r\n") << QString::fromUtf8("Я\n")
                                        << int(TextEncoding::Utf8) << "\r\n";
    }
    void formats() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, encoding);
        QFETCH(QString, lineBreak);
        ProgramFileFormat format;
        QCOMPARE(DecodeProgramText(bytes, &format), text);
        QCOMPARE(int(format.encoding), encoding);
        QCOMPARE(format.lineBreak, lineBreak);
        // Written back unchanged.
        QCOMPARE(EncodeProgramText(text, format), bytes);
    }

    void textCp1251CannotHoldIsWrittenAsUtf8() {
        ProgramFileFormat format; // a new file: cp1251
        const QString text = QString::fromUtf8("? 'Привет, 世界'");
        // The format is updated by the call: text cp1251 cannot hold switches it to UTF-8 before
        // writing.
        const QByteArray bytes = EncodeProgramText(text, format);
        QCOMPARE(format.encoding, TextEncoding::Utf8);
        QCOMPARE(QString::fromUtf8(bytes), text);
        ProgramFileFormat plain;
        // Text that cp1251 can hold leaves the format at cp1251.
        QCOMPARE(EncodeProgramText(QString::fromUtf8("Привет"), plain), Cp1251("Привет"));
        QCOMPARE(plain.encoding, TextEncoding::Cp1251);
    }

    void relativeNames_data() {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("inside") << "/home/u/q"
                                << "/home/u/q/a.prg"
                                << "a.prg";
        QTest::newRow("subfolder") << "/home/u/q"
                                   << "/home/u/q/progs/a.prg"
                                   << "progs/a.prg";
        QTest::newRow("elsewhere") << "/home/u/q"
                                   << "/tmp/a.prg"
                                   << "/tmp/a.prg";
        // /home/u/qq only shares a prefix with /home/u/q and is not inside it, so the full path is
        // kept.
        QTest::newRow("same prefix, other folder") << "/home/u/q"
                                                   << "/home/u/qq/a.prg"
                                                   << "/home/u/qq/a.prg";
        // A relative name of 120 characters is cut to 100.
        QTest::newRow("cut at 100") << "/d" << QStringLiteral("/d/") + QString(120, QLatin1Char('x'))
                                    << QString(100, QLatin1Char('x'));
    }
    void relativeNames() {
        QFETCH(QString, dir);
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(RelativeName(dir, path), name);
    }

    void openShowsTheFileInTheTitle() {
        Window w;
        WriteBytes(w.path("a.prg"), "? 1\r\n");
        w.open(w.path("a.prg"));
        QVERIFY(w.form->action(ActionId::ProgramMode)->isChecked());
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("? 1\n"));
        // CurrentFile holds the full path and CurrentFileName the name relative to the program
        // folder.
        QCOMPARE(w.form->CurrentFile, w.path("a.prg"));
        QCOMPARE(w.form->CurrentFileName, QStringLiteral("a.prg"));
        QCOMPARE(w.form->TitlePart2(), QStringLiteral(" a.prg"));
        QCOMPARE(w.form->windowTitle(), QString::fromUtf8("Интерпретатор Quillmox a.prg"));
        QVERIFY(!w.form->TextChanged);
        // One file dialog, the one Open showed, marked false.
        QCOMPARE(w.dialogs, QList<bool>{false});

        QTemporaryDir elsewhere;
        const QString other = elsewhere.filePath(QStringLiteral("b.prg"));
        WriteBytes(other, "? 2\r\n");
        w.open(other);
        // A file outside the program folder shows its full path in the title.
        QCOMPARE(w.form->TitlePart2(), QLatin1Char(' ') + other);
        QCOMPARE(w.form->CurrentFileName, other);
    }

    void roundTripsKeepTheEncoding_data() {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QByteArray>("saved");
        // The saved file keeps the original's encoding and CR LF breaks, and the appended line
        // ends with no break of its own.
        QTest::newRow("cp1251") << Cp1251("? 'Привет'\r\n") << Cp1251("? 'Привет'\r\n? 'ёж'");
        // The UTF-8 file keeps its single line feed breaks.
        QTest::newRow("utf-8") << QByteArray("? '\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82'\n")
                               << QString::fromUtf8("? 'Привет'\n? 'ёж'").toUtf8();
    }
    void roundTripsKeepTheEncoding() {
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, saved);
        Window w;
        WriteBytes(w.path("c.prg"), original);
        w.open(w.path("c.prg"));
        QCOMPARE(w.editor().toPlainText(), QString::fromUtf8("? 'Привет'\n"));
        w.editor().moveCursor(QTextCursor::End);
        // insertPlainText counts as an edit, so TextChanged is set.
        w.editor().insertPlainText(QString::fromUtf8("? 'ёж'"));
        QVERIFY(w.form->TextChanged);
        w.form->action(ActionId::SaveFile)->trigger();
        QCOMPARE(ReadBytes(w.path("c.prg")), saved);
        QVERIFY(!w.form->TextChanged);
        QVERIFY(w.messages.isEmpty());
    }

    void saveAfterOpenWithoutAnEditWritesNothing() {
        Window w;
        WriteBytes(w.path("a.prg"), "? 1\r\n");
        w.open(w.path("a.prg"));
        // The file is changed behind the window's back; a Save with no edit must not overwrite it.
        WriteBytes(w.path("a.prg"), "changed elsewhere");
        w.form->action(ActionId::SaveFile)->trigger();
        QCOMPARE(ReadBytes(w.path("a.prg")), QByteArray("changed elsewhere"));
    }

    void saveAsMakesTheSavedFileCurrent() {
        Window w;
        WriteBytes(w.path("a.prg"), "? 1\r\n");
        w.open(w.path("a.prg"));
        w.type(QStringLiteral("? 2"));
        w.chosenFile = w.path("b.prg");
        w.form->action(ActionId::SaveFileAs)->trigger();
        // The new file takes the CR LF breaks of the file the text came from.
        QCOMPARE(ReadBytes(w.path("b.prg")), QByteArray("? 1\r\n? 2"));
        QCOMPARE(w.form->CurrentFile, w.path("b.prg"));
        QCOMPARE(w.form->TitlePart2(), QStringLiteral(" b.prg"));
        QVERIFY(!w.form->TextChanged);
        w.type(QStringLiteral("3"));
        w.form->action(ActionId::SaveFile)->trigger();
        QCOMPARE(ReadBytes(w.path("b.prg")), QByteArray("? 1\r\n? 23"));
        // After Save as, Save writes only to the new current file.
        QCOMPARE(ReadBytes(w.path("a.prg")), QByteArray("? 1\r\n")); // the old file is left alone
        // The first Save of an unnamed program makes its file current as well.
        w.form->action(ActionId::NewFile)->trigger();
        w.type(QStringLiteral("? 4"));
        w.chosenFile = w.path("c.prg");
        w.form->action(ActionId::SaveFile)->trigger();
        QCOMPARE(w.form->CurrentFile, w.path("c.prg"));
        QCOMPARE(w.form->windowTitle(), QString::fromUtf8("Интерпретатор Quillmox c.prg"));
        w.type(QStringLiteral("5"));
        // With chosenFile cleared a file dialog would be cancelled and write nothing, so the "?
        // 45" below shows Save wrote to c.prg without asking again.
        w.chosenFile.clear();
        w.form->action(ActionId::SaveFile)->trigger();
        QCOMPARE(ReadBytes(w.path("c.prg")), QByteArray("? 45"));
    }

    void titleMarksAProgramThatDiffersFromItsFile() {
        Window w;
        WriteBytes(w.path("a.prg"), "? 1\r\n");
        w.open(w.path("a.prg"));
        QCOMPARE(w.form->windowTitle(), QString::fromUtf8("Интерпретатор Quillmox a.prg"));
        w.type(QStringLiteral("x"));
        // An edit marks the title with a leading asterisk.
        QCOMPARE(w.form->windowTitle(), QString::fromUtf8("*Интерпретатор Quillmox a.prg"));
        // Undo back to the file's text removes the mark, so the mark follows the difference from
        // the file, not the number of edits.
        w.form->Undo();
        QCOMPARE(w.form->windowTitle(), QString::fromUtf8("Интерпретатор Quillmox a.prg"));
        w.type(QStringLiteral("y"));
        w.form->action(ActionId::SaveFile)->trigger();
        QCOMPARE(w.form->windowTitle(), QString::fromUtf8("Интерпретатор Quillmox a.prg"));
    }

    void openingAnotherFileWithoutChangesAsksNothing() {
        Window w;
        WriteBytes(w.path("a.prg"), "? 1\r\n");
        WriteBytes(w.path("b.prg"), "? 2\r\n");
        w.open(w.path("a.prg"));
        // Recolouring and the caret move below must not count as changes.
        w.editor().DoColorize();
        QTest::keyClick(&w.editor(), Qt::Key_Down); // moving the caret changes nothing
        w.open(w.path("b.prg"));
        QVERIFY(w.questions.isEmpty());
        QCOMPARE(w.form->CurrentFile, w.path("b.prg"));
    }

    void theQuestionAboutChangesDefaultsToCancel() {
        Window w;
        WriteBytes(w.path("a.prg"), "? 1\r\n");
        w.open(w.path("a.prg"));
        w.type(QStringLiteral("? 2"));
        // With no question handler the window shows a real message box.
        w.form->setQuestionHandler({});
        QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
        // A zero-time shot runs inside the message box's modal event loop once it is shown; a
        // QVERIFY failure here only returns from the lambda.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownDefault = box->standardButton(box->defaultButton());
            // Return presses the default button, here Cancel.
            QTest::keyClick(box, Qt::Key_Return);
        });
        QVERIFY(!w.form->close());
        QCOMPARE(shownDefault, QMessageBox::Cancel);
        QCOMPARE(ReadBytes(w.path("a.prg")), QByteArray("? 1\r\n")); // Enter neither saved
        QVERIFY(w.form->isVisible());                                // nor closed
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("? 1\n? 2"));
    }

    // A window that ends without closing (a crash, a kill, a power cut) brings its texts back at
    // the next start from the journal written a moment after the last keystroke.
    void theJournalBringsBothTextsBackAfterACrash() {
        Window w;
        WriteBytes(w.path("a.prg"), "? 1\r\n");
        // Calculator text typed without Return, so it is not evaluated before the crash.
        w.type(QStringLiteral("6*7"));
        w.open(w.path("a.prg"));
        w.type(QStringLiteral("? 2"));
        // The journal is written a moment after the last keystroke, so both checks wait for it.
        QTRY_VERIFY(QFile::exists(w.form->JournalFile()));
        QTRY_VERIFY(ReadBytes(w.form->JournalFile()).contains("? 2"));
        // Destroying the window without close() skips every closing step, as a crash would.
        w.form.reset(); // no closing steps at all
        w.MainWindowFixture::open();
        // At start the calculator text is evaluated, which also adds the line feed at its end.
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("6*7\n"));        // evaluation opens a new line
        QCOMPARE(w.form->resultsView()->lineText(0), QStringLiteral("42")); // evaluated at start
        w.form->action(ActionId::ProgramMode)->trigger();
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("? 1\n? 2"));
        QCOMPARE(w.form->CurrentFile, w.path("a.prg"));
        // The program is marked changed because its file still holds "? 1" only.
        QVERIFY(w.form->TextChanged); // the file still holds the old text
        QCOMPARE(w.form->windowTitle(), QString::fromUtf8("*Интерпретатор Quillmox a.prg"));
        QCOMPARE(ReadBytes(w.path("a.prg")), QByteArray("? 1\r\n"));
        // A saved program comes back unmarked, as its file holds it.
        w.form->action(ActionId::SaveFile)->trigger();
        w.reopen();
        w.form->action(ActionId::ProgramMode)->trigger();
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("? 1\n? 2"));
        QVERIFY(!w.form->TextChanged);
    }

    void theJournalBringsTheModeBackAfterAKill() {
        Window w;
        w.form.reset();
        // A configuration is written before the window opens, so only the journal can bring back
        // program mode after the kill.
        w.write(QStringLiteral("Config.si"),
                test::PropertyConfig(QStringLiteral("CalcMode=false;")).toUtf8());
        w.MainWindowFixture::open();
        QVERIFY(w.form->action(ActionId::CalculatorMode)->isChecked());
        w.form->action(ActionId::ProgramMode)->trigger();
        w.type(QStringLiteral("? 5"));
        QTRY_VERIFY(ReadBytes(w.form->JournalFile()).contains("? 5"));
        w.form.reset(); // killed: Config.si still says calculator mode
        w.MainWindowFixture::open();
        // After the kill the journal's mode wins over Config.si.
        QVERIFY(w.form->action(ActionId::ProgramMode)->isChecked());
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("? 5"));
        // Back in calculator mode, a kill right after the switch starts in calculator mode.
        w.form->action(ActionId::CalculatorMode)->trigger();
        // The journal must be rewritten without the program flag before the kill, or the old mode
        // would come back.
        QTRY_VERIFY(!ReadBytes(w.form->JournalFile()).contains("\"programShown\":true"));
        w.form.reset();
        w.MainWindowFixture::open();
        QVERIFY(w.form->action(ActionId::CalculatorMode)->isChecked());
    }

    void switchingModesKeepsEachModesText() {
        Window w;
        w.type(QStringLiteral("1+2"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        w.form->action(ActionId::ProgramMode)->trigger();
        // Program mode starts with its own empty text.
        QCOMPARE(w.editor().toPlainText(), QString());
        w.type(QStringLiteral("? 7"));
        w.form->action(ActionId::CalculatorMode)->trigger();
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("1+2\n"));
        QCOMPARE(w.form->resultsView()->lineText(0), QStringLiteral("3"));
        // Choosing the mode already shown neither clears nor swaps the text.
        w.form->action(ActionId::CalculatorMode)->trigger(); // choosing the shown mode again clears nothing
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("1+2\n"));
        w.form->action(ActionId::ProgramMode)->trigger();
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("? 7"));
        // An opened file replaces the program, never the calculator's text.
        WriteBytes(w.path("a.prg"), "? 1\r\n");
        w.form->action(ActionId::CalculatorMode)->trigger();
        // Opening a file from calculator mode switches to program mode and replaces only the
        // program's text.
        w.open(w.path("a.prg"));
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("? 1\n"));
        w.type(QStringLiteral("? 9"));
        w.form->action(ActionId::CalculatorMode)->trigger();
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("1+2\n"));
        // Closing from calculator mode still asks about the kept program's changes.
        w.answer = QMessageBox::Cancel;
        // Cancel keeps the window open and shows program mode with the changed program.
        QVERIFY(!w.form->close());
        QCOMPARE(w.questions.size(), 1);
        QVERIFY(w.form->action(ActionId::ProgramMode)->isChecked());
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("? 1\n? 9"));
        QCOMPARE(w.form->windowTitle(), QString::fromUtf8("*Интерпретатор Quillmox a.prg"));
    }

    void saveWithoutAFileAsksForAName() {
        Window w;
        w.form->action(ActionId::ProgramMode)->trigger();
        w.type(QStringLiteral("? 5"));
        w.chosenFile = w.path("new.prg");
        w.form->action(ActionId::SaveFile)->trigger();
        // One dialog, the save dialog, marked true.
        QCOMPARE(w.dialogs, QList<bool>{true});
        QCOMPARE(ReadBytes(w.path("new.prg")), QByteArray("? 5"));
        QVERIFY(!w.form->TextChanged);
        // Cancelling a dialog changes nothing.
        w.chosenFile.clear();
        // With chosenFile cleared the Open dialog is cancelled and the editor keeps its text.
        w.form->action(ActionId::OpenFile)->trigger();
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("? 5"));
    }

    void anUnreadableFileIsReportedAndTheEditorKept() {
        Window w;
        w.type(QStringLiteral("1+1"));
        w.open(w.path("missing.prg"));
        QCOMPARE(w.messages.size(), 1);
        // The message begins with the fixed prefix and then gives the system's reason.
        QVERIFY2(w.messages[0].startsWith(QString::fromUtf8("Не удалось прочитать файл")),
                 qPrintable(w.messages[0]));
        // The system's reason, in Russian when Qt's own translations are installed.
        QVERIFY2(w.messages[0].contains(QStringLiteral("No such file")) ||
                     w.messages[0].contains(QString::fromUtf8("не существует")),
                 qPrintable(w.messages[0]));
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("1+1"));
        // A failed open leaves the mode and the current file as they were.
        QVERIFY(w.form->action(ActionId::CalculatorMode)->isChecked());
        QVERIFY(w.form->CurrentFile.isEmpty());
    }

    void aFailedSaveKeepsTheChangesAndTheirMark() {
        Window w;
        QDir(w.home.path()).mkdir(QStringLiteral("sub"));
        const QString file = w.path("sub/a.prg");
        WriteBytes(file, "? 1\r\n");
        w.open(file);
        w.type(QStringLiteral("? 2"));
        // The folder is removed so the save cannot be written.
        QVERIFY(QDir(w.path("sub")).removeRecursively());
        w.form->action(ActionId::SaveFile)->trigger();
        QCOMPARE(w.messages.size(), 1);
        QVERIFY2(w.messages[0].startsWith(QString::fromUtf8("Не удалось записать файл")),
                 qPrintable(w.messages[0]));
        // A failed save keeps the changed mark and the text.
        QVERIFY(w.form->TextChanged);
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("? 1\n? 2"));
        // Closing asks; Yes cannot save, so the window stays.
        w.answer = QMessageBox::Yes;
        // Yes tries to save, the save fails again, so closing is refused.
        QVERIFY(!w.form->close());
        QVERIFY(w.form->isVisible());
        QCOMPARE(w.questions.size(), 1);
    }

    void closingAsksAboutUnsavedChanges_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("yes saves") << int(QMessageBox::Yes) << true << QByteArray("? 1\r\n? 2");
        QTest::newRow("no drops") << int(QMessageBox::No) << true << QByteArray("? 1\r\n");
        QTest::newRow("cancel stays") << int(QMessageBox::Cancel) << false << QByteArray("? 1\r\n");
    }
    void closingAsksAboutUnsavedChanges() {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QByteArray, file);
        Window w;
        WriteBytes(w.path("a.prg"), "? 1\r\n");
        w.open(w.path("a.prg"));
        w.type(QStringLiteral("? 2"));
        w.answer = static_cast<QMessageBox::StandardButton>(answer);
        QCOMPARE(w.form->close(), closed);
        // The question names the full path of the file.
        QCOMPARE(w.questions, QStringList{QString::fromUtf8("Сохранить изменения в файле ") +
                                          w.path("a.prg") + QStringLiteral(" ?")});
        QCOMPARE(w.form->isVisible(), !closed);
        QCOMPARE(ReadBytes(w.path("a.prg")), file);
    }

    void noQuestionWithoutAFileOrWithoutChanges() {
        Window w;
        w.type(QStringLiteral("1+1"));
        // Calculator text with no file closes without a question.
        QVERIFY(w.form->close());
        Window v;
        WriteBytes(v.path("a.prg"), "? 1\r\n");
        v.open(v.path("a.prg"));
        // An opened file with no edit closes without a question.
        QVERIFY(v.form->close());
        QVERIFY(w.questions.isEmpty() && v.questions.isEmpty());
    }

    void calculatorModeForgetsTheFile() {
        Window w;
        WriteBytes(w.path("a.prg"), "? 1\r\n");
        w.open(w.path("a.prg"));
        w.form->action(ActionId::CalculatorMode)->trigger();
        w.type(QStringLiteral("2+2"));
        w.chosenFile.clear();
        w.form->action(ActionId::SaveFile)->trigger();
        // false for the Open, true for the Save; the Save dialog is cancelled because chosenFile
        // is empty.
        QCOMPARE(w.dialogs, (QList<bool>{false, true})); // Save asks for a name
        QVERIFY(w.form->close());                        // and closing does not ask
        QVERIFY(w.questions.isEmpty());
    }

    void procFileIsCreatedEditedAndCompiledWhenNewLeavesIt() {
        Window w;
        QVERIFY(!QFile::exists(w.path("Proc.prg")));
        w.form->action(ActionId::OpenProcedures)->trigger();
        // Opening the procedures creates an empty Proc.prg when there is none.
        QVERIFY(QFile::exists(w.path("Proc.prg")));
        QCOMPARE(ReadBytes(w.path("Proc.prg")), QByteArray());
        QVERIFY(w.form->action(ActionId::ProgramMode)->isChecked());
        QVERIFY(w.form->ProcFileMode);
        QCOMPARE(w.form->CurrentFileName, QStringLiteral("Proc.prg"));
        QCOMPARE(w.form->CurrentFile, w.path("Proc.prg"));
        // Unlike other files in the program folder, Proc.prg shows its full path in the title.
        QCOMPARE(w.form->TitlePart2(), QLatin1Char(' ') + w.path("Proc.prg"));
        w.editor().insertPlainText(
            QString::fromUtf8("* Удвоение\nPROCEDURE Twice\nPARAMETERS n\nRETURN n*2\n"));
        w.answer = QMessageBox::Yes;
        // Yes to the question saves Proc.prg with cp1251 and CR LF, returns to calculator mode and
        // compiles the procedures.
        w.form->action(ActionId::NewFile)->trigger(); // saves Proc.prg, back to calculator mode, compiles it
        QCOMPARE(ReadBytes(w.path("Proc.prg")),
                 Cp1251("* Удвоение\r\nPROCEDURE Twice\r\nPARAMETERS n\r\nRETURN n*2\r\n"));
        QVERIFY(w.form->action(ActionId::CalculatorMode)->isChecked());
        QVERIFY(w.form->CurrentFileName.isEmpty());
        QVERIFY(w.editor().toPlainText().isEmpty());
        w.type(QStringLiteral("Twice(21)"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        // Twice is usable at once, so the saved procedures were loaded without a restart.
        QCOMPARE(w.form->resultsView()->lineText(0), QStringLiteral("42"));
        QVERIFY(w.messages.isEmpty());
    }

    void newInProgramModeSavesAndStartsWithoutAFile() {
        Window w;
        WriteBytes(w.path("a.prg"), "? 1\r\n");
        w.open(w.path("a.prg"));
        w.type(QStringLiteral("? 2"));
        w.answer = QMessageBox::Yes;
        w.form->action(ActionId::NewFile)->trigger();
        QCOMPARE(w.questions.size(), 1);
        // Yes saved the changes into a.prg before the editor was cleared.
        QCOMPARE(ReadBytes(w.path("a.prg")), QByteArray("? 1\r\n? 2"));
        QVERIFY(w.editor().toPlainText().isEmpty());
        QVERIFY(w.form->action(ActionId::ProgramMode)->isChecked());
        // The new program has no file: the title says so and Save asks for a name.
        QCOMPARE(w.form->TitlePart2(), QString());
        QVERIFY(w.form->CurrentFile.isEmpty());
        QVERIFY(!w.form->TextChanged);
        w.type(QStringLiteral("? 3"));
        w.chosenFile.clear();
        w.dialogs.clear();
        // Ctrl+S on a program with no file must show the save dialog; cancelling it writes
        // nothing.
        QTest::keyClick(&w.editor(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w.dialogs, QList<bool>{true});
        QCOMPARE(ReadBytes(w.path("a.prg")), QByteArray("? 1\r\n? 2")); // not overwritten
        w.editor().clear();
        // The text is cleared and marked unmodified, so close has nothing to ask about.
        w.editor().document()->setModified(false);
        QVERIFY(w.form->close()); // an empty editor that was never edited does not ask
    }

    void newAsksToSaveDropOrKeepAChangedProgram_data() {
        QTest::addColumn<bool>("named");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("named, don't save") << true << int(QMessageBox::No) << true << QByteArray("? 1\r\n");
        QTest::newRow("named, cancel") << true << int(QMessageBox::Cancel) << false << QByteArray("? 1\r\n");
        QTest::newRow("named, save") << true << int(QMessageBox::Yes) << true << QByteArray("? 1\r\n? 2");
        // With no file there is nothing to read back, so file is only checked when named.
        QTest::newRow("unnamed, don't save") << false << int(QMessageBox::No) << true << QByteArray();
        QTest::newRow("unnamed, cancel") << false << int(QMessageBox::Cancel) << false << QByteArray();
    }
    void newAsksToSaveDropOrKeepAChangedProgram() {
        QFETCH(bool, named);
        QFETCH(int, answer);
        QFETCH(bool, cleared);
        QFETCH(QByteArray, file);
        Window w;
        if (named) {
            WriteBytes(w.path("a.prg"), "? 1\r\n");
            w.open(w.path("a.prg"));
        } else {
            w.form->action(ActionId::ProgramMode)->trigger();
        }
        w.type(QStringLiteral("? 2"));
        // The dialog list is cleared so only dialogs shown by New are counted.
        w.dialogs.clear(); // the one that opened the file
        w.answer = QMessageBox::StandardButton(answer);
        // Ctrl+N asks once; No clears, Cancel keeps the text.
        QTest::keyClick(&w.editor(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(w.questions.size(), 1);
        QCOMPARE(w.editor().toPlainText().isEmpty(), cleared);
        if (named) QCOMPARE(ReadBytes(w.path("a.prg")), file);
        // None of these rows answers Yes for an unnamed program, so no file dialog should appear.
        QVERIFY(w.dialogs.isEmpty()); // no file dialog unless the answer was to save an unnamed one
    }

    void openingAnotherFileAsksAboutUnsavedChanges() {
        Window w;
        WriteBytes(w.path("a.prg"), "? 1\r\n");
        WriteBytes(w.path("b.prg"), "? 2\r\n");
        w.open(w.path("a.prg"));
        w.type(QStringLiteral("? 3"));
        w.answer = QMessageBox::Cancel;
        w.open(w.path("b.prg"));
        // Cancel keeps a.prg current with its changed text.
        QCOMPARE(w.form->CurrentFile, w.path("a.prg"));
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("? 1\n? 3"));
        w.answer = QMessageBox::Yes;
        w.open(w.path("b.prg"));
        QCOMPARE(w.form->CurrentFile, w.path("b.prg"));
        // Yes saves a.prg first and then opens b.prg.
        QCOMPARE(ReadBytes(w.path("a.prg")), QByteArray("? 1\r\n? 3"));
    }
};

QTEST_MAIN(ProgramFilesTest)
#include "program_files_test.moc"
