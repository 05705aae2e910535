// Export and printing: the view rendered onto an image, an SVG generator or a printer.
#include "gui/graph/graph_export.h"

#include <QFileInfo>
#include <QGraphicsView>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>
#include <QWidget>

namespace quillmox {

namespace {
// Dots per inch of the PDF's page: one view pixel is one dot, the page as large as the view shows.
constexpr int kPdfResolution = 96;
} // namespace

GraphFileFormat GraphFileFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg")) return GraphFileFormat::Svg;
    if (suffix == QLatin1String("pdf")) return GraphFileFormat::Pdf;
    return GraphFileFormat::Png;
}

bool PrintGraph(QWidget* view, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize size = view->size();
    const double scale = std::min(page.width() / size.width(), page.height() / size.height());
    painter.translate((page.width() - size.width() * scale) / 2, (page.height() - size.height() * scale) / 2);
    painter.scale(scale, scale);
    view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return painter.end();
}

bool ExportGraph(QWidget* view, const QString& path, GraphFileFormat format) {
    switch (format) {
    case GraphFileFormat::Png: {
        QImage image(view->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        return image.save(path, "PNG");
    }
    case GraphFileFormat::Svg: {
        QSvgGenerator generator;
        generator.setFileName(path);
        generator.setSize(view->size());
        generator.setViewBox(QRect(QPoint(0, 0), view->size()));
        QPainter painter;
        if (!painter.begin(&generator)) return false;
        view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        return painter.end() && QFileInfo(path).size() > 0;
    }
    case GraphFileFormat::Pdf: {
        // One page the size of the view, drawn as vectors with real text (the chart's scene is
        // painted item by item, not as a picture), so the file stays small and its text selectable.
        QPdfWriter writer(path);
        writer.setCreator(QStringLiteral("Quillmox"));
        writer.setResolution(kPdfResolution);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(QPageSize(QSizeF(view->size()) * 72.0 / kPdfResolution, QPageSize::Point));
        QPainter painter;
        if (!painter.begin(&writer)) return false;
        if (auto* graphics = qobject_cast<QGraphicsView*>(view)) {
            graphics->render(&painter, QRectF(QPointF(0, 0), QSizeF(view->size())),
                             graphics->viewport()->rect());
            // Labels and tips the view lays over its scene.
            for (QWidget* child : view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (child->isVisible() && child != graphics->viewport() && child->parentWidget() == view)
                    child->render(&painter, child->pos(), QRegion(), QWidget::DrawChildren);
        } else {
            view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        return painter.end() && QFileInfo(path).size() > 0;
    }
    }
    return false;
}

} // namespace quillmox
