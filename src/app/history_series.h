#pragma once
// What the history chart plots, taken from the frames of a load run: one row per frame in slot
// order, each frame's value where its layout measures it, and each frame's reception instant for
// the time axis.

#include <vector>

#include "model/frame_store.h"

namespace orvella::app {

// Value index of slots 1..FrameCount; NaN for a frame whose layout does not carry the value (it
// holds 0 there, which was never measured), so the chart leaves that row empty.
std::vector<double> HistoryValues(const model::FrameStore& store, int index);

// The reception instant of slots 1..FrameCount in seconds since 1970 (UTC), NaN for a frame
// without a readable time stamp.
std::vector<double> FrameInstants(const model::FrameStore& store);

}  // namespace orvella::app
