#include "input/live_frames.h"

#include <algorithm>

#include "decode/frame_decoder.h"
#include "input/kiss_reader.h"
#include "input/timestamp.h"

namespace orvella::input {

LiveFrameHandler::LiveFrameHandler() = default;

LiveFrameHandler::~LiveFrameHandler() = default;

const std::string& LiveFrameHandler::ClockStamp(std::uint64_t nowMilliseconds) {
    m_lastClockMs = std::max(nowMilliseconds, m_lastClockMs + 1);
    m_stamp = FormatBinaryTimestamp(m_lastClockMs);
    return m_stamp;
}

LiveFrame LiveFrameHandler::Handle(std::span<const std::uint8_t> frame, std::size_t length,
                                   std::uint64_t nowMilliseconds) {
    LiveFrame result;
    // As in a file, a 221-byte frame whose first byte is 0x09 is a record first and then a
    // telemetry frame, which carries the time of its own text when it gives one.
    m_sourceStampPending |= ApplyTimestampRecord(m_stamp, frame, length);
    if (StartsAsTimestampRecord(frame, length) && length != TelemetryFrameLength) {
        result.FrameKind = LiveFrame::Kind::TimestampRecord;
        return result;
    }
    if (!m_sourceStampPending)
        ClockStamp(nowMilliseconds);
    result.Timestamp = m_stamp;
    if (length == TelemetryFrameLength) {
        result.FrameKind = LiveFrame::Kind::Telemetry;
        m_sourceStampPending = false;
    }
    return result;
}

const model::TelemetryFrame& LiveFrameHandler::Decode(std::span<const std::uint8_t> frame,
                                                      std::string_view timestamp) {
    m_bits.Clear();
    m_bits.AppendBytes(frame.subspan(PayloadOffset));
    decode::DecodeFrameInto(m_frame, m_bits);
    m_frame.Timestamp.assign(timestamp);
    return m_frame;
}

}  // namespace orvella::input
