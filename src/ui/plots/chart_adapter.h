#pragma once
// The chart the window draws its histories and pressure profiles with: a rows x columns data grid
// with row labels, bars or a line, the first series' legend text and pen width, and automatic or
// fixed label and tick spacing on the category axis.

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "ui/plots/chart_math.h"

class QCustomPlot;
class QCPRange;

namespace orvella::ui {

class RowLabelTicker;

class ChartAdapter : public QWidget {
    Q_OBJECT
public:
    enum class ChartType { Bars = 1, Line = 3 };

    explicit ChartAdapter(QWidget* parent = nullptr);
    ~ChartAdapter() override;

    void SetRowCount(int rows);
    int RowCount() const;
    void SetColumnCount(int columns);
    int ColumnCount() const;

    // The whole rows x columns block in one assignment, row-major:
    // block[(row-1)*columns + (column-1)].
    void SetChartData(std::vector<double> block);
    double CellValue(int row, int column) const;  // 1-based
    // The cell's value given as text (the chart reads it back as a number; "," or "." as
    // decimal sign).
    void SetCellText(int row, int column, const QString& text);

    void SetRowLabel(int row, const QString& label);  // 1-based
    void SetRowLabels(std::vector<QString> labels);   // all rows at once (fast path)
    QString RowLabel(int row) const;

    void SetChartType(ChartType type);
    ChartType GetChartType() const;
    void SetLegendText(const QString& text);
    QString LegendText() const;
    void SetPenWidth(int width);
    int PenWidth() const;

    void SetCategoryAuto(bool automatic);
    bool CategoryAuto() const;
    void SetDivisionsPerLabel(int rows);
    int DivisionsPerLabel() const;
    void SetDivisionsPerTick(int rows);
    int DivisionsPerTick() const;

    // Mouse zoom and pan on the category axis (wheel, drag, double-click resets).
    void SetZoomable(bool zoomable);

    // The next redraw keeps a part of the rows the user zoomed or dragged into; a view of all
    // rows grows with them. For a chart that grows while the user looks at it.
    void KeepUserView() { m_keepUserView = true; }

    // Redraws now (setters only mark the chart dirty and schedule one redraw).
    void Redraw();

    // What is drawn, for tests: the rendered chart as an image.
    QImage RenderToImage();

private:
    void ScheduleRedraw();
    void RebuildSeries();
    void ApplyValueRange();
    void ResetView();
    // Whether the view shows less than all rows of its last reset.
    bool UserZoomed() const;
    void KeepRangeInsideRows(const QCPRange& range);
    void UpdateTicker();
    double WidestLabelPixels() const;
    std::vector<double> ColumnValues(int column) const;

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
    int m_viewRows = 1;  // the rows the view showed at its last reset
    QCustomPlot* m_plot = nullptr;
    // Owned by the category axis of m_plot.
    RowLabelTicker* m_ticker = nullptr;
};

}  // namespace orvella::ui
