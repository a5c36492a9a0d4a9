#pragma once
// Where a whole-archive run puts its decoded frames: each one as soon as it is decoded, in reading
// order, instead of into the frame store, so that a run of any length needs the memory of one
// frame. The receiver numbers the frames itself; the first of a run is slot 1. A live session
// hands its frames to one too: the window's stores them, orvella-decode live's prints them.

#include <cstddef>
#include <cstdint>
#include <span>

#include "model/telemetry_frame.h"

namespace orvella::model {

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // frame lives only for the call. Take may throw to abandon the run (a failed database
    // write, for one): the exception passes out through the reader, which closes its file and
    // frees what it holds on the way, and the caller that started the run catches it.
    virtual void Take(const TelemetryFrame& frame) = 0;
    // Whether the sink takes no more frames in this run: those that come are then dropped
    // undecoded and counted, as a full store drops them. A sink that takes every frame never is.
    virtual bool Full() const { return false; }
};

// Where a run that keeps the received frames themselves (the mission archive) sees each
// telemetry frame's payload as read, before the duplicate filter and the decoder; the frame's
// decoded form follows on the run's FrameSink, if it has one.
class RawFrameSink {
public:
    virtual ~RawFrameSink() = default;
    // payload holds bitLength bits, packed; it lives only for the call.
    virtual void TakeRaw(std::span<const std::uint8_t> payload, std::size_t bitLength) = 0;
};

}  // namespace orvella::model
