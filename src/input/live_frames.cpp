#include "input/live_frames.h"

#include <algorithm>

#include "decode/frame_decoder.h"
#include "input/kiss_reader.h"
#include "input/timestamp.h"

namespace orvella::input {

LiveFrameHandler::LiveFrameHandler() : m_records(std::make_unique<model::AppState>()) {}

LiveFrameHandler::~LiveFrameHandler() = default;

// Whether frame is a record that set a time stamp.
bool LiveFrameHandler::HandleTimestampRecord(std::span<const std::uint8_t> frame,
                                             std::size_t length) {
    // A record that sets nothing (a text without a date) must not count as the source's time.
    m_records->PendingTimestamp.clear();
    HandleKissFrame(*m_records, frame, length, m_bits);
    if (m_records->PendingTimestamp.empty())
        return false;
    m_stamp.swap(m_records->PendingTimestamp);
    return true;
}

const std::string& LiveFrameHandler::ClockStamp(std::uint64_t nowMilliseconds) {
    m_lastClockMs = std::max(nowMilliseconds, m_lastClockMs + 1);
    m_stamp = FormatBinaryTimestamp(m_lastClockMs);
    return m_stamp;
}

LiveFrame LiveFrameHandler::Handle(std::span<const std::uint8_t> frame, std::size_t length,
                                   std::uint64_t nowMilliseconds) {
    LiveFrame result;
    const bool startsAsRecord = length > 0 && frame[0] == TimestampRecordKind;
    if (startsAsRecord && length != TelemetryFrameLength) {
        result.FrameKind = LiveFrame::Kind::TimestampRecord;
        m_sourceStampPending |= HandleTimestampRecord(frame, length);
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
