/*
 * Decides how many threads form the output lines, from ORVELLA_THREADS or the application's
 * default.
 */
#include "cli/line_threads.h"

#include <charconv>
#include <cstdlib>

#include "app/ordered_lines.h"

namespace orvella::cli {

std::optional<int> ParseLineThreads(std::string_view text) {
    int threads = 0;
    // The whole text must be a number: "4x", " 4" and "+4" are refused, and so are "0" and "65"
    // for lying outside the range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
    if (error != std::errc() || end != text.data() + text.size() || threads < 1 ||
        threads > MaxLineThreads)
        return std::nullopt;
    return threads;
}

int LineThreads(std::FILE* err) {
    const char* text = std::getenv(LineThreadsVariable);
    // An unset or empty variable gives the default without a message.
    if (text == nullptr || *text == '\0')
        return app::DefaultLineThreads();
    if (const auto threads = ParseLineThreads(text))
        return *threads;
    const int threads = app::DefaultLineThreads();
    std::fprintf(err,
                 "orvella-decode: %s takes a number of threads from 1 to %d, not '%s'; %d are "
                 "used\n",
                 LineThreadsVariable, MaxLineThreads, text, threads);
    return threads;
}

}  // namespace orvella::cli
