// The CSV export of a full store, 10000 frames of 248 values, into a file beside the others: the
// menu command's and orvella-decode's path. Target: under 200 ms. And the JSON lines of the same
// frames into memory: the text that `jsonl`, `live` and `--all` write for each frame, with its
// shortest round-trip numbers.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/exports.h"
#include "app/output_sink.h"
#include "bench_files.h"
#include "input/load_run.h"
#include "model/app_state.h"

namespace {

using orvella::bench::FullStoreFrames;

void ExportCsv(benchmark::State& state, const char* decimalSign) {
    const std::string capture =
        orvella::bench::GeneratedCapture("full.kss", FullStoreFrames, false);
    auto app = std::make_unique<orvella::model::AppState>();
    orvella::input::LoadObserver quiet;
    orvella::input::LoadRun(*app, {{capture, orvella::input::InputFormat::Kiss}}, quiet);
    const std::string target = orvella::bench::Scratch().File("full.csv");
    for (auto _ : state) {
        orvella::app::AtomicFileSink sink(target);
        orvella::app::WriteCsv(app->Store, decimalSign, sink);
        if (sink.Commit()) {
            state.SkipWithError("the CSV file could not be written");
            break;
        }
    }
    state.counters["frames"] = app->Store.FrameCount();
}

// Counts what it is given, as a pipe to a consumer would take it.
class CountingSink : public orvella::app::OutputSink {
public:
    void Write(std::string_view text) override { Bytes += text.size(); }
    std::size_t Bytes = 0;
};

void JsonLines(benchmark::State& state) {
    const std::string capture =
        orvella::bench::GeneratedCapture("full.kss", FullStoreFrames, false);
    auto app = std::make_unique<orvella::model::AppState>();
    orvella::input::LoadObserver quiet;
    orvella::input::LoadRun(*app, {{capture, orvella::input::InputFormat::Kiss}}, quiet);
    CountingSink sink;
    for (auto _ : state)
        orvella::app::WriteJsonLines(app->Store, sink);
    benchmark::DoNotOptimize(sink.Bytes);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * app->Store.FrameCount(),
                           benchmark::Counter::kIsRate);
}

BENCHMARK(JsonLines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportCsv, point, ".")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportCsv, comma, ",")->Unit(benchmark::kMillisecond);

}  // namespace
