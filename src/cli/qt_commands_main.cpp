// orvella-decode-qt: the commands of orvella-decode that run on Qt's event loop without widgets
// (live reception, points sent to a database). orvella-decode starts it in its own place with
// "--decimal-sign SIGN" before the command's words; the database's address comes in the
// environment (qt_commands.h).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/database_export.h"
#include "cli/live_command.h"
#include "cli/live_mqtt.h"
#include "cli/qt_commands.h"

namespace {

// The words with the address of the environment put back after the command word, where both
// the live and the export options take it.
std::vector<std::string> WithInfluxUrl(std::vector<std::string> args) {
    const char* url = std::getenv(orvella::cli::InfluxUrlVariable);
    if (url == nullptr || args.empty())
        return args;
    const std::string address = url;
    ::unsetenv(orvella::cli::InfluxUrlVariable);
    args.insert(args.begin() + 1, {"--influx-url", address});
    return args;
}

// The same for the SiDS endpoint's address, which only the live command takes.
std::vector<std::string> WithSidsUrl(std::vector<std::string> args) {
    const char* url = std::getenv(orvella::cli::SidsUrlVariable);
    if (url == nullptr || args.empty() || args.front() != "live")
        return args;
    const std::string address = url;
    ::unsetenv(orvella::cli::SidsUrlVariable);
    args.insert(args.begin() + 1, {"--sids-url", address});
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string decimalSign = ".";
    if (args.size() >= 2 && args.front() == orvella::cli::DecimalSignOption) {
        decimalSign = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    args = WithSidsUrl(WithInfluxUrl(std::move(args)));
    if (!args.empty() && args.front() == "live")
        return orvella::cli::RunLiveCommand(args, stdout, stderr);
    if (!args.empty() && args.front() == "publish")
        return orvella::cli::RunPublishCommand(args, stdout, stderr);
    return orvella::cli::RunCliInProcess(args, decimalSign, stdout, stderr,
                                         orvella::cli::RunToDatabase);
}
