#pragma once
// Bytes received live, through the deframer, the live handler and the recorder as the live
// receiver passes them, and the recording then read back by the KISS file reader. The first 8
// bytes are the clock at the first frame (big-endian milliseconds since 1970), which goes on a
// millisecond per frame. Shared by the live-path fuzzer and the test that replays its seeds, so
// that every input the fuzzer ever found stays a test.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "input/kiss_deframer.h"
#include "input/kiss_reader.h"
#include "input/kiss_recorder.h"
#include "input/live_frames.h"

namespace orvella::fuzz {

inline constexpr std::size_t LiveClockBytes = 8;

// The frames the live handler decoded, against the frames read back from the recording: the one
// place that looks at what the handler gives for a frame. The store keeps the first of them.
inline std::optional<std::string> CompareWithRecording(
    const std::vector<model::TelemetryFrame>& live, const model::FrameStore& recorded) {
    const std::size_t kept = std::min(live.size(), static_cast<std::size_t>(model::FrameCapacity));
    if (static_cast<std::size_t>(recorded.FrameCount()) != kept)
        return "the recording holds " + std::to_string(recorded.FrameCount()) + " frames, live " +
               std::to_string(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        const model::TelemetryFrame& readBack = recorded.Slot(static_cast<int>(i) + 1);
        const std::string frame = "frame " + std::to_string(i + 1);
        if (readBack.Timestamp != live[i].Timestamp)
            return frame + ": live \"" + live[i].Timestamp + "\", read back \"" +
                   readBack.Timestamp + "\"";
        if (!std::equal(live[i].Values.begin(), live[i].Values.end(), readBack.Values.begin()))
            return frame + ": the values differ";
    }
    return std::nullopt;
}

// What differs between the frames received live and those read back into recorded (whose store
// is reused from input to input), or nothing. An input shorter than the clock says nothing.
inline std::optional<std::string> LiveAndRecordedDiffer(const std::uint8_t* data, std::size_t size,
                                                        model::AppState& recorded) {
    if (size < LiveClockBytes)
        return std::nullopt;
    std::uint64_t clock = 0;
    for (std::size_t i = 0; i < LiveClockBytes; ++i)
        clock = clock << 8 | data[i];

    const MemoryFile recording(nullptr, 0);
    std::vector<model::TelemetryFrame> live;
    {
        input::KissRecorder recorder;
        if (const auto failure = recorder.Open(recording.Path()))
            return "recording: " + *failure;
        input::LiveFrameHandler handler;
        input::KissDeframer deframer([&](std::span<const std::uint8_t> frame, std::size_t length) {
            const input::LiveFrame result = handler.Handle(frame, length, clock++);
            if (result.FrameKind == input::LiveFrame::Kind::TimestampRecord)
                return;
            recorder.Add(frame, result.Timestamp);
            if (result.FrameKind == input::LiveFrame::Kind::Telemetry)
                live.push_back(handler.Decode(frame, result.Timestamp));
        });
        deframer.Push({data + LiveClockBytes, size - LiveClockBytes});
        deframer.Finish();
        if (const auto failure = recorder.Flush())
            return "recording: " + *failure;
    }

    recorded.Store.BeginRun();
    recorded.PendingTimestamp.clear();
    input::LoadObserver quiet;
    if (!input::LoadKissFile(recorded, recording.Path(), quiet).Ok())
        return "the recording cannot be read back";
    return CompareWithRecording(live, recorded.Store);
}

}  // namespace orvella::fuzz
