#pragma once
// The fixed table of decoded frames of one load run. Slots are numbered 1..FrameCapacity; the
// table is allocated once, when the first frame is appended, and never resized, so appending a
// frame allocates nothing but its time-stamp text. A run that hands its frames on instead of
// storing them never needs the table's 20 MB.

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/telemetry_frame.h"

namespace orvella::model {

inline constexpr int FrameCapacity = 10000;

class FrameStore {
public:
    FrameStore();

    int FrameCount() const { return m_frameCount; }
    // Frames that arrived while the store was full during the current run.
    std::int64_t DroppedFrames() const { return m_droppedFrames; }

    // Starts a new load run: the count goes back to 0, the slots keep their contents.
    void BeginRun();

    // Appends a record stamped with timestamp and holding zeros, or returns nullptr (and counts
    // the frame as dropped) when the run already holds FrameCapacity frames.
    TelemetryFrame* Append(std::string_view timestamp);

    // slot in 1..FrameCapacity; slots above FrameCount hold what an earlier run left there.
    const TelemetryFrame& Slot(int slot) const;

private:
    std::unique_ptr<TelemetryFrame[]> m_slots;  // null until the first frame is appended
    int m_frameCount = 0;
    std::int64_t m_droppedFrames = 0;
};

}  // namespace orvella::model
