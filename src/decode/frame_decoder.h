#pragma once
// Turns the bits of one received frame into a new record at the end of the frame store.

#include <string_view>

#include "decode/frame_bits.h"
#include "model/frame_store.h"

namespace orvella::decode {

// Appends a record stamped with timestamp, reads the frame type from bit 80 and fills the values
// of that type's layout; every other value stays 0. Returns false when the store was full and the
// frame was dropped. Decoding cannot fail: every field of the layouts is at most 32 bits wide and
// a field that runs past the end of the bits reads what exists.
bool DecodeFrame(model::FrameStore& store, const FrameBits& bits,
                 std::string_view timestamp) noexcept;

// Fills frame as DecodeFrame fills a new record, for a run that hands its frames on instead of
// storing them: the frame type, that type's values, zeros elsewhere; the time stamp is untouched.
void DecodeFrameInto(model::TelemetryFrame& frame, const FrameBits& bits) noexcept;

}  // namespace orvella::decode
