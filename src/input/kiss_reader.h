#pragma once
// KISS capture files: the received frames between FEND delimiters, byte-stuffed, with the ground
// station's time-stamp records between them. Every frame of exactly 221 bytes is a telemetry
// frame whose bytes 18..221 are the payload; time-stamp records set the time stamp of the frames
// that follow, in this file and in later ones.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "decode/frame_bits.h"
#include "input/byte_source.h"
#include "input/frame_intake.h"
#include "input/kiss_deframer.h"
#include "input/load_observer.h"
#include "input/read_result.h"
#include "model/app_state.h"

namespace orvella::input {

inline constexpr std::size_t TelemetryFrameLength = 221;
inline constexpr std::size_t PayloadOffset = 17;
inline constexpr std::uint8_t TimestampRecordKind = 0x09;

// Whether a frame is a time-stamp record by its first byte; a 221-byte one is a telemetry frame
// as well.
inline bool StartsAsTimestampRecord(std::span<const std::uint8_t> frame, std::size_t length) {
    return length > 0 && frame[0] == TimestampRecordKind;
}

// The one reading of a time-stamp record, for files and live reception alike, so that a frame
// received live and the same frame read back from its recording carry the same time: sets
// pendingTimestamp when frame is a record that gives a time, and says whether it did. A record
// without a time leaves pendingTimestamp as it was.
bool ApplyTimestampRecord(std::string& pendingTimestamp, std::span<const std::uint8_t> frame,
                          std::size_t length);

// What one unescaped frame does: sets state.PendingTimestamp from a time-stamp record, and
// hands a telemetry frame to TakeFrame. length counts all bytes, frame holds the first
// MaxKissFrameLength of them; bits is scratch space reused from frame to frame.
FrameOutcome HandleKissFrame(model::AppState& state, std::span<const std::uint8_t> frame,
                             std::size_t length, decode::FrameBits& bits);

// Reads path into state.Store; gives observer.FileLoaded(3) at the end.
ReadResult LoadKissFile(model::AppState& state, const std::string& path, LoadObserver& observer,
                        const ReadAhead& ahead = {});

}  // namespace orvella::input
