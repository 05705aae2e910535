// A file of the program folder that others may write is left alone on its own: the window names
// it once in the interface language with the fix, goes on with the other files, and never
// writes over it.
#include "main_window_fixture.h"

#include "gui/editor/code_editor.h"
#include "gui/main_window/results_view.h"

#include <QFile>
#include <QLabel>
#include <QTest>

using namespace quillmox;

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The result of one calculator line entered in the window.
QString Result(test::MainWindowFixture& w, const QString& line) {
    w.form->editor()->setPlainText(line);
    w.form->editor()->moveCursor(QTextCursor::End);
    w.form->editor()->setFocus();
    QTest::keyClick(w.form->editor(), Qt::Key_Return);
    return w.form->resultsView()->lineText(0);
}

} // namespace

class ProgramFolderFilesTest : public QObject {
    Q_OBJECT

private slots:
    void aRefusedFileIsSkippedAndTheOthersUsed_data() {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<bool>("english");
        for (const char* name : {"Proc.prg", "Config.si", "Quillmox.ini", "Quillmox.journal"})
            for (const bool english : {false, true})
                QTest::addRow("%s %s", name, english ? "eng" : "rus") << QString::fromLatin1(name) << english;
    }

    void aRefusedFileIsSkippedAndTheOthersUsed() {
        QFETCH(QString, refused);
        QFETCH(bool, english);
        // The language a refused Config.si would have set comes from the defaults (Russian) then.
        const bool shownInEnglish = english && refused != QLatin1String("Config.si");
        test::MainWindowFixture w({test::PropertyConfig(english ? QStringLiteral("Decimals=5, Language=English;")
                                                                : QStringLiteral("Decimals=5;")),
                                   "PROCEDURE Mine\r\nRETURN 7\r\n", {}, test::MainWindowFixture::Start::None});
        w.write(QStringLiteral("Quillmox.ini"), "[Editor]\nCompletion=false\n");
        w.write(QStringLiteral("Quillmox.journal"), "{\"version\": 1, \"calculatorText\": \"1+1 && planted\"}");
        const QString path = w.path(refused);
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteGroup | QFile::WriteOther));
        const QByteArray before = Bytes(path);

        w.open();
        // The journal's text comes back unless the journal is the refused file.
        QCOMPARE(w.form->editor()->toPlainText().contains(QStringLiteral("planted")),
                 refused != QLatin1String("Quillmox.journal"));
        const QString warning = w.form->statusMessage()->text();
        QVERIFY2(warning.contains(QStringLiteral("chmod go-w ") + path), qPrintable(warning));
        QVERIFY2(warning.contains(shownInEnglish ? QStringLiteral("The window goes on without ") + refused
                                                 : QString::fromUtf8("Окно работает без ") + refused),
                 qPrintable(warning));
        // The other files are read as ever.
        QCOMPARE(Result(w, QStringLiteral("Mine() * 6")).startsWith(QStringLiteral("42")),
                 refused != QLatin1String("Proc.prg"));
        QCOMPARE(w.form->Decimals(), refused == QLatin1String("Config.si") ? 2 : 5);
        // Nothing the window keeps goes into the refused file, at work or when it closes.
        w.form->close();
        w.form.reset();
        QCOMPARE(Bytes(path), before);
    }

    // Opening a refused Proc.prg for editing names the fix instead of showing or replacing it.
    void aRefusedProceduresFileIsNotOpenedForEditing() {
        test::MainWindowFixture w({{}, "PROCEDURE Mine\r\nRETURN 7\r\n", {}, test::MainWindowFixture::Start::None});
        const QString path = w.path(QStringLiteral("Proc.prg"));
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOther));
        w.open();
        w.form->action(ActionId::OpenProcedures)->trigger();
        QCOMPARE(w.messages.size(), 1);
        QVERIFY2(w.messages[0].contains(QStringLiteral("chmod go-w ") + path), qPrintable(w.messages[0]));
        QVERIFY(!w.form->editor()->toPlainText().contains(QStringLiteral("Mine")));
    }
};

QTEST_MAIN(ProgramFolderFilesTest)
#include "program_folder_files_test.moc"
