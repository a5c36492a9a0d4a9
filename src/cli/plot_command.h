#pragma once
// `orvella-decode plot`: the history chart of one parameter over a load run, drawn without a
// display and written as PNG, PDF or SVG. It needs Qt Widgets, which it starts itself, so it runs
// in orvella-decode-plot and the export commands never load a window system.

#include <cstdio>
#include <string>
#include <vector>

namespace orvella::cli {

// args are the words after "plot". Exit status as for the other commands.
int RunPlot(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace orvella::cli
