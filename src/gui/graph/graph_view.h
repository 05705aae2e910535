// The view of a graph: pan by dragging, zoom with the wheel, reset with a double-click, a
// crosshair reading X and every curve's value at the nearest grid point, and clicks on curves.
#pragma once

#include <QChartView>
#include <QString>

#include <functional>

class QGraphicsLineItem;
class QLabel;

namespace quillmox {

class GraphChart;

class GraphView : public QChartView {
    Q_OBJECT
public:
    GraphView(GraphChart* chart, QWidget* parent);

    // The texts of an X value and of curve `curve`'s value, as the crosshair and clicks show them.
    void setFormatters(std::function<QString(double)> xText, std::function<QString(int, double)> valueText);

    // Shows the crosshair at the grid point nearest to a position of the view.
    void showCrosshairAt(const QPoint& position);
    void hideCrosshair();
    int crosshairIndex() const { return crosshairIndex_; }
    QString crosshairText() const;
    // The value text of the curve drawn nearest to a position, within a few pixels; "" for none.
    QString valueTextNear(const QPoint& position) const;
    // Zooms around a position: factor < 1 zooms in. Ctrl: X only, Shift: Y only.
    void zoomAt(const QPoint& position, double factor, Qt::KeyboardModifiers modifiers);
    // Moves the visible ranges by a distance in pixels, as dragging does.
    void panBy(const QPoint& pixels);
    // The centre of the drawing area, in view coordinates.
    QPoint plotCentre() const;

signals:
    void viewChanged();    // the user panned or zoomed
    void resetRequested(); // double-click
    void valueClicked(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    GraphChart* graph() const;
    // The values (day numbers on date axes) under a view position, and the reverse.
    QPointF valueAt(const QPoint& position) const;
    QPointF positionOf(double chartX, double chartY) const;

    std::function<QString(double)> xText_;
    std::function<QString(int, double)> valueText_;
    QGraphicsLineItem* crosshair_ = nullptr;
    QLabel* readout_ = nullptr;
    int crosshairIndex_ = -1;
    bool dragging_ = false;
    bool dragged_ = false;
    QPoint pressPosition_;
    QPoint lastPosition_;
};

} // namespace quillmox
