// Copy with results and File › Export: the text forms of the sheet, the files read back (CSV by
// Python's csv module, Markdown by its table shape), program mode, and a result dragged as text.
#include "gui/editor/code_editor.h"
#include "gui/main_window/main_window.h"
#include "gui/printing/sheet_export.h"
#include "main_window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QTextDocument>

using namespace quillmox;

namespace {

// Main-window fixture whose export dialog is answered without user input. Each export goes to
// "sheet.<suffix>" in the folder of the suggested path, and that path is kept in exported.
struct Window : test::MainWindowFixture {
    QString exported; // the path the export dialog chooses
    Window() {
        form->setExportFileHandler([this](const QString& suggested) {
            // Keeping the suggested suffix lets the test confirm that each export action offered
            // its own file type.
            exported =
                QFileInfo(suggested).dir().filePath(QStringLiteral("sheet.") + QFileInfo(suggested).suffix());
            return exported;
        });
    }
    CodeEditor& editor() { return *form->editor(); }
    // Runs the evaluation directly, without typing, so the results exist before any export or
    // copy.
    void evaluate(const QString& text) {
        editor().setPlainText(text);
        form->RunEvaluation();
    }
    // An export that wrote no file yields empty bytes, which the callers' checks then reject.
    QByteArray exportedBytes() {
        QFile file(exported);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The records of a CSV file as Python's csv module reads them.
QList<QStringList> ParseCsvWithPython(const QString& path) {
    // strict=True makes Python reject badly quoted fields. The script then exits non-zero, and the
    // function returns an empty list.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                  path});
    // Waits up to 20 seconds. A timeout or a failed parse gives no records, which the tests report
    // together with the raw bytes.
    if (!python.waitForFinished(20000) || python.exitCode() != 0) return {};
    QList<QStringList> records;
    // The script prints a JSON array of records, each one an array of field strings.
    for (const QJsonValue& record : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& field : record.toArray())
            fields << field.toString();
        records << fields;
    }
    return records;
}

// The cells of a Markdown table, or nothing when a line is not a table row of `columns` cells or
// the second line is not the heading's rule.
QList<QStringList> MarkdownCells(const QString& text, int columns) {
    QList<QStringList> rows;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Each line must open with "| " and close with " |" to count as a table row. Any other
        // line rejects the whole text.
        if (!line.startsWith(QLatin1String("| ")) || !line.endsWith(QLatin1String(" |"))) return {};
        // Split at the pipes that are not escaped.
        QStringList cells;
        QString cell;
        // Starts after the leading pipe and stops before the trailing one, so only inner pipes
        // split cells.
        for (int k = 1; k < line.size() - 1; ++k) {
            // A backslash adds the next character literally, so an escaped pipe stays inside its
            // cell.
            if (line[k] == QLatin1Char('\\') && k + 1 < line.size()) {
                cell += line[++k];
            } else if (line[k] == QLatin1Char('|')) {
                cells << cell.trimmed();
                cell.clear();
            } else {
                cell += line[k];
            }
        }
        cells << cell.trimmed();
        // Every row, the rule included, must have exactly the expected number of cells.
        if (cells.size() != columns) return {};
        // The second line must be the heading rule with "---" in every cell. It is checked and
        // then dropped from the result.
        if (i == 1) {
            if (cells != QStringList(columns, QStringLiteral("---"))) return {};
            continue;
        }
        rows << cells;
    }
    return rows;
}

// Seven lines covering CSV and Markdown edge cases: a grouped real, a text holding a comma and
// quotes, an empty line, an assignment, an expression ending in '=', a text with double quotes,
// and a division by zero that gives an error.
const QString kSheet = QStringLiteral("1234567.891\n'a,b' + \"c\"\n\nx = 2\nx * 21=\n'say \"hi\"'\n1/0");

} // namespace

class SheetExportTest : public QObject {
    Q_OBJECT
private slots:
    void alignedResults_data() {
        QTest::addColumn<QStringList>("expressions");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("text");
        // "sqrt(16)*10" is 11 characters long, so every expression is padded to 11 before " = ".
        QTest::newRow("aligned on the widest expression")
            << QStringList{"2+2", "sqrt(16)*10", "x"} << QStringList{"4", "40", "1"}
            << "2+2         = 4\nsqrt(16)*10 = 40\nx           = 1\n";
        // Only lines with a result set the width. "a = 1" is the widest of them, so the long text
        // line adds no padding to the others.
        QTest::newRow("a line without a result stays alone and sets no width")
            << QStringList{"a = 1", "", "a very long text without result"} << QStringList{"1", "", ""}
            << "a = 1 = 1\n\na very long text without result\n";
    }
    void alignedResults() {
        QFETCH(QStringList, expressions);
        QFETCH(QStringList, results);
        QFETCH(QString, text);
        std::vector<PrintRow> rows;
        for (int i = 0; i < expressions.size(); ++i)
            rows.push_back({expressions[i], results[i]});
        QCOMPARE(AlignedResults(rows), text);
    }

    // Only the given grouping character is removed. With '.' as the separator the decimal point
    // stays, so "1234.5" is unchanged.
    void numbersLoseTheirGroupingOnly() {
        QCOMPARE(PlainNumberText(QStringLiteral("1,234,567.89"), QLatin1Char(',')),
                 QStringLiteral("1234567.89"));
        QCOMPARE(PlainNumberText(QStringLiteral("1 234.5"), QLatin1Char(' ')), QStringLiteral("1234.5"));
        QCOMPARE(PlainNumberText(QStringLiteral("1234.5"), QLatin1Char('.')), QStringLiteral("1234.5"));
    }

    void csvIsReadBackByPython() {
        Window w;
        w.evaluate(kSheet);
        w.form->action(ActionId::ExportCsv)->trigger();
        QVERIFY(w.exported.endsWith(QLatin1String(".csv")));
        const QByteArray bytes = w.exportedBytes();
        // Records end in CRLF, and the empty sheet line still becomes a record rather than a bare
        // blank line.
        QVERIFY(bytes.contains("\r\n"));
        QVERIFY(!bytes.contains("\n\n"));
        const QList<QStringList> records = ParseCsvWithPython(w.exported);
        QVERIFY2(!records.isEmpty(), bytes.constData());
        // The headings are in Russian because this test never switches the interface language.
        QCOMPARE(records[0], (QStringList{QString::fromUtf8("Выражение"), QString::fromUtf8("Результат")}));
        // The result keeps the displayed rounding to two decimals but loses its grouping commas.
        QCOMPARE(records[1], (QStringList{"1234567.891", "1234567.89"})); // no grouping
        QCOMPARE(records[2], (QStringList{"'a,b' + \"c\"", "a,bc"}));
        QCOMPARE(records[3], (QStringList{"", ""}));
        QCOMPARE(records[5], (QStringList{"x * 21", "42"}));
        QCOMPARE(records[6], (QStringList{"'say \"hi\"'", "say \"hi\""}));
        // A heading plus one record for each of the sheet's 7 lines gives 8 records.
        QCOMPARE(records.size(), 8);
        QVERIFY(!records[7][1].isEmpty()); // the error text of 1/0 stands as the result
    }

    void markdownHasTheShapeOfATable() {
        Window w;
        w.evaluate(kSheet + QStringLiteral("\n'a|b'"));
        // Switching to English changes the headings. As rows[1] shows, Markdown keeps the result's
        // grouping as displayed.
        w.form->action(ActionId::English)->trigger();
        w.form->action(ActionId::ExportMarkdown)->trigger();
        const QList<QStringList> rows = MarkdownCells(QString::fromUtf8(w.exportedBytes()), 2);
        QVERIFY2(!rows.isEmpty(), w.exportedBytes().constData());
        QCOMPARE(rows[0], (QStringList{"Expression", "Result"}));
        QCOMPARE(rows[1], (QStringList{"1234567.891", "1,234,567.89"})); // as shown
        // The appended 'a|b' line must come back through the escape handling with its pipe inside
        // a single cell.
        QCOMPARE(rows.back(), (QStringList{"'a|b'", "a|b"}));
        // One heading row plus 8 sheet lines gives 9 rows, since the rule row is dropped.
        QCOMPARE(rows.size(), 9);
    }

    void htmlAndTextOfTheSheet() {
        Window w;
        w.evaluate(QStringLiteral("2+2\n10/4"));
        w.form->action(ActionId::ExportHtml)->trigger();
        const QString html = QString::fromUtf8(w.exportedBytes());
        QVERIFY(html.contains(QLatin1String("<table")));
        QVERIFY(html.contains(QString::fromUtf8("Выражение")));
        QTextDocument document; // the cells are coloured, so digits sit in spans of their own
        // Parsing the HTML into a document removes the span tags, so "2.5" can be found as plain
        // text.
        document.setHtml(html);
        QVERIFY(document.toPlainText().contains(QLatin1String("2.5")));
        w.form->action(ActionId::ExportText)->trigger();
        // The text export uses the same alignment as AlignedResults. "10/4" is the widest
        // expression, at 4 characters.
        QCOMPARE(QString::fromUtf8(w.exportedBytes()), QStringLiteral("2+2  = 4\n10/4 = 2.5\n"));
    }

    // In program mode an export holds the program text and its output, not one result per line.
    void programModeExportsTheTextAndItsOutput() {
        Window w;
        w.form->action(ActionId::ProgramMode)->trigger();
        w.evaluate(QStringLiteral("FOR i = 1 TO 2\n  ? i * 10\nENDFOR"));
        w.form->action(ActionId::English)->trigger();
        w.form->action(ActionId::ExportMarkdown)->trigger();
        QCOMPARE(QString::fromUtf8(w.exportedBytes()),
                 QStringLiteral("## Program\n\n```\nFOR i = 1 TO 2\n  ? i * 10\nENDFOR\n```\n\n"
                                "## Output\n\n```\n 10\n 20\n```\n"));
        w.form->action(ActionId::ExportText)->trigger();
        QCOMPARE(QString::fromUtf8(w.exportedBytes()),
                 QStringLiteral("FOR i = 1 TO 2\n  ? i * 10\nENDFOR\n\n 10\n 20\n"));
        w.form->action(ActionId::ExportCsv)->trigger();
        const QList<QStringList> records = ParseCsvWithPython(w.exported);
        QCOMPARE(records.value(0), (QStringList{"Program", "Output"}));
        // Record 2 pairs the program's second line with the output's second line.
        QCOMPARE(records.value(2), (QStringList{"  ? i * 10", " 20"}));
    }

    void exportDialogsStartInDocumentsThenInTheLastFolderUsed() {
        Window w;
        w.evaluate(QStringLiteral("2+2"));
        QString suggested;
        const QString elsewhere = w.path(QStringLiteral("elsewhere"));
        QDir().mkpath(elsewhere);
        // Records each folder the dialog offers and always answers with a file in "elsewhere".
        w.form->setExportFileHandler([&](const QString& offered) {
            suggested = offered;
            return QDir(elsewhere).filePath(QStringLiteral("sheet.csv"));
        });
        w.form->action(ActionId::ExportCsv)->trigger();
        // The first export dialog opens in the fixture's Documents folder.
        QCOMPARE(QFileInfo(suggested).absolutePath(), w.path(QStringLiteral("Documents")));
        w.form->action(ActionId::ExportMarkdown)->trigger();
        // The folder chosen for the CSV becomes the start for the next export, even one of another
        // format.
        QCOMPARE(QFileInfo(suggested).absolutePath(), elsewhere);
        // Program files keep a folder of their own.
        w.form->action(ActionId::ProgramMode)->trigger();
        w.chosenFile.clear();
        QString programStart;
        w.form->setFileDialogHandler([&](bool, const QString& start) {
            programStart = start;
            return QString();
        });
        w.form->action(ActionId::OpenFile)->trigger();
        // Opening a program file still starts in Documents and ignores the export folder.
        QCOMPARE(programStart, w.path(QStringLiteral("Documents")));
    }

    void aCancelledDialogOrAnUnwritableFileWritesNothingSilently() {
        Window w;
        w.evaluate(QStringLiteral("2+2"));
        // An empty path means the dialog was cancelled: nothing is written and no message appears.
        w.form->setExportFileHandler([](const QString&) { return QString(); });
        w.form->action(ActionId::ExportCsv)->trigger();
        QVERIFY(w.messages.isEmpty());
        w.form->setExportFileHandler(
            [&w](const QString&) { return w.path(QStringLiteral("no such folder/sheet.csv")); });
        w.form->action(ActionId::ExportCsv)->trigger();
        // A path in a folder that does not exist fails, and exactly one message reports it.
        QCOMPARE(w.messages.size(), 1);
    }

    void copyWithResultsTakesTheSelectedLinesOrAll() {
        Window w;
        w.evaluate(QStringLiteral("2+2\nlonger = 100\nlonger / 8"));
        // Ctrl+Shift+C with no selection copies every line. The width 12 comes from "longer =
        // 100".
        QTest::keyClick(&w.editor(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("2+2          = 4\nlonger = 100 = 100\nlonger / 8   = 12.5\n"));
        // A selection from inside line 2 to inside line 3 takes both lines whole.
        QTextCursor cursor(w.editor().document());
        cursor.setPosition(6);
        cursor.setPosition(w.editor().toPlainText().indexOf(QLatin1String("/ 8")), QTextCursor::KeepAnchor);
        w.editor().setTextCursor(cursor);
        w.form->action(ActionId::CopyWithResults)->trigger();
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("longer = 100 = 100\nlonger / 8   = 12.5\n"));
        // The Copy with results action must sit in the Edit menu, and the Export submenu in the
        // File menu.
        QVERIFY(w.form->editMenu()->actions().contains(w.form->action(ActionId::CopyWithResults)));
        QVERIFY(w.form->fileMenu()->actions().contains(w.form->exportMenu()->menuAction()));
    }

    void aResultIsDraggedAsItsText() {
        Window w;
        w.evaluate(QStringLiteral("6*7\n\n'text'"));
        // The test takes ownership of the returned drag data.
        std::unique_ptr<QMimeData> data(w.form->resultsView()->dragData(0));
        QVERIFY(data);
        QCOMPARE(data->text(), QStringLiteral("42"));
        data.reset(w.form->resultsView()->dragData(2));
        // A text result is dragged without its quotes.
        QCOMPARE(data->text(), QStringLiteral("text"));
        QVERIFY(!w.form->resultsView()->dragData(1)); // an empty line carries nothing
    }
};

QTEST_MAIN(SheetExportTest)
#include "sheet_export_test.moc"
