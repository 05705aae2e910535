// Building the chart's series and axes from a computed graph.
#include "gui/graph/graph_chart.h"

#include "gui/graph/graph_colours.h"

#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace quillmox {
namespace {

constexpr double kMillisecondsPerDay = 86400000.0;
constexpr std::size_t kMostPieces = 400; // line series per curve
const QDate kDayZero(1899, 12, 30);      // day number 0 of the calculator's dates

} // namespace

// A date-time axis labels its milliseconds in local time: a day number maps to that day's local
// midnight plus its fraction, so the labels show the calculator's dates.
double AxisScale::toChart(double value) const {
    if (!dates) return value;
    const double day = std::floor(value);
    const QDateTime midnight(kDayZero.addDays(static_cast<qint64>(day)), QTime(0, 0), Qt::LocalTime);
    return static_cast<double>(midnight.toMSecsSinceEpoch()) + (value - day) * kMillisecondsPerDay;
}

double AxisScale::fromChart(double coordinate) const {
    if (!dates) return coordinate;
    const QDateTime at =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(coordinate)), Qt::LocalTime);
    return static_cast<double>(kDayZero.daysTo(at.date())) +
           at.time().msecsSinceStartOfDay() / kMillisecondsPerDay;
}

GraphChart::GraphChart() {
    legend()->setAlignment(Qt::AlignBottom);
    setMargins(QMargins(4, 4, 4, 4));
    replaceAxes(false, false);
}

void GraphChart::replaceAxes(bool xDates, bool yDates) {
    const auto makeAxis = [](bool dates) -> QAbstractAxis* {
        if (dates) {
            auto* axis = new QDateTimeAxis;
            axis->setFormat(QStringLiteral("dd.MM.yyyy"));
            axis->setTickCount(6);
            return axis;
        }
        auto* axis = new QValueAxis;
        axis->setLabelFormat(QStringLiteral("%.6g"));
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(0);
        // Ticks at round values (1, 2 or 5 times a power of ten), about eight across any range.
        QObject::connect(axis, &QValueAxis::rangeChanged, axis, [axis](qreal low, qreal high) {
            const double raw = (high - low) / 8;
            if (!(raw > 0) || !std::isfinite(raw)) return;
            const double power = std::pow(10.0, std::floor(std::log10(raw)));
            double step = 10 * power;
            for (double factor : {5.0, 2.0, 1.0})
                if (raw <= factor * power) step = factor * power;
            axis->setTickInterval(step);
        });
        return axis;
    };
    if (xAxis_ && xScale_.dates == xDates && yAxis_ && yScale_.dates == yDates) return;
    for (QAbstractAxis* axis : axes()) {
        removeAxis(axis);
        delete axis;
    }
    xScale_.dates = xDates;
    yScale_.dates = yDates;
    xAxis_ = makeAxis(xDates);
    yAxis_ = makeAxis(yDates);
    addAxis(xAxis_, Qt::AlignBottom);
    addAxis(yAxis_, Qt::AlignLeft);
    setXRange(-10, 10);
    setYRange(-1, 1);
}

ValueRange GraphChart::rangeOf(const QAbstractAxis* axis, const AxisScale& scale) {
    if (const auto* values = qobject_cast<const QValueAxis*>(axis)) return {values->min(), values->max()};
    const auto* dates = static_cast<const QDateTimeAxis*>(axis);
    return {scale.fromChart(static_cast<double>(dates->min().toMSecsSinceEpoch())),
            scale.fromChart(static_cast<double>(dates->max().toMSecsSinceEpoch()))};
}

void GraphChart::setRangeOf(QAbstractAxis* axis, const AxisScale& scale, double low, double high) {
    if (auto* values = qobject_cast<QValueAxis*>(axis)) {
        values->setRange(low, high);
        return;
    }
    static_cast<QDateTimeAxis*>(axis)->setRange(
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(scale.toChart(low))), Qt::LocalTime),
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(scale.toChart(high))),
                                       Qt::LocalTime));
}

ValueRange GraphChart::xRange() const {
    return rangeOf(xAxis_, xScale_);
}
ValueRange GraphChart::yRange() const {
    return rangeOf(yAxis_, yScale_);
}
void GraphChart::setXRange(double low, double high) {
    setRangeOf(xAxis_, xScale_, low, high);
}
void GraphChart::setYRange(double low, double high) {
    setRangeOf(yAxis_, yScale_, low, high);
}

const std::vector<QXYSeries*>& GraphChart::seriesOf(int curve) const {
    return series_[static_cast<std::size_t>(curve)];
}

QColor GraphChart::colourOf(int curve) const {
    return colours_[static_cast<std::size_t>(curve)];
}

void GraphChart::showResult(const GraphResult& result, const QStringList& labels, const QColor& numberColour,
                            bool keepY) {
    const ValueRange keptY = yRange();
    removeAllSeries();
    series_.assign(result.curves.size(), {});
    colours_.assign(result.curves.size(), QColor());
    result_ = result;

    // The Y axis shows dates when every curve with values gives dates.
    bool anyValues = false, allDates = true;
    std::vector<std::vector<double>> values;
    for (const GraphCurve& curve : result.curves) {
        if (curve.samples.segments.empty()) continue;
        anyValues = true;
        allDates = allDates && curve.valuesAreDates;
        // The grid's values are spread evenly over X; the points added near poles are not.
        values.push_back(curve.samples.gridValues);
    }
    const bool keep = keepY && yScale_.dates == (anyValues && allDates);
    replaceAxes(result.datesOfX, anyValues && allDates);
    setXRange(result.from, result.to);
    const ValueRange y = keep ? keptY : RobustRangeOfCurves(values);
    setYRange(y.low, y.high);

    // Values far beyond the visible band are drawn at a bounded distance: raster painting of
    // coordinates near a pole (1e15) would break, and the lines' visible parts barely move.
    const double reach = 50 * (y.high - y.low);
    for (std::size_t c = 0; c < result.curves.size(); ++c) {
        const GraphCurve& curve = result.curves[c];
        const QColor colour = CurveColour(numberColour, static_cast<int>(c));
        colours_[c] = colour;
        if (curve.compiled.curve < 0) continue;
        // A curve broken into very many pieces (a step function with thousands of steps) is drawn
        // as dots: thousands of line series would stall the view, and joining them would draw risers.
        const bool dots = curve.samples.segments.size() > kMostPieces;
        const std::size_t pieces = dots ? 1 : std::max<std::size_t>(curve.samples.segments.size(), 1);
        for (std::size_t s = 0; s < pieces; ++s) {
            QXYSeries* series = nullptr;
            if (dots) {
                auto* scatter = new QScatterSeries;
                scatter->setMarkerSize(3);
                scatter->setBorderColor(colour);
                scatter->setColor(colour);
                series = scatter;
            } else {
                series = new QLineSeries;
                QPen pen(colour);
                pen.setWidthF(2);
                series->setPen(pen);
            }
            series->setName(c < static_cast<std::size_t>(labels.size()) ? labels[static_cast<int>(c)]
                                                                        : QString());
            QList<QPointF> points;
            const auto add = [&](double px, double py) {
                points.append(QPointF(xScale_.toChart(px),
                                      yScale_.toChart(std::clamp(py, y.low - reach, y.high + reach))));
            };
            if (dots) { // the grid's points: the many added at the breaks would only slow the drawing
                for (std::size_t i = 0; i < result.grid.size() && i < curve.samples.gridValues.size(); ++i)
                    if (std::isfinite(curve.samples.gridValues[i]))
                        add(result.grid[i], curve.samples.gridValues[i]);
            } else if (s < curve.samples.segments.size()) {
                for (const PlotPoint& p : curve.samples.segments[s])
                    add(p.x, p.y);
            }
            series->replace(points);
            addSeries(series);
            series->attachAxis(xAxis_);
            series->attachAxis(yAxis_);
            if (s > 0)
                for (QLegendMarker* marker : legend()->markers(series))
                    marker->setVisible(false);
            series_[c].push_back(series);
        }
    }
}

} // namespace quillmox
