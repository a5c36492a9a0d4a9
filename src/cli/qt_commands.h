#pragma once
// The commands that need Qt's event loop, network, serial ports or widgets run in programs of their
// own, so that the export commands start without loading Qt: live reception and writing into a
// database over HTTP in orvella-decode-qt, drawing a chart in orvella-decode-plot, which alone
// loads the widgets. orvella-decode hands such a command over to them.

#include <cstdio>
#include <string>
#include <vector>

namespace orvella::cli {

// Whether args (the words after the program name) ask for a command of those programs: live
// reception, a chart drawn into a file (plot), or points sent to a database (--influx-url).
bool IsQtCommand(const std::vector<std::string>& args);

// Replaces this process by the command's program with the same words; returns only when that
// program cannot be started, after saying why on err (exit status 1 then).
int RunQtCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace orvella::cli
