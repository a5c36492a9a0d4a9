#include "ui/parameter_history.h"

#include <vector>

#include "app/text_encoding.h"
#include "ui/plots/chart_math.h"
#include "ui/qt_text.h"

namespace orvella::ui {

namespace {

constexpr int BarPenWidth = 2;    // thin outlines around the bars
constexpr int LinePenWidth = 30;  // a thick line, in the chart's pen unit
constexpr std::size_t TimeOfDayStart = 11;
constexpr std::size_t TimeOfDayLength = 8;

}  // namespace

ParameterHistory::ParameterHistory(const model::AppState& state, ParameterRows& rows,
                                   FrameBox& frame1, ChartAdapter& chart1, QCheckBox& check1)
    : m_state(state), m_rows(rows), m_frame1(frame1), m_chart1(chart1), m_check1(check1) {}

void ParameterHistory::SelectParameter(int index) {
    m_selectedParameter = index;
    m_frame1.SetCaption(CaptionFor(m_rows.Name(index), m_rows.Unit(index)));
    m_rows.MarkSelected(index);
    PlotParameterHistory(index);
}

void ParameterHistory::PlotParameterHistory(int index) {
    const model::FrameStore& store = m_state.Store;
    m_chart1.SetRowCount(store.FrameCount());
    m_chart1.SetColumnCount(1);
    const int rows = m_chart1.RowCount();
    m_chart1.SetLegendText(WithoutTrailingBlanks(m_rows.Name(index)));
    const std::optional<int> spacing = CategorySpacing(rows);
    m_chart1.SetCategoryAuto(!spacing.has_value());
    if (spacing) {
        m_chart1.SetDivisionsPerLabel(*spacing);
        m_chart1.SetDivisionsPerTick(*spacing);
    }
    const bool bars = m_check1.isChecked();
    m_chart1.SetChartType(bars ? ChartAdapter::ChartType::Bars : ChartAdapter::ChartType::Line);
    m_chart1.SetPenWidth(bars ? BarPenWidth : LinePenWidth);

    std::vector<double> block(static_cast<std::size_t>(rows));
    std::vector<QString> labels(static_cast<std::size_t>(rows));
    for (int row = 1; row <= rows; ++row) {
        const model::TelemetryFrame& frame = store.Slot(row);
        block[row - 1] = frame.Values[index];
        labels[row - 1] = RowLabelFor(frame.Timestamp);
    }
    m_chart1.SetChartData(std::move(block));
    m_chart1.SetRowLabels(std::move(labels));
}

QString ParameterHistory::CaptionFor(const QString& name, const QString& unit) {
    if (unit.isEmpty())
        return name;
    return name + QStringLiteral(" (") + unit + QLatin1Char(')');
}

QString ParameterHistory::RowLabelFor(const std::string& timestamp) {
    if (timestamp.size() <= TimeOfDayStart)
        return {};
    const std::string utf8 =
        app::Cp1252ToUtf8(std::string_view(timestamp).substr(TimeOfDayStart, TimeOfDayLength));
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace orvella::ui
