// orvella-decode: the headless decoder for scripts and station automation.

#include <cstdio>
#include <variant>

#include "app/interrupt_cleanup.h"
#include "cli/cli.h"
#include "cli/decimal_sign.h"

int main(int argc, char** argv) {
    // The regional decimal sign, read from LC_ALL, LC_NUMERIC and LANG as the window reads it.
    const auto decimalSign = orvella::cli::SystemDecimalSign();
    if (const auto* problem = std::get_if<orvella::cli::DecimalSignProblem>(&decimalSign)) {
        std::fprintf(stderr, "orvella-decode: %s\n", problem->Message.c_str());
        return orvella::cli::Failure;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    // An interrupted export leaves no temporary file behind.
    orvella::app::InstallInterruptCleanup();
    return orvella::cli::RunCli(args, std::get<std::string>(decimalSign), stdout, stderr);
}
