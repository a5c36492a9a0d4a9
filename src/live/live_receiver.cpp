#include "live/live_receiver.h"

#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <vector>

#include "input/kiss_deframer.h"
#include "input/kiss_recorder.h"
#include "input/live_frames.h"
#include "input/recording_series.h"

namespace orvella::live {

namespace {

constexpr int FirstRetrySeconds = 1;
constexpr int LastRetrySeconds = 30;
// Bytes taken from the socket at a time, and at most buffered in it: a source that floods the
// loopback is slowed by TCP's flow control instead of filling memory.
constexpr qint64 ReadChunk = 1 << 16;
constexpr qint64 SocketBufferLimit = 1 << 20;

QString Lowered(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

}  // namespace

struct LiveReceiver::Impl {
    Impl(LiveReceiver& owner, model::AppState& appState, SourceSpec spec, QString recording)
        : q(owner),
          state(appState),
          source(std::move(spec)),
          recordingPath(std::move(recording)),
          deframer([this](std::span<const std::uint8_t> frame, std::size_t length) {
              OnFrame(frame, length);
          }),
          frames(appState) {}

    void Start();
    void Stop();
    void Connect();
    void OpenSerial();
    void OnConnected();
    void LoseConnection(const QString& reason);
    void ReadAvailable(QIODevice& device);
    void OnBytes(std::span<const std::uint8_t> bytes);
    void OnFrame(std::span<const std::uint8_t> frame, std::size_t length);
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
    model::AppState& state;
    SourceSpec source;
    QString recordingPath;
    bool singleConnection = false;

    input::KissDeframer deframer;
    input::LiveFrameHandler frames;
    input::KissRecorder recorder;
    // With a recording folder: decides when the recorder moves on to a new file.
    std::optional<input::RecordingSeries> series;
    // What the series did while the bytes were handled, signalled with their frames.
    std::vector<QString> seriesProblems;
    std::vector<QString> seriesFilesStarted;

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
    qint64 telemetryFrames = 0;
    qint64 allFrames = 0;
    qint64 lastFrameMs = -1;  // since 1970, UTC: the clock read as a number, dearer as a QDateTime
    // Telemetry frames of the bytes being handled, signalled once the recording holds them:
    // the slot, or 0 when the store was full.
    std::vector<int> toSignal;
};

void LiveReceiver::Impl::Start() {
    if (series) {
        if (const auto problem = series->PrepareFolder())
            RecordingProblem(QString::fromStdString(*problem));
    } else if (!recordingPath.isEmpty()) {
        if (const auto error = recorder.Open(recordingPath.toStdString())) {
            RecordingProblem(QStringLiteral("cannot record to %1: %2")
                                 .arg(recordingPath, QString::fromStdString(*error)));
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
    tcp = new QTcpSocket(&q);
    tcp->setReadBufferSize(SocketBufferLimit);
    QObject::connect(tcp, &QTcpSocket::connected, &q, [this] { OnConnected(); });
    QObject::connect(tcp, &QTcpSocket::readyRead, &q, [this] { ReadAvailable(*tcp); });
    QObject::connect(tcp, &QTcpSocket::errorOccurred, &q,
                     [this] { LoseConnection(Lowered(tcp->errorString())); });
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
    connected = true;
    retrySeconds = FirstRetrySeconds;
    SetState(QStringLiteral("connected"));
}

void LiveReceiver::Impl::OpenSerial() {
    serial = new QSerialPort(&q);
    serial->setPortName(source.device);
    serial->setReadBufferSize(SocketBufferLimit);
    if (!serial->open(QIODevice::ReadOnly)) {
        Finish(QStringLiteral("cannot open %1: %2")
                   .arg(source.device, Lowered(serial->errorString())));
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
                Finish(QStringLiteral("connection lost: the device is gone (%1)")
                           .arg(Lowered(serial->errorString())));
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
    SetState(QStringLiteral("%1: %2, retrying in %3 s")
                 .arg(wasConnected ? QStringLiteral("connection lost")
                                   : QStringLiteral("cannot connect"),
                      reason)
                 .arg(retrySeconds));
    reconnectTimer.start(std::chrono::seconds(retrySeconds));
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
    // Signalled only now that the recording holds them; a slot that stops the receiver ends it.
    std::vector<int> signalled;
    signalled.swap(toSignal);
    for (int slot : signalled) {
        if (finished)
            break;
        if (slot > 0) {
            emit q.FrameStored(slot);
        } else {
            emit q.FrameNotStored();
        }
    }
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
    recorder.Add(frame, handled.Timestamp);
    if (handled.FrameKind == input::LiveFrame::Kind::Telemetry) {
        ++telemetryFrames;
        toSignal.push_back(handled.Outcome == input::FrameOutcome::Stored ? handled.Slot : 0);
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
    deframer.Discard();
    Finish(QStringLiteral("disconnected"));
}

LiveReceiver::LiveReceiver(model::AppState& state, SourceSpec source, QString recordingPath,
                           QObject* parent)
    : QObject(parent),
      m_impl(std::make_unique<Impl>(*this, state, std::move(source), std::move(recordingPath))) {}

LiveReceiver::~LiveReceiver() {
    m_impl->finished = true;
    m_impl->destroying = true;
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
}

void LiveReceiver::SetSingleConnection(bool single) {
    m_impl->singleConnection = single;
}

const SourceSpec& LiveReceiver::Source() const {
    return m_impl->source;
}

QString LiveReceiver::StateText() const {
    return m_impl->stateText;
}

bool LiveReceiver::IsConnected() const {
    return m_impl->connected;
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

bool LiveReceiver::IsRecording() const {
    return m_impl->recorder.IsOpen();
}

QString LiveReceiver::RecordingPath() const {
    return m_impl->CurrentRecordingPath();
}

}  // namespace orvella::live
