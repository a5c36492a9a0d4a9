#include "live/live_receiver.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QSerialPort>
#include <QSysInfo>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "input/kiss_deframer.h"
#include "input/kiss_reader.h"
#include "input/kiss_recorder.h"
#include "input/live_frames.h"
#include "input/recording_series.h"
#include "live/mqtt_client.h"
#include "live/network_frames.h"

namespace orvella::live {

namespace {

constexpr int FirstRetrySeconds = 1;
constexpr int LastRetrySeconds = 30;
// Bytes taken from the socket at a time, and at most buffered in it: a source that floods the
// loopback is slowed by TCP's flow control instead of filling memory.
constexpr qint64 ReadChunk = 1 << 16;
constexpr qint64 SocketBufferLimit = 1 << 20;
// A TNC host that vanishes without closing the connection (powered off, its network gone) is
// noticed by TCP keep-alive probes: after a minute without data, then every 10 s, given up after
// 3 unanswered ones. A quiet sky sends nothing for hours, so no time-out of our own is set.
constexpr int KeepAliveIdleSeconds = 60;
constexpr int KeepAliveIntervalSeconds = 10;
constexpr int KeepAliveProbes = 3;

void SetKeepAlive(QTcpSocket& socket) {
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const auto fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0)
        return;
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &KeepAliveIdleSeconds, sizeof(int));
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &KeepAliveIntervalSeconds, sizeof(int));
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &KeepAliveProbes, sizeof(int));
}

QString Lowered(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

// The network subscriber's client identifier, the same whenever the same program subscribes to
// the same network for the same recording on this machine, so that the broker keeps its session
// while it is away: MQTT_CLIENT_ID when set (two subscribers must not share one), else
// "orvella-" and 15 hex digits of a hash of those.
std::string SubscriberClientId(const QString& url, const QString& recording) {
    const QByteArray given = qgetenv("MQTT_CLIENT_ID");
    if (!given.isEmpty())
        return given.toStdString();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& part :
         {QCoreApplication::applicationName(), QSysInfo::machineHostName(),
          qEnvironmentVariable("MQTT_USERNAME"), url, QFileInfo(recording).absoluteFilePath()})
        hash.addData((part + QChar(0)).toUtf8());
    return "orvella-" + hash.result().toHex().left(15).toStdString();
}

// "12 frames left the window that merges copies early: …", once the window was full.
std::string MergingWindowText(const NetworkDuplicates& duplicates) {
    const auto& bounds = duplicates.Bounds();
    return std::to_string(duplicates.SettledEarly()) +
           " frames left the window that merges copies before their 10 minutes (it holds " +
           std::to_string(bounds.Frames) + " frames, " + std::to_string(bounds.Bytes >> 20) +
           " MB): a later copy of one of them is shown and recorded again";
}

// A field of the stations file as it is, or quoted when it holds the separator, a quote or a
// line end; the names of the network are checked, but the file is never left to their rule.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted.append(c == '"' ? 2 : 1, c);
    return quoted + '"';
}

}  // namespace

struct LiveReceiver::Impl {
    Impl(LiveReceiver& owner, SourceSpec spec, QString recording, model::FrameSink& frameSink)
        : q(owner),
          sink(frameSink),
          source(std::move(spec)),
          recordingPath(std::move(recording)),
          deframer([this](std::span<const std::uint8_t> frame, std::size_t length) {
              OnFrame(frame, length);
          }) {}

    void Start();
    void Stop();
    void Connect();
    void OpenSerial();
    void StartNetwork();
    void OnNetworkMessage(std::string_view topic, std::string_view payload, bool retained);
    void WriteStationsRow(const std::string& row, const std::vector<std::string>& stations);
    void OnConnected();
    void LoseConnection(const QString& reason);
    void ReadAvailable(QIODevice& device);
    void OnBytes(std::span<const std::uint8_t> bytes);
    void OnFrame(std::span<const std::uint8_t> frame, std::size_t length);
    void HandOnTelemetry();
    void OpenRecording();
    void FlushRecording();
    void SyncRecording();
    void CloseRecording();
    void RecordingProblem(const QString& reason);
    void NextInSeries(qint64 receivedMs);
    void SignalSeriesChanges();
    QString CurrentRecordingPath() const;
    void SetState(const QString& text);
    void Finish(const QString& text);

    LiveReceiver& q;
    model::FrameSink& sink;
    SourceSpec source;
    QString recordingPath;
    bool singleConnection = false;
    // The recording is created with the first frame, so that a session that received nothing
    // leaves no empty file behind; until then this says it is still to be made.
    bool recordingWanted = false;

    input::KissDeframer deframer;
    std::function<void(std::span<const std::uint8_t>)> frameBytesHandler;
    input::LiveFrameHandler frames;
    input::KissRecorder recorder;
    // With a recording folder: decides when the recorder moves on to a new file.
    std::optional<input::RecordingSeries> series;
    // What the series did while the bytes were handled, signalled with their frames.
    std::vector<QString> seriesProblems;
    std::vector<QString> seriesFilesStarted;

    std::unique_ptr<MqttClient> network;
    NetworkDuplicates duplicates;
    NetworkRefusals refusals;
    QString framesMayBeMissing;  // when and why, the last time
    QString recordingFolder;
    std::vector<std::uint8_t> networkFrame;  // of the message being handled, for the stations
    // Beside a network session's recording: slot;time;stations of each frame, written once no
    // more copies of it are taken, into the file beside the capture that holds the frame. With a
    // recording folder that is the capture of the frame's slot: the first slot of each capture,
    // in order, until its rows are written.
    std::unique_ptr<std::ofstream> stationsCsv;
    QString stationsCsvPath;
    std::deque<std::pair<qint64, QString>> capturesBySlot;
    QTcpSocket* tcp = nullptr;
    QSerialPort* serial = nullptr;
    QTimer reconnectTimer;
    QTimer syncTimer;
    int retrySeconds = FirstRetrySeconds;
    bool connected = false;
    bool lost = false;  // the current connection's loss was handled
    bool finished = false;
    bool destroying = false;  // no signals from the destructor

    QString stateText;
    // While a retry waits: what went wrong, to which the countdown is added.
    QString waitReason;
    qint64 telemetryFrames = 0;
    qint64 allFrames = 0;
    qint64 lastFrameMs = -1;  // since 1970, UTC: the clock read as a number, dearer as a QDateTime
    // The telemetry frames of the bytes being handled, with their time stamps, handed on once
    // the recording holds them.
    std::vector<std::uint8_t> batchFrames;
    std::vector<std::string> batchStamps;
    std::vector<qint64> batchReceivedMs;
    std::size_t batchCount = 0;
    LiveReceiver::RawFrameObserver rawFrameObserver;
};

void LiveReceiver::Impl::Start() {
    if (series) {
        if (const auto problem = series->PrepareFolder())
            RecordingProblem(QString::fromStdString(*problem));
    } else if (!recordingPath.isEmpty()) {
        // Told at once, not with the first frame, which may come hours later.
        if (const auto error = input::KissRecorder::Check(recordingPath.toStdString())) {
            RecordingProblem(QStringLiteral("cannot record to %1: %2")
                                 .arg(recordingPath, QString::fromStdString(*error)));
        } else {
            recordingWanted = true;
        }
    }
    reconnectTimer.setSingleShot(true);
    QObject::connect(&reconnectTimer, &QTimer::timeout, &q, [this] { Connect(); });
    syncTimer.setSingleShot(true);
    QObject::connect(&syncTimer, &QTimer::timeout, &q, [this] { SyncRecording(); });
    if (source.kind == SourceSpec::Kind::Serial) {
        OpenSerial();
        return;
    }
    if (source.kind == SourceSpec::Kind::Mqtt) {
        StartNetwork();
        return;
    }
    tcp = new QTcpSocket(&q);
    tcp->setReadBufferSize(SocketBufferLimit);
    QObject::connect(tcp, &QTcpSocket::connected, &q, [this] { OnConnected(); });
    QObject::connect(tcp, &QTcpSocket::readyRead, &q, [this] { ReadAvailable(*tcp); });
    QObject::connect(tcp, &QTcpSocket::errorOccurred, &q,
                     [this](QAbstractSocket::SocketError error) {
                         // Qt's "host not found" names no host; the user may have typed a
                         // name that does not exist, and must see which.
                         LoseConnection(error == QAbstractSocket::HostNotFoundError
                                            ? QStringLiteral("host %1 not found").arg(source.host)
                                            : Lowered(tcp->errorString()));
                     });
    QObject::connect(tcp, &QTcpSocket::disconnected, &q,
                     [this] { LoseConnection(QStringLiteral("closed by the source")); });
    Connect();
}

void LiveReceiver::Impl::Connect() {
    lost = false;
    SetState(QStringLiteral("connecting"));
    tcp->connectToHost(source.host, source.port, QIODevice::ReadOnly);
}

void LiveReceiver::Impl::OnConnected() {
    SetKeepAlive(*tcp);
    connected = true;
    retrySeconds = FirstRetrySeconds;
    SetState(QStringLiteral("connected"));
}

// Every station's frames from the broker, each through the live frame handling as if a TNC had
// sent the message's time as a time-stamp record before it; a copy of a frame that arrived
// already is merged into it and goes no further.
void LiveReceiver::Impl::StartNetwork() {
    std::string problem;
    MqttClient::Options options;
    options.Address = *ParseMqttUrl(source.url.toStdString(), problem);
    options.CaFile = source.caFile.toStdString();
    if (const char* user = std::getenv("MQTT_USERNAME"))
        options.UserName = user;
    if (const char* password = std::getenv("MQTT_PASSWORD"))
        options.Password = password;
    options.ClientId = SubscriberClientId(
        source.url, recordingPath.isEmpty() && series ? recordingFolder : recordingPath);
    const std::string filter = options.Address.Prefix + "/+/frame";
    network = std::make_unique<MqttClient>(std::move(options), [this](const std::string& text) {
        if (finished)
            return;
        connected = network && network->IsConnected();
        SetState(QString::fromStdString(text));
    });
    if (singleConnection) {
        // As a TNC's connection with --once: the session ends with the broker's.
        network->SetSingleConnection([this](const std::string& why) {
            const bool wasConnected = std::exchange(connected, false);
            duplicates.Close();
            Finish(
                (wasConnected ? QStringLiteral("closed: %1") : QStringLiteral("cannot connect: %1"))
                    .arg(QString::fromStdString(why)));
        });
    }
    network->SetGapHandler([this](const std::string& why) {
        framesMayBeMissing = QDateTime::currentDateTimeUtc().toString(
                                 QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC': ")) +
                             QString::fromStdString(why);
        if (!destroying)
            emit q.NetworkNotice(framesMayBeMissing);
    });
    if (!recordingPath.isEmpty() || series)
        duplicates.OnSettled(
            [this](const std::string& row, const std::vector<std::string>& stations) {
                WriteStationsRow(row, stations);
            });
    network->Subscribe(filter,
                       [this](std::string_view topic, std::string_view payload, bool retained) {
                           OnNetworkMessage(topic, payload, retained);
                       });
    network->Start();
}

void LiveReceiver::Impl::OnNetworkMessage(std::string_view topic, std::string_view payload,
                                          bool retained) {
    if (finished)
        return;
    RefusedMessage refused;
    auto frame = ParseNetworkFrame(topic, payload, retained, refused);
    if (!frame) {
        // The first of each kind is said at once; the others are counted for the summary.
        const QString why = QString::fromStdString(refused.Why);
        if (refusals.Add(std::move(refused)) && !destroying)
            emit q.NetworkNotice(why + QStringLiteral(" (more of its kind are only counted)"));
        return;
    }
    const std::string row =
        std::to_string(telemetryFrames + 1) + ";" +
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(frame->TimeMs), Qt::UTC)
            .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))
            .toStdString();
    const long long settledEarly = duplicates.SettledEarly();
    const bool first =
        frame->Kiss.size() != input::TelemetryFrameLength ||
        duplicates.TakeFirst(frame->Kiss, frame->Station,
                             static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()), row);
    if (settledEarly == 0 && duplicates.SettledEarly() > 0 && !destroying)
        emit q.NetworkNotice(QString::fromStdString(MergingWindowText(duplicates)));
    if (!first)
        return;
    std::uint8_t record[9] = {input::TimestampRecordKind};
    for (int i = 0; i < 8; ++i)
        record[1 + i] = static_cast<std::uint8_t>(frame->TimeMs >> (56 - 8 * i));
    OnFrame(record, sizeof record);
    const qint64 nextSlot = telemetryFrames + 1;
    OnFrame(frame->Kiss, frame->Kiss.size());
    const QString capture = CurrentRecordingPath();
    if (capturesBySlot.empty() || capturesBySlot.back().second != capture)
        capturesBySlot.emplace_back(nextSlot, capture);
    FlushRecording();
    SignalSeriesChanges();
    networkFrame = std::move(frame->Kiss);
    HandOnTelemetry();
    networkFrame.clear();
}

void LiveReceiver::Impl::WriteStationsRow(const std::string& row,
                                          const std::vector<std::string>& stations) {
    // Rows settle in the order their frames arrived: a later capture's first slot says that the
    // ones before it are done.
    qint64 slot = 0;
    std::from_chars(row.data(), row.data() + row.size(), slot);
    while (capturesBySlot.size() > 1 && capturesBySlot[1].first <= slot)
        capturesBySlot.pop_front();
    if (capturesBySlot.empty() || capturesBySlot.front().second.isEmpty())
        return;
    QString path = capturesBySlot.front().second;
    if (path.endsWith(QLatin1String(".kss"), Qt::CaseInsensitive))
        path.chop(4);
    path += QLatin1String(".stations.csv");
    if (path != stationsCsvPath) {
        stationsCsvPath = path;
        const bool exists = QFileInfo::exists(path);
        stationsCsv = std::make_unique<std::ofstream>(path.toStdString(), std::ios::app);
        if (!exists)
            *stationsCsv << "slot;time;stations\n";
    }
    std::string names;
    for (std::size_t i = 0; i < stations.size(); ++i)
        names.append(i > 0 ? "," : "").append(stations[i]);
    *stationsCsv << row << ';' << CsvField(names) << '\n';
    stationsCsv->flush();
}

void LiveReceiver::Impl::OpenSerial() {
    serial = new QSerialPort(&q);
    serial->setPortName(source.device);
    serial->setReadBufferSize(SocketBufferLimit);
    if (!serial->open(QIODevice::ReadOnly)) {
        // The messages put the source, which names the device, before the state.
        Finish(QStringLiteral("cannot open the device: ") + Lowered(serial->errorString()));
        return;
    }
    // Settings after opening: a pseudo-terminal refuses some of them, and KISS needs none.
    serial->setBaudRate(source.baud);
    serial->setDataBits(QSerialPort::Data8);
    serial->setParity(QSerialPort::NoParity);
    serial->setStopBits(QSerialPort::OneStop);
    serial->setFlowControl(QSerialPort::NoFlowControl);
    connected = true;
    SetState(QStringLiteral("connected"));
    QObject::connect(serial, &QSerialPort::readyRead, &q, [this] { ReadAvailable(*serial); });
    QObject::connect(
        serial, &QSerialPort::errorOccurred, &q, [this](QSerialPort::SerialPortError error) {
            if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) {
                deframer.Discard();
                connected = false;
                serial->close();
                // The system's reason says nothing more: a vanished pseudo-terminal gives
                // "inappropriate ioctl for device", an unplugged USB adapter an I/O error.
                Finish(QStringLiteral("connection lost: the device is gone"));
            }
        });
}

// Every failure of a TCP source ends here: a refusal, an unknown host, a lost connection.
void LiveReceiver::Impl::LoseConnection(const QString& reason) {
    if (lost || finished)
        return;
    lost = true;
    const bool wasConnected = std::exchange(connected, false);
    deframer.Discard();  // a frame cut by the loss is never decoded
    tcp->abort();
    if (singleConnection) {
        Finish(wasConnected ? QStringLiteral("closed: %1").arg(reason)
                            : QStringLiteral("cannot connect: %1").arg(reason));
        return;
    }
    waitReason = QStringLiteral("%1: %2").arg(
        wasConnected ? QStringLiteral("connection lost") : QStringLiteral("cannot connect"),
        reason);
    reconnectTimer.start(std::chrono::seconds(retrySeconds));
    SetState(QStringLiteral("%1, retrying in %2 s").arg(waitReason).arg(retrySeconds));
    retrySeconds = std::min(retrySeconds * 2, LastRetrySeconds);
}

void LiveReceiver::Impl::ReadAvailable(QIODevice& device) {
    char buffer[ReadChunk];
    while (!finished && device.bytesAvailable() > 0) {
        const qint64 got = device.read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        OnBytes({reinterpret_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(got)});
    }
}

void LiveReceiver::Impl::OnBytes(std::span<const std::uint8_t> bytes) {
    deframer.Push(bytes);
    FlushRecording();
    SignalSeriesChanges();
    HandOnTelemetry();
}

// Only now that the recording holds them; a sink that stops the receiver ends it.
void LiveReceiver::Impl::HandOnTelemetry() {
    const std::size_t count = std::exchange(batchCount, 0);
    for (std::size_t i = 0; i < count && !finished; ++i) {
        const std::span<const std::uint8_t> frame(
            batchFrames.data() + i * input::TelemetryFrameLength, input::TelemetryFrameLength);
        if (rawFrameObserver)
            rawFrameObserver(frame.subspan(1), batchStamps[i], batchReceivedMs[i]);
        if (frameBytesHandler)
            frameBytesHandler(frame);
        sink.Take(frames.Decode(frame, batchStamps[i]));
    }
    batchFrames.clear();
}

void LiveReceiver::Impl::OnFrame(std::span<const std::uint8_t> frame, std::size_t length) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const input::LiveFrame handled = frames.Handle(frame, length, static_cast<std::uint64_t>(now));
    if (handled.FrameKind == input::LiveFrame::Kind::TimestampRecord)
        return;
    ++allFrames;
    lastFrameMs = now;
    if (series)
        NextInSeries(now);
    else if (recordingWanted)
        OpenRecording();
    recorder.Add(frame, handled.Timestamp);
    if (handled.FrameKind == input::LiveFrame::Kind::Telemetry) {
        ++telemetryFrames;
        batchFrames.insert(batchFrames.end(), frame.begin(),
                           frame.begin() + input::TelemetryFrameLength);
        if (batchStamps.size() <= batchCount) {
            batchStamps.emplace_back();
            batchReceivedMs.emplace_back();
        }
        batchReceivedMs[batchCount] = now;
        batchStamps[batchCount++].assign(handled.Timestamp);
    }
}

void LiveReceiver::Impl::OpenRecording() {
    recordingWanted = false;
    if (const auto error = recorder.Open(recordingPath.toStdString())) {
        RecordingProblem(QStringLiteral("cannot record to %1: %2")
                             .arg(recordingPath, QString::fromStdString(*error)));
    }
}

// Called within the deframer: what the series reports waits until the bytes are handled.
void LiveReceiver::Impl::NextInSeries(qint64 receivedMs) {
    const auto change = series->BeforeFrame(recorder, receivedMs);
    for (const std::string& problem : change.Problems)
        seriesProblems.push_back(QString::fromStdString(problem));
    if (change.Started)
        seriesFilesStarted.push_back(QString::fromStdString(series->CurrentPath()));
}

void LiveReceiver::Impl::SignalSeriesChanges() {
    std::vector<QString> problems;
    problems.swap(seriesProblems);
    std::vector<QString> started;
    started.swap(seriesFilesStarted);
    for (const QString& problem : problems)
        RecordingProblem(problem);
    for (const QString& path : started) {
        if (!destroying)
            emit q.RecordingStarted(path);
    }
}

QString LiveReceiver::Impl::CurrentRecordingPath() const {
    return series ? QString::fromStdString(series->CurrentPath()) : recordingPath;
}

void LiveReceiver::Impl::FlushRecording() {
    if (const auto error = recorder.Flush())
        RecordingProblem(QStringLiteral("cannot write the recording %1: %2")
                             .arg(CurrentRecordingPath(), QString::fromStdString(*error)));
    if (recorder.SyncDue()) {
        SyncRecording();
    } else if (recorder.SyncPending() && !syncTimer.isActive()) {
        syncTimer.start(input::KissRecorder::SyncInterval);
    }
}

void LiveReceiver::Impl::SyncRecording() {
    if (const auto error = recorder.Sync())
        RecordingProblem(QStringLiteral("cannot write the recording %1: %2")
                             .arg(CurrentRecordingPath(), QString::fromStdString(*error)));
}

void LiveReceiver::Impl::CloseRecording() {
    recordingWanted = false;
    syncTimer.stop();
    if (const auto error = recorder.Close())
        RecordingProblem(QStringLiteral("cannot close the recording %1: %2")
                             .arg(CurrentRecordingPath(), QString::fromStdString(*error)));
}

void LiveReceiver::Impl::RecordingProblem(const QString& reason) {
    if (!destroying)
        emit q.RecordingFailed(reason);
}

void LiveReceiver::Impl::SetState(const QString& text) {
    if (text == stateText)
        return;
    stateText = text;
    emit q.StateChanged(text);
}

// The source ended for good: the recording is closed, and Finished signalled once.
void LiveReceiver::Impl::Finish(const QString& text) {
    if (finished)
        return;
    finished = true;
    reconnectTimer.stop();
    CloseRecording();
    SetState(text);
    emit q.Finished();
}

void LiveReceiver::Impl::Stop() {
    if (finished)
        return;
    lost = true;
    connected = false;
    if (tcp)
        tcp->abort();
    if (serial)
        serial->close();
    duplicates.Close();
    // Stop() may come from the sink, within the client's own call: it goes once that returned.
    if (network)
        network.release()->deleteLater();
    deframer.Discard();
    batchCount = 0;
    batchFrames.clear();
    Finish(QStringLiteral("disconnected"));
}

LiveReceiver::LiveReceiver(SourceSpec source, QString recordingPath, model::FrameSink& sink,
                           QObject* parent)
    : QObject(parent),
      m_impl(std::make_unique<Impl>(*this, std::move(source), std::move(recordingPath), sink)) {}

LiveReceiver::~LiveReceiver() {
    m_impl->finished = true;
    m_impl->destroying = true;
    m_impl->duplicates.Close();
    m_impl->CloseRecording();
}

void LiveReceiver::Start() {
    m_impl->Start();
}

void LiveReceiver::Stop() {
    m_impl->Stop();
}

void LiveReceiver::SetRecordingFolder(const QString& folder, std::chrono::milliseconds splitPause) {
    m_impl->series.emplace(folder.toStdString(), splitPause);
    m_impl->recordingFolder = folder;
}

void LiveReceiver::SetSingleConnection(bool single) {
    m_impl->singleConnection = single;
}

void LiveReceiver::SetRawFrameObserver(RawFrameObserver observer) {
    m_impl->rawFrameObserver = std::move(observer);
}

const SourceSpec& LiveReceiver::Source() const {
    return m_impl->source;
}

QString LiveReceiver::StateText() const {
    if (const std::optional<int> seconds = SecondsToRetry())
        return QStringLiteral("%1, retrying in %2 s").arg(m_impl->waitReason).arg(*seconds);
    return m_impl->stateText;
}

std::optional<int> LiveReceiver::SecondsToRetry() const {
    const QTimer& timer = m_impl->reconnectTimer;
    if (!timer.isActive())
        return std::nullopt;
    constexpr int MsPerSecond = 1000;
    // Rounded to the nearest second: a coarse timer may end a little after its interval, and a
    // pause of 1 s must not read "2 s". Never "0 s": the retry is still to come.
    return std::max(1, (timer.remainingTime() + MsPerSecond / 2) / MsPerSecond);
}

bool LiveReceiver::CanReconnectNow() const {
    return m_impl->tcp != nullptr && !m_impl->finished && !m_impl->connected;
}

void LiveReceiver::ReconnectNow() {
    if (!CanReconnectNow())
        return;
    m_impl->reconnectTimer.stop();
    m_impl->retrySeconds = FirstRetrySeconds;
    // An attempt still under way is given up; its failure must not count as this one's.
    m_impl->lost = true;
    m_impl->tcp->abort();
    m_impl->Connect();
}

bool LiveReceiver::IsConnected() const {
    return m_impl->connected;
}

void LiveReceiver::SetFrameBytesHandler(
    std::function<void(std::span<const std::uint8_t>)> handler) {
    m_impl->frameBytesHandler = std::move(handler);
}

qint64 LiveReceiver::TelemetryFramesReceived() const {
    return m_impl->telemetryFrames;
}

qint64 LiveReceiver::FramesReceived() const {
    return m_impl->allFrames;
}

QDateTime LiveReceiver::LastFrameTime() const {
    if (m_impl->lastFrameMs < 0)
        return {};
    return QDateTime::fromMSecsSinceEpoch(m_impl->lastFrameMs, Qt::UTC);
}

std::vector<std::string> LiveReceiver::FrameStations() const {
    if (m_impl->networkFrame.empty())
        return {};
    return m_impl->duplicates.Stations(m_impl->networkFrame);
}

std::vector<std::string> LiveReceiver::StationsOf(std::span<const std::uint8_t> kiss) const {
    if (!m_impl->network)
        return {};
    return m_impl->duplicates.Stations(std::vector<std::uint8_t>(kiss.begin(), kiss.end()));
}

std::vector<LiveReceiver::StationCount> LiveReceiver::StationCounts() const {
    std::vector<StationCount> counts;
    for (const auto& count : m_impl->duplicates.Counts())
        counts.push_back({count.Station, count.First, count.Copies});
    return counts;
}

QString LiveReceiver::NetworkProblemsText() const {
    std::string text = m_impl->refusals.Text();
    if (m_impl->duplicates.SettledEarly() > 0)
        text += (text.empty() ? "" : "; ") + MergingWindowText(m_impl->duplicates);
    if (!m_impl->framesMayBeMissing.isEmpty())
        text += (text.empty() ? "" : "; ") + m_impl->framesMayBeMissing.toStdString();
    return QString::fromStdString(text);
}

long long LiveReceiver::DuplicatesMerged() const {
    return m_impl->duplicates.Duplicates();
}

bool LiveReceiver::IsRecording() const {
    return m_impl->recorder.IsOpen() || m_impl->recordingWanted;
}

QString LiveReceiver::RecordingPath() const {
    return m_impl->CurrentRecordingPath();
}

}  // namespace orvella::live
