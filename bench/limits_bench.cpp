// Judging the limits of 10000 frames, the cost that the load run, csv and limits --all carry for
// them (against bench-read's load run of the same capture), and the summary of the same frames.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/limits.h"
#include "app/run_summary.h"
#include "bench_files.h"
#include "input/load_run.h"
#include "model/app_state.h"
#include "model/frame_sink.h"

namespace {

using orvella::bench::FullStoreFrames;

std::unique_ptr<orvella::model::AppState> LoadedStore() {
    const std::string capture =
        orvella::bench::GeneratedCapture("full.kss", FullStoreFrames, false);
    auto app = std::make_unique<orvella::model::AppState>();
    orvella::input::LoadObserver quiet;
    orvella::input::LoadRun(*app, {{capture, orvella::input::InputFormat::Kiss}}, quiet);
    return app;
}

// The sample's limits (samples/limits.csv), or every parameter given limits.
orvella::app::LimitsTable Limits(bool everyParameter) {
    orvella::app::LimitsTable table = orvella::app::LoadLimits(ORVELLA_SAMPLES "/limits.csv").Table;
    if (everyParameter) {
        orvella::app::ParameterLimits limits;
        limits.YellowLow = 0;
        limits.YellowHigh = 1000;
        for (int index = 0; index < orvella::model::ParameterCount; ++index)
            table.Set(index, limits);
    }
    return table;
}

void Judge(benchmark::State& state, bool everyParameter) {
    const auto app = LoadedStore();
    const orvella::app::LimitsTable table = Limits(everyParameter);
    std::vector<orvella::app::LimitEvent> events;
    for (auto _ : state) {
        orvella::app::LimitsMonitor monitor(table);
        events.clear();
        for (int slot = 1; slot <= app->Store.FrameCount(); ++slot)
            monitor.Judge(slot, app->Store.Slot(slot), events);
        benchmark::DoNotOptimize(events.data());
    }
    state.counters["events"] = static_cast<double>(events.size());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * app->Store.FrameCount(),
                           benchmark::Counter::kIsRate);
}

void Summary(benchmark::State& state) {
    const auto app = LoadedStore();
    const orvella::app::LimitsTable table = Limits(false);
    for (auto _ : state) {
        auto summary = std::make_unique<orvella::app::RunSummary>(&table);
        for (int slot = 1; slot <= app->Store.FrameCount(); ++slot)
            summary->Add(slot, app->Store.Slot(slot));
        benchmark::DoNotOptimize(summary->Of(46).Sum);
    }
}

// A load run of the capture whose frames go to a sink as they are decoded (limits --all, csv
// --all): the frames judged while they are in the cache, against the same run without limits.
class JudgingSink : public orvella::model::FrameSink {
public:
    explicit JudgingSink(const orvella::app::LimitsTable* table) : m_table(table) {
        if (table != nullptr)
            m_monitor.emplace(*table);
    }
    void Take(const orvella::model::TelemetryFrame& frame) override {
        ++m_slot;
        if (m_monitor)
            m_monitor->Judge(m_slot, frame, m_events);
        benchmark::DoNotOptimize(frame.Values.data());
    }

private:
    const orvella::app::LimitsTable* m_table;
    std::optional<orvella::app::LimitsMonitor> m_monitor;
    std::vector<orvella::app::LimitEvent> m_events;
    std::int64_t m_slot = 0;
};

void LoadRun(benchmark::State& state, bool judged) {
    const std::string capture =
        orvella::bench::GeneratedCapture("full.kss", FullStoreFrames, false);
    const orvella::app::LimitsTable table = Limits(false);
    for (auto _ : state) {
        auto app = std::make_unique<orvella::model::AppState>();
        JudgingSink sink(judged ? &table : nullptr);
        app->Sink = &sink;
        orvella::input::LoadObserver quiet;
        orvella::input::LoadRun(*app, {{capture, orvella::input::InputFormat::Kiss}}, quiet);
    }
}

BENCHMARK_CAPTURE(LoadRun, without_limits, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadRun, sample_limits_judged, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Judge, sample_limits, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Judge, every_parameter, true)->Unit(benchmark::kMillisecond);
BENCHMARK(Summary)->Unit(benchmark::kMillisecond);

}  // namespace
