#pragma once
// What a frame received live does. Unlike a file, a live source need not send time-stamp
// records: a telemetry frame carries the time stamp of the last record the source sent since the
// previous telemetry frame, or else its reception time from the system clock ("13.12.2026
// 10:14:07.123 UTC"). Time-stamp records themselves are not frames of the downlink.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "decode/frame_bits.h"
#include "input/kiss_reader.h"
#include "model/app_state.h"

namespace orvella::input {

struct LiveFrame {
    enum class Kind { TimestampRecord, Telemetry, Other };
    Kind FrameKind = Kind::Other;
    FrameOutcome Outcome = FrameOutcome::Ignored;  // Stored or Dropped for telemetry
    int Slot = 0;                                  // the store's slot when Stored
    std::string Timestamp;  // the frame's time, which a recording writes before it
};

class LiveFrameHandler {
public:
    explicit LiveFrameHandler(model::AppState& state) : m_state(state) {}

    // frame and length as the deframer gives them; nowMilliseconds is the reception time (since
    // 1970, UTC). Telemetry frames are decoded into the store as LoadKissFile decodes them.
    LiveFrame Handle(std::span<const std::uint8_t> frame, std::size_t length,
                     std::uint64_t nowMilliseconds);

private:
    bool HandleTimestampRecord(std::span<const std::uint8_t> frame, std::size_t length);

    model::AppState& m_state;
    decode::FrameBits m_bits;
    bool m_sourceStampPending = false;  // a record came since the last telemetry frame
};

}  // namespace orvella::input
