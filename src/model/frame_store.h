#pragma once
// The fixed table of decoded frames of one load run. Slots are numbered 1..FrameCapacity; the
// table is allocated once and never resized, so appending a frame allocates nothing but its
// time-stamp text. Its pages are given by the system as slots are first written, so a run that
// hands its frames on instead of storing them never needs the table's 20 MB.

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/huge_pages.h"
#include "model/telemetry_frame.h"

namespace orvella::model {

inline constexpr int FrameCapacity = 10000;

class FrameStore {
public:
    FrameStore();
    ~FrameStore();
    FrameStore(const FrameStore&) = delete;
    FrameStore& operator=(const FrameStore&) = delete;

    int FrameCount() const { return m_frameCount; }
    // Counts the runs begun, so that what a reader derived from one run's frames is known stale
    // in the next, even one of as many frames.
    std::uint64_t RunNumber() const { return m_runNumber; }

    // Starts a new load run: the count goes back to 0, the slots keep their contents.
    void BeginRun();

    // Appends a record stamped with timestamp and holding zeros, or returns nullptr when the run
    // already holds FrameCapacity frames; the readers count such frames as dropped.
    TelemetryFrame* Append(std::string_view timestamp);

    // The same without the zeros: the caller writes every one of the ParameterCount values, so
    // the slot's memory is written once (the decoder's path).
    TelemetryFrame* AppendToOverwrite(std::string_view timestamp);

    // slot in 1..FrameCapacity; slots above FrameCount hold what an earlier run left there.
    const TelemetryFrame& Slot(int slot) const;

private:
    // Room for FrameCapacity frames, of which the first m_slotsInUse were ever written and hold
    // frames; the rest is untouched memory, which the system gives a page only when it is first
    // written, so a run of a few frames costs no more than their pages.
    std::unique_ptr<TelemetryFrame, HugePagesDeleter> m_slots;
    int m_slotsInUse = 0;
    // What every slot holds until it is first written: an empty time stamp and zeros.
    TelemetryFrame m_blank;
    int m_frameCount = 0;
    std::uint64_t m_runNumber = 0;
};

}  // namespace orvella::model
