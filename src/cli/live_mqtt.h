#pragma once
// A live session's frames published to an MQTT broker (live --mqtt-url): each frame as received
// for the stations that decode, its values for the dashboards that do not. Only orvella-decode-qt
// links it: libmosquitto runs on Qt's event loop.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/telemetry_frame.h"

namespace orvella::cli {

struct LiveOptions;

class LiveMqtt {
public:
    // The publisher of options' --mqtt-url, --station and --mqtt-qos, or nullptr after a usage
    // message on err. The user name and password come from MQTT_USERNAME and MQTT_PASSWORD.
    static std::unique_ptr<LiveMqtt> Create(const LiveOptions& options, std::FILE* err);
    ~LiveMqtt();
    LiveMqtt(const LiveMqtt&) = delete;
    LiveMqtt& operator=(const LiveMqtt&) = delete;

    // frameBytes: the telemetry frame as received, the KISS command byte first.
    void Take(std::int64_t slot, const model::TelemetryFrame& frame,
              std::span<const std::uint8_t> frameBytes);
    // Lets the broker take messages while more than half the queue waits, for up to 10 s: a
    // recorded capture is read far faster than any broker takes it.
    void WaitForRoom();
    // Waits up to 10 s for the broker to acknowledge what is queued, and reports; false when
    // messages were not published.
    bool Finish();

private:
    struct Impl;
    explicit LiveMqtt(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// Whether the CA certificate of --mqtt-ca, when given, can be read; false after a message on err.
bool MqttCaReadable(const LiveOptions& options, std::FILE* err);

// orvella-decode publish --mqtt-url URL --station NAME [--mqtt-qos 0|1] FILE...: a recorded
// capture's frames published as live frames are, each with its own time stamp. Returns the exit
// status.
int RunPublishCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace orvella::cli
