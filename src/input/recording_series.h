#pragma once
// Recordings for a station that receives for days: a folder of KISS captures, a new one after a
// pause without frames (between passes) and at the start of each UTC day, each named after the
// UTC time of its first frame ("orvella-20261213-201500.kss"). The series only decides and
// switches; the caller owns the recorder, adds the frames and flushes and syncs it as always.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/kiss_recorder.h"

namespace orvella::input {

class RecordingSeries {
public:
    static constexpr std::chrono::milliseconds DefaultSplitPause = std::chrono::minutes(15);

    // splitPause zero: files are split only at the start of a UTC day.
    RecordingSeries(std::string folder, std::chrono::milliseconds splitPause);

    // Creates the folder (and its parents) when missing, so that a folder that cannot hold the
    // recordings is reported at the start rather than at the first frame, maybe hours later.
    std::optional<std::string> PrepareFolder() const;

    struct Change {
        bool Started = false;               // a new file was created: CurrentPath()
        std::vector<std::string> Problems;  // "cannot close the recording …", "cannot record to …"
    };
    // Called before the frame received at receivedMs (milliseconds since 1970 UTC) is added to
    // recorder. When the frame begins a file (the first frame, the first after a pause of
    // splitPause or longer, the first of a UTC day), the current file is closed and a new one
    // created. A file that cannot be created is reported once; the frames up to the next split
    // are not recorded, and the next split tries again.
    Change BeforeFrame(KissRecorder& recorder, std::int64_t receivedMs);

    // The file being written, or the one last tried; empty before the first frame.
    const std::string& CurrentPath() const { return m_currentPath; }

    // Whether a frame received at receivedMs after one at lastMs belongs to a new file.
    static bool StartsNewFile(std::int64_t lastMs, std::int64_t receivedMs,
                              std::chrono::milliseconds splitPause);
    // "orvella-YYYYMMDD-hhmmss.kss" of the UTC time; copy 2 and on get "-2" before ".kss".
    static std::string FileName(std::int64_t firstFrameMs, int copy);

private:
    std::optional<std::string> CreateFile(KissRecorder& recorder, std::int64_t firstFrameMs);
    void SyncFolder() const;

    std::string m_folder;
    std::chrono::milliseconds m_splitPause;
    std::optional<std::int64_t> m_lastFrameMs;
    std::string m_currentPath;
};

}  // namespace orvella::input
