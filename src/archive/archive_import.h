#pragma once
// Importing captures, hex logs and SatNOGS exports into the archive: the files are read as
// streams, each frame stored as it comes, in batches of one transaction each, so that an import
// of any length needs the memory of one batch and an interrupted one keeps every batch committed.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "input/load_run.h"

namespace orvella::archive {

struct ImportCounts {
    std::int64_t Read = 0;         // telemetry frames read
    std::int64_t Added = 0;        // new in the archive
    std::int64_t Merged = 0;       // copies of archived frames: their stations were added
    std::int64_t WithoutTime = 0;  // skipped: no time stamp (hex logs), without --stamp-now
};

struct ImportRequest {
    std::vector<input::InputFile> Files;
    // Frames without a time stamp get the time of the import, a millisecond apart.
    bool StampNow = false;
    // The present in milliseconds since 1970 (the arrival time of every frame of the import).
    std::function<std::int64_t()> Now;
    // Called every few tens of kilobytes: bytes read of all files, of their total, frames read.
    std::function<void(std::uint64_t done, std::uint64_t total, std::int64_t frames)> Progress;
    // A batch is committed after this many frames or this long, whichever comes first.
    std::int64_t BatchFrames = 20000;
    std::int64_t BatchMs = 1000;
};

struct ImportResult {
    ImportCounts Counts;
    input::LoadRunResult Run;
};

// Imports the request's files in order. Throws ArchiveError when the archive cannot be written
// (a full disk, a damaged archive); the batches committed before stay.
ImportResult Import(Archive& archive, const ImportRequest& request);

}  // namespace orvella::archive
