#include "cli/live_options.h"

#include "cli/option_reader.h"

namespace orvella::cli {

std::optional<LiveOptions> ParseLiveArgs(const std::vector<std::string>& args,
                                         std::string& problem) {
    LiveOptions options;
    OptionReader words(args, 1);
    while (words.Next()) {
        const std::string& word = words.Word();
        if (word == "-h" || word == "--help") {
            options.Help = true;
        } else if (word == "--once") {
            options.Once = true;
        } else if (word == "--record") {
            const auto path = words.Value();
            if (!path || path->empty()) {
                problem = "--record takes a file name";
                return std::nullopt;
            }
            options.RecordPath = *path;
        } else if (word == "--influx-url") {
            // One address: orvella-decode-qt gets it apart from the other words.
            if (options.InfluxUrlArgument > 0) {
                problem = "--influx-url is given twice";
                return std::nullopt;
            }
            const auto url = words.Value();
            if (!url || url->empty()) {
                problem = "--influx-url takes the address of a write endpoint";
                return std::nullopt;
            }
            options.InfluxUrl = *url;
            options.InfluxUrlArgument = words.Index();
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
