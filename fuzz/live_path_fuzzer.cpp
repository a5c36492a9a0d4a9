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

constexpr std::size_t ClockBytes = 8;

// The states are 20 MB each; they are made once and start every input empty.
AppState& EmptyState(AppState& state) {
    state.Store.BeginRun();
    state.PendingTimestamp.clear();
    return state;
}

// The frames the live handler stored, against the frames read back from the recording: the one
// place that looks at what the handler gives for a frame.
void CheckAgainstRecording(const std::vector<LiveFrame>& handled, const AppState& live,
                           const orvella::model::FrameStore& recorded) {
    int slot = 0;
    for (const LiveFrame& frame : handled) {
        if (frame.Outcome != orvella::input::FrameOutcome::Stored)
            continue;
        ++slot;
        if (slot > recorded.FrameCount() || frame.Slot != slot)
            std::abort();
        const orvella::model::TelemetryFrame& stored = live.Store.Slot(slot);
        const orvella::model::TelemetryFrame& readBack = recorded.Slot(slot);
        if (frame.Timestamp != stored.Timestamp || readBack.Timestamp != stored.Timestamp)
            std::abort();
        if (!std::equal(stored.Values.begin(), stored.Values.end(), readBack.Values.begin()))
            std::abort();
    }
    if (slot != recorded.FrameCount())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < ClockBytes)
        return 0;
    std::uint64_t clock = 0;
    for (std::size_t i = 0; i < ClockBytes; ++i)
        clock = clock << 8 | data[i];
    static AppState* const liveState = new AppState();
    static AppState* const recordedState = new AppState();
    AppState& live = EmptyState(*liveState);

    const orvella::fuzz::MemoryFile recording(nullptr, 0);
    std::vector<LiveFrame> handled;
    {
        orvella::input::KissRecorder recorder;
        if (recorder.Open(recording.Path()))
            std::abort();
        orvella::input::LiveFrameHandler handler(live);
        orvella::input::KissDeframer deframer(
            [&](std::span<const std::uint8_t> frame, std::size_t length) {
                LiveFrame result = handler.Handle(frame, length, clock++);
                if (result.FrameKind == LiveFrame::Kind::TimestampRecord)
                    return;
                recorder.Add(frame, result.Timestamp);
                handled.push_back(std::move(result));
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
    CheckAgainstRecording(handled, live, recorded.Store);
    return 0;
}
