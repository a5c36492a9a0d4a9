// orvella-decode-qt: the commands of orvella-decode that run on Qt's event loop without widgets
// (live reception, points sent to a database). orvella-decode starts it in its own place; it takes
// the same words.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/live_command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "live")
        return orvella::cli::RunLiveCommand(args, stdout, stderr);
    // The network writer's run: the decimal sign plays no part in database points.
    return orvella::cli::RunCliInProcess(args, ".", stdout, stderr);
}
