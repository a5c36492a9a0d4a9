#include "cli/qt_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

bool IsQtCommand(const std::vector<std::string>& args) {
    if (args.empty())
        return false;
    return args.front() == "live" || args.front() == "plot" ||
           std::find(args.begin(), args.end(), "--influx-url") != args.end();
}

int RunQtCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    const char* const program = args.front() == "plot" ? PlotProgram : QtCommandsProgram;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (const std::string& word : args)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // What was written so far must not be lost with this process's buffers.
    std::fflush(out);
    std::fflush(err);
    std::string problems;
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
