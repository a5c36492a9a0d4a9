#pragma once
// The options of "orvella-decode live". orvella-decode reads them too, to keep the database's
// address off the command line of orvella-decode-qt, which runs the command.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvella::cli {

struct LiveOptions {
    bool Help = false;
    std::string Source;
    std::string RecordPath;
    std::string RecordFolder;
    std::optional<std::chrono::milliseconds> SplitPause;  // --split-pause; the default without
    bool Once = false;
    std::string InfluxUrl;
    std::size_t InfluxUrlArgument = 0;  // the index of the address in args; 0 without one
    std::string LimitsPath;             // --limits; with --events alone, the settings' limits file
    std::string EventsPath;             // --events: where each limit event is appended
    std::string SidsUrl;
    std::size_t SidsUrlArgument = 0;  // the index of the address in args; 0 without one
    std::string NoradId;
    std::string Station;
    std::string Latitude;   // "49.73145N": the digits as given, and the hemisphere
    std::string Longitude;  // "8.95564W"
    std::string MqttUrl;    // --mqtt-url: the broker frames are published to
    int MqttQos = 1;        // --mqtt-qos: of the frame and tlm messages
    std::string MqttCa;     // --mqtt-ca: a private broker's CA certificate, for mqtts://
};

// A station's name becomes a level of MQTT topics: letters, digits, '-' and '_' only, since '/',
// '+', '#' and blanks are the syntax of topics. The problem, or nothing for a good name.
std::optional<std::string> StationNameProblem(std::string_view name);

// "15" (minutes), "90s", "15m", "2h"; nothing for any other text.
std::optional<std::chrono::milliseconds> ParseDuration(const std::string& text);

// The options of args (args[0] is "live"), or nothing and the usage problem.
std::optional<LiveOptions> ParseLiveArgs(const std::vector<std::string>& args,
                                         std::string& problem);

}  // namespace orvella::cli
