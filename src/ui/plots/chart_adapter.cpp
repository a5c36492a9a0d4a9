/*
 * Wraps a QCustomPlot in a widget that charts a grid of rows by columns, held row-major in m_data,
 * as bars or lines, with optional row labels, time keys, row colours, horizontal value lines, a
 * second series on the right axis and a row cursor. Every setter only stores its state and calls
 * ScheduleRedraw, which queues one Redraw on the event loop. Redraw rebuilds the plottables when
 * something changed, fits the value axes, picks the ticker, resets or slides the view, places the
 * cursor and replots. Mouse handlers drag and zoom the key axis, report clicked rows and show row
 * tool tips. A context menu saves the chart as PNG, PDF or SVG through an atomic file sink, or
 * copies it, adding a title just for the export when the chart has none.
 */
#include "ui/plots/chart_adapter.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPageLayout>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <tuple>

#include "app/output_sink.h"
#include "ui/plots/chart_keys.h"
#include "ui/plots/chart_plottables.h"

namespace orvella::ui {

namespace {

const QColor BarFill(79, 129, 189);
const QColor BarOutline(36, 64, 98);
const QColor LineColor(36, 84, 160);
// Added to the widest row label to give the row ticker its least spacing between labels.
constexpr int LabelGapPixels = 12;
// WidestLabelPixels steps through the labels with a stride of count/64; for 10000 labels the
// stride is 156, so 65 labels are measured.
constexpr int MeasuredLabelSamples = 64;
// Passed to setRangeZoomFactor, so each wheel step scales the key range by this factor.
constexpr double ZoomFactorPerWheelStep = 0.85;
// KeepRangeInsideRows keeps the view at least this many slot widths wide, unless all rows together
// span less.
constexpr double FewestVisibleRows = 4;
const QColor CursorColor(200, 30, 30);
const QColor SecondColour(214, 110, 0);
constexpr double SecondPointSize = 4;
// Stretch of the key's row and column: only the room its entries need.
constexpr double KeyStretch = 0.001;
// A click that moves less than this is a click, not a drag of the view.
constexpr int ClickSlackPixels = 4;
// The chart's own context menu entries (save, copy, reset); the owner's follow after a separator.
constexpr qsizetype ChartMenuActions = 3;

}  // namespace

// The plot fills the whole widget, with no layout margins.
ChartAdapter::ChartAdapter(QWidget* parent) : QWidget(parent), m_plot(new QCustomPlot(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);

    // Both tickers are made once; UpdateTicker swaps between them on the x axis depending on
    // TimeAxis.
    m_rowTicker = QSharedPointer<RowLabelTicker>::create(m_plot->xAxis);
    m_timeTicker = QSharedPointer<UtcTimeTicker>::create(m_plot->xAxis);
    m_plot->xAxis->setTicker(m_rowTicker);
    m_plot->xAxis->grid()->setVisible(false);
    m_plot->setNoAntialiasingOnDrag(true);
    m_plot->legend->setBrush(QColor(255, 255, 255, 210));
    // Drag and zoom act on the key axis only; the value range always comes from ApplyValueRange.
    m_plot->axisRect()->setRangeDrag(Qt::Horizontal);
    m_plot->axisRect()->setRangeZoom(Qt::Horizontal);
    m_plot->axisRect()->setRangeZoomFactor(ZoomFactorPerWheelStep);

    // Every x range change, from the user or from setRange, is clamped and reported; the setRange
    // inside KeepRangeInsideRows fires this again, and that second pass finds the range already
    // inside and changes nothing.
    connect(m_plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange& range) {
                KeepRangeInsideRows(range);
                emit ViewChanged();
            });
    // Double-click brings back the full view, but only while zooming is enabled.
    connect(m_plot, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent*) {
        if (!m_zoomable)
            return;
        ResetView();
        m_plot->replot();
    });
    // The press position is kept so that the release can tell a click from a drag.
    connect(m_plot, &QCustomPlot::mousePress, this,
            [this](QMouseEvent* event) { m_pressPosition = event->pos(); });
    // A release counts as a click only for the left button, inside the axis rectangle, and with a
    // Manhattan movement of at most 4 pixels: press at (100,50), release at (103,51) is a click,
    // at (103,52) a drag.
    connect(m_plot, &QCustomPlot::mouseRelease, this, [this](QMouseEvent* event) {
        if (event->button() != Qt::LeftButton ||
            (event->pos() - m_pressPosition).manhattanLength() > ClickSlackPixels ||
            !m_plot->axisRect()->rect().contains(event->pos()))
            return;
        // RowAt gives 1-based rows and 0 when no row is near enough, so 0 emits nothing.
        if (const int row = RowAt(event->pos().x()))
            emit RowClicked(row);
    });
    // Tracking delivers mouseMove with no button held, which the row tool tip needs.
    m_plot->setMouseTracking(true);
    connect(m_plot, &QCustomPlot::mouseMove, this,
            [this](QMouseEvent* event) { ShowRowToolTip(event); });
    BuildContextMenu();
}

ChartAdapter::~ChartAdapter() = default;

// m_dirty asks Redraw to rebuild the plottables; m_redrawQueued makes any number of setters within
// one event-loop pass cost a single queued Redraw.
void ChartAdapter::ScheduleRedraw() {
    m_dirty = true;
    if (m_redrawQueued)
        return;
    m_redrawQueued = true;
    QMetaObject::invokeMethod(this, &ChartAdapter::Redraw, Qt::QueuedConnection);
}

// A negative count becomes 0. Because the grid is row-major with an unchanged column count, the
// resize keeps the first rows' cells where they were and fills new rows with 0.
void ChartAdapter::SetRowCount(int rows) {
    m_rowCount = std::max(0, rows);
    m_data.resize(static_cast<std::size_t>(m_rowCount) * m_columnCount, 0.0);
    m_rowLabels.resize(static_cast<std::size_t>(m_rowCount));
    // Keys and a second series belong to the rows they were given for.
    m_timeKeys.clear();
    m_secondValues.clear();
    m_slotWidth = 1.0;
    m_viewReset = true;
    ScheduleRedraw();
}

int ChartAdapter::RowCount() const {
    return m_rowCount;
}

// The count is at least 1. Each row keeps its first min(old, new) columns and new columns read 0:
// two rows going from 3 to 2 columns turn [a b c d e f] into [a b d e].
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

// Taken by value so that the resized block is moved in without a copy.
void ChartAdapter::SetChartData(std::vector<double> block) {
    // The block fills the grid as it is: missing cells read 0, surplus cells are dropped.
    block.resize(static_cast<std::size_t>(m_rowCount) * m_columnCount, 0.0);
    m_data = std::move(block);
    m_viewReset = true;
    ScheduleRedraw();
}

// Row and column are 1-based here; anything outside the grid is ignored.
void ChartAdapter::SetCellText(int row, int column, const QString& text) {
    if (row < 1 || row > m_rowCount || column < 1 || column > m_columnCount)
        return;
    // Values come written with the regional decimal sign; no thousands separators occur.
    QString normalised = text.trimmed();
    // The system decimal sign and then any comma become a dot, and the C locale parses the result:
    // " 3,25 " becomes 3.25; text that does not parse stores 0.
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

// Labels past the row count are dropped and missing ones are empty.
void ChartAdapter::SetRowLabels(std::vector<QString> labels) {
    labels.resize(static_cast<std::size_t>(m_rowCount));
    m_rowLabels = std::move(labels);
    ScheduleRedraw();
}

void ChartAdapter::SetChartType(ChartType type) {
    m_chartType = type;
    ScheduleRedraw();
}

void ChartAdapter::SetLegendText(const QString& text) {
    m_legendText = text;
    ScheduleRedraw();
}

void ChartAdapter::SetPenWidth(int width) {
    m_penWidth = width;
    ScheduleRedraw();
}

void ChartAdapter::SetCategoryAuto(bool automatic) {
    m_categoryAuto = automatic;
    ScheduleRedraw();
}

// At least 1, as for the tick spacing below.
void ChartAdapter::SetDivisionsPerLabel(int rows) {
    m_divisionsPerLabel = std::max(1, rows);
    ScheduleRedraw();
}

void ChartAdapter::SetDivisionsPerTick(int rows) {
    m_divisionsPerTick = std::max(1, rows);
    ScheduleRedraw();
}

// Takes effect at once without a redraw; the double-click handler checks the same flag.
void ChartAdapter::SetZoomable(bool zoomable) {
    m_zoomable = zoomable;
    m_plot->setInteractions(zoomable ? QCP::iRangeDrag | QCP::iRangeZoom : QCP::Interactions());
}

// Column is 0-based here, unlike SetCellText.
std::vector<double> ChartAdapter::ColumnValues(int column) const {
    std::vector<double> values(static_cast<std::size_t>(m_rowCount));
    for (int row = 0; row < m_rowCount; ++row) {
        values[static_cast<std::size_t>(row)] =
            m_data[static_cast<std::size_t>(row) * m_columnCount + column];
    }
    return values;
}

// Row is 1-based. Without time keys the key is the row number itself; with them it is that row's
// seconds, which may be NaN for rows the keys did not cover.
double ChartAdapter::KeyOf(int row) const {
    return m_timeKeys.empty() ? static_cast<double>(row)
                              : m_timeKeys[static_cast<std::size_t>(row - 1)];
}

std::vector<double> ChartAdapter::Keys() const {
    std::vector<double> keys(static_cast<std::size_t>(m_rowCount));
    for (int row = 1; row <= m_rowCount; ++row)
        keys[static_cast<std::size_t>(row - 1)] = KeyOf(row);
    return keys;
}

// Builds everything from scratch: all plottables are cleared, one series per column is added, then
// the coloured overlays, value lines, second series and key, and finally the ticker's rows and
// label spacing.
void ChartAdapter::RebuildSeries() {
    m_plot->clearPlottables();
    const int pixelPen = PixelPenWidth(m_penWidth);
    const std::vector<double> keys = Keys();
    for (int column = 0; column < m_columnCount; ++column) {
        QCPAbstractPlottable* series = nullptr;
        std::vector<double> values = ColumnValues(column);
        // Each bar series receives its column and the column count along with the keys, values and
        // slot width.
        if (m_chartType == ChartType::Bars) {
            series = new ExtentBars(m_plot->xAxis, m_plot->yAxis,
                                    {keys, std::move(values), m_slotWidth}, column, m_columnCount);
            series->setPen(QPen(BarOutline, pixelPen));
            series->setBrush(BarFill);
        } else {
            auto* graph = new SegmentLine(m_plot->xAxis, m_plot->yAxis);
            SetLinePoints(*graph, keys, values);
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
    // Valid colours are collected once each, in first-seen order, so 100 coloured rows in 2
    // colours add only 2 series, drawn after the plain series and so over them.
    std::vector<QColor> distinct;
    for (const QColor& colour : m_rowColours) {
        if (colour.isValid() &&
            std::find(distinct.begin(), distinct.end(), colour) == distinct.end())
            distinct.push_back(colour);
    }
    for (const QColor& colour : distinct)
        AddColouredRows(colour, keys);
    AddValueLines();
    AddSecondSeries(keys);
    PlaceKey();
    m_rowTicker->SetRows(m_rowLabels, m_rowCount, WidestLabelPixels() + LabelGapPixels);
}

// Only the measured rows become points, so the line joins them across the others; on a time axis
// not across a pause between passes, which stays as empty as it is with bars.
void ChartAdapter::SetLinePoints(QCPGraph& graph, const std::vector<double>& keys,
                                 const std::vector<double>& values) const {
    // Rows with a non-finite value or key are left out, which drops the NaN padding of time keys
    // and second values.
    std::vector<std::pair<double, double>> points;
    points.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (std::isfinite(values[i]) && std::isfinite(keys[i]))
            points.emplace_back(keys[i], values[i]);
    }
    // On a time axis the keys need not rise with the rows; a stable sort keeps rows with equal
    // keys in row order. Without time keys they are row numbers and already ascending.
    if (TimeAxis())
        std::stable_sort(points.begin(), points.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<double> pointKeys(points.size());
    std::vector<double> pointValues(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        std::tie(pointKeys[i], pointValues[i]) = points[i];
    if (TimeAxis())
        BreakLineAtGaps(pointKeys, pointValues);
    // The final true tells the graph the keys are already sorted, which holds on both paths.
    graph.setData(QVector<double>(pointKeys.begin(), pointKeys.end()),
                  QVector<double>(pointValues.begin(), pointValues.end()), true);
}

// Column 0 is copied and every row not of this colour, including rows past the end of
// m_rowColours, is set to NaN, so the series carries only this colour's rows.
void ChartAdapter::AddColouredRows(const QColor& colour, const std::vector<double>& keys) {
    std::vector<double> values = ColumnValues(0);
    for (std::size_t row = 0; row < values.size(); ++row) {
        if (row >= m_rowColours.size() || m_rowColours[row] != colour)
            values[row] = std::numeric_limits<double>::quiet_NaN();
    }
    QCPAbstractPlottable* series = nullptr;
    if (m_chartType == ChartType::Bars) {
        series = new ExtentBars(m_plot->xAxis, m_plot->yAxis,
                                {keys, std::move(values), m_slotWidth}, 0, m_columnCount);
        series->setPen(QPen(colour.darker(150), PixelPenWidth(m_penWidth)));
        series->setBrush(colour);
    } else {
        auto* points = new QCPGraph(m_plot->xAxis, m_plot->yAxis);
        QVector<double> pointKeys;
        QVector<double> pointValues;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (std::isfinite(values[i]) && std::isfinite(keys[i])) {
                pointKeys.append(keys[i]);
                pointValues.append(values[i]);
            }
        }
        // With time keys the points can be out of order, so the graph is told to sort them.
        points->setData(pointKeys, pointValues, !TimeAxis());
        // Discs of size 7 without a line mark the coloured rows on top of the plain line.
        points->setLineStyle(QCPGraph::lsNone);
        points->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssDisc, colour.darker(150), colour, 7));
        series = points;
    }
    series->removeFromLegend();
}

// An empty vector stays empty; any other is padded with NaN or cut to the row count, and padded
// rows yield no point.
void ChartAdapter::SetSecondSeries(std::vector<double> values, const QString& name) {
    if (!values.empty())
        values.resize(static_cast<std::size_t>(m_rowCount),
                      std::numeric_limits<double>::quiet_NaN());
    m_secondValues = std::move(values);
    m_secondName = name;
    ScheduleRedraw();
}

QColor ChartAdapter::SecondSeriesColour() {
    return SecondColour;
}

// The right axis is shown only while there is a second series, and its ticks and labels take the
// series' colour.
void ChartAdapter::AddSecondSeries(const std::vector<double>& keys) {
    QCPAxis* axis = m_plot->yAxis2;
    axis->setVisible(HasSecondSeries());
    if (!HasSecondSeries())
        return;
    axis->setTickLabelColor(SecondColour.darker(130));
    axis->setBasePen(QPen(SecondColour, 1));
    axis->setTickPen(QPen(SecondColour, 1));
    axis->setSubTickPen(QPen(SecondColour, 1));
    auto* graph = new SegmentLine(m_plot->xAxis, axis);
    SetLinePoints(*graph, keys, m_secondValues);
    // In a line chart the pen follows the chosen width; over bars it is a fixed 2 pixels.
    graph->setPen(
        QPen(SecondColour, m_chartType == ChartType::Line ? PixelPenWidth(m_penWidth) : 2));
    // A point of its own for each row, so that one between two gaps still shows.
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, SecondColour, SecondPointSize));
    graph->setName(m_secondName);
}

// Moves the legend between the axis rectangle's inset, at the top right with a border and a
// translucent fill, and a row of its own above the plot once a second series exists. The
// m_keyInRow flag keeps each move from running twice.
void ChartAdapter::PlaceKey() {
    QCPLegend* legend = m_plot->legend;
    QCPLayoutGrid* grid = m_plot->plotLayout();
    const bool keyed = HasSecondSeries() && m_rowCount > 0;
    if (keyed && !m_keyInRow) {
        m_plot->axisRect()->insetLayout()->take(legend);
        // The axis rectangle is the last row; the key goes just above it, below any title, at
        // the left and no wider than its entries.
        const int row = grid->rowCount() - 1;
        // Inserting at the axis rectangle's index pushes it down one row, so the key row sits
        // directly above it.
        grid->insertRow(row);
        auto* keyRow = new QCPLayoutGrid;
        grid->addElement(row, 0, keyRow);
        grid->setRowStretchFactor(row, KeyStretch);
        keyRow->addElement(0, 0, legend);
        // An empty element in column 1 takes the rest of the width, leaving the legend in column 0
        // only as wide as its entries.
        keyRow->addElement(0, 1, new QCPLayoutElement(m_plot));
        keyRow->setColumnStretchFactor(0, KeyStretch);
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        legend->setBorderPen(Qt::NoPen);
        legend->setBrush(Qt::NoBrush);
        legend->setMargins(QMargins(4, 2, 4, 0));
        m_keyInRow = true;
    } else if (!keyed && m_keyInRow) {
        // The reverse move takes the legend out of its row, removes the row's grid, and simplify
        // drops the row left empty.
        QCPLayout* keyRow = legend->layout();
        keyRow->take(legend);
        grid->remove(keyRow);
        grid->simplify();
        legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
        legend->setBorderPen(QPen(Qt::black));
        legend->setBrush(QColor(255, 255, 255, 210));
        legend->setMargins(QMargins(7, 5, 7, 4));
        m_plot->axisRect()->insetLayout()->addElement(legend, Qt::AlignRight | Qt::AlignTop);
        m_keyInRow = false;
    }
    // Visible with the second series' key, or when the legend is switched on, has text and there
    // are rows.
    legend->setVisible(keyed || (m_legendShown && !m_legendText.isEmpty() && m_rowCount > 0));
}

// Series 0 means column 0 of the grid; any other value means the second series. Both are taken
// over the current x range.
ViewStatistics ChartAdapter::StatisticsOfView(int series) const {
    const QCPRange range = m_plot->xAxis->range();
    return StatisticsInView(Keys(), series == 0 ? ColumnValues(0) : m_secondValues, range.lower,
                            range.upper);
}

// nullopt while the view is not narrowed; otherwise the 1-based rows whose keys lie in the view,
// where NaN keys fail both comparisons and are left out.
std::optional<std::vector<int>> ChartAdapter::ZoomedRows() const {
    if (!UserZoomed())
        return std::nullopt;
    const QCPRange range = m_plot->xAxis->range();
    std::vector<int> rows;
    for (int row = 1; row <= m_rowCount; ++row) {
        const double key = KeyOf(row);
        if (key >= range.lower && key <= range.upper)
            rows.push_back(row);
    }
    return rows;
}

void ChartAdapter::AddValueLines() {
    // clearPlottables leaves items in place, so the previous lines are removed here or every
    // rebuild would stack another set.
    for (QCPItemStraightLine* item : m_lineItems)
        m_plot->removeItem(item);
    m_lineItems.clear();
    for (const ValueLine& line : m_valueLines) {
        auto* item = new QCPItemStraightLine(m_plot);
        m_lineItems.push_back(item);
        item->point1->setType(QCPItemPosition::ptPlotCoords);
        item->point2->setType(QCPItemPosition::ptPlotCoords);
        // A straight line through (0, v) and (1, v) in plot coordinates is horizontal at v and
        // spans the whole width, clipped to the axis rectangle.
        item->point1->setCoords(0, line.Value);
        item->point2->setCoords(1, line.Value);
        item->setPen(QPen(line.Colour.darker(120), 2, Qt::DashLine));
        item->setClipToAxisRect(true);
    }
}

void ChartAdapter::SetValueLines(std::vector<ValueLine> lines) {
    m_valueLines = std::move(lines);
    ScheduleRedraw();
}

void ChartAdapter::SetRowColours(std::vector<QColor> colours) {
    m_rowColours = std::move(colours);
    ScheduleRedraw();
}

// Row is 1-based; rows with no colour give an invalid QColor.
QColor ChartAdapter::RowColour(int row) const {
    const auto place = static_cast<std::size_t>(row - 1);
    return row >= 1 && place < m_rowColours.size() ? m_rowColours[place] : QColor();
}

void ChartAdapter::ApplyValueRange() {
    // The value lines join the data so that a limit beyond every value still stays in view.
    std::vector<double> shown = m_data;
    for (const ValueLine& line : m_valueLines)
        shown.push_back(line.Value);
    const auto [low, high] = ValueBounds(shown, m_chartType == ChartType::Bars);
    // The margin is 5% of the span; a flat series gets 10% of its magnitude, at least 1. A line
    // chart from 20 to 120 shows 15 to 125; a flat 50 shows 45 to 55; a flat 0 shows -1 to 1.
    const double margin = high > low ? (high - low) * 0.05 : std::max(1.0, std::abs(high) * 0.1);
    // Bars keep the lower edge at the lowest value unless it is negative, while lines get the
    // margin on both sides.
    m_plot->yAxis->setRange(low - (low < 0 || m_chartType == ChartType::Line ? margin : 0),
                            high + margin);
    if (HasSecondSeries()) {
        const auto [low2, high2] = ValueBounds(m_secondValues, false);
        const double margin2 =
            high2 > low2 ? (high2 - low2) * 0.05 : std::max(1.0, std::abs(high2) * 0.1);
        m_plot->yAxis2->setRange(low2 - margin2, high2 + margin2);
    }
}

// The full view spans the first to the last key plus half a slot on each side, so 10 rows without
// time keys give 0.5 to 10.5; with no bounds it is 0.5 to 1.5. The edges are stored for
// UserZoomed.
void ChartAdapter::ResetView() {
    const auto bounds = KeyBounds(Keys());
    const double half = m_slotWidth / 2;
    m_viewLower = bounds ? bounds->first - half : 0.5;
    m_viewUpper = bounds ? bounds->second + half : 1.5;
    m_plot->xAxis->setRange(m_viewLower, m_viewUpper);
}

// The current width is kept and its right edge moved to the last key plus half a slot, so a zoomed
// view follows newly appended rows.
void ChartAdapter::SlideViewToEnd() {
    const auto bounds = KeyBounds(Keys());
    if (!bounds)
        return;
    const double size = m_plot->xAxis->range().size();
    const double upper = bounds->second + m_slotWidth / 2;
    m_plot->xAxis->setRange(upper - size, upper);
}

// Zoomed means either edge lies inside the full view by more than a rounding tolerance; the
// clamping keeps the view from being wider.
bool ChartAdapter::UserZoomed() const {
    constexpr double Tolerance = 1e-9;
    const QCPRange range = m_plot->xAxis->range();
    return range.lower > m_viewLower + Tolerance || range.upper < m_viewUpper - Tolerance;
}

// The width is clamped between the fewest rows allowed and the full span, then the lower edge so
// the view stays inside. Rows 1 to 10 with slot 1 give bounds 0.5 and 10.5, so a range of 8 to 14
// has width 6 and becomes 4.5 to 10.5.
void ChartAdapter::KeepRangeInsideRows(const QCPRange& range) {
    const auto bounds = KeyBounds(Keys());
    const double lowest = bounds ? bounds->first - m_slotWidth / 2 : 0.5;
    const double highest = bounds ? bounds->second + m_slotWidth / 2 : 1.5;
    const double fewest = std::min(FewestVisibleRows * m_slotWidth, highest - lowest);
    const double size = std::clamp(range.size(), fewest, highest - lowest);
    const double lower = std::clamp(range.lower, lowest, highest - size);
    if (lower != range.lower || size != range.size())
        m_plot->xAxis->setRange(lower, lower + size);
}

// Both tickers learn where the labels must end; a time axis uses the time ticker and is labelled
// UTC, a row axis the row ticker with no label.
void ChartAdapter::UpdateTicker() {
    m_rowTicker->SetSpacing(m_categoryAuto, m_divisionsPerLabel, m_divisionsPerTick);
    m_rowTicker->SetLabelsEnd(m_labelsEnd);
    m_timeTicker->SetLabelsEnd(m_labelsEnd);
    if (TimeAxis()) {
        m_plot->xAxis->setTicker(m_timeTicker);
        m_plot->xAxis->setLabel(QStringLiteral("UTC"));
    } else {
        m_plot->xAxis->setTicker(m_rowTicker);
        m_plot->xAxis->setLabel(QString());
    }
}

// Keys are padded with NaN or cut to the row count; with time keys the slot width comes from their
// spacing, otherwise it is one row.
void ChartAdapter::SetTimeKeys(std::vector<double> seconds) {
    if (!seconds.empty())
        seconds.resize(static_cast<std::size_t>(m_rowCount),
                       std::numeric_limits<double>::quiet_NaN());
    m_timeKeys = std::move(seconds);
    m_slotWidth = TimeAxis() ? RowSlotWidth(m_timeKeys) : 1.0;
    m_viewReset = true;
    ScheduleRedraw();
}

void ChartAdapter::SetCursorRow(int row, const QString& label) {
    // A row outside 1 to the row count becomes 0, meaning no cursor.
    m_cursorRow = row >= 1 && row <= m_rowCount ? row : 0;
    if (!m_cursorLine) {
        // The cursor has a buffered layer of its own, so moving it redraws only itself, not
        // thousands of rows.
        m_plot->addLayer(QStringLiteral("cursor"), m_plot->layer(QStringLiteral("axes")),
                         QCustomPlot::limAbove);
        QCPLayer* layer = m_plot->layer(QStringLiteral("cursor"));
        layer->setMode(QCPLayer::lmBuffered);
        m_cursorLine = new QCPItemLine(m_plot);
        m_cursorLine->setLayer(layer);
        m_cursorLine->setPen(QPen(CursorColor, 1));
        // The vertical positions are fractions of the axis rectangle, so the line spans its full
        // height whatever the value range.
        m_cursorLine->start->setTypeY(QCPItemPosition::ptAxisRectRatio);
        m_cursorLine->end->setTypeY(QCPItemPosition::ptAxisRectRatio);
        m_cursorText = new QCPItemText(m_plot);
        m_cursorText->setLayer(layer);
        m_cursorText->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        m_cursorText->setColor(CursorColor);
        m_cursorText->setBrush(QColor(255, 255, 255, 220));
        m_cursorText->setPadding(QMargins(2, 1, 2, 1));
    }
    m_cursorText->setText(label);
    PlaceCursor();
    // Only when no full redraw is pending does the cursor layer alone get repainted.
    if (m_redrawQueued) {
        return;  // the chart is about to be drawn anew, cursor and all
    }
    m_cursorLine->layer()->replot();
}

// Empty while there is no cursor row, even if the label still holds text.
QString ChartAdapter::CursorLabel() const {
    return m_cursorText && m_cursorRow ? m_cursorText->text() : QString();
}

void ChartAdapter::PlaceCursor() {
    if (!m_cursorLine)
        return;
    // Hidden for row 0 or a row whose key is not finite; the label also hides when it is empty.
    const bool shown =
        m_cursorRow >= 1 && m_cursorRow <= m_rowCount && std::isfinite(KeyOf(m_cursorRow));
    m_cursorLine->setVisible(shown);
    m_cursorText->setVisible(shown && !m_cursorText->text().isEmpty());
    if (!shown)
        return;
    const double key = KeyOf(m_cursorRow);
    m_cursorLine->start->setCoords(key, 0);
    m_cursorLine->end->setCoords(key, 1);
    m_cursorText->position->setCoords(key, 0);
    // The label lies on the side of the cursor with more room, inside the plot.
    const bool leftHalf = m_plot->xAxis->coordToPixel(key) < m_plot->axisRect()->center().x();
    m_cursorText->setPositionAlignment(Qt::AlignTop | (leftHalf ? Qt::AlignLeft : Qt::AlignRight));
}

void ChartAdapter::ShowRowToolTip(QMouseEvent* event) {
    // The tool tip needs a text callback and no pressed button, so it stays away during a drag.
    if (!m_rowToolTip || event->buttons() != Qt::NoButton)
        return;
    const int row = m_plot->axisRect()->rect().contains(event->pos()) ? RowAt(event->pos().x()) : 0;
    if (row == 0) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(event->globalPosition().toPoint(), m_rowToolTip(row), m_plot);
}

// Finds the row nearest the pixel's key and accepts it within half a slot in pixels or 4 pixels,
// whichever is larger: 1000 rows across 500 pixels give half-slot widths of 0.25 pixels, so the 4
// pixels decide.
int ChartAdapter::RowAt(int x) const {
    if (m_rowCount == 0)
        return 0;
    const double key = m_plot->xAxis->pixelToCoord(x);
    const int row = NearestRow(Keys(), {}, key);
    if (row == 0)
        return 0;
    // Near enough: within the row's own slot, or a few pixels where the rows are dense.
    const double slotPixels = std::abs(m_plot->xAxis->coordToPixel(KeyOf(row) + m_slotWidth / 2) -
                                       m_plot->xAxis->coordToPixel(KeyOf(row)));
    const double distance = std::abs(m_plot->xAxis->coordToPixel(KeyOf(row)) - x);
    return distance <= std::max(slotPixels, static_cast<double>(ClickSlackPixels)) ? row : 0;
}

// Redraws at once so the axes reflect the current data before the key is turned into a pixel; rows
// outside the grid or without a finite key give a null point.
QPoint ChartAdapter::RowPosition(int row) {
    if (row < 1 || row > m_rowCount || !std::isfinite(KeyOf(row)))
        return {};
    Redraw();
    const QRect area = m_plot->axisRect()->rect();
    return QPoint(static_cast<int>(std::lround(m_plot->xAxis->coordToPixel(KeyOf(row)))),
                  area.center().y());
}

// The limit reaches the tickers through UpdateTicker on the next rebuild.
void ChartAdapter::SetLabelsEndBefore(int x) {
    m_labelsEnd = x;
    ScheduleRedraw();
}

// When the chart has no title of its own but an export title exists, a bold title row is inserted
// at the top for the drawing only, removed again, and a queued replot restores the screen. The
// result of draw is passed through.
template <typename Draw>
auto ChartAdapter::WithExportTitle(Draw draw) {
    const QString text = ExportTitle();
    if (m_title || text.isEmpty())
        return draw();
    QCPLayoutGrid* layout = m_plot->plotLayout();
    layout->insertRow(0);
    QFont bold = font();
    bold.setBold(true);
    auto* title = new QCPTextElement(m_plot, text, bold);
    layout->addElement(0, 0, title);
    auto result = draw();
    layout->remove(title);
    layout->simplify();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
    return result;
}

// The title row is created on the first call and kept afterwards; later calls only change its
// text.
void ChartAdapter::SetTitle(const QString& title) {
    if (!m_title) {
        m_plot->plotLayout()->insertRow(0);
        QFont bold = font();
        bold.setBold(true);
        m_title = new QCPTextElement(m_plot, QString(), bold);
        m_plot->plotLayout()->addElement(0, 0, m_title);
    }
    m_title->setText(title);
    ScheduleRedraw();
}

void ChartAdapter::SetLegendShown(bool shown) {
    m_legendShown = shown;
    ScheduleRedraw();
}

// The three actions are parented to the chart and listed first; actions added by the owner follow
// them.
void ChartAdapter::BuildContextMenu() {
    m_plot->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_plot, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { ShowContextMenu(position); });
    auto* save = new QAction(QStringLiteral("Save Chart As\u2026"), this);
    save->setObjectName(QStringLiteral("SaveChartAs"));
    connect(save, &QAction::triggered, this, [this] { SaveWithDialog(); });
    auto* copy = new QAction(QStringLiteral("Copy Chart"), this);
    copy->setObjectName(QStringLiteral("CopyChart"));
    connect(copy, &QAction::triggered, this, [this] { CopyChart(); });
    auto* reset = new QAction(QStringLiteral("Reset Zoom"), this);
    reset->setObjectName(QStringLiteral("ResetZoom"));
    connect(reset, &QAction::triggered, this, [this] { ResetZoom(); });
    m_menuActions = {save, copy, reset};
    Q_ASSERT(m_menuActions.size() == ChartMenuActions);
}

void ChartAdapter::AddMenuAction(QAction* action) {
    m_menuActions.append(action);
}

// The menu is built afresh each time and exec blocks until an entry is chosen or the menu closes.
void ChartAdapter::ShowContextMenu(const QPoint& position) {
    QMenu menu(this);
    // A popup is a window of its own and would not take the chart's font by itself.
    menu.setFont(font());
    for (qsizetype i = 0; i < m_menuActions.size(); ++i) {
        if (i == ChartMenuActions)
            menu.addSeparator();
        menu.addAction(m_menuActions[i]);
    }
    menu.exec(m_plot->mapToGlobal(position));
}

// Falls back to "chart" when there is no callback or it returns an empty name.
QString ChartAdapter::OfferedFileName() const {
    const QString name = m_defaultFileName ? m_defaultFileName() : QString();
    return name.isEmpty() ? QStringLiteral("chart") : name;
}

// The dialog opens in the last folder saved to, else the home folder.
void ChartAdapter::SaveWithDialog() {
    const QString folder = m_lastSaveFolder.isEmpty() ? QDir::homePath() : m_lastSaveFolder;
    QString selectedFilter;
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Chart As"),
        folder + QLatin1Char('/') + OfferedFileName() + QStringLiteral(".png"),
        QStringLiteral("PNG image (*.png);;PDF document (*.pdf);;SVG drawing (*.svg)"),
        &selectedFilter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty()) {
        // A name without a suffix takes it from the chosen filter: in "PDF document (*.pdf)" the
        // text after the star, four characters, is ".pdf".
        const int dot = static_cast<int>(selectedFilter.indexOf(QLatin1String("*.")));
        path += selectedFilter.mid(dot + 1, 4);
    }
    m_lastSaveFolder = QFileInfo(path).absolutePath();
    const QString problem = SaveChart(path);
    emit StatusMessage(problem.isEmpty() ? path + QStringLiteral(" saved") : problem);
}

QString ChartAdapter::SaveChart(const QString& path) {
    // The suffix is compared in lower case, so "Chart.PNG" is saved as PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("pdf") &&
        suffix != QLatin1String("svg"))
        return QStringLiteral("cannot save %1: the name must end in .png, .pdf or .svg").arg(path);
    // Draws any pending change first so the file shows the current state.
    Redraw();
    const std::optional<QByteArray> picture =
        WithExportTitle([this, &suffix] { return RenderChartFile(suffix); });
    if (!picture || picture->isEmpty())
        return QStringLiteral("cannot save %1: the picture could not be written").arg(path);
    // Written as the exports are: under a temporary name beside the target, flushed to disk and
    // renamed into place, so a failure destroys no existing file.
    app::AtomicFileSink sink(QFile::encodeName(path).toStdString());
    // OpenError and Commit each return a problem text or nothing, so the first failure ends up
    // reported.
    std::optional<std::string> problem = sink.OpenError();
    if (!problem) {
        sink.Write(
            std::string_view(picture->constData(), static_cast<std::size_t>(picture->size())));
        problem = sink.Commit();
    }
    if (problem)
        return QStringLiteral("cannot save %1: %2").arg(path, QString::fromStdString(*problem));
    return {};
}

// Renders the chart at the widget's size into memory as PNG, PDF or SVG; nullopt when painting or
// encoding fails.
std::optional<QByteArray> ChartAdapter::RenderChartFile(const QString& suffix) {
    // The chart's own size: the plot inside takes it only once the chart is laid out.
    const int width = this->width();
    const int height = this->height();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool written = false;
    if (suffix == QLatin1String("png")) {
        QImage image = m_plot->toPixmap(width, height).toImage();
        // 96 dots per inch, as the plot's own PNG export marks its pictures.
        constexpr int DotsPerMeter = static_cast<int>(96 / 0.0254);
        image.setDotsPerMeterX(DotsPerMeter);
        image.setDotsPerMeterY(DotsPerMeter);
        written = image.save(&buffer, "PNG");
    } else if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(DocumentTitle());
        // One device pixel a point, as the SVG generator has it: a font given in points (the
        // cursor's label, the key) is then as large as on screen, where at the writer's own 1200
        // dots per inch it grows with the chart's scaling to the page, 16 times over.
        pdf.setResolution(72);
        // One page of the chart's size in points, without margins.
        QPageLayout page(
            QPageSize(QSize(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        // Full-page mode lets the chart draw over the whole page with no printable-area inset.
        page.setMode(QPageLayout::FullPageMode);
        pdf.setPageLayout(page);
        written = PaintChart(pdf, width, height);
    } else {
        // Size and view box are both the widget's pixels, so one drawing unit is one pixel.
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(width, height));
        svg.setViewBox(QRect(0, 0, width, height));
        svg.setTitle(DocumentTitle());
        written = PaintChart(svg, width, height);
    }
    if (!written)
        return std::nullopt;
    buffer.close();
    return bytes;
}

// Uses the visible title, else the export title, else the legend text; newlines become ", ", so
// "Speed\nPass 2" becomes "Speed, Pass 2".
QString ChartAdapter::DocumentTitle() const {
    QString title = m_title ? m_title->text() : ExportTitle();
    if (title.isEmpty())
        title = m_legendText;
    return title.replace(QLatin1Char('\n'), QStringLiteral(", "));
}

// Vectorized mode and a window of the chart's size map the plot's pixels onto the device; false
// when the painter cannot begin or end.
bool ChartAdapter::PaintChart(QPaintDevice& device, int width, int height) {
    QCPPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setWindow(0, 0, width, height);
    m_plot->toPainter(&painter, width, height);
    return painter.end();
}

// The pixmap is taken with the temporary export title, at the widget's size.
void ChartAdapter::CopyChart() {
    Redraw();
    QApplication::clipboard()->setPixmap(
        WithExportTitle([this] { return m_plot->toPixmap(width(), height()); }));
    emit StatusMessage(QStringLiteral("chart copied"));
}

void ChartAdapter::ResetZoom() {
    ResetView();
    m_plot->replot();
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

// The queued flag is cleared first, so a setter called during the redraw queues another one.
void ChartAdapter::Redraw() {
    m_redrawQueued = false;
    const bool rebuilt = m_dirty;
    if (m_dirty) {
        RebuildSeries();
        ApplyValueRange();
        UpdateTicker();
        m_dirty = false;
    }
    // After new data the view returns to the full view, unless a zoomed view is to be kept; when
    // asked, a kept view slides to the end instead. These three flags apply to this Redraw only.
    if (m_viewReset) {
        if (!(m_keepUserView && UserZoomed())) {
            ResetView();
        } else if (m_slideUserView) {
            SlideViewToEnd();
        }
    }
    m_viewReset = false;
    m_keepUserView = false;
    m_slideUserView = false;
    PlaceCursor();
    const QMargins marginsBefore = m_plot->axisRect()->margins();
    // The tick labels were chosen for the previous margins; when this layout moved them, a second
    // replot chooses labels for the new ones.
    m_plot->replot(QCustomPlot::rpImmediateRefresh);
    // The labels were chosen for the margins of the last layout; when those moved, choose again.
    if (m_plot->axisRect()->margins() != marginsBefore)
        m_plot->replot(QCustomPlot::rpImmediateRefresh);
    if (rebuilt)
        emit ViewChanged();
}

// Draws pending changes, then renders at the widget's size without an export title.
QImage ChartAdapter::RenderToImage() {
    Redraw();
    return m_plot->toPixmap(width(), height()).toImage();
}

}  // namespace orvella::ui
