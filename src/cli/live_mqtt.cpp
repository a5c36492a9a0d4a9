/*
 * Publishes telemetry frames to an MQTT broker, both for a live session through LiveMqtt and for
 * recorded KISS captures through the publish command. Create parses the broker address, fills the
 * client options from the live options and the environment, and starts the client. Take hands each
 * frame on with one line buffer kept in Impl, WaitForRoom runs Qt's event loop so the client can
 * drain its queue, and Finish reports what was not published. RunPublishCommand checks its options
 * through ParseLiveArgs, makes a QCoreApplication when none exists, and then feeds every capture
 * through a KISS deframer into one LiveMqtt, numbering the frames across all files with one shared
 * counter.
 */
#include "cli/live_mqtt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "cli/cli.h"
#include "cli/option_reader.h"
#include "input/byte_source.h"
#include "input/kiss_deframer.h"
#include "input/kiss_reader.h"
#include "input/live_frames.h"

#include "cli/live_options.h"
#include "live/mqtt_client.h"

namespace orvella::cli {

namespace {

// Bounds both WaitForRoom's loop and the wait in Finish, so a broker that takes nothing costs at
// most ten seconds at each of those calls.
constexpr std::chrono::seconds FinishWait{10};

// An unset variable gives an empty string, so a missing MQTT_USERNAME or MQTT_PASSWORD reaches the
// client options as empty text.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

constexpr const char* PublishUsageText =
    "Usage: orvella-decode publish --mqtt-url mqtt://HOST[:PORT]/PREFIX --station NAME\n"
    "                              [--mqtt-qos 0|1] [--mqtt-ca FILE] FILE...\n"
    "\n"
    "Publishes the telemetry frames of KISS captures to an MQTT broker as live --mqtt-url\n"
    "does, each with the time stamp of the time-stamp record before it (a frame without one\n"
    "gets the time it is published), for stations that decode after the pass. User name and\n"
    "password from MQTT_USERNAME and MQTT_PASSWORD; --mqtt-ca FILE trusts the CA certificate\n"
    "(PEM) of a private mqtts:// broker instead of the system's. Exit status: 0 success; 1 a file "
    "could\n"
    "not be read or messages were not published; 2 a usage error.\n";

}  // namespace

struct LiveMqtt::Impl {
    // broker is declared before publisher, so Describe reads options.Address before std::move
    // hands options to the client. The callback reaches err and broker through this, and both are
    // initialised before publisher is built.
    Impl(live::MqttClient::Options options, std::FILE* errTo)
        : err(errTo),
          broker(options.Address.Describe()),
          publisher(std::move(options), [this](const std::string& text) {
              std::fprintf(err, "orvella-decode: %s: %s\n", broker.c_str(), text.c_str());
          }) {}

    std::FILE* err;
    std::string broker;
    live::MqttClient publisher;
    // Kept across calls and handed to PublishTelemetryFrame on every Take.
    std::string line;
};

LiveMqtt::LiveMqtt(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
LiveMqtt::~LiveMqtt() = default;

// Returns nullptr, after the parser's problem on err, only when the URL does not parse.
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
    mqtt.CaFile = options.MqttCa;
    mqtt.UserName = Environment("MQTT_USERNAME");
    mqtt.Password = Environment("MQTT_PASSWORD");
    auto impl = std::make_unique<Impl>(std::move(mqtt), err);
    // Start runs before the object is returned, so a caller only ever holds a client that has been
    // started.
    impl->publisher.Start();
    return std::unique_ptr<LiveMqtt>(new LiveMqtt(std::move(impl)));
}

void LiveMqtt::Take(std::int64_t slot, const model::TelemetryFrame& frame,
                    std::span<const std::uint8_t> frameBytes) {
    live::PublishTelemetryFrame(m_impl->publisher, slot, frame, frameBytes, m_impl->line);
}

void LiveMqtt::WaitForRoom() {
    live::MqttClient& client = m_impl->publisher;
    QElapsedTimer waited;
    waited.start();
    // The loop runs while at least half of QueueLimit waits; with a limit of 1000 it goes on while
    // 500 or more wait, or until 10 s have passed. Each turn blocks for events for at most 100 ms.
    while (client.Waiting() >= static_cast<long long>(live::MqttClient::QueueLimit / 2) &&
           waited.elapsed() < std::chrono::milliseconds(FinishWait).count()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    // One more pass handles the events already pending, even when the loop body never ran.
    QCoreApplication::processEvents();
}

bool LiveMqtt::Finish() {
    // Dropped is read before Finish so that the report can split lost into dropped and still
    // unacknowledged. For example, 30 lost with 20 dropped reports 10 still waiting.
    const long long dropped = m_impl->publisher.Dropped();
    const long long lost = m_impl->publisher.Finish(FinishWait);
    if (lost == 0)
        return true;
    std::fprintf(m_impl->err,
                 "orvella-decode: %s: %lld MQTT messages were not published (%lld dropped beyond "
                 "the queue of %zu, %lld still waiting for the broker at the end)\n",
                 m_impl->broker.c_str(), lost, dropped, live::MqttClient::QueueLimit,
                 lost - dropped);
    return false;
}

}  // namespace orvella::cli

namespace orvella::cli {

// Only opens the file to see that it can be read. An empty --mqtt-ca means no private CA and
// passes.
bool MqttCaReadable(const LiveOptions& options, std::FILE* err) {
    if (options.MqttCa.empty())
        return true;
    std::ifstream file(options.MqttCa);
    if (file)
        return true;
    std::fprintf(err, "orvella-decode: cannot read the CA certificate %s: %s\n",
                 options.MqttCa.c_str(), std::strerror(errno));
    return false;
}

namespace {

// The frames of one capture to mqtt, read as they come (a capture may be larger than memory);
// false when it could not be read to its end.
bool PublishCapture(const std::string& path, LiveMqtt& mqtt, std::int64_t& slot, std::FILE* err) {
    input::ByteSource file;
    if (const auto reason = file.Open(path)) {
        std::fprintf(err, "orvella-decode: cannot read %s: %s\n", input::InputName(path).c_str(),
                     reason->c_str());
        return false;
    }
    input::LiveFrameHandler frames;
    // Each complete KISS frame goes through LiveFrameHandler with the current time in
    // milliseconds, and only telemetry frames are published, each with the handler's timestamp.
    input::KissDeframer deframer([&](std::span<const std::uint8_t> frame, std::size_t length) {
        const auto now = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
        const input::LiveFrame handled = frames.Handle(frame, length, now);
        if (handled.FrameKind != input::LiveFrame::Kind::Telemetry)
            return;
        const std::string stamp(handled.Timestamp);
        // Only the first TelemetryFrameLength bytes are decoded and passed on as the frame's
        // bytes.
        const auto telemetry = frame.first(input::TelemetryFrameLength);
        // slot is raised before use, so numbering starts at 1 and continues across files, because
        // the caller passes the same counter for each.
        mqtt.Take(++slot, frames.Decode(telemetry, stamp), telemetry);
        // Reading a file is a tight loop that never returns to Qt, so every thousandth frame lets
        // the client drain its queue.
        if (slot % 1000 == 0)
            mqtt.WaitForRoom();
    });
    // Chunks are pushed until NextChunk gives an empty one, and Error afterwards tells a read
    // failure from the end of the file.
    for (auto chunk = file.NextChunk(); !chunk.empty(); chunk = file.NextChunk())
        deframer.Push(chunk);
    deframer.Finish();
    if (file.Error()) {
        std::fprintf(err, "orvella-decode: cannot read %s: %s\n", input::InputName(path).c_str(),
                     file.Error()->c_str());
        return false;
    }
    return true;
}

}  // namespace

// The MQTT options are rebuilt into a live command line whose source is the word "source", so
// ParseLiveArgs applies its own value and conflict checks to them.
int RunPublishCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    // The three options read as the live command reads them, checks and all.
    std::vector<std::string> liveWords = {"live", "source"};
    std::vector<std::string> files;
    std::string problem;
    OptionReader words(args, 1);
    // Reading stops at the first problem.
    while (words.Next() && problem.empty()) {
        const std::string& word = words.Word();
        if (word == "-h" || word == "--help") {
            std::fputs(PublishUsageText, out);
            return Success;
        }
        if (word == "--mqtt-url" || word == "--station" || word == "--mqtt-qos" ||
            word == "--mqtt-ca") {
            liveWords.push_back(word);
            // A missing value is left out, so ParseLiveArgs reports that option's own usage
            // message.
            if (const auto value = words.Value())
                liveWords.push_back(*value);
        } else if (word.size() > 1 && word[0] == '-') {
            problem = "unknown option '" + word + "'";
        } else {
            files.push_back(word);
        }
    }
    std::optional<LiveOptions> options;
    if (problem.empty())
        options = ParseLiveArgs(liveWords, problem);
    // ParseLiveArgs accepts a line without --mqtt-url, so publish demands it here; a missing
    // --station has already been refused by the conflict checks.
    if (options && options->MqttUrl.empty())
        problem = "publish needs --mqtt-url and --station";
    if (problem.empty() && files.empty())
        problem = "no file given";
    if (!problem.empty()) {
        std::fprintf(err, "orvella-decode: %s\n\n%s", problem.c_str(), PublishUsageText);
        return UsageError;
    }
    // options is set here, because every path that leaves it empty also sets problem and returns
    // above.
    if (!MqttCaReadable(*options, err))
        return Failure;
    // QCoreApplication keeps references to argc and argv, so both live in this function's frame
    // for as long as app does.
    int argc = 1;
    char name[] = "orvella-decode";
    char* argv[] = {name, nullptr};
    std::optional<QCoreApplication> app;
    // An existing application is reused. mqtt is declared after app, so it is destroyed before an
    // application made here.
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    auto mqtt = LiveMqtt::Create(*options, err);
    // Create fails only on an address that does not parse, which counts as a usage error.
    if (!mqtt)
        return UsageError;
    bool allRead = true;
    std::int64_t slot = 0;
    for (const std::string& path : files)
        allRead &= PublishCapture(path, *mqtt, slot, err);
    // Runs even when a file failed, so the frames already queued are still sent and counted.
    const bool published = mqtt->Finish();
    std::fprintf(err, "orvella-decode: %lld frames published from %zu files\n",
                 static_cast<long long>(slot), files.size());
    return allRead && published ? Success : Failure;
}

}  // namespace orvella::cli
