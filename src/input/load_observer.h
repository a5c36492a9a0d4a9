#pragma once
// What the readers and the load run tell the window, and the one thing they ask of it: to let
// pending user events run. The command-line tool uses the do-nothing defaults.

#include <cstdint>
#include <string>

namespace orvella::input {

class LoadObserver {
public:
    virtual ~LoadObserver() = default;

    // Busy cursor on while a reader runs, off before its end-of-file notice.
    virtual void SetBusy(bool /*busy*/) {}
    // Lets queued user events run; readers call it between hex log lines and before each file.
    // It may throw to abandon the run (the window closed meanwhile): the exception passes out
    // through the reader, which closes its file on the way, and LoadRun's caller catches it.
    virtual void ProcessPendingEvents() {}
    // The load run starts reading path.
    virtual void FileStarted(const std::string& /*path*/) {}
    // Bytes of the current file read so far; called every few tens of kilobytes. May throw to
    // abandon the run, as ProcessPendingEvents may.
    virtual void Progress(std::uint64_t /*bytesRead*/, std::uint64_t /*totalBytes*/) {}
    // A reader finished its file; defaultParameter is the parameter to select.
    virtual void FileLoaded(int /*defaultParameter*/) {}
};

}  // namespace orvella::input
