// The chart of a computed graph: one line series per continuous piece of each curve, a legend
// entry per curve, numeric or date axes.
#pragma once

#include "graphing/graph_run.h"
#include "graphing/value_range.h"

#include <QChart>
#include <QStringList>

#include <vector>

class QXYSeries;
class QAbstractAxis;

namespace quillmox {

// Chart coordinates of a value: the value itself, or for dates milliseconds since 1970 (what a
// date-time axis counts in) from the day number.
struct AxisScale {
    bool dates = false;
    double toChart(double value) const;
    double fromChart(double coordinate) const;
};

class GraphChart : public QChart {
    Q_OBJECT
public:
    GraphChart();

    // Shows a computed graph; labels: the legend text of each curve. keepY: keep the Y range the
    // user chose instead of fitting one to the values.
    void showResult(const GraphResult& result, const QStringList& labels, const QColor& numberColour,
                    bool keepY);
    const GraphResult& result() const { return result_; }

    // The visible ranges in values (day numbers on a date axis).
    ValueRange xRange() const;
    ValueRange yRange() const;
    void setXRange(double low, double high);
    void setYRange(double low, double high);
    const AxisScale& xScale() const { return xScale_; }
    const AxisScale& yScale() const { return yScale_; }

    // The series drawing curve `curve` of the result: a line per continuous piece, or one series
    // of dots for a curve of very many pieces.
    const std::vector<QXYSeries*>& seriesOf(int curve) const;
    QColor colourOf(int curve) const;

private:
    void replaceAxes(bool xDates, bool yDates);
    static ValueRange rangeOf(const QAbstractAxis* axis, const AxisScale& scale);
    static void setRangeOf(QAbstractAxis* axis, const AxisScale& scale, double low, double high);

    GraphResult result_;
    AxisScale xScale_;
    AxisScale yScale_;
    QAbstractAxis* xAxis_ = nullptr;
    QAbstractAxis* yAxis_ = nullptr;
    std::vector<std::vector<QXYSeries*>> series_;
    std::vector<QColor> colours_;
};

} // namespace quillmox
