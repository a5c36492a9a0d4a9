#include "cli/live_options.h"

namespace orvella::cli {

std::optional<LiveOptions> ParseLiveArgs(const std::vector<std::string>& args,
                                         std::string& problem) {
    LiveOptions options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "-h" || word == "--help") {
            options.Help = true;
        } else if (word == "--once") {
            options.Once = true;
        } else if (word == "--record") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                problem = "--record takes a file name";
                return std::nullopt;
            }
            options.RecordPath = args[++i];
        } else if (word == "--influx-url") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                problem = "--influx-url takes the address of a write endpoint";
                return std::nullopt;
            }
            options.InfluxUrlArgument = ++i;
            options.InfluxUrl = args[i];
        } else if (!word.empty() && word[0] == '-') {
            problem = "unknown option '" + word + "'";
            return std::nullopt;
        } else if (options.Source.empty()) {
            options.Source = word;
        } else {
            problem = "one source only, not also '" + word + "'";
            return std::nullopt;
        }
    }
    if (options.Source.empty() && !options.Help) {
        problem = "no source given";
        return std::nullopt;
    }
    return options;
}

}  // namespace orvella::cli
