// Mouse handling of the graph view.
#include "gui/graph/graph_view.h"

#include "gui/graph/graph_chart.h"

#include <QGraphicsLineItem>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillmox {
namespace {

constexpr int kClickDistance = 4; // pixels a press may move and still count as a click
constexpr int kPickDistance = 12; // pixels between a click and the curve it picks

} // namespace

// Mouse tracking makes moves arrive with no button held, which drives the crosshair. Qt's own drag
// and rubber band are off because this class pans and zooms itself. The crosshair is a chart item
// drawn above the series (Z value 100). The readout is a child of the viewport, placed in viewport
// pixels, and lets mouse events through so hovering over it does not break tracking.
GraphView::GraphView(GraphChart* chart, QWidget* parent) : QChartView(chart, parent) {
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    setDragMode(QGraphicsView::NoDrag);
    setRubberBand(QChartView::NoRubberBand);
    crosshair_ = new QGraphicsLineItem(chart);
    crosshair_->setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    crosshair_->setZValue(100);
    crosshair_->hide();
    readout_ = new QLabel(viewport());
    readout_->setObjectName(QStringLiteral("graphReadout"));
    readout_->setStyleSheet(QStringLiteral(
        "QLabel { background: rgba(255,255,255,225); border: 1px solid #999; padding: 3px; }"));
    readout_->setTextFormat(Qt::RichText);
    readout_->setAttribute(Qt::WA_TransparentForMouseEvents);
    readout_->hide();
}

// The constructor takes a GraphChart and hands it to QChartView, which is what the static cast
// relies on.
GraphChart* GraphView::graph() const {
    return static_cast<GraphChart*>(chart());
}

void GraphView::setFormatters(std::function<QString(double)> xText,
                              std::function<QString(int, double)> valueText) {
    xText_ = std::move(xText);
    valueText_ = std::move(valueText);
}

QPoint GraphView::plotCentre() const {
    return mapFromScene(graph()->mapToScene(graph()->plotArea().center()));
}

// Linear map from the chart's plot area to the axis ranges, with Y measured up from the bottom
// edge. Example: area left 50 and width 400, X range -10..10; chart x 250 gives -10 + 200/400 × 20
// = 0.
QPointF GraphView::valueAt(const QPoint& position) const {
    const QRectF area = graph()->plotArea();
    const QPointF p = graph()->mapFromScene(mapToScene(position));
    const ValueRange x = graph()->xRange(), y = graph()->yRange();
    const double vx = x.low + (p.x() - area.left()) / area.width() * (x.high - x.low);
    const double vy = y.low + (area.bottom() - p.y()) / area.height() * (y.high - y.low);
    return {vx, vy};
}

// Inverse of valueAt, returned in view coordinates. With the same area and range, value 0 maps
// back to chart x 250.
QPointF GraphView::positionOf(double valueX, double valueY) const {
    const QRectF area = graph()->plotArea();
    const ValueRange x = graph()->xRange(), y = graph()->yRange();
    const QPointF p(area.left() + (valueX - x.low) / (x.high - x.low) * area.width(),
                    area.bottom() - (valueY - y.low) / (y.high - y.low) * area.height());
    return mapFromScene(graph()->mapToScene(p));
}

void GraphView::showCrosshairAt(const QPoint& position) {
    const std::vector<double>& grid = graph()->result().grid;
    // With nothing computed, or with the pointer outside the plot area (checked in chart
    // coordinates), the crosshair and readout are hidden instead.
    if (grid.empty() || !graph()->plotArea().contains(graph()->mapFromScene(mapToScene(position)))) {
        hideCrosshair();
        return;
    }
    const double x = valueAt(position).x();
    // Snaps to the nearest grid point; lower_bound needs the grid in ascending order. A position
    // past the last point steps back to it. The previous point wins only when strictly closer, so
    // ties go to the upper one. Example: grid 0,1,2 and x 1.4 give lower_bound at 2, but 1 is
    // closer (0.4 against 0.6), so the index is 1.
    auto it = std::lower_bound(grid.begin(), grid.end(), x);
    if (it == grid.end()) --it;
    if (it != grid.begin() && std::abs(*(it - 1) - x) < std::abs(*it - x)) --it;
    crosshairIndex_ = static_cast<int>(it - grid.begin());
    const QRectF area = graph()->plotArea();
    // positionOf yields view coordinates, so the result is mapped back into chart coordinates,
    // where the line item lives. Only its X is used; the 0 for Y does not matter.
    const double px = graph()->mapFromScene(mapToScene(positionOf(*it, 0).toPoint())).x();
    crosshair_->setLine(px, area.top(), px, area.bottom());
    crosshair_->show();
    readout_->setText(crosshairText());
    readout_->adjustSize();
    // The readout sits 14 pixels below and right of the pointer. On each axis where it would run
    // past the viewport, it flips to the other side of the pointer.
    QPoint at = position + QPoint(14, 14);
    if (at.x() + readout_->width() > viewport()->width()) at.setX(position.x() - 14 - readout_->width());
    if (at.y() + readout_->height() > viewport()->height()) at.setY(position.y() - 14 - readout_->height());
    readout_->move(at);
    readout_->show();
}

void GraphView::hideCrosshair() {
    crosshairIndex_ = -1;
    crosshair_->hide();
    readout_->hide();
}

// Empty until a crosshair index exists and both formatters are set. Each curve adds a line with a
// square in its colour, its series name and its value, or a dash when the value is not finite.
// Every piece is HTML-escaped because the readout shows rich text.
QString GraphView::crosshairText() const {
    if (crosshairIndex_ < 0 || !xText_ || !valueText_) return QString();
    const GraphResult& result = graph()->result();
    const auto index = static_cast<std::size_t>(crosshairIndex_);
    QStringList lines{QStringLiteral("X = %1").arg(xText_(result.grid[index]).toHtmlEscaped())};
    for (std::size_t c = 0; c < result.curves.size(); ++c) {
        const GraphCurve& curve = result.curves[c];
        // Curves with a negative compiled.curve, or without a value at this index, get no line.
        if (curve.compiled.curve < 0 || curve.samples.gridValues.size() <= index) continue;
        const double v = curve.samples.gridValues[index];
        const QString value = std::isfinite(v) ? valueText_(static_cast<int>(c), v) : QStringLiteral("—");
        // The legend name is taken from the curve's first series, so seriesOf must return at least
        // one series for each curve listed here.
        const QString name = graph()->seriesOf(static_cast<int>(c)).front()->name();
        lines << QStringLiteral("<span style=\"color:%1\">&#9632;</span> %2: <b>%3</b>")
                     .arg(graph()->colourOf(static_cast<int>(c)).name(), name.toHtmlEscaped(),
                          value.toHtmlEscaped());
    }
    return lines.join(QStringLiteral("<br>"));
}

// Only the crosshair's grid column is searched, and a click snaps that column first. Each finite
// value there is compared by vertical pixel distance, starting from a limit of 12. Because of <=,
// a later curve at the same distance wins. Example: curves 5 and 9 pixels away; the limit drops to
// 5 after the first, so the second is rejected.
QString GraphView::valueTextNear(const QPoint& position) const {
    if (crosshairIndex_ < 0 || !valueText_) return QString();
    const GraphResult& result = graph()->result();
    const auto index = static_cast<std::size_t>(crosshairIndex_);
    int best = -1;
    double bestDistance = kPickDistance;
    for (std::size_t c = 0; c < result.curves.size(); ++c) {
        const GraphCurve& curve = result.curves[c];
        if (curve.samples.gridValues.size() <= index || !std::isfinite(curve.samples.gridValues[index]))
            continue;
        const QPointF p = positionOf(result.grid[index], curve.samples.gridValues[index]);
        const double distance = std::abs(p.y() - position.y());
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(c);
        }
    }
    if (best < 0) return QString();
    return valueText_(best, result.curves[static_cast<std::size_t>(best)].samples.gridValues[index]);
}

// Scales each range about the value under the pointer, so that point stays where it is. Example:
// range 0..10, anchor 4, factor 0.5 give 4-2=2 to 4+3=7. Shift keeps X and Ctrl keeps Y; holding
// both changes neither range. viewChanged lets the window schedule a resample.
void GraphView::zoomAt(const QPoint& position, double factor, Qt::KeyboardModifiers modifiers) {
    const QPointF anchor = valueAt(position);
    const ValueRange x = graph()->xRange(), y = graph()->yRange();
    const bool zoomX = !(modifiers & Qt::ShiftModifier);
    const bool zoomY = !(modifiers & Qt::ControlModifier);
    const double ax = anchor.x(), ay = anchor.y();
    if (zoomX) graph()->setXRange(ax - (ax - x.low) * factor, ax + (x.high - ax) * factor);
    if (zoomY) graph()->setYRange(ay - (ay - y.low) * factor, ay + (y.high - ay) * factor);
    hideCrosshair();
    emit viewChanged();
}

// The content follows the pointer: dragging right lowers both X bounds. Pixel Y grows downward, so
// dragging down raises both Y bounds. Example: width 400, X range 0..20, a 40-pixel drag right
// gives dx = -2 and a range of -2..18.
void GraphView::panBy(const QPoint& pixels) {
    const QRectF area = graph()->plotArea();
    const ValueRange x = graph()->xRange(), y = graph()->yRange();
    const double dx = -pixels.x() / area.width() * (x.high - x.low);
    const double dy = pixels.y() / area.height() * (y.high - y.low);
    graph()->setXRange(x.low + dx, x.high + dx);
    graph()->setYRange(y.low + dy, y.high + dy);
    emit viewChanged();
}

// Only the left button starts a press of this view. Other buttons keep QChartView's handling.
void GraphView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QChartView::mousePressEvent(event);
    dragging_ = true;
    dragged_ = false;
    pressPosition_ = lastPosition_ = event->position().toPoint();
    event->accept();
}

void GraphView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    // A press becomes a drag once it has moved more than 4 pixels (Manhattan length) from where it
    // began. From then on, each move pans by the step since the last one. While pressed but not
    // yet dragging, moves do nothing. With no press, moves update the crosshair.
    if (dragging_ && (dragged_ || (position - pressPosition_).manhattanLength() > kClickDistance)) {
        if (!dragged_) hideCrosshair();
        dragged_ = true;
        panBy(position - lastPosition_);
        lastPosition_ = position;
        return;
    }
    if (!dragging_) showCrosshairAt(position);
}

void GraphView::mouseReleaseEvent(QMouseEvent* event) {
    // A release that did not drag counts as a click. The crosshair snaps to the release point,
    // then the nearest curve's value, if any, is sent out for insertion.
    if (event->button() != Qt::LeftButton || !dragging_) return QChartView::mouseReleaseEvent(event);
    dragging_ = false;
    if (dragged_) return;
    const QPoint position = event->position().toPoint();
    showCrosshairAt(position);
    const QString text = valueTextNear(position);
    if (!text.isEmpty()) emit valueClicked(text);
}

void GraphView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Clearing the press means the release that ends a double-click goes to QChartView, so it is
    // not taken as a click that inserts a value.
    if (event->button() != Qt::LeftButton) return QChartView::mouseDoubleClickEvent(event);
    dragging_ = false;
    emit resetRequested();
}

// One notch is 120 angle units. Each notch away from the user multiplies the ranges by 0.85,
// zooming in; each notch toward the user divides by 0.85. Example: two notches up give 0.85² =
// 0.7225. A purely horizontal wheel has y = 0 and is ignored.
void GraphView::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y();
    if (steps == 0) return;
    zoomAt(event->position().toPoint(), std::pow(0.85, steps / 120.0), event->modifiers());
    event->accept();
}

void GraphView::leaveEvent(QEvent* event) {
    hideCrosshair();
    QChartView::leaveEvent(event);
}

} // namespace quillmox
