#pragma once
// orvella-decode: one load run over the given files, then one export of its frames.

#include <cstdio>
#include <string>
#include <vector>

namespace orvella::cli {

enum ExitStatus { Success = 0, Failure = 1, UsageError = 2 };

// args are the words after the program name. decimalSign is the user's regional decimal sign.
// The commands that need Qt (live reception, --influx-url) are handed to orvella-decode-qt.
int RunCli(const std::vector<std::string>& args, const std::string& decimalSign, std::FILE* out,
           std::FILE* err);

// The same in this process, whatever the command: the way orvella-decode-qt runs the commands it
// is handed, and the tests run every command.
int RunCliInProcess(const std::vector<std::string>& args, const std::string& decimalSign,
                    std::FILE* out, std::FILE* err);

}  // namespace orvella::cli
