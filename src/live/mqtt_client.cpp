#include "live/mqtt_client.h"

#include <mosquitto.h>

#include <QDateTime>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <utility>

#include "app/exports.h"
#include "app/frame_time.h"

namespace orvella::live {

namespace {

constexpr int FirstRetrySeconds = 1;  // as the TNC's connection: 1 s, doubling up to 30 s
constexpr int LastRetrySeconds = 30;
constexpr int KeepAliveSeconds = 30;
constexpr int HousekeepingMs = 100;
// Messages handed to the library before their acknowledgement: enough to keep a burst flowing,
// few enough that what a lost connection leaves in the library stays small. The library walks
// its list of them at every acknowledgement: with 1000 that walk took 40 % of the time of a
// burst published at QoS 1, with 100 it takes 7 %, and 20 waits for the broker more often.
constexpr std::size_t InFlightLimit = 100;
constexpr int PacketsPerWakeUp = 256;
constexpr const char* SystemCaFolder = "/etc/ssl/certs";
constexpr int SessionPresentFlag = 1;  // of the CONNACK's flags

std::string HexUpper(std::span<const std::uint8_t> bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0F];
    }
    return text;
}

std::string RefusalText(int reason) {
    switch (reason) {
        case 1:
            return "the broker does not speak this protocol version";
        case 2:
            return "the broker refused the client identifier";
        case 3:
            return "the broker is unavailable";
        case 4:
            return "the broker refused the user name or password (MQTT_USERNAME, MQTT_PASSWORD)";
        case 5:
            return "not authorised by the broker (user name and password from MQTT_USERNAME and "
                   "MQTT_PASSWORD)";
        default:
            return mosquitto_connack_string(reason);
    }
}

}  // namespace

std::string MqttAddress::Describe() const {
    return (Tls ? "mqtts://" : "mqtt://") + Host + ":" + std::to_string(Port) + "/" + Prefix;
}

std::optional<MqttAddress> ParseMqttUrl(std::string_view text, std::string& problem) {
    MqttAddress address;
    std::string_view rest;
    if (text.starts_with("mqtt://")) {
        rest = text.substr(7);
    } else if (text.starts_with("mqtts://")) {
        address.Tls = true;
        address.Port = 8883;
        rest = text.substr(8);
    } else {
        problem = "an MQTT address begins with mqtt:// or mqtts://";
        return std::nullopt;
    }
    const std::size_t slash = rest.find('/');
    const std::string_view hostPort = rest.substr(0, slash);
    std::string_view prefix =
        slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (hostPort.find('@') != std::string_view::npos) {
        problem =
            "the MQTT address holds no user name or password: they are read from "
            "MQTT_USERNAME and MQTT_PASSWORD";
        return std::nullopt;
    }
    const std::size_t colon = hostPort.rfind(':');
    address.Host = std::string(hostPort.substr(0, colon));
    if (colon != std::string_view::npos) {
        const std::string_view port = hostPort.substr(colon + 1);
        int number = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
        if (error != std::errc() || end != port.data() + port.size() || number < 1 ||
            number > 65535) {
            problem = "the port of the MQTT address is a number from 1 to 65535";
            return std::nullopt;
        }
        address.Port = number;
    }
    if (address.Host.empty()) {
        problem = "the MQTT address names no broker: mqtt://HOST[:PORT]/PREFIX";
        return std::nullopt;
    }
    while (prefix.ends_with('/'))
        prefix.remove_suffix(1);
    if (prefix.empty() || prefix.find_first_of("+#") != std::string_view::npos) {
        problem =
            "the MQTT address needs a topic prefix without '+' or '#': "
            "mqtt://HOST[:PORT]/PREFIX";
        return std::nullopt;
    }
    address.Prefix = std::string(prefix);
    return address;
}

std::string IsoTime(std::string_view timestamp) {
    const auto seconds = app::TimestampSeconds(timestamp);
    if (!seconds)
        return {};
    const auto ms = static_cast<qint64>(std::llround(*seconds * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))
        .toStdString();
}

struct MqttClient::Impl {
    struct Message {
        std::string Topic;
        std::string Payload;
        int Qos = 1;
        bool Retain = false;
    };

    Impl(Options given, std::function<void(const std::string&)> reportTo)
        : options(std::move(given)), report(std::move(reportTo)) {}

    void Start();
    void CreateClient();
    void DestroyClient();
    void Connect();
    void Enqueue(Message message);
    void SendQueued();
    void WatchSocket();
    void OnReadable();
    void OnWritable();
    void Housekeeping();
    void OnConnected(int reason, int flags);
    void OnDisconnected(int reason);
    void OnPublished(int mid);
    void ConnectionLost(const std::string& why);
    void RetryLater(const std::string& why);
    std::string ErrorText(int rc) const;
    std::string Topic(std::string_view kind) const {
        return options.Address.Prefix + "/" + options.Station + "/" + std::string(kind);
    }

    Options options;
    std::function<void(const std::string&)> report;
    mosquitto* client = nullptr;
    std::unique_ptr<QSocketNotifier> reader;
    std::unique_ptr<QSocketNotifier> writer;
    QTimer housekeeping;
    QTimer retry;
    int retrySeconds = FirstRetrySeconds;
    bool connected = false;
    bool connecting = false;
    bool finishing = false;
    std::string refusal;       // why the broker refused the connection being made
    std::string libraryError;  // the library's last error message, OpenSSL's reason among them
    std::function<void(const std::string&)> ended;  // a single connection's end
    std::string subscription;
    MessageHandler onMessage;
    bool wasSubscribed = false;  // a connection was made before
    std::function<void(const std::string&)> gap;
    std::deque<Message> queue;              // not yet handed to the library
    std::map<int, Message> unacknowledged;  // handed over by message id, not yet acknowledged
    long long dropped = 0;
    std::function<void()> onProgress;
};

void MqttClient::Impl::Start() {
    housekeeping.setInterval(HousekeepingMs);
    QObject::connect(&housekeeping, &QTimer::timeout, [this] { Housekeeping(); });
    housekeeping.start();
    retry.setSingleShot(true);
    QObject::connect(&retry, &QTimer::timeout, [this] { Connect(); });
    Connect();
}

// A client for each connection: what the last one had not seen acknowledged goes back to the
// front of our queue, so a lost connection leaves nothing behind in the library.
void MqttClient::Impl::CreateClient() {
    libraryError.clear();
    const bool persistent = !options.ClientId.empty();
    client = mosquitto_new(persistent ? options.ClientId.c_str() : nullptr, !persistent, this);
    if (client == nullptr)
        return;
    mosquitto_connect_with_flags_callback_set(
        client, [](mosquitto*, void* self, int reason, int flags) {
            static_cast<Impl*>(self)->OnConnected(reason, flags);
        });
    mosquitto_disconnect_callback_set(client, [](mosquitto*, void* self, int reason) {
        static_cast<Impl*>(self)->OnDisconnected(reason);
    });
    mosquitto_publish_callback_set(client, [](mosquitto*, void* self, int mid) {
        static_cast<Impl*>(self)->OnPublished(mid);
    });
    mosquitto_message_callback_set(client, [](mosquitto*, void* self,
                                              const mosquitto_message* message) {
        const auto* payload = static_cast<const char*>(message->payload);
        static_cast<Impl*>(self)->onMessage(
            message->topic,
            std::string_view(payload, static_cast<std::size_t>(std::max(message->payloadlen, 0))),
            message->retain);
    });
    mosquitto_log_callback_set(client, [](mosquitto*, void* self, int level, const char* text) {
        if (level == MOSQ_LOG_ERR)
            static_cast<Impl*>(self)->libraryError = text;
    });
    mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // A frame goes out as it arrives, not held back for the next one.
    mosquitto_int_option(client, MOSQ_OPT_TCP_NODELAY, 1);
    // Our own queue bounds what waits; the library's must never refuse what we hand it.
    mosquitto_max_inflight_messages_set(client, 0);
    if (!options.Station.empty()) {
        const std::string status = Topic("status");
        mosquitto_will_set(client, status.c_str(), 7, "offline", 1, true);
    }
    if (!options.UserName.empty()) {
        mosquitto_username_pw_set(client, options.UserName.c_str(),
                                  options.Password.empty() ? nullptr : options.Password.c_str());
    }
    if (options.Address.Tls) {
        const bool ownCa = !options.CaFile.empty();
        mosquitto_tls_set(client, ownCa ? options.CaFile.c_str() : nullptr,
                          ownCa ? nullptr : SystemCaFolder, nullptr, nullptr, nullptr);
    }
}

void MqttClient::Impl::DestroyClient() {
    reader.reset();
    writer.reset();
    if (client != nullptr)
        mosquitto_destroy(client);
    client = nullptr;
    for (auto it = unacknowledged.rbegin(); it != unacknowledged.rend(); ++it)
        queue.push_front(std::move(it->second));
    unacknowledged.clear();
}

void MqttClient::Impl::Connect() {
    report("connecting to " + options.Address.Describe());
    DestroyClient();
    CreateClient();
    if (client == nullptr) {
        report("cannot set up the MQTT client");
        return;
    }
    connecting = true;
    const int rc = mosquitto_connect_async(client, options.Address.Host.c_str(),
                                           options.Address.Port, KeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        connecting = false;
        RetryLater(ErrorText(rc));
        return;
    }
    WatchSocket();
}

void MqttClient::Impl::WatchSocket() {
    const int fd = mosquitto_socket(client);
    if (fd < 0) {
        reader.reset();
        writer.reset();
        return;
    }
    if (!reader || reader->socket() != fd) {
        reader = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(reader.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
        writer = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
        QObject::connect(writer.get(), &QSocketNotifier::activated, [this] { OnWritable(); });
    }
    writer->setEnabled(mosquitto_want_write(client));
}

// The library reads one packet per call. Once connected, the packets waiting are read in one go,
// up to a bound that keeps the TNC's bytes and the timers coming: a burst of messages or
// acknowledgements then costs one wake-up of the event loop, not one each. The library itself
// tells a drained socket by errno (EAGAIN) after a successful read.
void MqttClient::Impl::OnReadable() {
    for (int packet = 0; packet < PacketsPerWakeUp; ++packet) {
        errno = 0;
        const int rc = mosquitto_loop_read(client, 1);
        if (rc != MOSQ_ERR_SUCCESS && connecting) {
            ConnectionLost(ErrorText(rc));
            return;
        }
        if (rc != MOSQ_ERR_SUCCESS || !connected || errno == EAGAIN || errno == EWOULDBLOCK)
            break;
    }
    // The acknowledgements just read make room: the queue moves on once for all of them.
    if (client != nullptr && mosquitto_socket(client) >= 0)
        SendQueued();
}

void MqttClient::Impl::OnWritable() {
    const int rc = mosquitto_loop_write(client, 1);
    if (rc != MOSQ_ERR_SUCCESS && connecting) {
        ConnectionLost(ErrorText(rc));
        return;
    }
    WatchSocket();
}

void MqttClient::Impl::Housekeeping() {
    if (client == nullptr || !connecting)
        return;
    mosquitto_loop_misc(client);
    if (mosquitto_socket(client) < 0 && connecting) {
        ConnectionLost("the connection closed");
        return;
    }
    WatchSocket();
}

void MqttClient::Impl::OnConnected(int reason, int flags) {
    if (reason != 0) {
        // The library reports the refusal once this returns; the reason is ours to say.
        refusal = RefusalText(reason);
        return;
    }
    connected = true;
    retrySeconds = FirstRetrySeconds;
    report("connected to " + options.Address.Describe());
    const std::string status = Topic("status");
    if (!finishing && !options.Station.empty())
        mosquitto_publish(client, nullptr, status.c_str(), 6, "online", 1, true);
    const bool persistent = !options.ClientId.empty();
    const bool sessionKept = persistent && (flags & SessionPresentFlag) != 0;
    if (!subscription.empty() && !sessionKept)
        mosquitto_subscribe(client, nullptr, subscription.c_str(), persistent ? 1 : 0);
    // Back after a lost connection without the session: what was sent meanwhile is gone.
    if (!subscription.empty() && wasSubscribed && !sessionKept && gap) {
        gap(persistent ? "the broker kept no session for this subscriber (" + options.ClientId +
                             "): frames sent while it was away may be missing"
                       : "frames sent while the broker was away may be missing");
    }
    wasSubscribed = true;
    SendQueued();
}

void MqttClient::Impl::OnDisconnected(int reason) {
    if (!connecting)
        return;
    // Called within the library; the socket is closed once it returns.
    QTimer::singleShot(0, &housekeeping, [this, reason] {
        if (connecting)
            ConnectionLost(reason == 0 ? "disconnected" : "the connection was lost");
    });
}

void MqttClient::Impl::ConnectionLost(const std::string& why) {
    const std::string reason = refusal.empty() ? why : std::exchange(refusal, {});
    connecting = false;
    connected = false;
    DestroyClient();
    RetryLater(reason);
}

// A TLS failure says why: the library's "A TLS error occurred." alone leaves the user guessing.
std::string MqttClient::Impl::ErrorText(int rc) const {
    if (rc == MOSQ_ERR_ERRNO)
        return std::strerror(errno);
    if (rc != MOSQ_ERR_TLS)
        return mosquitto_strerror(rc);
    // "OpenSSL Error[0]: error:0A000086:SSL routines::certificate verify failed": the reason is
    // the part after the last "::".
    const std::size_t reasonAt = libraryError.rfind("::");
    std::string text = "TLS failed";
    if (reasonAt != std::string::npos)
        text += ": " + libraryError.substr(reasonAt + 2);
    return text + "; the broker's certificate must be made out to " + options.Address.Host +
           " and signed by " +
           (options.CaFile.empty() ? std::string("a CA of the system (a private broker's CA: "
                                                 "--mqtt-ca FILE)")
                                   : "the CA of " + options.CaFile);
}

void MqttClient::Impl::RetryLater(const std::string& why) {
    if (ended && !finishing) {
        connecting = false;
        housekeeping.stop();
        ended(why);
        return;
    }
    if (finishing) {
        report("broker: " + why);
        if (onProgress)
            onProgress();
        return;
    }
    report("broker: " + why + ", retrying in " + std::to_string(retrySeconds) + " s");
    retry.start(retrySeconds * 1000);
    if (subscription.empty())
        retrySeconds = std::min(retrySeconds * 2, LastRetrySeconds);
}

void MqttClient::Impl::OnPublished(int mid) {
    unacknowledged.erase(mid);
    if (onProgress)
        onProgress();
}

void MqttClient::Impl::Enqueue(Message message) {
    if (queue.size() + unacknowledged.size() >= QueueLimit) {
        if (dropped++ == 0)
            report("the broker is not taking messages: beyond " + std::to_string(QueueLimit) +
                   " waiting, messages are dropped and counted");
        return;
    }
    queue.push_back(std::move(message));
    SendQueued();
}

void MqttClient::Impl::SendQueued() {
    while (connected && !queue.empty() && unacknowledged.size() < InFlightLimit) {
        const Message& message = queue.front();
        int mid = 0;
        const int rc = mosquitto_publish(client, &mid, message.Topic.c_str(),
                                         static_cast<int>(message.Payload.size()),
                                         message.Payload.data(), message.Qos, message.Retain);
        if (rc != MOSQ_ERR_SUCCESS)
            break;  // the connection went; the message waits for the next one
        if (message.Qos > 0)
            unacknowledged.emplace(mid, std::move(queue.front()));
        queue.pop_front();
    }
    if (connecting && client != nullptr)
        WatchSocket();
}

MqttClient::MqttClient(Options options, std::function<void(const std::string&)> report)
    : m_impl(std::make_unique<Impl>(std::move(options), std::move(report))) {
    mosquitto_lib_init();
}

MqttClient::~MqttClient() {
    m_impl->DestroyClient();
    m_impl.reset();
    mosquitto_lib_cleanup();
}

void MqttClient::Start() {
    m_impl->Start();
}

void MqttClient::Publish(std::span<const std::uint8_t> ax25, std::string_view isoTime,
                         std::string_view tlmJson) {
    const std::string& station = m_impl->options.Station;
    std::string frame = "{\"station\":\"" + station + "\",\"time\":\"" + std::string(isoTime) +
                        "\",\"frame\":\"" + HexUpper(ax25) + "\"}";
    std::string tlm(tlmJson);
    // The station goes first in the object: {"station":"NAME",…}.
    if (tlm.starts_with('{'))
        tlm.insert(1, "\"station\":\"" + station + "\",");
    const int qos = m_impl->options.Qos;
    m_impl->Enqueue({m_impl->Topic("frame"), std::move(frame), qos, false});
    m_impl->Enqueue({m_impl->Topic("tlm"), std::move(tlm), qos, false});
}

long long MqttClient::Finish(std::chrono::milliseconds wait) {
    Impl& impl = *m_impl;
    impl.finishing = true;
    impl.retry.stop();
    // A clean exit says so itself; the will is for a station that vanishes.
    if (!impl.options.Station.empty())
        impl.queue.push_back({impl.Topic("status"), "offline", 1, true});
    impl.SendQueued();
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    impl.onProgress = [&] {
        if ((impl.queue.empty() && impl.unacknowledged.empty()) || !impl.connecting)
            loop.quit();
    };
    if (impl.connecting && !(impl.queue.empty() && impl.unacknowledged.empty())) {
        deadline.start(wait);
        loop.exec();
    }
    impl.onProgress = nullptr;
    // The status "offline", the one retained message, is not a frame's.
    long long left = std::count_if(impl.queue.begin(), impl.queue.end(),
                                   [](const Impl::Message& message) { return !message.Retain; });
    for (const auto& [mid, message] : impl.unacknowledged)
        left += message.Retain ? 0 : 1;
    impl.connecting = false;
    impl.connected = false;
    impl.housekeeping.stop();
    if (impl.client != nullptr)
        mosquitto_disconnect(impl.client);
    impl.reader.reset();
    impl.writer.reset();
    return Dropped() + left;
}

void MqttClient::SetSingleConnection(std::function<void(const std::string& why)> ended) {
    m_impl->ended = std::move(ended);
}

void MqttClient::Subscribe(std::string filter, MessageHandler handler) {
    m_impl->subscription = std::move(filter);
    m_impl->onMessage = std::move(handler);
}

void MqttClient::SetGapHandler(std::function<void(const std::string& why)> gap) {
    m_impl->gap = std::move(gap);
}

bool MqttClient::IsConnected() const {
    return m_impl->connected;
}

long long MqttClient::Dropped() const {
    return m_impl->dropped;
}

long long MqttClient::Waiting() const {
    return static_cast<long long>(m_impl->queue.size() + m_impl->unacknowledged.size());
}

void PublishTelemetryFrame(MqttClient& client, std::int64_t slot,
                           const model::TelemetryFrame& frame,
                           std::span<const std::uint8_t> frameBytes, std::string& scratch) {
    std::string time = IsoTime(frame.Timestamp);
    if (time.empty()) {  // a station's own text: the frame's time is its reception
        time = QDateTime::currentDateTimeUtc()
                   .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))
                   .toStdString();
    }
    scratch.clear();
    app::AppendJsonLine(scratch, slot, frame);
    while (!scratch.empty() && (scratch.back() == '\n' || scratch.back() == '\r'))
        scratch.pop_back();
    // The AX.25 frame without the KISS command byte.
    client.Publish(frameBytes.empty() ? frameBytes : frameBytes.subspan(1), time, scratch);
}

}  // namespace orvella::live
