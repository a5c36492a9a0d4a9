#include "ui/plots/chart_adapter.h"

#include <qcustomplot.h>

#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace orvella::ui {

namespace {

const QColor BarFill(79, 129, 189);
const QColor BarOutline(36, 64, 98);
const QColor LineColor(36, 84, 160);
// Below this many pixels per row a bar's outline would swallow its body: the rows are reduced to
// one extent per pixel column instead.
constexpr double MinPixelsPerBar = 3;
// Part of a row's slot that its bars fill.
constexpr double BarSlotShare = 0.8;
constexpr int LabelGapPixels = 12;
constexpr int MeasuredLabelSamples = 64;
constexpr double ZoomFactorPerWheelStep = 0.85;
constexpr double FewestVisibleRows = 4;

std::pair<double, double> ValueBounds(std::span<const double> values, bool withZero) {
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

}  // namespace

// Bars from 0 to each row's value. Where a row is narrower than a few pixels the rows of each
// pixel column are drawn as one line over their extent, so that a single frame's spike among
// thousands still shows and the drawing costs one line per pixel column.
class ExtentBars : public QCPAbstractPlottable {
public:
    ExtentBars(QCPAxis* keyAxis, QCPAxis* valueAxis, std::vector<double> values, int column,
               int columnCount)
        : QCPAbstractPlottable(keyAxis, valueAxis),
          m_values(std::move(values)),
          m_column(column),
          m_columnCount(std::max(1, columnCount)) {}

    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }

    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain) const override {
        foundRange = !m_values.empty();
        return {0.5, static_cast<double>(m_values.size()) + 0.5};
    }

    QCPRange getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const override {
        const auto [low, high] = ValueBounds(m_values, true);
        foundRange = !m_values.empty();
        return {low, high};
    }

protected:
    void draw(QCPPainter* painter) override {
        QCPAxis* keyAxis = mKeyAxis.data();
        QCPAxis* valueAxis = mValueAxis.data();
        if (!keyAxis || !valueAxis || m_values.empty())
            return;
        const QCPRange range = keyAxis->range();
        const double axisPixels =
            std::abs(keyAxis->coordToPixel(range.upper) - keyAxis->coordToPixel(range.lower));
        painter->setAntialiasing(false);
        if (axisPixels / range.size() >= MinPixelsPerBar) {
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
        const double width = BarSlotShare / m_columnCount;
        const double offset = -BarSlotShare / 2 + (m_column + 0.5) * width;
        const auto first = static_cast<std::size_t>(std::max(1.0, std::floor(range.lower)));
        const auto last = static_cast<std::size_t>(
            std::clamp(std::ceil(range.upper), 0.0, static_cast<double>(m_values.size())));
        const double basePixel = valueAxis.coordToPixel(0);
        QVector<QRectF> bars;
        for (std::size_t row = first; row <= last; ++row) {
            const double centre = static_cast<double>(row) + offset;
            const double left = keyAxis.coordToPixel(centre - width / 2);
            const double right = keyAxis.coordToPixel(centre + width / 2);
            const double top = valueAxis.coordToPixel(m_values[row - 1]);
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
            ReduceBarsToPixelColumns(m_values, 0.0, range.lower, range.upper, columns);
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

    std::vector<double> m_values;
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
        }
    }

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
};

ChartAdapter::ChartAdapter(QWidget* parent) : QWidget(parent), m_plot(new QCustomPlot(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);

    auto ticker = QSharedPointer<RowLabelTicker>::create(m_plot->xAxis);
    m_ticker = ticker.data();
    m_plot->xAxis->setTicker(ticker);
    m_plot->xAxis->grid()->setVisible(false);
    m_plot->setNoAntialiasingOnDrag(true);
    m_plot->legend->setBrush(QColor(255, 255, 255, 210));
    m_plot->axisRect()->setRangeDrag(Qt::Horizontal);
    m_plot->axisRect()->setRangeZoom(Qt::Horizontal);
    m_plot->axisRect()->setRangeZoomFactor(ZoomFactorPerWheelStep);

    connect(m_plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange& range) { KeepRangeInsideRows(range); });
    connect(m_plot, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent*) {
        if (!m_zoomable)
            return;
        ResetView();
        m_plot->replot();
    });
}

ChartAdapter::~ChartAdapter() = default;

void ChartAdapter::ScheduleRedraw() {
    m_dirty = true;
    if (m_redrawQueued)
        return;
    m_redrawQueued = true;
    QMetaObject::invokeMethod(this, &ChartAdapter::Redraw, Qt::QueuedConnection);
}

void ChartAdapter::SetRowCount(int rows) {
    m_rowCount = std::max(0, rows);
    m_data.resize(static_cast<std::size_t>(m_rowCount) * m_columnCount, 0.0);
    m_rowLabels.resize(static_cast<std::size_t>(m_rowCount));
    m_viewReset = true;
    ScheduleRedraw();
}

int ChartAdapter::RowCount() const {
    return m_rowCount;
}

void ChartAdapter::SetColumnCount(int columns) {
    const int newCount = std::max(1, columns);
    if (newCount == m_columnCount)
        return;
    std::vector<double> regrouped(static_cast<std::size_t>(m_rowCount) * newCount, 0.0);
    for (int row = 0; row < m_rowCount; ++row) {
        for (int column = 0; column < std::min(newCount, m_columnCount); ++column) {
            regrouped[static_cast<std::size_t>(row) * newCount + column] =
                m_data[static_cast<std::size_t>(row) * m_columnCount + column];
        }
    }
    m_data = std::move(regrouped);
    m_columnCount = newCount;
    ScheduleRedraw();
}

int ChartAdapter::ColumnCount() const {
    return m_columnCount;
}

void ChartAdapter::SetChartData(std::vector<double> block) {
    // The block fills the grid as it is: missing cells read 0, surplus cells are dropped.
    block.resize(static_cast<std::size_t>(m_rowCount) * m_columnCount, 0.0);
    m_data = std::move(block);
    m_viewReset = true;
    ScheduleRedraw();
}

double ChartAdapter::CellValue(int row, int column) const {
    if (row < 1 || row > m_rowCount || column < 1 || column > m_columnCount)
        return 0.0;
    return m_data[static_cast<std::size_t>(row - 1) * m_columnCount + (column - 1)];
}

void ChartAdapter::SetCellText(int row, int column, const QString& text) {
    if (row < 1 || row > m_rowCount || column < 1 || column > m_columnCount)
        return;
    // Values come written with the regional decimal sign; no thousands separators occur.
    QString normalised = text.trimmed();
    normalised.replace(QLocale::system().decimalPoint(), QStringLiteral("."));
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(normalised, &ok);
    m_data[static_cast<std::size_t>(row - 1) * m_columnCount + (column - 1)] = ok ? value : 0.0;
    ScheduleRedraw();
}

void ChartAdapter::SetRowLabel(int row, const QString& label) {
    if (row < 1 || row > m_rowCount)
        return;
    m_rowLabels[static_cast<std::size_t>(row - 1)] = label;
    ScheduleRedraw();
}

void ChartAdapter::SetRowLabels(std::vector<QString> labels) {
    labels.resize(static_cast<std::size_t>(m_rowCount));
    m_rowLabels = std::move(labels);
    ScheduleRedraw();
}

QString ChartAdapter::RowLabel(int row) const {
    if (row < 1 || row > m_rowCount)
        return {};
    return m_rowLabels[static_cast<std::size_t>(row - 1)];
}

void ChartAdapter::SetChartType(ChartType type) {
    m_chartType = type;
    ScheduleRedraw();
}

ChartAdapter::ChartType ChartAdapter::GetChartType() const {
    return m_chartType;
}

void ChartAdapter::SetLegendText(const QString& text) {
    m_legendText = text;
    ScheduleRedraw();
}

QString ChartAdapter::LegendText() const {
    return m_legendText;
}

void ChartAdapter::SetPenWidth(int width) {
    m_penWidth = width;
    ScheduleRedraw();
}

int ChartAdapter::PenWidth() const {
    return m_penWidth;
}

void ChartAdapter::SetCategoryAuto(bool automatic) {
    m_categoryAuto = automatic;
    ScheduleRedraw();
}

bool ChartAdapter::CategoryAuto() const {
    return m_categoryAuto;
}

void ChartAdapter::SetDivisionsPerLabel(int rows) {
    m_divisionsPerLabel = std::max(1, rows);
    ScheduleRedraw();
}

int ChartAdapter::DivisionsPerLabel() const {
    return m_divisionsPerLabel;
}

void ChartAdapter::SetDivisionsPerTick(int rows) {
    m_divisionsPerTick = std::max(1, rows);
    ScheduleRedraw();
}

int ChartAdapter::DivisionsPerTick() const {
    return m_divisionsPerTick;
}

void ChartAdapter::SetZoomable(bool zoomable) {
    m_zoomable = zoomable;
    m_plot->setInteractions(zoomable ? QCP::iRangeDrag | QCP::iRangeZoom : QCP::Interactions());
}

std::vector<double> ChartAdapter::ColumnValues(int column) const {
    std::vector<double> values(static_cast<std::size_t>(m_rowCount));
    for (int row = 0; row < m_rowCount; ++row) {
        values[static_cast<std::size_t>(row)] =
            m_data[static_cast<std::size_t>(row) * m_columnCount + column];
    }
    return values;
}

void ChartAdapter::RebuildSeries() {
    m_plot->clearPlottables();
    const int pixelPen = PixelPenWidth(m_penWidth);
    for (int column = 0; column < m_columnCount; ++column) {
        QCPAbstractPlottable* series = nullptr;
        if (m_chartType == ChartType::Bars) {
            series = new ExtentBars(m_plot->xAxis, m_plot->yAxis, ColumnValues(column), column,
                                    m_columnCount);
            series->setPen(QPen(BarOutline, pixelPen));
            series->setBrush(BarFill);
        } else {
            auto* graph = new SegmentLine(m_plot->xAxis, m_plot->yAxis);
            const std::vector<double> values = ColumnValues(column);
            QVector<double> keys(static_cast<qsizetype>(values.size()));
            for (qsizetype i = 0; i < keys.size(); ++i)
                keys[i] = static_cast<double>(i + 1);
            graph->setData(keys, QVector<double>(values.begin(), values.end()), true);
            graph->setPen(QPen(LineColor, pixelPen));
            series = graph;
        }
        // Only the first series carries a legend text.
        if (column == 0) {
            series->setName(m_legendText);
        } else {
            series->removeFromLegend();
        }
    }
    m_plot->legend->setVisible(!m_legendText.isEmpty() && m_rowCount > 0);
    m_ticker->SetRows(m_rowLabels, m_rowCount, WidestLabelPixels() + LabelGapPixels);
}

void ChartAdapter::ApplyValueRange() {
    const auto [low, high] = ValueBounds(m_data, m_chartType == ChartType::Bars);
    const double margin = high > low ? (high - low) * 0.05 : std::max(1.0, std::abs(high) * 0.1);
    m_plot->yAxis->setRange(low - (low < 0 || m_chartType == ChartType::Line ? margin : 0),
                            high + margin);
}

void ChartAdapter::ResetView() {
    m_viewRows = std::max(1, m_rowCount);
    m_plot->xAxis->setRange(0.5, m_viewRows + 0.5);
}

bool ChartAdapter::UserZoomed() const {
    constexpr double Tolerance = 1e-9;
    const QCPRange range = m_plot->xAxis->range();
    return range.lower > 0.5 + Tolerance || range.upper < m_viewRows + 0.5 - Tolerance;
}

void ChartAdapter::KeepRangeInsideRows(const QCPRange& range) {
    const double lowest = 0.5;
    const double highest = std::max(1, m_rowCount) + 0.5;
    const double size =
        std::clamp(range.size(), std::min(FewestVisibleRows, highest - lowest), highest - lowest);
    const double lower = std::clamp(range.lower, lowest, highest - size);
    if (lower != range.lower || size != range.size())
        m_plot->xAxis->setRange(lower, lower + size);
}

void ChartAdapter::UpdateTicker() {
    m_ticker->SetSpacing(m_categoryAuto, m_divisionsPerLabel, m_divisionsPerTick);
}

// The widest label, measured on a sample so that 10000 labels cost no more than 64: labels are
// times of day of one width, and a generous gap is added anyway.
double ChartAdapter::WidestLabelPixels() const {
    const QFontMetrics metrics(m_plot->xAxis->tickLabelFont());
    std::size_t longest = 0;
    for (const QString& label : m_rowLabels)
        longest = std::max(longest, static_cast<std::size_t>(label.size()));
    double widest =
        metrics.horizontalAdvance(QString(static_cast<qsizetype>(longest), QLatin1Char('0')));
    const std::size_t stride = std::max<std::size_t>(1, m_rowLabels.size() / MeasuredLabelSamples);
    for (std::size_t i = 0; i < m_rowLabels.size(); i += stride) {
        widest = std::max(widest, static_cast<double>(metrics.horizontalAdvance(m_rowLabels[i])));
    }
    return widest;
}

void ChartAdapter::Redraw() {
    m_redrawQueued = false;
    if (m_dirty) {
        RebuildSeries();
        ApplyValueRange();
        UpdateTicker();
        m_dirty = false;
    }
    if (m_viewReset && !(m_keepUserView && UserZoomed()))
        ResetView();
    m_viewReset = false;
    m_keepUserView = false;
    const QMargins marginsBefore = m_plot->axisRect()->margins();
    m_plot->replot(QCustomPlot::rpImmediateRefresh);
    // The labels were chosen for the margins of the last layout; when those moved, choose again.
    if (m_plot->axisRect()->margins() != marginsBefore)
        m_plot->replot(QCustomPlot::rpImmediateRefresh);
}

QImage ChartAdapter::RenderToImage() {
    Redraw();
    return m_plot->toPixmap(width(), height()).toImage();
}

}  // namespace orvella::ui
