// The calculator sheet and the program with its output as files and clipboard text: aligned
// "expression = result" lines, a Markdown table, CSV (RFC 4180) and plain text. The HTML form is
// the print document's own (print_document.h).
#pragma once

#include "gui/printing/print_document.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillmox {

enum class SheetFormat { Markdown, Csv, Html, Text };

// The file name extension of a format, without the dot.
QString SheetExtension(SheetFormat format);

// Number results without their digit grouping, so a file reads the same in every locale
// ("1,234.5" becomes "1234.5"); other results as shown.
QString PlainNumberText(const QString& shown, QChar groupSeparator);

// One line per row: the expressions padded to the widest, " = ", the result. A row without a
// result is its expression alone; an empty row an empty line.
QString AlignedResults(const std::vector<PrintRow>& rows);

// A Markdown table with a heading row; "|" inside a cell is escaped, line breaks become spaces.
QString MarkdownTable(const std::vector<PrintRow>& rows, const QString& expressionTitle,
                      const QString& resultTitle);

// RFC 4180: a heading record and one record per row, fields quoted when they hold a comma, a
// quote or a line break (quotes doubled), records ended by CR LF; UTF-8.
QByteArray CsvTable(const std::vector<PrintRow>& rows, const QString& expressionTitle,
                    const QString& resultTitle);

// Program mode: the program text and its output as Markdown (two fenced blocks under headings)
// and as plain text (the program, an empty line, the output).
QString ProgramMarkdown(const QString& program, const QString& output, const QString& programTitle,
                        const QString& outputTitle);
QString ProgramText(const QString& program, const QString& output);
// Program mode as rows for CSV and HTML: line i of the program beside line i of the output.
std::vector<PrintRow> ProgramRows(const QString& program, const QString& output);

} // namespace quillmox
