// Decoding from payload bytes: FrameBits built from the 204 bytes, then DecodeFrame into the
// store, which starts a new run whenever it is full. Target: 1,000,000 frames per second or more
// on one core.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "decode/frame_decoder.h"
#include "make_samples/downlink.h"
#include "model/frame_store.h"

namespace {

using orvella::make_samples::Payload;

// Payloads of a real-looking downlink: both frame types in turn, or only the type given.
std::vector<Payload> DownlinkPayloads(int onlyType) {
    orvella::make_samples::DownlinkSettings settings;
    settings.TelemetryFrames = 2000;
    orvella::make_samples::Downlink downlink(settings);
    orvella::make_samples::ReceivedFrame frame{};
    std::vector<Payload> payloads;
    while (downlink.Next(frame)) {
        const int type = frame.Bytes[9] & 1;  // bit 80
        if (onlyType < 0 || type == onlyType)
            payloads.push_back(frame.Bytes);
    }
    return payloads;
}

void DecodeFromPayloadBytes(benchmark::State& state, int onlyType) {
    const std::vector<Payload> payloads = DownlinkPayloads(onlyType);
    auto store = std::make_unique<orvella::model::FrameStore>();
    orvella::decode::FrameBits bits;
    const std::string timestamp = "18.03.2021 10:14:07.960 UTC";
    std::size_t next = 0;
    for (auto _ : state) {
        if (store->FrameCount() == orvella::model::FrameCapacity)
            store->BeginRun();
        bits.Clear();
        bits.AppendBytes(payloads[next]);
        benchmark::DoNotOptimize(orvella::decode::DecodeFrame(*store, bits, timestamp));
        next = next + 1 == payloads.size() ? 0 : next + 1;
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(DecodeFromPayloadBytes, downlink, -1);
BENCHMARK_CAPTURE(DecodeFromPayloadBytes, type0_only, 0);
BENCHMARK_CAPTURE(DecodeFromPayloadBytes, type1_only, 1);

}  // namespace
