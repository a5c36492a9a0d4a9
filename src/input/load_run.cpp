/*
 * Reads a list of input files into the application state one after another, each by the reader its
 * format names. Results are summed across files. It stops at the first file that fails, and also
 * turns each file's counts of odd lines and frames into notes for the user. FormatForPath decides
 * the format from the name alone.
 */
#include "input/load_run.h"

#include <algorithm>
#include <cctype>

#include "input/kiss_reader.h"
#include "input/log_reader.h"
#include "input/satnogs_reader.h"

namespace orvella::input {

InputFormat FormatForPath(std::string_view path) {
    constexpr std::string_view Extension = ".kss";
    if (path.size() < Extension.size())
        return InputFormat::Log;
    const std::string_view tail = path.substr(path.size() - Extension.size());
    // Only the path's characters are lowered; the extension is already lowercase. So "a.KSS" and
    // "a.Kss" both give Kiss, and a path shorter than four characters is a log.
    const bool isKiss = std::equal(tail.begin(), tail.end(), Extension.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return isKiss ? InputFormat::Kiss : InputFormat::Log;
}

namespace {

ReadResult ReadFile(model::AppState& state, const InputFile& file, LoadObserver& observer) {
    switch (file.Format) {
        case InputFormat::Kiss:
            return LoadKissFile(state, file.Path, observer, file.Ahead);
        case InputFormat::Satnogs:
            return LoadSatnogsFile(state, file.Path, observer, file.Ahead);
        // A log, and any value outside the listed kinds, falls through to the hex log reader
        // below.
        case InputFormat::Log:
            break;
    }
    return LoadLogFile(state, file.Path, observer, file.Ahead);
}

void AddNotes(const std::string& path, const ReadResult& read,
              std::vector<LoadRunResult::Note>& notes) {
    if (read.MalformedLines > 0) {
        notes.push_back({path, std::to_string(read.MalformedLines) +
                                   " malformed lines passed over (the first is line " +
                                   std::to_string(read.FirstMalformedLine) + ")"});
    }
    if (read.NonHexLines > 0) {
        const bool one = read.NonHexLines == 1;
        notes.push_back({path, std::to_string(read.NonHexLines) +
                                   (one ? " line holds" : " lines hold") +
                                   " characters other than hex digits, decoded as zeros (the "
                                   "first is line " +
                                   std::to_string(read.FirstNonHexLine) + ")"});
    }
    if (read.FramesOfOtherLength > 0) {
        notes.push_back({path, std::to_string(read.FramesOfOtherLength) +
                                   " frames passed over that are not 220-byte telemetry frames"});
    }
}

}  // namespace

LoadRunResult LoadRun(model::AppState& state, const std::vector<InputFile>& files,
                      LoadObserver& observer) {
    LoadRunResult run;
    // BeginRun is called once for the whole list, not once per file.
    state.Store.BeginRun();
    for (const InputFile& file : files) {
        state.CurrentInputPath = file.Path;
        observer.FileStarted(file.Path);
        // May throw to abandon the run; the exception leaves LoadRun without a result.
        observer.ProcessPendingEvents();
        const ReadResult read = ReadFile(state, file, observer);
        // Counts, warnings and notes are taken from a failing file too, before the loop stops at
        // it.
        run.FramesDropped += read.FramesDropped;
        if (read.Warning)
            run.Warnings.push_back(*read.Warning);
        run.FramesDuplicate += read.FramesDuplicate;
        AddNotes(file.Path, read, run.Notes);
        if (!read.Ok()) {
            run.FailedPath = file.Path;
            run.Error = read.Error;
            break;
        }
        // Counts only files read without error, so FilesRead equals the index of FailedPath when
        // one failed.
        ++run.FilesRead;
    }
    return run;
}

}  // namespace orvella::input
