#pragma once
// The state that the input path shares for the life of the application: the frame store, the time
// stamp that the next KISS telemetry frame receives and the input file being read. One object
// holds it and is passed to whoever needs it.

#include <string>

#include "model/duplicate_filter.h"
#include "model/frame_sink.h"
#include "model/frame_store.h"

namespace orvella::model {

struct AppState {
    FrameStore Store;
    // Set only by KISS time-stamp records; never cleared.
    std::string PendingTimestamp;
    // The file the current load run reads, or after the run the last file it began.
    std::string CurrentInputPath;
    // Set for a run that hands every frame on as it is decoded (a whole archive) instead of
    // storing it; owned by whoever starts the run.
    FrameSink* Sink = nullptr;
    // Set for a run that skips frames already received by another station; owned likewise.
    DuplicateFilter* Duplicates = nullptr;
    // Set for a run that keeps every received payload (the mission archive); owned likewise.
    RawFrameSink* Raw = nullptr;
};

}  // namespace orvella::model
