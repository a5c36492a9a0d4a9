#include "input/live_frames.h"

#include <utility>

#include "input/timestamp.h"

namespace orvella::input {

// Whether frame is a record that set the pending time stamp.
bool LiveFrameHandler::HandleTimestampRecord(std::span<const std::uint8_t> frame,
                                             std::size_t length) {
    // A record that sets nothing (a text without a date) must not count as the source's time.
    std::string before = std::exchange(m_state.PendingTimestamp, std::string());
    HandleKissFrame(m_state, frame, length, m_bits);
    if (!m_state.PendingTimestamp.empty())
        return true;
    m_state.PendingTimestamp = std::move(before);
    return false;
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
        m_state.PendingTimestamp = FormatBinaryTimestamp(nowMilliseconds);
    if (length != TelemetryFrameLength) {
        result.Timestamp = m_state.PendingTimestamp;
        return result;
    }
    result.FrameKind = LiveFrame::Kind::Telemetry;
    m_sourceStampPending = false;
    result.Outcome = HandleKissFrame(m_state, frame, length, m_bits);
    if (result.Outcome == FrameOutcome::Stored) {
        result.Slot = m_state.Store.FrameCount();
        result.Timestamp = m_state.Store.Slot(result.Slot).Timestamp;
    } else {
        result.Timestamp = m_state.PendingTimestamp;
    }
    return result;
}

}  // namespace orvella::input
