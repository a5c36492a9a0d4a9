#pragma once
// The fixed table of decoded frames of one load run. Slots are numbered 1..FrameCapacity; the
// table is allocated once and never resized, so appending a frame allocates nothing but its
// time-stamp text.

#include <memory>
#include <string_view>

#include "model/telemetry_frame.h"

namespace orvella::model {

inline constexpr int FrameCapacity = 10000;

class FrameStore {
public:
    FrameStore();

    int FrameCount() const { return m_frameCount; }

    // Starts a new load run: the count goes back to 0, the slots keep their contents.
    void BeginRun();

    // Appends a record stamped with timestamp and holding zeros, or returns nullptr when the run
    // already holds FrameCapacity frames; the readers count such frames as dropped.
    TelemetryFrame* Append(std::string_view timestamp);

    // slot in 1..FrameCapacity; slots above FrameCount hold what an earlier run left there.
    const TelemetryFrame& Slot(int slot) const;

private:
    std::unique_ptr<TelemetryFrame[]> m_slots;
    int m_frameCount = 0;
};

}  // namespace orvella::model
