// Writing a graph to PNG, SVG or PDF files, and printing it.
#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace quillmox {

enum class GraphFileFormat { Png, Svg, Pdf };

// The format a file name's extension asks for; PNG for anything else.
GraphFileFormat GraphFileFormatOf(const QString& path);

// Writes what the view shows to a file; false when the file cannot be written.
bool ExportGraph(QWidget* view, const QString& path, GraphFileFormat format);

// Paints what the view shows onto a printer's page, scaled to fit and keeping its proportions.
bool PrintGraph(QWidget* view, QPrinter& printer);

} // namespace quillmox
