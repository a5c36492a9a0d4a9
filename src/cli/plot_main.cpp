// orvella-decode-plot: the plot command of orvella-decode, which draws with the window's chart and
// so loads Qt's widgets; a program of its own, so that live reception starts without them.
// orvella-decode starts it in its own place with the same words.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/plot_command.h"

int main(int argc, char** argv) {
    // The first word is "plot".
    const std::vector<std::string> args(argc > 2 ? argv + 2 : argv + argc, argv + argc);
    return orvella::cli::RunPlot(args, stdout, stderr);
}
