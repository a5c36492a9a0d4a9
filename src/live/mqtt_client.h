#pragma once
// A station network over MQTT. A publishing station's frames, as received and decoded, go to a
// broker under PREFIX/STATION/, beside a retained status; a subscriber takes every station's
// frames from PREFIX/+/frame. libmosquitto is driven from the
// thread's event loop (its socket watched by a QSocketNotifier, its housekeeping on a timer), so
// no thread of the library touches our objects. A broker that is down stops neither reception
// nor recording: the messages wait in a bounded queue and go out once it is back.

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/telemetry_frame.h"

namespace orvella::live {

// mqtt://HOST[:PORT]/PREFIX (1883) or mqtts://HOST[:PORT]/PREFIX (TLS, 8883).
struct MqttAddress {
    bool Tls = false;
    std::string Host;
    int Port = 1883;
    std::string Prefix;

    // "mqtt://HOST:PORT/PREFIX", for messages.
    std::string Describe() const;
};

// The address of text, or nothing and the problem. A user name or password in the address is
// refused: they come from the environment, never from a command line others can read.
std::optional<MqttAddress> ParseMqttUrl(std::string_view text, std::string& problem);

// "2021-03-18T10:21:41.042Z" of a frame's time stamp as the ground station writes it; empty when
// the stamp is no time.
std::string IsoTime(std::string_view timestamp);

class MqttClient : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t QueueLimit = 100000;

    struct Options {
        MqttAddress Address;
        std::string Station;  // the publishing station; empty for a subscriber (no status)
        int Qos = 1;
        std::string UserName;  // from MQTT_USERNAME; empty: none
        std::string Password;  // from MQTT_PASSWORD
        // mqtts: the CA certificate (PEM) that signed the broker's, for a private broker; empty:
        // the system's CA folder.
        std::string CaFile;
        // A subscriber's own client identifier, the same from run to run: its session (the
        // subscription and the messages that wait for it) is kept by the broker while it is away.
        // Empty: a clean session under a new identifier each time.
        std::string ClientId;
    };

    // retained: a message the broker kept, handed over because we subscribed.
    using MessageHandler =
        std::function<void(std::string_view topic, std::string_view payload, bool retained)>;

    // report gets each status message ("connected", "cannot connect: …, retrying in 2 s").
    MqttClient(Options options, std::function<void(const std::string&)> report);
    ~MqttClient() override;
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    // Connects, in the background; reconnects after a refusal or a lost connection.
    void Start();
    // Subscribes to filter; set before Start(). With a ClientId at QoS 1 in a session the broker
    // keeps: what was sent while we were away waits for us, each message acknowledged once it is
    // handled (the broker's in-flight and queue limits then decide how far behind we may fall:
    // see the README). Subscribed again only when the broker kept no session. Without one, at
    // QoS 0. A subscriber tries to connect again every second, not doubling the pause: the
    // messages that waited for it should not wait longer.
    void Subscribe(std::string filter, MessageHandler handler);
    // Gets why frames may be missing: the broker had kept no session for us when we came back.
    void SetGapHandler(std::function<void(const std::string& why)> gap);
    // One connection only, as a source that ends with its TNC's: a refusal or a lost connection
    // is not retried but ends the client, and ended gets the reason. Set before Start().
    void SetSingleConnection(std::function<void(const std::string& why)> ended);
    bool IsConnected() const;
    // ax25 is the frame as received without the KISS command byte; isoTime its time; tlmJson the
    // frame's JSON object, without a line end.
    void Publish(std::span<const std::uint8_t> ax25, std::string_view isoTime,
                 std::string_view tlmJson);
    // Publishes the status "offline", waits up to wait for the broker to acknowledge what is
    // queued, and disconnects. Returns the messages never acknowledged (dropped or still queued).
    long long Finish(std::chrono::milliseconds wait);

    long long Dropped() const;  // beyond the queue
    long long Waiting() const;  // queued or unacknowledged

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Publishes a telemetry frame of a live session (slot its number in the session's run):
// frameBytes is the frame as received, the KISS command byte first; a frame without a time stamp
// goes out with the time it is published. scratch is reused from frame to frame.
void PublishTelemetryFrame(MqttClient& client, std::int64_t slot,
                           const model::TelemetryFrame& frame,
                           std::span<const std::uint8_t> frameBytes, std::string& scratch);

}  // namespace orvella::live
