#pragma once
// The one way every reader hands a received telemetry frame on: past the run's duplicate filter,
// if it has one, then decoded into the frame store, or to the run's frame sink when it streams.

#include <string_view>

#include "decode/frame_bits.h"
#include "model/app_state.h"

namespace orvella::input {

enum class FrameOutcome {
    Ignored,    // not a telemetry frame
    Stored,     // decoded into the store or handed to the sink
    Dropped,    // the store was full
    Duplicate,  // its payload was kept before in this run
};

FrameOutcome TakeFrame(model::AppState& state, const decode::FrameBits& bits,
                       std::string_view timestamp);

}  // namespace orvella::input
