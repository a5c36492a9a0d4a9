#pragma once
// What a chart was given, read back for the tests: the chart itself only draws it.

#include <qcustomplot.h>

#include <QStringList>

#include "ui/plots/chart_adapter.h"

namespace orvella::ui {

struct ChartReadBack {
    static int ColumnCount(const ChartAdapter& chart) { return chart.m_columnCount; }
    // 0 outside the grid; rows and columns from 1.
    static double CellValue(const ChartAdapter& chart, int row, int column) {
        if (row < 1 || row > chart.m_rowCount || column < 1 || column > chart.m_columnCount)
            return 0.0;
        return chart.m_data[static_cast<std::size_t>(row - 1) * chart.m_columnCount + (column - 1)];
    }
    static QString RowLabel(const ChartAdapter& chart, int row) {
        if (row < 1 || row > chart.m_rowCount)
            return {};
        return chart.m_rowLabels[static_cast<std::size_t>(row - 1)];
    }
    static ChartAdapter::ChartType GetChartType(const ChartAdapter& chart) {
        return chart.m_chartType;
    }
    static QString LegendText(const ChartAdapter& chart) { return chart.m_legendText; }
    static int PenWidth(const ChartAdapter& chart) { return chart.m_penWidth; }
    static bool CategoryAuto(const ChartAdapter& chart) { return chart.m_categoryAuto; }
    static int DivisionsPerLabel(const ChartAdapter& chart) { return chart.m_divisionsPerLabel; }
    // Whether a key is shown, and whether it lies over the plotted data.
    static bool KeyShown(const ChartAdapter& chart) { return chart.m_plot->legend->visible(); }
    static bool KeyOverData(const ChartAdapter& chart) {
        return chart.m_plot->legend->outerRect().intersects(chart.m_plot->axisRect()->rect());
    }
    // The key range in view.
    static std::pair<double, double> KeyRange(const ChartAdapter& chart) {
        return {chart.m_plot->xAxis->range().lower, chart.m_plot->xAxis->range().upper};
    }
    // The labels of the key axis as last drawn.
    static QStringList TickLabels(const ChartAdapter& chart) {
        const QVector<QString> labels = chart.m_plot->xAxis->tickVectorLabels();
        return QStringList(labels.begin(), labels.end());
    }
    static int DivisionsPerTick(const ChartAdapter& chart) { return chart.m_divisionsPerTick; }
    // The names the key shows, as last drawn.
    static QStringList KeyNames(const ChartAdapter& chart) {
        QStringList names;
        for (int i = 0; i < chart.m_plot->legend->itemCount(); ++i) {
            if (auto* item = qobject_cast<QCPPlottableLegendItem*>(chart.m_plot->legend->item(i)))
                names << item->plottable()->name();
        }
        return names;
    }
    // Whether the first series is drawn as a line (else as bars).
    static bool DrawsLine(const ChartAdapter& chart) {
        return chart.m_plot->plottableCount() > 0 &&
               qobject_cast<QCPGraph*>(chart.m_plot->plottable(0)) != nullptr;
    }
};

}  // namespace orvella::ui
