// Any bytes read as a hex log file: no crash, hang, leak or undefined behaviour in the file
// reader, one record per line at most, and none of them with a time stamp.

#include <algorithm>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const orvella::model::FrameStore& store =
        orvella::fuzz::ReadAs(orvella::input::InputFormat::Log, data, size);
    const auto lineEnds = static_cast<std::size_t>(std::count_if(
        data, data + size, [](std::uint8_t byte) { return byte == '\r' || byte == '\n'; }));
    if (static_cast<std::size_t>(store.FrameCount()) > lineEnds + 1)
        std::abort();
    for (int slot = 1; slot <= store.FrameCount(); ++slot) {
        if (!store.Slot(slot).Timestamp.empty())
            std::abort();
    }
    return 0;
}
