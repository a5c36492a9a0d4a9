// Reading and decoding a 10000-frame capture from a file, as one load run of orvella-decode does
// it. Target for the KISS capture: under 20 ms. The file is read from the page cache after the
// first iteration.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_files.h"
#include "input/load_run.h"
#include "model/app_state.h"

namespace {

using orvella::bench::FullStoreFrames;
using orvella::bench::GeneratedCapture;

void ReadCapture(benchmark::State& state, bool hexLog) {
    const std::string path =
        GeneratedCapture(hexLog ? "full.txt" : "full.kss", FullStoreFrames, hexLog);
    const orvella::input::InputFormat format =
        hexLog ? orvella::input::InputFormat::Log : orvella::input::InputFormat::Kiss;
    auto app = std::make_unique<orvella::model::AppState>();
    orvella::input::LoadObserver quiet;
    for (auto _ : state) {
        const auto run = orvella::input::LoadRun(*app, {{path, format}}, quiet);
        if (!run.Complete() || app->Store.FrameCount() != FullStoreFrames) {
            state.SkipWithError("the capture did not read as 10000 frames");
            break;
        }
    }
    state.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * FullStoreFrames, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(ReadCapture, kiss_10000_frames, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadCapture, hex_log_10000_lines, true)->Unit(benchmark::kMillisecond);

}  // namespace
