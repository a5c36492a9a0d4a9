#pragma once
// What a frame received live does. Unlike a file, a live source need not send time-stamp
// records: a telemetry frame carries the time stamp of the last record the source sent since the
// previous telemetry frame, or else its reception time from the system clock ("13.12.2026
// 10:14:07.123 UTC"), a millisecond after the clock time given before if the clock has not moved
// on, so that no two frames of a burst share a time. Time-stamp records themselves are not frames
// of the downlink. Records are read by the file reader's own rule, so a 221-byte frame whose
// first byte is 0x09 is, as in a file, a record and then a telemetry frame that carries the time
// its text gives.
//
// The time stamps stay here: the application's PendingTimestamp belongs to the files' records,
// and a file opened after a live session must not start with the session's last time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "decode/frame_bits.h"
#include "model/app_state.h"
#include "model/telemetry_frame.h"

namespace orvella::input {

struct LiveFrame {
    enum class Kind { TimestampRecord, Telemetry, Other };
    Kind FrameKind = Kind::Other;
    // The frame's time, which a recording writes before it; valid until the next Handle().
    std::string_view Timestamp;
};

class LiveFrameHandler {
public:
    LiveFrameHandler();
    ~LiveFrameHandler();
    LiveFrameHandler(const LiveFrameHandler&) = delete;
    LiveFrameHandler& operator=(const LiveFrameHandler&) = delete;

    // frame and length as the deframer gives them; nowMilliseconds is the reception time (since
    // 1970, UTC). Says what the frame is and gives it its time stamp.
    LiveFrame Handle(std::span<const std::uint8_t> frame, std::size_t length,
                     std::uint64_t nowMilliseconds);

    // The decoded values of a telemetry frame (its 221 bytes) as LoadKissFile decodes them,
    // stamped with timestamp; the frame lives until the next call.
    const model::TelemetryFrame& Decode(std::span<const std::uint8_t> frame,
                                        std::string_view timestamp);

private:
    const std::string& ClockStamp(std::uint64_t nowMilliseconds);

    decode::FrameBits m_bits;
    model::TelemetryFrame m_frame;
    std::string m_stamp;  // the source's last time or the clock's, never the application's
    bool m_sourceStampPending = false;  // a record came since the last telemetry frame
    std::uint64_t m_lastClockMs = 0;    // the last reception time given, 0 before the first
};

}  // namespace orvella::input
