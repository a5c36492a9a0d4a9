#pragma once
// How many threads the exports and the live command form their lines on. ORVELLA_THREADS sets it:
// 1 keeps a machine that must stay quiet to one core; by default every processor the program
// may run on, at most 8.

#include <cstdio>
#include <optional>
#include <string_view>

namespace orvella::cli {

inline constexpr const char* LineThreadsVariable = "ORVELLA_THREADS";
// The most threads ORVELLA_THREADS may ask for.
inline constexpr int MaxLineThreads = 64;

// The number text holds, when it is a whole number from 1 to MaxLineThreads.
std::optional<int> ParseLineThreads(std::string_view text);

// ORVELLA_THREADS when it is set to such a number, else app::DefaultLineThreads(); a value that is
// no such number is reported on err and the default is taken.
int LineThreads(std::FILE* err);

}  // namespace orvella::cli
