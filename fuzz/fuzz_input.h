#pragma once
// What both reader fuzzers share: the input handed to the real file reader as a file, and the
// application state that the load runs fill.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "input/load_run.h"
#include "model/app_state.h"
#include "model/parameter_indices.h"

namespace orvella::fuzz {

// The input as an anonymous memory file, opened by path through /proc like any file on disk.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size)
        : m_fd(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
        if (m_fd < 0)
            std::abort();
        for (std::size_t written = 0; written < size;) {
            const ssize_t n = ::write(m_fd, data + written, size - written);
            if (n <= 0)
                std::abort();
            written += static_cast<std::size_t>(n);
        }
    }
    ~MemoryFile() { ::close(m_fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string Path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
    int m_fd;
};

// The state is 20 MB; it is made once and reused, as successive load runs reuse it in the
// program. Each input starts without a time stamp.
inline model::AppState& FreshState() {
    static model::AppState* const state = new model::AppState();
    state->PendingTimestamp.clear();
    return *state;
}

// Reads the input with the reader of format in one load run; the run never fails on a file it
// could open, and no frame holds a frame type other than 0 or 1.
inline const model::FrameStore& ReadAs(input::InputFormat format, const std::uint8_t* data,
                                       std::size_t size) {
    model::AppState& state = FreshState();
    const MemoryFile file(data, size);
    input::LoadObserver quiet;
    const input::LoadRunResult run = input::LoadRun(state, {{file.Path(), format}}, quiet);
    if (!run.Complete())
        std::abort();
    const model::FrameStore& store = state.Store;
    if (store.FrameCount() < 0 || store.FrameCount() > model::FrameCapacity)
        std::abort();
    for (int slot = 1; slot <= store.FrameCount(); ++slot) {
        const double type = store.Slot(slot).Values[model::FrameTypeIndex];
        if (type != 0 && type != 1)
            std::abort();
    }
    return store;
}

}  // namespace orvella::fuzz
