#pragma once
// Where orvella-decode finds the helpers that carry its uses of Qt. Loading QtCore takes longer
// than a whole CSV export of 10000 frames, so the program itself links no Qt: the locale helper
// (a library) and the program of the live and network commands lie beside it in the build tree,
// and in a folder of their own when installed.

#include <filesystem>
#include <vector>

namespace orvella::cli {

// The folder of the running program; empty when it cannot be told.
std::filesystem::path ProgramFolder();

// The places to try for a helper named fileName, in order: the installed folder (given relative
// to the program's own folder), then the program's own folder.
std::vector<std::filesystem::path> HelperCandidates(const char* fileName,
                                                    const char* installedFolder);

}  // namespace orvella::cli
