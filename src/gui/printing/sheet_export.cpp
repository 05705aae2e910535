// Text forms of the calculator sheet and of a program with its output.
#include "gui/printing/sheet_export.h"

#include <algorithm>

namespace quillmox {

namespace {

QString MarkdownCell(QString text) {
    // Backslashes are doubled before "|" is escaped, so the added backslashes are not doubled
    // again: a\|b becomes a\\\|b. A table row is a single line, so "a\r\nb" becomes "a  b".
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('|'), QStringLiteral("\\|"));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString CsvField(const QString& text) {
    // Only fields that need it are quoted: 1,5 becomes "1,5", and 2" becomes "2""".
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!quoted) return text;
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QStringList Lines(const QString& text) {
    // Splits on "\n" only and drops trailing lines that are blank after trimming, keeping leading
    // ones; empty text gives an empty list.
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

// A fence longer than any run of backquotes in the text.
QString Fence(const QString& text) {
    int longest = 0, run = 0;
    for (const QChar c : text) {
        // Any other character resets the run: text holding four backquotes in a row gets a fence
        // of five, and text with none gets three.
        run = c == QLatin1Char('`') ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return QString(std::max(3, longest + 1), QLatin1Char('`'));
}

} // namespace

QString SheetExtension(SheetFormat format) {
    switch (format) {
    case SheetFormat::Markdown:
        return QStringLiteral("md");
    case SheetFormat::Csv:
        return QStringLiteral("csv");
    case SheetFormat::Html:
        return QStringLiteral("html");
    case SheetFormat::Text:
        break;
    }
    return QStringLiteral("txt");
}

QString PlainNumberText(const QString& shown, QChar groupSeparator) {
    // The decimal point is always "."; a grouping "." would be no grouping at all.
    if (groupSeparator == QLatin1Char('.')) return shown;
    QString text = shown;
    text.remove(groupSeparator);
    return text;
}

QString AlignedResults(const std::vector<PrintRow>& rows) {
    qsizetype width = 0;
    for (const PrintRow& row : rows)
        if (!row.result.isEmpty()) width = std::max(width, row.expression.size());
    QStringList lines;
    for (const PrintRow& row : rows) {
        if (row.result.isEmpty())
            lines << row.expression;
        else
            lines << row.expression.leftJustified(width) + QStringLiteral(" = ") + row.result;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString MarkdownTable(const std::vector<PrintRow>& rows, const QString& expressionTitle,
                      const QString& resultTitle) {
    QString text = QStringLiteral("| %1 | %2 |\n| --- | --- |\n")
                       .arg(MarkdownCell(expressionTitle), MarkdownCell(resultTitle));
    for (const PrintRow& row : rows)
        text += QStringLiteral("| %1 | %2 |\n").arg(MarkdownCell(row.expression), MarkdownCell(row.result));
    return text;
}

QByteArray CsvTable(const std::vector<PrintRow>& rows, const QString& expressionTitle,
                    const QString& resultTitle) {
    QString text =
        CsvField(expressionTitle) + QLatin1Char(',') + CsvField(resultTitle) + QStringLiteral("\r\n");
    for (const PrintRow& row : rows)
        text += CsvField(row.expression) + QLatin1Char(',') + CsvField(row.result) + QStringLiteral("\r\n");
    return text.toUtf8();
}

QString ProgramMarkdown(const QString& program, const QString& output, const QString& programTitle,
                        const QString& outputTitle) {
    const QString programText = Lines(program).join(QLatin1Char('\n'));
    const QString outputText = Lines(output).join(QLatin1Char('\n'));
    QString text = QStringLiteral("## %1\n\n%2\n%3\n%2\n").arg(programTitle, Fence(programText), programText);
    text += QStringLiteral("\n## %1\n\n%2\n%3\n%2\n").arg(outputTitle, Fence(outputText), outputText);
    return text;
}

QString ProgramText(const QString& program, const QString& output) {
    return Lines(program).join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
           Lines(output).join(QLatin1Char('\n')) + QLatin1Char('\n');
}

std::vector<PrintRow> ProgramRows(const QString& program, const QString& output) {
    const QStringList a = Lines(program);
    const QStringList b = Lines(output);
    std::vector<PrintRow> rows;
    // The shorter list is padded with empty strings: 3 program lines and 5 output lines give 5
    // rows, the last two with an empty expression.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        rows.push_back({i < a.size() ? a[i] : QString(), i < b.size() ? b[i] : QString()});
    return rows;
}

} // namespace quillmox
