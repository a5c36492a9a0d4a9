#pragma once
// One load run: a new run of the frame store, then the chosen files read in order, each with its
// reader. The run ends early at a file that cannot be opened; the frames read before it stay.

#include <optional>
#include <string>
#include <vector>

#include "input/byte_source.h"
#include "input/input_format.h"
#include "input/load_observer.h"
#include "model/app_state.h"

namespace orvella::input {

struct InputFile {
    std::string Path;
    InputFormat Format;
    ReadAhead Ahead = {};  // what telling the format of standard input took from it
};

// path with the format that its content or its name tells (DetectInputFormat). Standard input
// is told by its first line, which is read into Ahead unless standard input is a regular file.
InputFile DetectInput(const std::string& path);

struct LoadRunResult {
    int FilesRead = 0;                      // files read to their end
    std::optional<std::string> FailedPath;  // the file that ended the run early
    std::optional<std::string> Error;       // and why
    long long FramesDropped = 0;            // frames lost to a full store in this run
    std::vector<std::string> Warnings;      // files read as asked that look like another format
    long long FramesDuplicate = 0;          // frames skipped as received before in this run
    // What the readers passed over, one note per file and kind.
    struct Note {
        std::string Path;
        std::string Text;  // "3 malformed lines passed over (the first is line 7)"
    };
    std::vector<Note> Notes;

    bool Complete() const { return !Error.has_value(); }
};

LoadRunResult LoadRun(model::AppState& state, const std::vector<InputFile>& files,
                      LoadObserver& observer);

}  // namespace orvella::input
