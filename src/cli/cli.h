#pragma once
// orvella-decode: one load run over the given files, then one export of its frames.

#include <cstdio>
#include <string>
#include <vector>

namespace orvella::cli {

// LimitsReached: limits --fail-on saw an event into its state or a worse one.
enum ExitStatus { Success = 0, Failure = 1, UsageError = 2, LimitsReached = 3 };

struct StationRequest;
// Sends an export's points to the database over HTTP (database_export.h's RunToDatabase).
using DatabaseExport = int (*)(const StationRequest& request, std::FILE* err);

// args are the words after the program name. decimalSign is the user's regional decimal sign.
// The commands that need Qt (live reception, plot, --influx-url), known from the parsed options,
// are handed to orvella-decode-qt and orvella-decode-plot.
int RunCli(const std::vector<std::string>& args, const std::string& decimalSign, std::FILE* out,
           std::FILE* err);

// The export commands in this process, --influx-url through database: the way orvella-decode-qt
// runs the commands it is handed, and the tests run them. Without database, --influx-url fails.
int RunCliInProcess(const std::vector<std::string>& args, const std::string& decimalSign,
                    std::FILE* out, std::FILE* err, DatabaseExport database = nullptr);

}  // namespace orvella::cli
