#pragma once
// orvella-decode live: decodes the telemetry frames of a live KISS source as they arrive.

#include <cstdio>
#include <string>
#include <vector>

namespace orvella::cli {

// args are the words after the program name, starting with "live". Runs its own event loop
// until the source ends (--once) or SIGINT or SIGTERM arrives.
int RunLiveCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace orvella::cli
