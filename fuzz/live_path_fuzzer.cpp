// Any bytes received live, through the deframer, the live handler and the recorder as the live
// receiver passes them, and the recording then read back by the KISS file reader: the frames
// read back are the frames stored live, with the same values and the same time stamps, whatever
// records the source sent and whatever the clock said. The input's layout is in live_path.h.

#include <cstdio>

#include "live_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The state is 20 MB; it is made once and starts every input empty.
    static orvella::model::AppState* const recorded = new orvella::model::AppState();
    if (const auto difference = orvella::fuzz::LiveAndRecordedDiffer(data, size, *recorded)) {
        std::fprintf(stderr, "live and recorded differ: %s\n", difference->c_str());
        std::abort();
    }
    return 0;
}
