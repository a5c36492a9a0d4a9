// Any bytes read as a SatNOGS frame export: no crash, hang, leak or undefined behaviour in the
// file reader, one record per line at most, and every record stamped with a time that reads back.

#include <algorithm>

#include "fuzz_input.h"
#include "input/timestamp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const orvella::model::FrameStore& store =
        orvella::fuzz::ReadAs(orvella::input::InputFormat::Satnogs, data, size);
    const auto lineEnds = static_cast<std::size_t>(std::count_if(
        data, data + size, [](std::uint8_t byte) { return byte == '\n' || byte == '\r'; }));
    if (static_cast<std::size_t>(store.FrameCount()) > lineEnds + 1)
        std::abort();
    for (int slot = 1; slot <= store.FrameCount(); ++slot) {
        if (!orvella::input::TimestampMilliseconds(store.Slot(slot).Timestamp))
            std::abort();
    }
    return 0;
}
