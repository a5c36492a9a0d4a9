/*
 * Routes each received frame. Its raw bits go to state.Raw before the duplicate check, so
 * duplicates reach it too. A duplicate filter, if set, rejects payloads it remembers. Decode then
 * either decodes into the store or fills a TelemetryFrame for the streaming sink.
 */
#include "input/frame_intake.h"

#include "decode/frame_decoder.h"

namespace orvella::input {

namespace {

FrameOutcome Decode(model::AppState& state, const decode::FrameBits& bits,
                    std::string_view timestamp) {
    // Without a sink, a false result from DecodeFrame counts as Dropped.
    if (state.Sink == nullptr) {
        return decode::DecodeFrame(state.Store, bits, timestamp) ? FrameOutcome::Stored
                                                                 : FrameOutcome::Dropped;
    }
    // A full sink drops the frame before any decoding is done.
    if (state.Sink->Full())
        return FrameOutcome::Dropped;
    model::TelemetryFrame frame;
    frame.Timestamp.assign(timestamp);
    decode::DecodeFrameInto(frame, bits);
    state.Sink->Take(frame);
    return FrameOutcome::Stored;
}

}  // namespace

FrameOutcome TakeFrame(model::AppState& state, const decode::FrameBits& bits,
                       std::string_view timestamp) {
    if (state.Raw != nullptr)
        state.Raw->TakeRaw(bits.PackedBytes(), bits.BitLength());
    model::DuplicateFilter* duplicates = state.Duplicates;
    if (duplicates == nullptr)
        return Decode(state, bits, timestamp);
    // One prepared payload serves both the lookup and Remember, so both compare the same form.
    const auto payload = model::DuplicateFilter::Prepare(bits.PackedBytes(), bits.BitLength());
    if (duplicates->Contains(payload))
        return FrameOutcome::Duplicate;
    const FrameOutcome outcome = Decode(state, bits, timestamp);
    // Only a kept frame makes later ones duplicates: one lost to a full store was not kept.
    if (outcome == FrameOutcome::Stored)
        duplicates->Remember(payload);
    return outcome;
}

}  // namespace orvella::input
