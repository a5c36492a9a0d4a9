// orvella-decode: the headless decoder for scripts and station automation.

#include <QLocale>

#include "app/interrupt_cleanup.h"
#include "cli/cli.h"

int main(int argc, char** argv) {
    // The regional decimal sign, read from LC_ALL, LC_NUMERIC and LANG as the window reads it.
    const std::string decimalSign = QLocale::system().decimalPoint().toStdString();
    std::vector<std::string> args(argv + 1, argv + argc);
    // An interrupted export leaves no temporary file behind.
    orvella::app::InstallInterruptCleanup();
    return orvella::cli::RunCli(args, decimalSign, stdout, stderr);
}
