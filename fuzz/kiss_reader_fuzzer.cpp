// Any bytes read as a KISS capture file: no crash, hang, leak or undefined behaviour in the file
// reader, and no more telemetry frames than the bytes can hold.

#include "fuzz_input.h"
#include "input/kiss_reader.h"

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
    return 0;
}
