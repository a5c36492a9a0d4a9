#pragma once
// orvella-decode limits and summary: the events of a run's values against the limits file, and
// the summary of every parameter over the run.

#include <cstdio>
#include <optional>
#include <string>

#include "cli/station_export.h"

namespace orvella::cli {

struct LimitsCommand {
    StationRequest Frames;                  // the files, the output, --all, --unique, --partial
    std::optional<std::string> LimitsPath;  // --limits; the settings' limits file without it
    int FailOnSeverity = 0;                 // --fail-on: 1 yellow, 2 red; 0 without it
};

// The limits of path; reports each bad row on err and sets problems. Nothing when the file
// cannot be read at all.
std::optional<app::LimitsTable> ReadLimitsReporting(const std::string& path, bool& problems,
                                                    std::FILE* err);

// The limits file of the settings (conf.ini beside the program, else the user's).
std::string DefaultLimitsPath();

// The events as JSON lines, then their summary on err. Exit status 1 after a problem of the
// limits file or of the inputs; else 3 when --fail-on's state or a worse one was reported.
int RunLimitsCommand(const LimitsCommand& command, std::FILE* out, std::FILE* err);

// The summary in the form the output's extension names (.csv, .json, .md; Markdown on standard
// output). With limits from --limits, or from the settings' limits file when there is one.
int RunSummaryCommand(const LimitsCommand& command, const std::string& decimalSign, std::FILE* out,
                      std::FILE* err);

}  // namespace orvella::cli
