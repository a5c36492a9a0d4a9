#pragma once
// The chart the window draws its histories and pressure profiles with: a rows x columns data grid
// with row labels, bars or a line, the first series' legend text and pen width, and automatic or
// fixed label and tick spacing on the category axis. A cell holding NaN is no measurement: its row
// has no bar and the line joins the measured rows around it. The rows may also sit at their
// reception times (a time axis in UTC). A cursor marks one row; a click on a row and a tool tip
// over it tell the owner which row is meant; a context menu saves, copies and resets the chart.

#include <QAction>
#include <QColor>
#include <QImage>
#include <QSharedPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "ui/plots/chart_keys.h"
#include "ui/plots/chart_math.h"

class QCustomPlot;
class QCPGraph;
class QCPRange;
class QCPItemLine;
class QCPItemStraightLine;
class QCPItemText;
class QCPTextElement;
class QMouseEvent;

namespace orvella::ui {

class RowLabelTicker;
class UtcTimeTicker;

class ChartAdapter : public QWidget {
    Q_OBJECT
public:
    enum class ChartType { Bars = 1, Line = 3 };

    explicit ChartAdapter(QWidget* parent = nullptr);
    ~ChartAdapter() override;

    void SetRowCount(int rows);
    int RowCount() const;
    void SetColumnCount(int columns);

    // The whole rows x columns block in one assignment, row-major:
    // block[(row-1)*columns + (column-1)]. The settings and cells are read back by the tests only,
    // through ChartReadBack (tests/ui/chart_read_back.h).
    void SetChartData(std::vector<double> block);
    // The cell's value given as text (the chart reads it back as a number; "," or "." as
    // decimal sign).
    void SetCellText(int row, int column, const QString& text);

    void SetRowLabel(int row, const QString& label);  // 1-based
    void SetRowLabels(std::vector<QString> labels);   // all rows at once (fast path)

    void SetChartType(ChartType type);
    void SetLegendText(const QString& text);
    void SetPenWidth(int width);

    void SetCategoryAuto(bool automatic);
    void SetDivisionsPerLabel(int rows);
    void SetDivisionsPerTick(int rows);

    // Dashed horizontal lines across the plot at values (limits), kept in the value range.
    struct ValueLine {
        double Value = 0;
        QColor Colour;
    };
    void SetValueLines(std::vector<ValueLine> lines);
    const std::vector<ValueLine>& ValueLines() const { return m_valueLines; }
    // A colour per row for the first column's bar or point (values beyond a limit); an invalid
    // colour, or a row past the list's end, keeps the usual one.
    void SetRowColours(std::vector<QColor> colours);
    QColor RowColour(int row) const;  // 1-based

    // A second parameter's values, one per row, drawn as a line in a colour of its own against a
    // value axis on the right, both series named in a small key above the plot (where it hides
    // no data). Empty values: none. A new row count removes it.
    void SetSecondSeries(std::vector<double> values, const QString& name);
    bool HasSecondSeries() const { return !m_secondValues.empty(); }
    static QColor SecondSeriesColour();

    // Least, greatest and mean value of a series (0 the first column, 1 the second series) over
    // the rows in view.
    ViewStatistics StatisticsOfView(int series) const;
    // The rows the user zoomed into, in row order; nothing while the whole chart is in view.
    std::optional<std::vector<int>> ZoomedRows() const;

    // Mouse zoom and pan on the category axis (wheel, drag, double-click resets).
    void SetZoomable(bool zoomable);

    // The next redraw keeps a part of the rows the user zoomed or dragged into; a view of all
    // rows grows with them. For a chart that grows while the user looks at it. With slide, a
    // zoomed view keeps its width but moves to end at the newest row (the last minutes of a live
    // session stay in view).
    void KeepUserView(bool slide = false) {
        m_keepUserView = true;
        m_slideUserView = slide;
    }

    // Places the rows at seconds since 1970 (UTC), one per row, on a time axis labelled in UTC;
    // an empty list puts them back at their row numbers.
    void SetTimeKeys(std::vector<double> seconds);
    bool TimeAxis() const { return !m_timeKeys.empty(); }

    // A vertical cursor at row, labelled with label; 0 removes it. Only the cursor is drawn anew.
    void SetCursorRow(int row, const QString& label);
    int CursorRow() const { return m_cursorRow; }
    QString CursorLabel() const;
    // The text of the tool tip over a row; without one, no tool tip is shown.
    void SetRowToolTip(std::function<QString(int row)> text) { m_rowToolTip = std::move(text); }
    // Axis labels that would reach right of x (pixels from the chart's left edge) are left out,
    // so that a control lying in front of the chart hides none of them.
    void SetLabelsEndBefore(int x);
    // Whether the legend is drawn (inside the axis rectangle, over the data).
    void SetLegendShown(bool shown);
    // A title in a row of its own above the plot, where it covers nothing; empty: none.
    void SetTitle(const QString& title);
    // The title a saved or copied chart carries above its plot, so that it stands alone; the
    // chart on screen goes without it (its frame names the parameter). A SetTitle title wins.
    // Asked only when a picture is made, so a chart that grows by the frame pays nothing for it.
    void SetExportTitle(std::function<QString()> title) { m_exportTitle = std::move(title); }
    QString ExportTitle() const { return m_exportTitle ? m_exportTitle() : QString(); }
    // The name the save dialog offers, without extension; "chart" when empty.
    void SetDefaultFileName(std::function<QString()> name) { m_defaultFileName = std::move(name); }

    // Extra entries of the context menu, after the chart's own.
    void AddMenuAction(QAction* action);
    // Writes the chart as PNG, PDF or SVG, chosen by path's extension, through the exports'
    // atomic writer. Returns why it failed, or an empty text.
    QString SaveChart(const QString& path);
    void CopyChart();
    void ResetZoom();

    // Where the row's bar or point sits in the widget, at the middle of the plot's height; for
    // tests and for the owner's own hit tests. A null point for a row outside the chart.
    QPoint RowPosition(int row);
    // The row under widget x, 0 for none.
    int RowAt(int x) const;

    // Redraws now (setters only mark the chart dirty and schedule one redraw).
    void Redraw();

    // What is drawn, for tests: the rendered chart as an image.
    QImage RenderToImage();

signals:
    // A click (not a drag) on the plot near a row.
    void RowClicked(int row);
    // The result of a save or copy, for the status line.
    void StatusMessage(const QString& text);
    // The rows in view or their values changed.
    void ViewChanged();

private:
    friend struct ChartReadBack;

    void BuildContextMenu();
    void ShowContextMenu(const QPoint& position);
    void SaveWithDialog();
    QString OfferedFileName() const;
    // The chart as the bytes of a PNG, PDF or SVG file; nothing when it could not be drawn.
    std::optional<QByteArray> RenderChartFile(const QString& suffix);
    bool PaintChart(QPaintDevice& device, int width, int height);
    // The title a PDF or SVG file names in its properties.
    QString DocumentTitle() const;
    // The chart drawn as a picture that stands alone: with the export title for the while.
    template <typename Draw>
    auto WithExportTitle(Draw draw);
    void PlaceCursor();
    void ShowRowToolTip(QMouseEvent* event);
    double KeyOf(int row) const;
    std::vector<double> Keys() const;
    void ScheduleRedraw();
    void RebuildSeries();
    void ApplyValueRange();
    void ResetView();
    // Moves the view, at its width, to end at the newest row.
    void SlideViewToEnd();
    // Whether the view shows less than all rows of its last reset.
    bool UserZoomed() const;
    void KeepRangeInsideRows(const QCPRange& range);
    void UpdateTicker();
    double WidestLabelPixels() const;
    std::vector<double> ColumnValues(int column) const;
    // The rows of the first column coloured colour, drawn over its usual series.
    void AddColouredRows(const QColor& colour, const std::vector<double>& keys);
    void AddValueLines();
    void AddSecondSeries(const std::vector<double>& keys);
    // The key in a row of its own above the plot while there are two series; else the legend
    // inside the plot, where the owner may show it.
    void PlaceKey();
    void SetLinePoints(QCPGraph& graph, const std::vector<double>& keys,
                       const std::vector<double>& values) const;

    int m_rowCount = 0;
    int m_columnCount = 1;
    std::vector<double> m_data;
    std::vector<QString> m_rowLabels;
    ChartType m_chartType = ChartType::Bars;
    QString m_legendText;
    int m_penWidth = 1;
    bool m_categoryAuto = true;
    int m_divisionsPerLabel = 1;
    int m_divisionsPerTick = 1;
    bool m_zoomable = false;
    bool m_dirty = true;
    bool m_redrawQueued = false;
    bool m_viewReset = true;
    bool m_keepUserView = false;
    bool m_slideUserView = false;
    // The key range the view showed at its last reset.
    double m_viewLower = 0.5;
    double m_viewUpper = 1.5;
    QCustomPlot* m_plot = nullptr;
    QSharedPointer<RowLabelTicker> m_rowTicker;
    QSharedPointer<UtcTimeTicker> m_timeTicker;
    std::vector<double> m_timeKeys;
    double m_slotWidth = 1;
    int m_cursorRow = 0;
    QCPItemLine* m_cursorLine = nullptr;
    QCPItemText* m_cursorText = nullptr;
    QCPTextElement* m_title = nullptr;
    std::function<QString(int)> m_rowToolTip;
    int m_labelsEnd = 0;
    bool m_legendShown = true;
    QPoint m_pressPosition;
    QList<QAction*> m_menuActions;
    std::vector<ValueLine> m_valueLines;
    std::vector<QColor> m_rowColours;
    std::vector<QCPItemStraightLine*> m_lineItems;
    QString m_lastSaveFolder;
    std::function<QString()> m_exportTitle;
    std::vector<double> m_secondValues;
    QString m_secondName;
    bool m_keyInRow = false;
    std::function<QString()> m_defaultFileName;
};

}  // namespace orvella::ui
