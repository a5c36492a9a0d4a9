#pragma once
// The plottables and axis tickers that the chart draws with on QCustomPlot: bars reduced to one
// extent per pixel column, a line of separate segments, row labels and UTC times of day.

#include <qcustomplot.h>

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "ui/plots/chart_keys.h"
#include "ui/plots/chart_math.h"

namespace orvella::ui {

// Below this many pixels per row a bar's outline would swallow its body: the rows are reduced to
// one extent per pixel column instead.
constexpr double MinPixelsPerBar = 3;
// Part of a row's slot that its bars fill.
constexpr double BarSlotShare = 0.8;

// Leaves out the labels of ticks whose text would reach right of endX (no limit when 0).
inline void BlankLabelsBeyond(const QCPAxis& axis, int endX, const QVector<double>& ticks,
                              QVector<QString>& labels) {
    if (endX <= 0)
        return;
    const QFontMetrics metrics(axis.tickLabelFont());
    for (qsizetype i = 0; i < ticks.size() && i < labels.size(); ++i) {
        const double right =
            axis.coordToPixel(ticks[i]) + metrics.horizontalAdvance(labels[i]) / 2.0;
        if (right > endX)
            labels[i].clear();
    }
}

inline std::pair<double, double> ValueBounds(std::span<const double> values, bool withZero) {
    double low = withZero ? 0.0 : std::numeric_limits<double>::infinity();
    double high = withZero ? 0.0 : -std::numeric_limits<double>::infinity();
    for (const double value : values) {
        if (!std::isfinite(value))
            continue;
        low = std::min(low, value);
        high = std::max(high, value);
    }
    if (low > high)
        return {0.0, 1.0};
    return {low, high};
}

// Bars from 0 to each row's value at the row's key. Where a row is narrower than a few pixels the
// rows of each pixel column are drawn as one line over their extent, so that a single frame's
// spike among thousands still shows and the drawing costs one line per pixel column. A row whose
// value is not finite was not measured and has no bar.
class ExtentBars : public QCPAbstractPlottable {
public:
    struct Rows {
        std::vector<double> Keys;
        std::vector<double> Values;
        double SlotWidth = 1;  // the key room of one row
    };

    ExtentBars(QCPAxis* keyAxis, QCPAxis* valueAxis, Rows rows, int column, int columnCount)
        : QCPAbstractPlottable(keyAxis, valueAxis),
          m_rows(std::move(rows)),
          m_column(column),
          m_columnCount(std::max(1, columnCount)) {}

    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }

    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain) const override {
        const auto bounds = KeyBounds(m_rows.Keys);
        foundRange = bounds.has_value();
        if (!bounds)
            return {};
        return {bounds->first - m_rows.SlotWidth / 2, bounds->second + m_rows.SlotWidth / 2};
    }

    QCPRange getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const override {
        const auto [low, high] = ValueBounds(m_rows.Values, true);
        foundRange = !m_rows.Values.empty();
        return {low, high};
    }

protected:
    void draw(QCPPainter* painter) override {
        QCPAxis* keyAxis = mKeyAxis.data();
        QCPAxis* valueAxis = mValueAxis.data();
        if (!keyAxis || !valueAxis || m_rows.Values.empty())
            return;
        const QCPRange range = keyAxis->range();
        const double axisPixels =
            std::abs(keyAxis->coordToPixel(range.upper) - keyAxis->coordToPixel(range.lower));
        painter->setAntialiasing(false);
        if (axisPixels / range.size() * m_rows.SlotWidth >= MinPixelsPerBar) {
            DrawEachBar(painter, *keyAxis, *valueAxis);
        } else {
            DrawColumnExtents(painter, *keyAxis, *valueAxis, axisPixels);
        }
    }

    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override {
        painter->setPen(mPen);
        painter->setBrush(mBrush);
        painter->drawRect(rect.adjusted(2, 2, -2, -2));
    }

private:
    void DrawEachBar(QCPPainter* painter, const QCPAxis& keyAxis, const QCPAxis& valueAxis) const {
        const QCPRange range = keyAxis.range();
        const double slot = m_rows.SlotWidth;
        const double width = BarSlotShare * slot / m_columnCount;
        const double offset = -BarSlotShare * slot / 2 + (m_column + 0.5) * width;
        const double basePixel = valueAxis.coordToPixel(0);
        QVector<QRectF> bars;
        for (std::size_t row = 0; row < m_rows.Values.size(); ++row) {
            const double key = m_rows.Keys[row];
            const double value = m_rows.Values[row];
            if (!std::isfinite(value) || !(key >= range.lower - slot && key <= range.upper + slot))
                continue;
            const double centre = key + offset;
            const double left = keyAxis.coordToPixel(centre - width / 2);
            const double right = keyAxis.coordToPixel(centre + width / 2);
            const double top = valueAxis.coordToPixel(value);
            bars.append(QRectF(QPointF(left, top), QPointF(right, basePixel)).normalized());
        }
        painter->setPen(mPen);
        painter->setBrush(mBrush);
        painter->drawRects(bars);
    }

    void DrawColumnExtents(QCPPainter* painter, const QCPAxis& keyAxis, const QCPAxis& valueAxis,
                           double axisPixels) const {
        const QCPRange range = keyAxis.range();
        const int columns = static_cast<int>(std::ceil(axisPixels));
        const double firstPixel =
            std::min(keyAxis.coordToPixel(range.lower), keyAxis.coordToPixel(range.upper));
        const auto extents =
            ReduceKeyedBars(m_rows.Keys, m_rows.Values, 0.0, range.lower, range.upper, columns);
        QVector<QLineF> lines;
        for (int column = 0; column < columns; ++column) {
            const auto& extent = extents[static_cast<std::size_t>(column)];
            if (!extent)
                continue;
            const double x = std::floor(firstPixel) + column;
            lines.append(QLineF(x, valueAxis.coordToPixel(extent->Low), x,
                                valueAxis.coordToPixel(extent->High)));
        }
        painter->setPen(QPen(mBrush.color(), 1));
        painter->drawLines(lines);
    }

    Rows m_rows;
    int m_column;
    int m_columnCount;
};

// A line through the rows drawn as separate segments. The raster engine strokes a wide polyline
// as one outline and fills it, which for thousands of rows that swing across the chart (a value
// that only one frame type carries is 0 in every other frame) takes seconds; segments are
// rasterized one by one in a few milliseconds. Non-finite points leave a gap.
class SegmentLine : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

protected:
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& points) const override {
        if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0)
            return;
        QVector<QLineF> segments;
        segments.reserve(points.size());
        for (qsizetype i = 1; i < points.size(); ++i) {
            if (IsFinite(points[i - 1]) && IsFinite(points[i]))
                segments.append(QLineF(points[i - 1], points[i]));
        }
        applyDefaultAntialiasingHint(painter);
        painter->drawLines(segments);
    }

private:
    static bool IsFinite(const QPointF& point) {
        return std::isfinite(point.x()) && std::isfinite(point.y());
    }
};

// Labels the category axis with the row labels: a label every few rows as ChooseCategoryTicks
// decides for the axis's current width and visible range, so labels are chosen again on every
// zoom and pan and never overlap.
class RowLabelTicker : public QCPAxisTicker {
public:
    explicit RowLabelTicker(QCPAxis* axis) : m_axis(axis) {}

    void SetRows(std::vector<QString> labels, int rowCount, double labelPixels) {
        m_labels = std::move(labels);
        m_rowCount = rowCount;
        m_labelPixels = labelPixels;
    }

    void SetSpacing(bool automatic, int divisionsPerLabel, int divisionsPerTick) {
        m_automatic = automatic;
        m_divisionsPerLabel = divisionsPerLabel;
        m_divisionsPerTick = divisionsPerTick;
    }

    void generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                  QVector<double>* subTicks, QVector<QString>* tickLabels) override {
        const CategoryTicks spacing =
            ChooseCategoryTicks(m_automatic, m_divisionsPerLabel, m_divisionsPerTick,
                                AxisPixels() / range.size(), m_labelPixels);
        const double step = spacing.LabelStep;
        ticks.clear();
        // One label beyond each end, so the sub-ticks reach the edges.
        for (const int row :
             LabelledRows(m_rowCount, spacing.LabelStep, range.lower - step, range.upper + step)) {
            ticks.append(row);
        }
        if (subTicks) {
            *subTicks = ticks.isEmpty() ? QVector<double>{}
                                        : createSubTickVector(spacing.SubTicksPerLabel, ticks);
            trimTicks(range, *subTicks, false);
        }
        trimTicks(range, ticks, false);
        if (tickLabels) {
            tickLabels->clear();
            for (const double tick : ticks)
                tickLabels->append(LabelOf(static_cast<int>(tick)));
            if (m_axis)
                BlankLabelsBeyond(*m_axis, m_labelsEnd, ticks, *tickLabels);
        }
    }

    void SetLabelsEnd(int x) { m_labelsEnd = x; }

private:
    // The width the axis will have: the plot's width less the margins of the last layout.
    double AxisPixels() const {
        if (!m_axis)
            return 0;
        QCPAxisRect* rect = m_axis->axisRect();
        const QMargins margins = rect->margins();
        return std::max(
            1, m_axis->parentPlot()->viewport().width() - margins.left() - margins.right());
    }

    QString LabelOf(int row) const {
        const auto index = static_cast<std::size_t>(row - 1);
        return index < m_labels.size() ? m_labels[index] : QString();
    }

    QPointer<QCPAxis> m_axis;
    std::vector<QString> m_labels;
    int m_rowCount = 0;
    double m_labelPixels = 0;
    bool m_automatic = true;
    int m_divisionsPerLabel = 1;
    int m_divisionsPerTick = 1;
    int m_labelsEnd = 0;
};

// Times of day in UTC on a time axis at round seconds, minutes, hours or days (TimeTickStep), so
// that no two labels read alike: hh:mm:ss for steps below a minute, hh:mm above, and the date at
// midnight once the step is a minute or more. The same room is kept free as for the row labels.
class UtcTimeTicker : public QCPAxisTicker {
public:
    explicit UtcTimeTicker(QCPAxis* axis) : m_axis(axis) {}

    void SetLabelsEnd(int x) { m_labelsEnd = x; }
    double LastStep() const { return m_step; }

    void generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                  QVector<double>* subTicks, QVector<QString>* tickLabels) override {
        const QFontMetrics metrics(m_axis ? m_axis->tickLabelFont() : QFont());
        const double labelPixels = metrics.horizontalAdvance(QStringLiteral("00:00:00")) + LabelGap;
        m_step = TimeTickStep(range.size(), AxisPixels(), labelPixels);
        ticks.clear();
        for (const double tick : TimeTicks(range.lower, range.upper, m_step))
            ticks.append(tick);
        if (subTicks)
            subTicks->clear();
        if (tickLabels) {
            tickLabels->clear();
            for (const double tick : ticks)
                tickLabels->append(LabelOf(tick));
            if (m_axis)
                BlankLabelsBeyond(*m_axis, m_labelsEnd, ticks, *tickLabels);
        }
    }

private:
    static constexpr int LabelGap = 16;
    static constexpr double SecondsPerMinute = 60;
    static constexpr long long SecondsPerDay = 86400;

    QString LabelOf(double tick) const {
        const auto seconds = static_cast<long long>(std::llround(tick));
        const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        if (m_step < SecondsPerMinute)
            return time.toString(QStringLiteral("hh:mm:ss"));
        if (seconds % SecondsPerDay == 0)
            return time.toString(QStringLiteral("dd.MM."));
        return time.toString(QStringLiteral("hh:mm"));
    }

    double AxisPixels() const {
        if (!m_axis)
            return 0;
        const QMargins margins = m_axis->axisRect()->margins();
        return std::max(
            1, m_axis->parentPlot()->viewport().width() - margins.left() - margins.right());
    }

    QPointer<QCPAxis> m_axis;
    int m_labelsEnd = 0;
    double m_step = 1;
};

}  // namespace orvella::ui
