// The cost of the window's plots: the history chart redrawn from 10000 frames (aim: under
// 100 ms), and one shown frame's pressure profile and I-V curve together.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <cmath>
#include <vector>

#include "ui/plots/chart_adapter.h"
#include "ui/plots/drawing_area.h"
#include "ui/plots/iv_curve.h"
#include "ui/plots/pressure_profile.h"

namespace {

using orvella::ui::ChartAdapter;

// The same row count as a full store of frames.
constexpr int FullStore = 10000;
// MSChart1 and MSChart2 at the layout's size in pixels.
const QSize HistoryChartSize(689, 305);
const QSize PressureChartSize(465, 281);

// Values near 7000, swinging by 400 with a small r % 13 ripple; phase shifts the wave so each
// redraw gets new data, for example r = 0, phase = 1 gives about 7004.
std::vector<double> WavyValues(int rows, int phase) {
    std::vector<double> values(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r)
        values[r] = 7000 + 400 * std::sin((r + phase) * 0.01) + r % 13;
    return values;
}

// Treats the row index as seconds: r = 3725 gives 01:02:05.
std::vector<QString> TimeLabels(int rows) {
    std::vector<QString> labels;
    for (int r = 0; r < rows; ++r) {
        labels.push_back(QStringLiteral("%1:%2:%3")
                             .arg(r / 3600 % 24, 2, 10, QLatin1Char('0'))
                             .arg(r / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(r % 60, 2, 10, QLatin1Char('0')));
    }
    return labels;
}

// A whole history as the window plots it after a load run: settings, one data block, all
// labels, then the drawing.
void PlotHistory(ChartAdapter& chart, std::vector<double> values, std::vector<QString> labels,
                 ChartAdapter::ChartType type) {
    const int rows = static_cast<int>(values.size());
    chart.SetRowCount(rows);
    chart.SetColumnCount(1);
    chart.SetLegendText(QStringLiteral("Solar  Y-Z- Volt"));
    // When CategorySpacing returns no value, categories are left automatic and both divisions fall
    // back to 1.
    const auto spacing = orvella::ui::CategorySpacing(rows);
    chart.SetCategoryAuto(!spacing);
    chart.SetDivisionsPerLabel(spacing.value_or(1));
    chart.SetDivisionsPerTick(spacing.value_or(1));
    chart.SetChartType(type);
    chart.SetPenWidth(type == ChartAdapter::ChartType::Bars ? 2 : 30);
    // values and labels are taken by value so they can be moved into the chart.
    chart.SetChartData(std::move(values));
    chart.SetRowLabels(std::move(labels));
    chart.Redraw();
}

// range(0) selects the chart type; the labels are built once, outside the timing, while fresh
// values are made in every timed iteration.
void BM_HistoryChartRedraw(benchmark::State& state) {
    const auto type = static_cast<ChartAdapter::ChartType>(state.range(0));
    ChartAdapter chart;
    chart.resize(HistoryChartSize);
    chart.show();
    const std::vector<QString> labels = TimeLabels(FullStore);
    int phase = 0;
    for (auto _ : state) {
        PlotHistory(chart, WavyValues(FullStore, ++phase), labels, type);
    }
}
BENCHMARK(BM_HistoryChartRedraw)
    ->Arg(static_cast<int>(ChartAdapter::ChartType::Bars))
    ->Arg(static_cast<int>(ChartAdapter::ChartType::Line))
    ->Unit(benchmark::kMillisecond);

// variant shifts the values, so consecutive iterations plot different frames.
orvella::model::TelemetryFrame ShownFrame(int variant) {
    orvella::model::TelemetryFrame frame;
    for (int k = 0; k < 60; ++k)
        frame.Values[68 + k] = (700 + k * 11 + variant) * 1.4652;
    for (int k = 0; k < 8; ++k) {
        frame.Values[131 + k] = (4000 - k * 450 - variant) * 0.09766;
        frame.Values[139 + k] = (k * 4000 + variant) * 0.01563;
    }
    frame.Values[128] = 5;
    return frame;
}

void BM_PressureProfileAndIvCurve(benchmark::State& state) {
    QListWidget list1;
    QListWidget list2;
    ChartAdapter chart2;
    chart2.resize(PressureChartSize);
    chart2.show();
    orvella::ui::DrawingArea picture1(453, 245, 2);
    orvella::ui::DrawingArea picture3(457, 17, 0);
    orvella::ui::DrawingArea picture4(33, 249, 0);
    int variant = 0;
    for (auto _ : state) {
        // variant cycles through 1 to 99 and then 0.
        const auto frame = ShownFrame(++variant % 100);
        orvella::ui::ShowPressureProfile(frame, list1, chart2, ".");
        // The profile fills chart2, and its redraw is timed together with the I-V curve.
        chart2.Redraw();
        orvella::ui::PlotIvCurve(frame, list2, picture1, picture3, picture4, ".");
    }
}
BENCHMARK(BM_PressureProfileAndIvCurve)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform so the benchmark runs without a display; a platform
    // that is already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Initialize removes the benchmark's own flags from argc and argv before the benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
