// Any bytes received live, through the deframer, the live handler and the recorder as the live
// receiver passes them, and the recording then read back by the KISS file reader: the frames
// read back are the frames stored live, with the same values and the same time stamps, whatever
// records the source sent and whatever the clock said. The first 8 bytes are the clock at the
// first frame (big-endian milliseconds since 1970), which goes on a millisecond per frame.

#include <algorithm>
#include <vector>

#include "fuzz_input.h"
#include "input/kiss_deframer.h"
#include "input/kiss_reader.h"
#include "input/kiss_recorder.h"
#include "input/live_frames.h"

namespace {

using orvella::input::LiveFrame;
using orvella::model::AppState;
using orvella::model::TelemetryFrame;

constexpr std::size_t ClockBytes = 8;

// The state is 20 MB; it is made once and starts every input empty.
AppState& EmptyState(AppState& state) {
    state.Store.BeginRun();
    state.PendingTimestamp.clear();
    return state;
}

// The frames the live handler decoded, against the frames read back from the recording: the one
// place that looks at what the handler gives for a frame. The store keeps the first of them.
void CheckAgainstRecording(const std::vector<TelemetryFrame>& live,
                           const orvella::model::FrameStore& recorded) {
    const std::size_t kept =
        std::min(live.size(), static_cast<std::size_t>(orvella::model::FrameCapacity));
    if (static_cast<std::size_t>(recorded.FrameCount()) != kept)
        std::abort();
    for (std::size_t i = 0; i < kept; ++i) {
        const TelemetryFrame& readBack = recorded.Slot(static_cast<int>(i) + 1);
        if (readBack.Timestamp != live[i].Timestamp)
            std::abort();
        if (!std::equal(live[i].Values.begin(), live[i].Values.end(), readBack.Values.begin()))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < ClockBytes)
        return 0;
    std::uint64_t clock = 0;
    for (std::size_t i = 0; i < ClockBytes; ++i)
        clock = clock << 8 | data[i];
    static AppState* const recordedState = new AppState();

    const orvella::fuzz::MemoryFile recording(nullptr, 0);
    std::vector<TelemetryFrame> live;
    {
        orvella::input::KissRecorder recorder;
        if (recorder.Open(recording.Path()))
            std::abort();
        orvella::input::LiveFrameHandler handler;
        orvella::input::KissDeframer deframer(
            [&](std::span<const std::uint8_t> frame, std::size_t length) {
                const LiveFrame result = handler.Handle(frame, length, clock++);
                if (result.FrameKind == LiveFrame::Kind::TimestampRecord)
                    return;
                recorder.Add(frame, result.Timestamp);
                if (result.FrameKind == LiveFrame::Kind::Telemetry)
                    live.push_back(handler.Decode(frame, result.Timestamp));
            });
        deframer.Push({data + ClockBytes, size - ClockBytes});
        deframer.Finish();
        if (recorder.Flush())
            std::abort();
    }

    AppState& recorded = EmptyState(*recordedState);
    orvella::input::LoadObserver quiet;
    if (!orvella::input::LoadKissFile(recorded, recording.Path(), quiet).Ok())
        std::abort();
    CheckAgainstRecording(live, recorded.Store);
    return 0;
}
