/*
 * Hands live, publish and plot over to a separate program by replacing this process with execv.
 * plot goes to orvella-decode-plot with its words as given. The others go to orvella-decode-qt
 * with "--decimal-sign SIGN" first and the database address moved into the environment.
 */
#include "cli/qt_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli/cli.h"
#include "cli/helper_path.h"

namespace orvella::cli {

namespace {

// Written by the build: the program's folder relative to the installed orvella-decode's folder.
#ifndef ORVELLA_QT_COMMANDS_DIR
#define ORVELLA_QT_COMMANDS_DIR "../libexec/orvella"
#endif
constexpr const char* QtCommandsProgram = "orvella-decode-qt";
constexpr const char* PlotProgram = "orvella-decode-plot";

}  // namespace

bool IsQtCommand(const std::string& command) {
    return command == "live" || command == "publish" || command == "plot";
}

// {"live","--influx-url","X","-v"} with valueIndex 2 gives {"live","-v"}. Index 0, or one past the
// end, leaves args unchanged.
std::vector<std::string> WithoutOption(std::vector<std::string> args, std::size_t valueIndex) {
    if (valueIndex > 0 && valueIndex < args.size()) {
        const auto value = args.begin() + static_cast<std::ptrdiff_t>(valueIndex);
        args.erase(value - 1, value + 1);
    }
    return args;
}

int RunQtCommand(const std::vector<std::string>& args, const std::string& decimalSign,
                 const std::optional<std::string>& influxUrl, std::FILE* out, std::FILE* err) {
    const bool plot = args.front() == "plot";
    const char* const program = plot ? PlotProgram : QtCommandsProgram;
    std::vector<char*> argv;
    // argv[0] is the program name. The pointers point into args and decimalSign, which outlive
    // every execv attempt.
    argv.push_back(const_cast<char*>(program));
    if (!plot) {
        argv.push_back(const_cast<char*>(DecimalSignOption));
        argv.push_back(const_cast<char*>(decimalSign.c_str()));
    }
    for (const std::string& word : args)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // Unset when absent, so an address inherited from the caller's environment is not passed on.
    if (influxUrl)
        ::setenv(InfluxUrlVariable, influxUrl->c_str(), 1);
    else
        ::unsetenv(InfluxUrlVariable);
    // What was written so far must not be lost with this process's buffers.
    std::fflush(out);
    std::fflush(err);
    std::string problems;
    // execv returns only when it fails. Each candidate is tried in turn, and every failure's errno
    // text is collected for the one message below.
    for (const std::filesystem::path& candidate :
         HelperCandidates(program, ORVELLA_QT_COMMANDS_DIR)) {
        ::execv(candidate.c_str(), argv.data());
        problems += problems.empty() ? "" : "; ";
        problems += candidate.string() + ": " + std::strerror(errno);
    }
    std::fprintf(err, "orvella-decode: cannot start %s: %s\n", program, problems.c_str());
    return Failure;
}

}  // namespace orvella::cli
