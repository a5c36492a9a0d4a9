#include "input/load_run.h"

#include <algorithm>
#include <cctype>

#include "input/kiss_reader.h"
#include "input/log_reader.h"

namespace orvella::input {

InputFormat FormatForPath(std::string_view path) {
    constexpr std::string_view Extension = ".kss";
    if (path.size() < Extension.size())
        return InputFormat::Log;
    const std::string_view tail = path.substr(path.size() - Extension.size());
    const bool isKiss = std::equal(tail.begin(), tail.end(), Extension.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return isKiss ? InputFormat::Kiss : InputFormat::Log;
}

LoadRunResult LoadRun(model::AppState& state, const std::vector<InputFile>& files,
                      LoadObserver& observer) {
    LoadRunResult run;
    state.Store.BeginRun();
    for (const InputFile& file : files) {
        state.CurrentInputPath = file.Path;
        observer.FileStarted(file.Path);
        observer.ProcessPendingEvents();
        const ReadResult read = file.Format == InputFormat::Kiss
                                    ? LoadKissFile(state, file.Path, observer)
                                    : LoadLogFile(state, file.Path, observer);
        run.FramesDropped += read.FramesDropped;
        if (read.Warning)
            run.Warnings.push_back(*read.Warning);
        if (!read.Ok()) {
            run.FailedPath = file.Path;
            run.Error = read.Error;
            break;
        }
        ++run.FilesRead;
    }
    return run;
}

}  // namespace orvella::input
