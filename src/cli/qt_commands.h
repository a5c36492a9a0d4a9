#pragma once
// The commands that need Qt's event loop, network, serial ports or widgets (live reception, writing
// into a database over HTTP, drawing a chart) run in a program of their own, orvella-decode-qt, so
// that the export commands start without loading Qt. orvella-decode hands such a command over to
// it.

#include <cstdio>
#include <string>
#include <vector>

namespace orvella::cli {

// Whether args (the words after the program name) ask for a command of orvella-decode-qt: live
// reception, a chart drawn into a file (plot), or points sent to a database (--influx-url).
bool IsQtCommand(const std::vector<std::string>& args);

// Replaces this process by orvella-decode-qt with the same words; returns only when that program
// cannot be started, after saying why on err (exit status 1 then).
int RunQtCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace orvella::cli
