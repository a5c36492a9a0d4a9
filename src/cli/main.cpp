// orvella-decode: the headless decoder for scripts and station automation.

#include <QLocale>

#include "cli/cli.h"
#ifdef ORVELLA_WITH_PLOT
#include "cli/plot_command.h"
#endif

int main(int argc, char** argv) {
    // The regional decimal sign, read from LC_ALL, LC_NUMERIC and LANG as the window reads it.
    const std::string decimalSign = QLocale::system().decimalPoint().toStdString();
    std::vector<std::string> args(argv + 1, argv + argc);
#ifdef ORVELLA_WITH_PLOT
    if (!args.empty() && args.front() == "plot")
        return orvella::cli::RunPlot({args.begin() + 1, args.end()}, stdout, stderr);
#endif
    return orvella::cli::RunCli(args, decimalSign, stdout, stderr);
}
