#include "cli/live_mqtt.h"

#include <QDateTime>
#include <chrono>
#include <cstdlib>

#include "app/exports.h"
#include "cli/live_options.h"
#include "live/mqtt_client.h"

namespace orvella::cli {

namespace {

constexpr std::chrono::seconds FinishWait{10};

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

struct LiveMqtt::Impl {
    Impl(live::MqttClient::Options options, std::FILE* errTo)
        : err(errTo),
          broker(options.Address.Describe()),
          publisher(std::move(options), [this](const std::string& text) {
              std::fprintf(err, "orvella-decode: %s: %s\n", broker.c_str(), text.c_str());
          }) {}

    std::FILE* err;
    std::string broker;
    live::MqttClient publisher;
    std::string line;
};

LiveMqtt::LiveMqtt(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
LiveMqtt::~LiveMqtt() = default;

std::unique_ptr<LiveMqtt> LiveMqtt::Create(const LiveOptions& options, std::FILE* err) {
    std::string problem;
    const auto address = live::ParseMqttUrl(options.MqttUrl, problem);
    if (!address) {
        std::fprintf(err, "orvella-decode: %s\n", problem.c_str());
        return nullptr;
    }
    live::MqttClient::Options mqtt;
    mqtt.Address = *address;
    mqtt.Station = options.Station;
    mqtt.Qos = options.MqttQos;
    mqtt.UserName = Environment("MQTT_USERNAME");
    mqtt.Password = Environment("MQTT_PASSWORD");
    auto impl = std::make_unique<Impl>(std::move(mqtt), err);
    impl->publisher.Start();
    return std::unique_ptr<LiveMqtt>(new LiveMqtt(std::move(impl)));
}

void LiveMqtt::Take(std::int64_t slot, const model::TelemetryFrame& frame,
                    std::span<const std::uint8_t> frameBytes) {
    std::string time = live::IsoTime(frame.Timestamp);
    if (time.empty()) {  // a station's own text: the frame's time is its reception
        time = QDateTime::currentDateTimeUtc()
                   .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))
                   .toStdString();
    }
    std::string& line = m_impl->line;
    line.clear();
    app::AppendJsonLine(line, slot, frame);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // The AX.25 frame without the KISS command byte.
    m_impl->publisher.Publish(frameBytes.empty() ? frameBytes : frameBytes.subspan(1), time, line);
}

bool LiveMqtt::Finish() {
    const long long dropped = m_impl->publisher.Dropped();
    const long long lost = m_impl->publisher.Finish(FinishWait);
    if (lost == 0)
        return true;
    std::fprintf(m_impl->err,
                 "orvella-decode: %s: %lld MQTT messages were not published (%lld dropped beyond "
                 "the queue of %zu, %lld still unacknowledged at the end); the recording holds "
                 "every frame\n",
                 m_impl->broker.c_str(), lost, dropped, live::MqttClient::QueueLimit,
                 lost - dropped);
    return false;
}

}  // namespace orvella::cli
