/*
 * Parses and checks the options of the live command. ParseLiveArgs walks the words with
 * OptionReader and returns at once on a missing or malformed value, an unknown option or a second
 * source. It then requires a source unless help was asked, and passes the result to
 * ConflictingOptions for the checks that span several options. ParseDuration serves --split-pause,
 * and StationNameProblem checks a station name on its own for other callers.
 */
#include "cli/live_options.h"

#include <algorithm>
#include <charconv>

#include "app/station_place.h"
#include "cli/option_reader.h"

namespace orvella::cli {

namespace {

// The problem of options that do not go together, or nothing.
std::optional<std::string> ConflictingOptions(const LiveOptions& options) {
    // The checks run in order and the first that fails is returned, so only one conflict is
    // reported.
    if (!options.RecordPath.empty() && !options.RecordFolder.empty())
        return "--record and --record-folder exclude each other: one file, or a folder of them";
    if (options.SplitPause && options.RecordFolder.empty())
        return "--split-pause splits the files of --record-folder, which is not given";
    // --limits without either consumer is refused, while --events alone is allowed.
    if (!options.LimitsPath.empty() && options.EventsPath.empty() && options.InfluxUrl.empty())
        return "--limits judges the frames for --events or --influx-url, neither of which is "
               "given";
    // Latitude stands for --locator here, since the locator sets Latitude and Longitude together.
    if (!options.SidsUrl.empty() &&
        (options.NoradId.empty() || options.Station.empty() || options.Latitude.empty()))
        return "--sids-url needs --norad-id, --station and --locator: the server files each "
               "frame under them";
    if (options.SidsUrl.empty() && (!options.NoradId.empty() || !options.Latitude.empty()))
        return "--norad-id and --locator go with --sids-url, which is not given";
    if (!options.MqttUrl.empty() && options.Station.empty())
        return "--mqtt-url publishes under the station's name: give it with --station";
    if (options.MqttUrl.empty() && options.SidsUrl.empty() && !options.Station.empty())
        return "--station names the station for --sids-url or --mqtt-url, which is not given";
    if (!options.MqttCa.empty() && !options.Source.starts_with("mqtts://") &&
        !options.MqttUrl.starts_with("mqtts://"))
        return "--mqtt-ca names the CA of an mqtts:// broker, and neither the source nor "
               "--mqtt-url is one";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> StationNameProblem(std::string_view name) {
    // An empty name gets its own message before the character check.
    if (name.empty())
        return "--station takes the station's call sign";
    if (!app::IsStationName(name)) {
        return "the station name '" + std::string(name) +
               "' may hold letters, digits, '-' and '_' only ('/', '+', '#' and blanks are "
               "the syntax of MQTT topics): write DL1ABC/P as DL1ABC-P";
    }
    return std::nullopt;
}

std::optional<std::chrono::milliseconds> ParseDuration(const std::string& text) {
    long long count = 0;
    const char* const end = text.data() + text.size();
    // from_chars reads the leading digits, and at most one character may follow. "90s" gives 90 s,
    // a bare "15" counts as minutes and gives 900 s, and "2h" gives 7200 s. "1x", "15mm" and "+5"
    // are refused, and "-5" is read but refused as negative.
    const auto [unit, error] = std::from_chars(text.data(), end, count);
    if (error != std::errc() || count < 0 || end - unit > 1)
        return std::nullopt;
    const char suffix = unit == end ? 'm' : *unit;
    const long long perUnit = suffix == 's' ? 1 : suffix == 'm' ? 60 : suffix == 'h' ? 3600 : 0;
    // Longer than a week is no pause between passes; the bound also keeps the product in range.
    constexpr long long LongestSeconds = 7 * 24 * 3600;
    // Dividing the bound instead of multiplying keeps the test from overflowing. In hours, 168
    // passes and 169 fails.
    if (perUnit == 0 || count > LongestSeconds / perUnit)
        return std::nullopt;
    return std::chrono::seconds(count * perUnit);
}

// Each failure sets problem and returns at once. Options other than --influx-url and --sids-url
// may repeat, and a later value replaces an earlier one.
std::optional<LiveOptions> ParseLiveArgs(const std::vector<std::string>& args,
                                         std::string& problem) {
    LiveOptions options;
    OptionReader words(args, 1);
    while (words.Next()) {
        const std::string& word = words.Word();
        if (word == "-h" || word == "--help") {
            // Help does not end the loop, so the words after it are still checked.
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
        } else if (word == "--record-folder") {
            const auto folder = words.Value();
            if (!folder || folder->empty()) {
                problem = "--record-folder takes a folder";
                return std::nullopt;
            }
            options.RecordFolder = *folder;
        } else if (word == "--split-pause") {
            const auto text = words.Value();
            if (!text || text->empty()) {
                problem = "--split-pause takes a time: 15m, 90s, 2h";
                return std::nullopt;
            }
            options.SplitPause = ParseDuration(*text);
            if (!options.SplitPause) {
                problem =
                    "--split-pause takes minutes, or a number with s, m or h (15m, 90s, 2h), up "
                    "to a week, not '" +
                    *text + "'";
                return std::nullopt;
            }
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
            // The index of the value in args is recorded; the > 0 test above takes a nonzero index
            // to mean the address was already given.
            options.InfluxUrlArgument = words.Index();
        } else if (word == "--limits" || word == "--events") {
            const auto path = words.Value();
            if (!path || path->empty()) {
                problem = word + " takes a file name";
                return std::nullopt;
            }
            (word == "--limits" ? options.LimitsPath : options.EventsPath) = *path;
        } else if (word == "--sids-url") {
            // One address: orvella-decode-qt gets it apart from the other words.
            if (options.SidsUrlArgument > 0) {
                problem = "--sids-url is given twice";
                return std::nullopt;
            }
            const auto url = words.Value();
            if (!url || url->empty()) {
                problem = "--sids-url takes the address of a SiDS telemetry endpoint";
                return std::nullopt;
            }
            options.SidsUrl = *url;
            options.SidsUrlArgument = words.Index();
        } else if (word == "--norad-id") {
            const auto id = words.Value();
            // One to nine digits only, with no sign, blank or other character.
            if (!id || id->empty() || id->size() > 9 ||
                id->find_first_not_of("0123456789") != std::string::npos) {
                problem = "--norad-id takes the satellite's NORAD catalogue number";
                return std::nullopt;
            }
            options.NoradId = *id;
        } else if (word == "--station") {
            const auto name = words.Value();
            if (!name || !app::IsStationName(*name)) {
                // The given name is quoted only when a value was present.
                problem =
                    "--station takes a name of letters, digits, '-' and '_' only (no "
                    "'/', '+', '#' or blanks, which are the syntax of MQTT topics: write DL1ABC/P "
                    "as DL1ABC-P)" +
                    (name ? ", not '" + *name + "'" : std::string());
                return std::nullopt;
            }
            options.Station = *name;
        } else if (word == "--locator") {
            const auto text = words.Value();
            const auto place = text ? app::ParseLocator(*text) : std::nullopt;
            if (!place) {
                problem =
                    "--locator takes LAT,LON in decimal degrees, negative for south and "
                    "west (49.73145,-8.95564), latitude up to 90, longitude up to 180" +
                    (text ? ", not '" + *text + "'" : std::string());
                return std::nullopt;
            }
            // The coordinate strings are stored as ParseLocator returned them.
            options.Latitude = place->first;
            options.Longitude = place->second;
        } else if (word == "--mqtt-url") {
            const auto url = words.Value();
            if (!url || url->empty()) {
                problem = "--mqtt-url takes a broker's address: mqtt://HOST[:PORT]/PREFIX";
                return std::nullopt;
            }
            options.MqttUrl = *url;
        } else if (word == "--mqtt-ca") {
            const auto path = words.Value();
            if (!path || path->empty()) {
                problem = "--mqtt-ca takes the file of a CA certificate (PEM)";
                return std::nullopt;
            }
            options.MqttCa = *path;
        } else if (word == "--mqtt-qos") {
            const auto qos = words.Value();
            if (!qos || (*qos != "0" && *qos != "1")) {
                problem = "--mqtt-qos takes 0 or 1";
                return std::nullopt;
            }
            options.MqttQos = *qos == "1" ? 1 : 0;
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
    // Help without a source passes, but the conflict checks still run.
    if (options.Source.empty() && !options.Help) {
        problem = "no source given";
        return std::nullopt;
    }
    if (auto conflict = ConflictingOptions(options)) {
        problem = *conflict;
        return std::nullopt;
    }
    return options;
}

}  // namespace orvella::cli
