#pragma once
// orvella-decode archive: the mission archive's commands (import, query, export, info, check,
// rebuild).

#include <cstdio>
#include <string>
#include <vector>

namespace orvella::cli {

// args begins with "archive"; returns the exit status (cli.h's ExitStatus).
int RunArchiveCommand(const std::vector<std::string>& args, const std::string& decimalSign,
                      std::FILE* out, std::FILE* err);

}  // namespace orvella::cli
