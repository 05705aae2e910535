// The print documents of both modes and the print component that pages and prints them.
#include "gui/printing/print_document.h"

#include "gui/editor/colourer.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace quillmox {

namespace {

constexpr qreal kMarginMillimetres = 20;
constexpr int kResultColumnWidth = 150;
const QColor kGrey(128, 128, 128);

// Paper is white whatever the desktop's colours: the system's text colour prints black and its
// window colour white.
QTextCharFormat PrintFormat(const TextStyles& styles, int style) {
    QTextCharFormat format = styles.charFormat(style);
    if (styles.style(style).color == SystemColor(8)) format.setForeground(QColor(Qt::black));
    return format;
}

QColor PrintWindowColor(const TextStyles& styles) {
    return styles.windowColor() == SystemColor(5) ? QColor(Qt::white) : styles.windowQColor();
}

// Gives the text from `start` (a document position) the styles the colourer finds in it.
void ColourText(QTextDocument& doc, int start, const QString& text, const TextStyles& styles) {
    const std::vector<std::uint8_t> colours = ColorizedStyles(text);
    QTextCursor cursor(&doc);
    qsizetype i = 0;
    // Text and styles may differ in length; only the part they share is coloured, the rest keeps
    // the normal format.
    const qsizetype n = std::min<qsizetype>(text.size(), static_cast<qsizetype>(colours.size()));
    while (i < n) {
        const std::uint8_t style = colours[static_cast<std::size_t>(i)];
        // Equal styles are formatted as one run: styles 0,3,3,0 format only positions 1 to 3 (end
        // excluded).
        qsizetype j = i + 1;
        while (j < n && colours[static_cast<std::size_t>(j)] == style)
            ++j;
        // Normal text already has its format from insertion; style numbers outside the table are
        // skipped instead of read from the styles.
        if (style != kNormalText && style < kTextStyleCount) {
            cursor.setPosition(start + static_cast<int>(i));
            cursor.setPosition(start + static_cast<int>(j), QTextCursor::KeepAnchor);
            cursor.setCharFormat(PrintFormat(styles, style));
        }
        i = j;
    }
}

// Paints page `index` (from 1) of a paginated document at the painter's origin.
void PaintPage(QPainter& painter, QTextDocument& doc, int index) {
    const QSizeF page = doc.pageSize();
    // Pages are stacked down the document: with a page height of 1000, page 3 covers y from 2000
    // to 3000.
    const QRectF view(0, (index - 1) * page.height(), page.width(), page.height());
    painter.save();
    // Moving up puts the page's top at the painter's origin; the clip keeps the lines of
    // neighbouring pages off this page.
    painter.translate(0, -view.top());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    // Text without a colour of its own prints black.
    context.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

QString WithoutFinalEquals(QString s) {
    s = s.trimmed();
    // "  2+3 = " becomes "2+3".
    if (s.endsWith(QLatin1Char('='))) s.chop(1);
    return s.trimmed();
}

} // namespace

std::vector<PrintRow> BuildPrintRows(const QStringList& editorLines, const QStringList& resultLines) {
    // Blank editor lines at the start and end are dropped, blank lines between them stay as empty
    // rows; value gives an empty result where the result lines run out.
    qsizetype first = 0;
    qsizetype last = editorLines.size();
    while (first < last && editorLines[first].trimmed().isEmpty())
        ++first;
    while (last > first && editorLines[last - 1].trimmed().isEmpty())
        --last;
    std::vector<PrintRow> rows;
    for (qsizetype i = first; i < last; ++i)
        rows.push_back({WithoutFinalEquals(editorLines[i]), resultLines.value(i).trimmed()});
    return rows;
}

std::pair<int, int> SelectedLineRange(const QString& text, int start, int end) {
    if (end < start) std::swap(start, end);
    // The newlines before the start give its line, counted from 0.
    const int first = static_cast<int>(QStringView(text).left(start).count(QLatin1Char('\n')));
    // A selection that ends right at the start of a line does not take that line.
    const int stop =
        end > start && end > 0 && end <= text.size() && text.at(end - 1) == QLatin1Char('\n') ? end - 1 : end;
    const int lastLine = static_cast<int>(QStringView(text).left(stop).count(QLatin1Char('\n')));
    // The last line is never before the first.
    return {first, std::max(first, lastLine)};
}

std::unique_ptr<QTextDocument> CalculationDocument(const std::vector<PrintRow>& rows,
                                                   const TextStyles& styles, const QString& expressionTitle,
                                                   const QString& resultTitle) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(styles.font(kNormalText));
    doc->setDocumentMargin(0);
    QTextTableFormat table;
    table.setBorder(1);
    table.setBorderBrush(kGrey);
    table.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    table.setBorderCollapse(true);
    table.setCellSpacing(0);
    table.setCellPadding(3);
    table.setBackground(PrintWindowColor(styles));
    table.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // The expression column takes the width left over after the fixed result column.
    table.setColumnWidthConstraints({QTextLength(QTextLength::VariableLength, 0),
                                     QTextLength(QTextLength::FixedLength, kResultColumnWidth)});
    // The title row is a header row, which Qt repeats at the top of each page the table spans.
    table.setHeaderRowCount(1);
    QTextCursor cursor(doc.get());
    QTextTable* t = cursor.insertTable(static_cast<int>(rows.size()) + 1, 2, table);
    const QTextCharFormat normal = PrintFormat(styles, kNormalText);
    auto fill = [&](int row, int column, const QString& text, bool colour) {
        QTextCursor cell = t->cellAt(row, column).firstCursorPosition();
        // The cell's position is taken before inserting, so the colouring starts where the text
        // starts.
        const int start = cell.position();
        cell.insertText(text, normal);
        if (colour) ColourText(*doc, start, text, styles);
    };
    // The column titles keep the plain format and are not coloured.
    fill(0, 0, expressionTitle, false);
    fill(0, 1, resultTitle, false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        fill(static_cast<int>(i) + 1, 0, rows[i].expression, true);
        fill(static_cast<int>(i) + 1, 1, rows[i].result, true);
    }
    return doc;
}

std::unique_ptr<QTextDocument> ProgramDocument(const QString& text, const TextStyles& styles) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(styles.font(kNormalText));
    doc->setDocumentMargin(0);
    QTextCursor cursor(doc.get());
    cursor.insertText(text, PrintFormat(styles, kNormalText));
    // The document holds only this text, so colouring starts at position 0.
    ColourText(*doc, 0, doc->toPlainText(), styles);
    return doc;
}

DocumentPrinter::DocumentPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    printer_->setPageMargins(
        QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
        QPageLayout::Millimeter);
    printer_->setFullPage(false);
}

DocumentPrinter::~DocumentPrinter() = default;

void DocumentPrinter::SetDocument(std::unique_ptr<QTextDocument> document) {
    document_ = std::move(document);
    // A new document has no pages until FormatPages runs; till then PaintPages and Print do
    // nothing.
    pageCount_ = 0;
}

int DocumentPrinter::FormatPages() {
    pageCount_ = 0;
    if (!document_) return 0;
    // The page layout may have changed in the print dialog; keep the margins.
    printer_->setPageMargins(
        QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
        QPageLayout::Millimeter);
    // Laying out against the printer makes font metrics and page breaks match the printed pages;
    // the page size is in the printer's device pixels.
    document_->documentLayout()->setPaintDevice(printer_.get());
    document_->setPageSize(printer_->pageRect(QPrinter::DevicePixel).size());
    pageCount_ = document_->pageCount();
    return pageCount_;
}

void DocumentPrinter::PaintPages(QPrinter* printer, int from, int to) {
    if (!document_ || pageCount_ == 0) return;
    // Out-of-range pages are clamped: from 0 to 99 on five pages paints pages 1 to 5.
    from = std::clamp(from, 1, pageCount_);
    to = std::clamp(to, from, pageCount_);
    QPainter painter(printer);
    // If the painter could not begin on the printer, nothing is painted.
    if (!painter.isActive()) return;
    for (int i = from; i <= to; ++i) {
        // A new page is started only between pages, never before the first.
        if (i > from) printer->newPage();
        PaintPage(painter, *document_, i);
    }
}

bool DocumentPrinter::Print(QPrinter* printer, const QString& title) {
    if (!document_ || pageCount_ == 0) return false;
    printer->setDocName(title);
    int from = 1;
    int to = pageCount_;
    // A page range with a from page of 0 prints the whole document, and a to page of 0 runs to the
    // last page.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::clamp(printer->fromPage(), 1, pageCount_);
        to = std::clamp(printer->toPage() > 0 ? printer->toPage() : pageCount_, from, pageCount_);
    }
    // Printers that cannot make copies themselves (a PDF file) get them page by page or document
    // by document, as the collation asks.
    const bool selfCopies = printer->supportsMultipleCopies();
    const int copies = std::max(1, printer->copyCount());
    // With three copies on a printer that cannot make them: collated prints pages 1,2,1,2,1,2,
    // uncollated prints 1,1,1,2,2,2; a printer that makes copies gets each page once.
    const int documentCopies = printer->collateCopies() && !selfCopies ? copies : 1;
    const int pageCopies = !printer->collateCopies() && !selfCopies ? copies : 1;
    const bool reverse = printer->pageOrder() == QPrinter::LastPageFirst;
    QPainter painter(printer);
    if (!painter.isActive()) return false;
    bool first = true;
    for (int d = 0; d < documentCopies; ++d) {
        for (int k = 0; k <= to - from; ++k) {
            // Last page first counts down from the end of the range.
            const int i = reverse ? to - k : from + k;
            for (int c = 0; c < pageCopies; ++c) {
                // A failed new page stops printing and reports failure.
                if (!first && !printer->newPage()) return false;
                first = false;
                PaintPage(painter, *document_, i);
            }
        }
    }
    // The result of ending the painter tells whether the job finished.
    return painter.end();
}

} // namespace quillmox
