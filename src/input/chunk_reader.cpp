/*
 * Runs one file through a push consumer chunk by chunk, with the observer busy for the whole run
 * and told the progress after each chunk.
 */
#include "input/chunk_reader.h"

#include "input/byte_source.h"

namespace orvella::input {

std::optional<std::string> ReadInChunks(const std::string& path, LoadObserver& observer,
                                        int defaultParameter, const ChunkHandler& push,
                                        const std::function<void()>& finish,
                                        const ReadAhead& ahead) {
    observer.SetBusy(true);
    ByteSource source;
    if (auto error = source.Open(path, ahead)) {
        // Busy is cleared on this path too, so a file that cannot be opened leaves no busy state.
        observer.SetBusy(false);
        return error;
    }
    for (auto chunk = source.NextChunk(); !chunk.empty(); chunk = source.NextChunk()) {
        push(chunk);
        observer.Progress(source.BytesRead(), source.TotalBytes());
    }
    finish();
    observer.Progress(source.BytesRead(), source.TotalBytes());
    observer.SetBusy(false);
    observer.FileLoaded(defaultParameter);
    // A read error shows only here, as the returned reason, after finish and FileLoaded have
    // already run.
    return source.Error();
}

}  // namespace orvella::input
