// The cost of the main window with a full store: one frame shown by stepping the frame browser
// (aim: under 10 ms with its drawing), another parameter's history chosen (aim: under 100 ms),
// and a load run over a 10000-frame KISS capture until the window has drawn everything (aim:
// under 300 ms). The window is the program's own, shown on the offscreen platform; only the page
// on top is painted, so the page is an argument.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <array>
#include <memory>

#include "bench_files.h"
#include "model/app_state.h"
#include "ui/main_window.h"
#include "ui/plots/chart_adapter.h"
#include "ui/window_layout.h"

namespace {

using orvella::bench::FullStoreFrames;
using orvella::ui::MainWindow;

// How much of the drawing one shown frame includes.
enum class Drawing {
    None,         // the controls are filled; nothing is drawn yet
    WhatChanged,  // pending events run: the queued chart redraw and the changed controls
    WholeWindow,  // then every shown control of the window is painted again
};

// Counts the paint events of all widgets, so that a figure is known to include the drawing.
class PaintCounter : public QObject {
public:
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    double Count() const { return static_cast<double>(m_count); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    long m_count = 0;
};

QString CapturePath() {
    return QString::fromStdString(
        orvella::bench::GeneratedCapture("full.kss", FullStoreFrames, false));
}

// The program's window over its own state, shown with page on top. Its program folder is the
// scratch folder, which holds no "conf.ini", so the default settings apply.
struct ShownWindow {
    explicit ShownWindow(int page)
        : State(std::make_unique<orvella::model::AppState>()),
          Window(*State,
                 orvella::ui::WindowSetup{
                     ".", QString::fromStdString(orvella::bench::Scratch().File("")), nullptr}) {
        Window.ShowTab(page);
        Window.show();
        QCoreApplication::processEvents();
    }

    // A load run through the window's path for files of the command line or of a drop.
    bool LoadFullCapture(const QString& path) {
        Window.OpenFiles({path});
        return State->Store.FrameCount() == FullStoreFrames;
    }

    void Draw(Drawing drawing) {
        if (drawing == Drawing::None)
            return;
        QCoreApplication::processEvents();
        // repaint() of the main window paints only the window and its menu bar again; grabbing
        // it paints every shown control into a picture of the window.
        if (drawing == Drawing::WholeWindow)
            benchmark::DoNotOptimize(Window.grab());
    }

    std::unique_ptr<orvella::model::AppState> State;
    MainWindow Window;
};

// Steps through the store with a stride prime to its size, so every shown frame differs from
// the one before and the slots are spread over the whole capture.
int NextSlot(int slot) {
    constexpr int Stride = 997;
    return (slot - 1 + Stride) % FullStoreFrames + 1;
}

// Moves HScroll1 as the user would; its change event shows the frame.
void BM_ShowSelectedFrame(benchmark::State& state) {
    const auto page = static_cast<int>(state.range(0));
    const auto drawing = static_cast<Drawing>(state.range(1));
    ShownWindow shown(page);
    if (!shown.LoadFullCapture(CapturePath())) {
        state.SkipWithError("the capture did not load as 10000 frames");
        return;
    }
    shown.Draw(Drawing::WholeWindow);
    auto* bar = shown.Window.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    int slot = shown.Window.Browser().ShownSlot();
    const PaintCounter paints;
    for (auto _ : state) {
        slot = NextSlot(slot);
        bar->setValue(slot);
        shown.Draw(drawing);
    }
    if (shown.Window.Browser().ShownSlot() != slot)
        state.SkipWithError("the browser did not follow the scroll bar");
    state.counters["paints"] =
        benchmark::Counter(paints.Count(), benchmark::Counter::kAvgIterations);
}

// A load run from the clearing of the display to the last file's frame shown, the history
// chart plotted as bars (Check1 ticked, as at start) or as a line, and the window drawn.
void BM_LoadRun(benchmark::State& state) {
    const auto page = static_cast<int>(state.range(0));
    const bool bars = state.range(1) != 0;
    const QString path = CapturePath();
    ShownWindow shown(page);
    shown.Window.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(bars);
    const PaintCounter paints;
    for (auto _ : state) {
        if (!shown.LoadFullCapture(path)) {
            state.SkipWithError("the capture did not load as 10000 frames");
            break;
        }
        shown.Draw(Drawing::WholeWindow);
    }
    state.counters["paints"] =
        benchmark::Counter(paints.Count(), benchmark::Counter::kAvgIterations);
    state.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * FullStoreFrames, benchmark::Counter::kIsRate);
}

// A click on the selector button of another parameter, as the user chooses a history: the
// history chart redrawn with 10000 rows (aim: under 100 ms), and the window's changed controls
// painted. The parameters step through all 248. Nearly each is carried by one frame type only,
// and the generated downlink mixes both types, so a history swings between its values and 0 from
// frame to frame: the hardest case for the line chart.
void BM_SelectParameter(benchmark::State& state) {
    const bool bars = state.range(0) != 0;
    ShownWindow shown(orvella::ui::PowerTab);
    shown.Window.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(bars);
    if (!shown.LoadFullCapture(CapturePath())) {
        state.SkipWithError("the capture did not load as 10000 frames");
        return;
    }
    shown.Draw(Drawing::WholeWindow);
    std::array<QAbstractButton*, orvella::model::ParameterCount> selectors{};
    for (int index = 0; index < orvella::model::ParameterCount; ++index) {
        selectors[index] =
            shown.Window.findChild<QAbstractButton*>(QStringLiteral("Option1(%1)").arg(index));
    }
    constexpr int Stride = 37;  // prime to the 248 parameters
    int parameter = shown.Window.SelectedParameter();
    for (auto _ : state) {
        parameter = (parameter + Stride) % orvella::model::ParameterCount;
        selectors[parameter]->click();
        shown.Draw(Drawing::WhatChanged);
    }
    if (shown.Window.SelectedParameter() != parameter)
        state.SkipWithError("the click did not select the parameter");
}

// The Right key pressed with the focus in a value cell, as an operator steps through a pass: the
// next frame shown, the chart's cursor moved and the changed controls painted (aim: under the
// 10 ms of a frame shown by HScroll1). At the last frame Home goes back to the first.
void BM_KeyboardFrameStep(benchmark::State& state) {
    const auto drawing = static_cast<Drawing>(state.range(0));
    ShownWindow shown(orvella::ui::PowerTab);
    if (!shown.LoadFullCapture(CapturePath())) {
        state.SkipWithError("the capture did not load as 10000 frames");
        return;
    }
    shown.Draw(Drawing::WholeWindow);
    auto* cell = shown.Window.findChild<QLineEdit*>(QStringLiteral("Text1(46)"));
    cell->setFocus();
    const PaintCounter paints;
    long steps = 0;
    for (auto _ : state) {
        const bool atEnd = shown.Window.Browser().ShownSlot() == FullStoreFrames;
        QKeyEvent press(QEvent::KeyPress, atEnd ? Qt::Key_Home : Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(cell, &press);
        shown.Draw(drawing);
        ++steps;
    }
    if (shown.Window.Browser().ShownSlot() != static_cast<int>(steps % FullStoreFrames) + 1)
        state.SkipWithError("the keys did not step the browser");
    state.counters["paints"] =
        benchmark::Counter(paints.Count(), benchmark::Counter::kAvgIterations);
}

// The history chart on its time axis (frames at their reception times) redrawn with 10000 rows
// as another parameter is chosen (aim: under 50 ms), bars or a line.
void BM_TimeAxisRedraw(benchmark::State& state) {
    const bool bars = state.range(0) != 0;
    ShownWindow shown(orvella::ui::PowerTab);
    shown.Window.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(bars);
    if (!shown.LoadFullCapture(CapturePath())) {
        state.SkipWithError("the capture did not load as 10000 frames");
        return;
    }
    auto* chart = shown.Window.findChild<orvella::ui::ChartAdapter*>(QStringLiteral("MSChart1"));
    chart->findChild<QAction*>(QStringLiteral("TimeAxis"))->setChecked(true);
    shown.Draw(Drawing::WholeWindow);
    if (!chart->TimeAxis()) {
        state.SkipWithError("the capture's frames have no time stamps");
        return;
    }
    std::array<QAbstractButton*, orvella::model::ParameterCount> selectors{};
    for (int index = 0; index < orvella::model::ParameterCount; ++index) {
        selectors[index] =
            shown.Window.findChild<QAbstractButton*>(QStringLiteral("Option1(%1)").arg(index));
    }
    constexpr int Stride = 37;
    int parameter = shown.Window.SelectedParameter();
    for (auto _ : state) {
        parameter = (parameter + Stride) % orvella::model::ParameterCount;
        selectors[parameter]->click();
        shown.Draw(Drawing::WhatChanged);
    }
}

void ShownPagesAndChartTypes(benchmark::internal::Benchmark* bench) {
    using enum orvella::ui::TabIndex;
    for (const int page : {PowerTab, PropulsionTab, IvCurveTab}) {
        for (const int bars : {1, 0})
            bench->Args({page, bars});
    }
}

void ShownPagesAndDrawings(benchmark::internal::Benchmark* bench) {
    using enum orvella::ui::TabIndex;
    for (const int page : {PowerTab, PropulsionTab, IvCurveTab}) {
        for (const Drawing drawing : {Drawing::None, Drawing::WhatChanged, Drawing::WholeWindow})
            bench->Args({page, static_cast<int>(drawing)});
    }
}

BENCHMARK(BM_ShowSelectedFrame)
    ->Apply(ShownPagesAndDrawings)
    ->ArgNames({"page", "drawing"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectParameter)->Arg(1)->Arg(0)->ArgName("bars")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyboardFrameStep)
    ->Arg(static_cast<int>(Drawing::WhatChanged))
    ->Arg(static_cast<int>(Drawing::WholeWindow))
    ->ArgName("drawing")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeAxisRedraw)->Arg(1)->Arg(0)->ArgName("bars")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRun)
    ->Apply(ShownPagesAndChartTypes)
    ->ArgNames({"page", "bars"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The time axis is a remembered choice; the benchmark keeps the user's settings untouched.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // The look the program itself sets.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
