// The number texts of the exports, one value per iteration, over the values of a generated
// 10000-frame downlink as the store holds them: the two-decimal text of the CSV file and the
// report (target: at most 8 ns per value), and the shortest round-trip text of JSON lines
// (target: at most 20 ns per value). "nonzero" leaves out the zeros that every frame holds at the
// other frame type's values, which are quick to write.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/number_forms.h"
#include "bench_files.h"
#include "input/load_run.h"
#include "model/app_state.h"

namespace {

using orvella::bench::FullStoreFrames;

std::vector<double> DownlinkValues(bool withZeros) {
    const std::string capture =
        orvella::bench::GeneratedCapture("full.kss", FullStoreFrames, false);
    auto app = std::make_unique<orvella::model::AppState>();
    orvella::input::LoadObserver quiet;
    orvella::input::LoadRun(*app, {{capture, orvella::input::InputFormat::Kiss}}, quiet);
    std::vector<double> values;
    for (int slot = 1; slot <= app->Store.FrameCount(); ++slot) {
        for (double value : app->Store.Slot(slot).Values) {
            if (withZeros || value != 0.0)
                values.push_back(value);
        }
    }
    return values;
}

template <typename Write>
void WriteEveryValue(benchmark::State& state, bool withZeros, Write write) {
    const std::vector<double> values = DownlinkValues(withZeros);
    char text[orvella::app::MaxTwoDecimalsLength + 8];
    std::size_t next = 0;
    for (auto _ : state) {
        char* end = write(text, values[next]);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
        next = next + 1 == values.size() ? 0 : next + 1;
    }
    state.counters["values"] = static_cast<double>(values.size());
}

void TwoDecimals(benchmark::State& state, bool withZeros) {
    WriteEveryValue(state, withZeros, [](char* out, double value) {
        return orvella::app::WriteTwoDecimals(out, value, ",");
    });
}

void Shortest(benchmark::State& state, bool withZeros) {
    WriteEveryValue(state, withZeros, [](char* out, double value) {
        return orvella::app::WriteShortest(out, value);
    });
}

BENCHMARK_CAPTURE(TwoDecimals, downlink, true);
BENCHMARK_CAPTURE(TwoDecimals, nonzero, false);
BENCHMARK_CAPTURE(Shortest, downlink, true);
BENCHMARK_CAPTURE(Shortest, nonzero, false);

}  // namespace
