// orvella-decode-qt: the commands of orvella-decode that run on Qt's event loop. orvella-decode
// starts it in its own place; it takes the same words.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/live_command.h"
#ifdef ORVELLA_WITH_PLOT
#include "cli/plot_command.h"
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "live")
        return orvella::cli::RunLiveCommand(args, stdout, stderr);
#ifdef ORVELLA_WITH_PLOT
    if (!args.empty() && args.front() == "plot")
        return orvella::cli::RunPlot({args.begin() + 1, args.end()}, stdout, stderr);
#endif
    // The network writer's run: the decimal sign plays no part in database points.
    return orvella::cli::RunCliInProcess(args, ".", stdout, stderr);
}
