#pragma once
// The read loop that the KISS and hex log readers share: the file's bytes are handed in chunks to
// a push consumer (the KISS deframer, the hex log line splitter), with the busy state, progress
// and end notice that the window expects.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "input/byte_source.h"
#include "input/load_observer.h"

namespace orvella::input {

using ChunkHandler = std::function<void(std::span<const std::uint8_t> chunk)>;

// Opens path and hands every chunk of it to push, then calls finish at the end of the file (also
// when reading failed there) and gives observer.FileLoaded(defaultParameter). A file that cannot
// be opened gives no chunk, no finish and no notice. Returns the reason when the file could not
// be opened or read to its end. The bytes of ahead come first.
std::optional<std::string> ReadInChunks(const std::string& path, LoadObserver& observer,
                                        int defaultParameter, const ChunkHandler& push,
                                        const std::function<void()>& finish,
                                        const ReadAhead& ahead = {});

}  // namespace orvella::input
