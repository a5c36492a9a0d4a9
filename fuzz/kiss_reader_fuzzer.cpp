// Any bytes read as a KISS capture file: no crash, hang, leak or undefined behaviour in the file
// reader, and no more telemetry frames than the bytes can hold. The same bytes pushed into the
// deframer in small chunks, as a live source delivers them, give the same frames as whole.

#include <algorithm>
#include <vector>

#include "fuzz_input.h"
#include "input/kiss_deframer.h"
#include "input/kiss_reader.h"

namespace {

using Frames = std::vector<std::pair<std::vector<std::uint8_t>, std::size_t>>;

// Chunk sizes 1, 2, 3, ... 7, 1, 2, ... when chunked; the whole input at once otherwise.
Frames Deframe(const std::uint8_t* data, std::size_t size, bool chunked) {
    Frames frames;
    orvella::input::KissDeframer deframer(
        [&](std::span<const std::uint8_t> frame, std::size_t length) {
            frames.emplace_back(std::vector<std::uint8_t>(frame.begin(), frame.end()), length);
        });
    for (std::size_t pos = 0, chunk = 1; pos < size; pos += chunk, chunk = chunk % 7 + 1) {
        if (!chunked)
            chunk = size;
        deframer.Push({data + pos, std::min(chunk, size - pos)});
    }
    deframer.Finish();
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const orvella::model::FrameStore& store =
        orvella::fuzz::ReadAs(orvella::input::InputFormat::Kiss, data, size);
    // Each telemetry frame needs its 221 bytes after a FEND that opens or separates it.
    const auto framesFit =
        static_cast<std::size_t>(store.FrameCount()) * (orvella::input::TelemetryFrameLength + 1);
    if (framesFit > size)
        std::abort();
    // A time stamp comes from a record in the input, so it is never longer than the input.
    for (int slot = 1; slot <= store.FrameCount(); ++slot) {
        if (store.Slot(slot).Timestamp.size() > size)
            std::abort();
    }
    if (Deframe(data, size, true) != Deframe(data, size, false))
        std::abort();
    return 0;
}
