// Printing: the rows of the calculation table, the two print documents, the print component's
// pages printed to PDF files (ranges and copies), and the print preview's zoom and page moves.
#include "gui/editor/code_editor.h"
#include "gui/main_window/main_window.h"
#include "gui/printing/print_document.h"
#include "gui/printing/print_preview.h"
#include "main_window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace quillmox;

namespace {

// Pages of a PDF file: its page objects.
int PdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    // The negative lookahead skips "/Type /Pages" tree nodes, so only leaf page objects are
    // counted; the function returns -1 when the file cannot be opened, which never equals a real
    // page count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    // fromLatin1 maps each byte to exactly one character, so binary stream data cannot break the
    // decoding before the pattern is counted.
    return static_cast<int>(QString::fromLatin1(bytes).count(page));
}

// Lines numbered from 1 and joined with single line feeds and no trailing one: Lines(3, "x") gives
// "x1\nx2\nx3"; n of 0 or less gives an empty string.
QString Lines(int n, const QString& prefix) {
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("%1%2").arg(prefix).arg(i);
    return lines.join(QLatin1Char('\n'));
}

// Answers the next print dialog that opens: sets nothing, only accepts (or rejects) it, as a user
// pressing Print would. Counts the dialogs it saw.
struct PrintDialogAnswer {
    QTimer timer;
    int seen = 0;
    // Every 10 ms the timer scans the top-level widgets, so it fires inside the nested event loop
    // a modal print dialog runs; accepting or rejecting hides the dialog, so the next tick does
    // not count it again.
    explicit PrintDialogAnswer(bool accept) {
        timer.setInterval(10);
        // The lambda captures this, so the struct must outlive the timer's ticks; destroying the
        // struct also destroys the timer, which is why each use below sits in its own scope.
        QObject::connect(&timer, &QTimer::timeout, [this, accept] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QPrintDialog*>(w);
                if (!dialog || !dialog->isVisible()) continue;
                ++seen;
                if (accept)
                    dialog->accept();
                else
                    dialog->reject();
            }
        });
        timer.start();
    }
};

using PrintingWindow = test::MainWindowFixture;

} // namespace

class PrintingTest : public QObject {
    Q_OBJECT

private slots:
    void rows_data() {
        QTest::addColumn<QStringList>("editor");
        QTest::addColumn<QStringList>("results");
        // Each expected entry joins a row's expression and result with "|", so an empty result
        // shows as a trailing bar.
        QTest::addColumn<QStringList>("expected"); // expression|result per row
        QTest::newRow("equals sign dropped")
            << QStringList{"2+2=", " 3 * 3 "} << QStringList{"4", " 9 "} << QStringList{"2+2|4", "3 * 3|9"};
        QTest::newRow("fewer results")
            << QStringList{"1", "2", "3"} << QStringList{"1"} << QStringList{"1|1", "2|", "3|"};
        // Blank lines before and after the text are dropped, but the blank line between x=5 and
        // x*2 stays as an empty "|" row, and results are paired by line index, so "10" still lands
        // beside x*2 and the "----" on a trailing blank line is dropped with it.
        QTest::newRow("blank lines around, results stay level")
            << QStringList{"", "  ", "x=5", "", "x*2", "", ""}
            << QStringList{"", "", "5", "", "10", "", "----"} << QStringList{"x=5|5", "|", "x*2|10"};
        QTest::newRow("first line without result")
            << QStringList{"SET DECIMALS TO 1", "1/3"} << QStringList{"", "0.3"}
            << QStringList{"SET DECIMALS TO 1|", "1/3|0.3"};
        // Only blank lines and no results give no rows at all.
        QTest::newRow("nothing") << QStringList{"", ""} << QStringList{} << QStringList{};
        QTest::newRow("spaced equals")
            << QStringList{"7 - 2 ="} << QStringList{"5"} << QStringList{"7 - 2|5"};
    }
    void rows() {
        QFETCH(QStringList, editor);
        QFETCH(QStringList, results);
        QFETCH(QStringList, expected);
        QStringList got;
        for (const PrintRow& row : BuildPrintRows(editor, results))
            got << row.expression + QLatin1Char('|') + row.result;
        QCOMPARE(got, expected);
    }

    void selectedLines() {
        const QString text = QStringLiteral("ab\ncd\nef");
        // The text's positions are a0 b1 \n2 c3 d4 \n5 e6 f7, and the two position arguments may
        // come in either order.
        QCOMPARE(SelectedLineRange(text, 0, 1), (std::pair<int, int>(0, 0)));
        QCOMPARE(SelectedLineRange(text, 1, 4), (std::pair<int, int>(0, 1)));
        // Position 3 is the start of the second line, so a selection that ends there does not take
        // that line in.
        QCOMPARE(SelectedLineRange(text, 0, 3), (std::pair<int, int>(0, 0))); // ends where line 2 starts
        QCOMPARE(SelectedLineRange(text, 7, 3), (std::pair<int, int>(1, 2)));
    }

    void calculationDocumentIsAColouredTable() {
        TextStyles styles;
        const auto doc = CalculationDocument({{"2+2", "4"}, {"'ab'", "ab"}}, styles,
                                             QString::fromUtf8("Выражение"), QString::fromUtf8("Результат"));
        // A cursor at the start of the document finds the table only when the table begins there;
        // otherwise the first child frame of the root frame is taken as the table.
        QTextTable* table = QTextCursor(doc.get()).currentTable();
        if (!table) table = qobject_cast<QTextTable*>(doc->rootFrame()->childFrames().value(0));
        QVERIFY(table);
        // Three rows: the header row and one row per expression/result pair.
        QCOMPARE(table->rows(), 3);
        QCOMPARE(table->columns(), 2);
        // Selects from the cell's first to its last cursor position, so the text comes back
        // without the cell boundaries.
        auto cellText = [&](int r, int c) {
            QTextTableCell cell = table->cellAt(r, c);
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            return cursor.selectedText();
        };
        QCOMPARE(cellText(0, 0), QString::fromUtf8("Выражение"));
        QCOMPARE(cellText(0, 1), QString::fromUtf8("Результат"));
        QCOMPARE(cellText(1, 0), QStringLiteral("2+2"));
        QCOMPARE(cellText(1, 1), QStringLiteral("4"));
        // The digit carries the number style, the sign the arithmetic style, the string its colour.
        auto formatAt = [&](int r, int c, int offset) {
            QTextCursor cursor = table->cellAt(r, c).firstCursorPosition();
            // charFormat() reports the character before the cursor, so the +1 reads the character
            // at offset: offset 0 of "2+2" is the first digit, offset 1 the plus sign, and offset
            // 1 of "'ab'" the letter inside the quotes.
            cursor.setPosition(cursor.position() + offset + 1);
            return cursor.charFormat();
        };
        QCOMPARE(formatAt(1, 0, 0).foreground().color(), styles.textColor(kNumber));
        QVERIFY(formatAt(1, 0, 0).font().bold());
        QCOMPARE(formatAt(1, 0, 1).foreground().color(), styles.textColor(kArithmetic));
        QCOMPARE(formatAt(2, 0, 1).foreground().color(), styles.textColor(kString));
        QCOMPARE(formatAt(0, 0, 1).foreground().color(), QColor(Qt::black));
    }

    void programDocumentKeepsTheEditorColours() {
        TextStyles styles;
        const auto doc = ProgramDocument(QStringLiteral("x = SIN(1)\n? 'a'"), styles);
        QCOMPARE(doc->toPlainText(), QStringLiteral("x = SIN(1)\n? 'a'"));
        QTextCursor cursor(doc.get());
        // Position 5 reads the character at index 4, the S of SIN.
        cursor.setPosition(5); // inside SIN
        QCOMPARE(cursor.charFormat().foreground().color(), styles.textColor(kFunction));
        // Index 10 is the line feed, so position 15 reads index 14, the letter between the quotes.
        cursor.setPosition(15); // inside 'a'
        QCOMPARE(cursor.charFormat().foreground().color(), styles.textColor(kString));
    }

    void printsAllPagesARangeAndCopiesToPdf() {
        QTemporaryDir dir;
        TextStyles styles;
        DocumentPrinter component;
        component.SetDocument(ProgramDocument(Lines(200, QStringLiteral("? 'line' + STR(")), styles));
        // FormatPages lays out the document and returns its page count, which the PDF files below
        // are compared against.
        const int pages = component.FormatPages();
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QPrinter& printer = component.printer();
        // The component's own printer is switched to PDF output before any Print call, so each
        // file name set below receives a PDF.
        printer.setOutputFormat(QPrinter::PdfFormat);
        // 20 mm on each side.
        const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
        // qRound absorbs the floating-point error of the unit conversion, so the check is on whole
        // millimetres.
        QCOMPARE(qRound(margins.left()), 20);
        QCOMPARE(qRound(margins.bottom()), 20);

        const QString all = dir.filePath(QStringLiteral("all.pdf"));
        printer.setOutputFileName(all);
        printer.setPrintRange(QPrinter::AllPages);
        QVERIFY(component.Print(&printer, QStringLiteral("Test")));
        QCOMPARE(PdfPageCount(all), pages);

        const QString range = dir.filePath(QStringLiteral("range.pdf"));
        printer.setOutputFileName(range);
        printer.setPrintRange(QPrinter::PageRange);
        // From page 2 to page 3 inclusive, so two pages are written whatever the total.
        printer.setFromTo(2, 3);
        QVERIFY(component.Print(&printer, QStringLiteral("Test")));
        QCOMPARE(PdfPageCount(range), 2);

        const QString copies = dir.filePath(QStringLiteral("copies.pdf"));
        printer.setOutputFileName(copies);
        // The print range is still PageRange from the step above; pages 1 to 2 in 3 collated
        // copies make 2 × 3 = 6 page objects.
        printer.setFromTo(1, 2);
        printer.setCopyCount(3);
        printer.setCollateCopies(true);
        QVERIFY(component.Print(&printer, QStringLiteral("Test")));
        QCOMPARE(PdfPageCount(copies), 6);
    }

    void printsBothModesThroughThePrintDialogToPdf() {
        PrintingWindow w;
        QTemporaryDir dir;
        // The printer belongs to the window's print component; the dialog answer sets nothing, so
        // the output file name set here is where an accepted print goes.
        QPrinter& printer = w.form->PrintComponent().printer();
        // Calculator mode: the table, one page.
        w.form->editor()->setPlainText(QStringLiteral("2+2=\n10/4\n'ab'"));
        w.form->editor()->moveCursor(QTextCursor::End);
        // Return evaluates the calculator lines, filling the results view before printing.
        QTest::keyClick(w.form->editor(), Qt::Key_Return);
        QCOMPARE(w.form->resultsView()->lineText(0), QStringLiteral("4"));
        const QString table = dir.filePath(QStringLiteral("table.pdf"));
        printer.setOutputFileName(table);
        {
            PrintDialogAnswer answer(true);
            // trigger() does not return until the modal print dialog has been answered from the
            // timer inside its event loop.
            w.form->action(ActionId::Print)->trigger();
            QCOMPARE(answer.seen, 1);
        }
        QCOMPARE(PdfPageCount(table), 1);
        QCOMPARE(printer.docName(), QStringLiteral("Test"));

        // Program mode: the coloured program, three pages.
        w.form->action(ActionId::ProgramMode)->trigger();
        w.form->editor()->setPlainText(Lines(150, QStringLiteral("? ")));
        const QString program = dir.filePath(QStringLiteral("program.pdf"));
        printer.setOutputFileName(program);
        {
            PrintDialogAnswer answer(true);
            w.form->action(ActionId::Print)->trigger();
            QCOMPARE(answer.seen, 1);
        }
        QCOMPARE(PdfPageCount(program), 3);

        // Cancelling prints nothing; an empty editor shows no dialog at all.
        const QString cancelled = dir.filePath(QStringLiteral("cancelled.pdf"));
        printer.setOutputFileName(cancelled);
        {
            PrintDialogAnswer answer(false);
            w.form->action(ActionId::Print)->trigger();
            QCOMPARE(answer.seen, 1);
        }
        QVERIFY(!QFile::exists(cancelled));
        w.form->editor()->clear();
        {
            PrintDialogAnswer answer(true);
            w.form->action(ActionId::Print)->trigger();
            // Waiting 30 ms gives the 10 ms timer several ticks, so a seen count of 0 means no
            // dialog appeared, not only that none was caught yet.
            QTest::qWait(30);
            QCOMPARE(answer.seen, 0);
        }
        QVERIFY(!QFile::exists(cancelled));
        // Neither the cancelled print nor the empty editor may show a message.
        QVERIFY(w.messages.isEmpty());
    }

    void aPrintThatCannotBeWrittenIsReported() {
        PrintingWindow w;
        w.form->action(ActionId::ProgramMode)->trigger();
        w.form->editor()->setPlainText(QStringLiteral("? 1"));
        // A folder that does not exist, so the PDF cannot be written and the window must report
        // it.
        w.form->PrintComponent().printer().setOutputFileName(QStringLiteral("/nonexistent-folder/x.pdf"));
        PrintDialogAnswer answer(true);
        w.form->action(ActionId::Print)->trigger();
        // The answer is still alive here, so the accepted dialog leads to the failed write and
        // exactly one message.
        QCOMPARE(w.messages.size(), 1);
    }

    void previewShowsThePagesOfTheEditor() {
        PrintingWindow w;
        // With an empty editor the preview is not opened at all.
        w.form->action(ActionId::PrintPreview)->trigger(); // empty editor: nothing to show
        QVERIFY(!w.form->printPreview()->isVisible());
        w.form->action(ActionId::ProgramMode)->trigger();
        w.form->editor()->setPlainText(Lines(150, QStringLiteral("? ")));
        w.form->action(ActionId::PrintPreview)->trigger();
        QVERIFY(w.form->printPreview()->isVisible());
        // The preview's own count and its preview widget's count must agree.
        QCOMPARE(w.form->printPreview()->PageCount(), 3);
        QCOMPARE(w.form->printPreview()->previewWidget->pageCount(), 3);
        QCOMPARE(w.form->printPreview()->pageLabel->text(), QString::fromUtf8("1 из 3"));
    }

    void zoomInput_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("percent");
        // Accepted input is a number from 10 to 500 inclusive, optionally with surrounding spaces
        // and one percent sign.
        QTest::newRow("number") << "300" << int(ZoomRequest::Percent) << 300;
        QTest::newRow("with percent") << " 75% " << int(ZoomRequest::Percent) << 75;
        QTest::newRow("lowest") << "10" << int(ZoomRequest::Percent) << 10;
        QTest::newRow("highest") << "500%" << int(ZoomRequest::Percent) << 500;
        // Out of range is Invalid but still carries the parsed number; input that does not parse
        // carries 0.
        QTest::newRow("too large") << "600" << int(ZoomRequest::Invalid) << 600;
        QTest::newRow("too small") << "5" << int(ZoomRequest::Invalid) << 5;
        QTest::newRow("letters") << "abc" << int(ZoomRequest::Invalid) << 0;
        QTest::newRow("two percent signs") << "50%%" << int(ZoomRequest::Invalid) << 0;
        QTest::newRow("page width") << "Page width" << int(ZoomRequest::FitWidth) << 0;
        // The fit names are matched after trimming spaces, as the leading space here shows.
        QTest::newRow("full page") << " Full page" << int(ZoomRequest::FullPage) << 0;
        QTest::newRow("empty") << "" << int(ZoomRequest::Invalid) << 0;
    }
    void zoomInput() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, percent);
        const ZoomRequest r = ParseZoomInput(text, QStringLiteral("Page width"), QStringLiteral("Full page"));
        QCOMPARE(int(r.kind), kind);
        QCOMPARE(r.percent, percent);
    }

    void zoomButtonsStopAtTheLimits() {
        // Zooming in from 498 stops at 500 and does not pass it.
        QCOMPARE(ZoomIn(498), 500);
        QCOMPARE(ZoomIn(500), 500);
        QCOMPARE(ZoomOut(12), 10);
        // From 100 a step out gives 95.
        QCOMPARE(ZoomOut(100), 95);
    }

    void previewZoomsAndPages() {
        PrintingWindow w;
        TextStyles styles;
        DocumentPrinter component;
        component.SetDocument(ProgramDocument(Lines(150, QStringLiteral("x")), styles));
        const int pages = component.FormatPages();
        // 150 lines "x1" to "x150" fill exactly three pages.
        QCOMPARE(pages, 3);
        // The preview draws through the component's printer, so its pages use the same layout as
        // FormatPages.
        PrintPreview preview(w.form->Owner(), &component.printer());
        int prints = 0;
        preview.setPrintCommand([&] { ++prints; });
        // The job paints pages 1 to PageCount onto whatever printer the preview passes in; the
        // page count is given alongside.
        preview.SetJob([&](QPrinter* p) { component.PaintPages(p, 1, component.PageCount()); }, pages);
        preview.Execute();
        QCOMPARE(preview.windowTitle(), QString::fromUtf8("Предосмотр"));
        QCOMPARE(preview.zoomCombo->count(), 9);
        // The list's text is the zoom the page is shown at, not the row it selects.
        QTRY_COMPARE(preview.zoomCombo->currentText(), QStringLiteral("%1%").arg(preview.Zoom()));
        QCOMPARE(preview.zoomCombo->itemText(7), QString::fromUtf8("На ширину страницы"));
        QCOMPARE(preview.previewWidget->pageCount(), 3);
        QCOMPARE(preview.pageLabel->text(), QString::fromUtf8("1 из 3"));

        auto type = [&](const QString& text) {
            // type() writes the text into the combo's edit field and presses Return in its line
            // edit, as accepting typed input.
            preview.zoomCombo->setEditText(text);
            QTest::keyClick(preview.zoomCombo->lineEdit(), Qt::Key_Return);
        };
        type(QStringLiteral("300"));
        QCOMPARE(preview.Zoom(), 300);
        QCOMPARE(preview.zoomCombo->currentText(), QStringLiteral("300%"));
        type(QStringLiteral("75%"));
        QCOMPARE(preview.Zoom(), 75);
        type(QStringLiteral("75"));
        QCOMPARE(preview.Zoom(), 75);
        QVERIFY(w.messages.isEmpty());
        // Each refused input keeps the zoom at 75 and adds one message.
        for (const char* wrong : {"600", "5", "abc"}) {
            type(QString::fromLatin1(wrong));
            QCOMPARE(preview.Zoom(), 75);
        }
        QCOMPARE(w.messages.size(), 3);
        QCOMPARE(w.messages[0], QString::fromUtf8("Пожалуйста введите число от 10 до 500"));

        // Typed into the list as a user types: the keys reach the combo box, not its line edit.
        for (const auto& [typed, zoom] :
             {std::pair{"300", 300}, std::pair{"600", 300}, std::pair{"150%", 150}}) {
            preview.zoomCombo->setFocus();
            // selectAll makes the typed keys replace the shown text instead of being appended to
            // it.
            preview.zoomCombo->lineEdit()->selectAll();
            QTest::keyClicks(preview.zoomCombo, QString::fromLatin1(typed));
            QTest::keyClick(preview.zoomCombo, Qt::Key_Return);
            QCOMPARE(preview.Zoom(), zoom);
            // After the refused 600 the text goes back to the zoom in force, "300%".
            QCOMPARE(preview.zoomCombo->currentText(), QStringLiteral("%1%").arg(zoom));
        }
        QCOMPARE(w.messages.size(), 4); // 600 was refused with the message

        type(QStringLiteral("498"));
        preview.zoomInButton->click();
        QCOMPARE(preview.Zoom(), 500);
        type(QStringLiteral("12"));
        preview.zoomOutButton->click();
        QCOMPARE(preview.Zoom(), 10);
        QCOMPARE(preview.zoomCombo->currentText(), QStringLiteral("10%"));

        // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's
        // choice would emit it.
        preview.zoomCombo->setCurrentIndex(7);
        emit preview.zoomCombo->activated(7);
        QCOMPARE(preview.previewWidget->zoomMode(), QPrintPreviewWidget::FitToWidth);
        preview.zoomCombo->setCurrentIndex(8);
        emit preview.zoomCombo->activated(8);
        QCOMPARE(preview.previewWidget->zoomMode(), QPrintPreviewWidget::FitInView);

        preview.nextPageButton->click();
        QCOMPARE(preview.pageLabel->text(), QString::fromUtf8("2 из 3"));
        // The print button calls the command set with setPrintCommand, counted in prints.
        preview.printButton->click();
        QCOMPARE(prints, 1);

        // English, and the last page.
        preview.close();
        w.form->action(ActionId::English)->trigger();
        // A new Execute rebuilds the texts in the language now chosen and starts again at the
        // first page.
        preview.Execute();
        QCOMPARE(preview.windowTitle(), QStringLiteral("Print preview"));
        QCOMPARE(preview.pageCaption->text(), QStringLiteral("Page:"));
        QCOMPARE(preview.pageLabel->text(), QStringLiteral("1 of 3"));
        preview.lastPageButton->click();
        QCOMPARE(preview.pageLabel->text(), QStringLiteral("3 of 3"));
        preview.previousPageButton->click();
        QCOMPARE(preview.pageLabel->text(), QStringLiteral("2 of 3"));
        preview.firstPageButton->click();
        QCOMPARE(preview.pageLabel->text(), QStringLiteral("1 of 3"));
        // The close button keeps 15 pixels from the right edge.
        preview.resize(900, 600);
        // geometry().right() is x + width − 1, so adding 1 gives the exclusive right edge: 900 −
        // 15 = 885.
        QTRY_COMPARE(preview.closeButton->geometry().right() + 1, 900 - 15);
        // Escape in the zoom field closes the preview.
        QTest::keyClick(preview.zoomCombo->lineEdit(), Qt::Key_Escape);
        QVERIFY(!preview.isVisible());
    }
};

QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
