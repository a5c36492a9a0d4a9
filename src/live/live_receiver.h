#pragma once
// Live reception: a KISS source (a TCP server of a software TNC, or a serial TNC) whose bytes go
// through the core's deframer and live frame handling to a frame sink. Everything runs on the
// thread's event loop.
//
// The order, for each batch of bytes read from the source: every frame in it is stamped and
// recorded (collected for the recording); then the recording is flushed, in one write for the
// batch; only then is each telemetry frame of the batch decoded and handed to the sink, which
// stores or prints it, in the order of arrival. So a frame anyone has seen is in the recording,
// and a frame that was recorded is not lost to a sink that stops the receiver.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/frame_sink.h"

namespace orvella::live {

// "tcp:HOST:PORT", "serial:PATH[:BAUD]" (BAUD default 9600), or the station network
// "mqtt://HOST[:PORT]/PREFIX" (mqtts:// with TLS).
struct SourceSpec {
    enum class Kind { Tcp, Serial, Mqtt };
    Kind kind = Kind::Tcp;
    QString host;
    quint16 port = 0;
    QString device;
    qint32 baud = 9600;
    QString url;  // of the network
    // mqtts: the CA certificate (PEM) of a private broker; empty: the system's CA folder.
    QString caFile;

    // "localhost:8001", "/dev/ttyUSB0 at 9600 baud": for the status line and messages.
    QString Describe() const;
};

inline constexpr qint32 DefaultBaud = 9600;

// The source, or nullopt with the reason in problem (when given).
std::optional<SourceSpec> ParseSourceSpec(const QString& text, QString* problem);

// Owns the source (TCP with reconnects, or serial), the core's deframer and live frame handling,
// and the recorder. A TCP source reconnects after a refusal or a lost connection, pausing 1 s,
// then twice as long each time up to 30 s; a serial source ends when its device is gone.
class LiveReceiver : public QObject {
    Q_OBJECT
public:
    // recordingPath empty: no recording; otherwise frames are appended to it, the file created
    // when the first frame arrives (its folder must exist). Every telemetry frame goes to sink,
    // decoded and stamped, in the order of arrival; the sink numbers them itself.
    LiveReceiver(SourceSpec source, QString recordingPath, model::FrameSink& sink,
                 QObject* parent = nullptr);
    ~LiveReceiver() override;

    // Checks that the recording can be made and opens the source; problems are signalled
    // (RecordingFailed, StateChanged, Finished), never thrown.
    void Start();
    // Disconnects and closes the recording cleanly; signals Finished once.
    void Stop();
    // Records into a series of files in folder instead of one file: a new one after a pause of
    // splitPause without frames (zero: never) and at the start of each UTC day, named after
    // the UTC time of its first frame (input::RecordingSeries). Set before Start().
    void SetRecordingFolder(const QString& folder, std::chrono::milliseconds splitPause);
    // Without reconnects a TCP source ends (Finished) when its first connection closes or cannot
    // be made; set before Start(). Used by `orvella-decode live --once`.
    void SetSingleConnection(bool single);
    // Called for each telemetry frame just before the sink gets it, with the AX.25 frame as
    // received (without the KISS command byte), its time stamp (as the sink's frame has it) and
    // its reception time in ms since 1970, UTC; for forwarding the frame as it is. The arguments
    // live for the call only.
    using RawFrameObserver = std::function<void(std::span<const std::uint8_t> ax25,
                                                std::string_view timestamp, qint64 receivedMs)>;
    void SetRawFrameObserver(RawFrameObserver observer);
    // Gets each telemetry frame's bytes as received (the KISS command byte first) just before
    // the sink takes the frame, for outputs that pass the frame on as it is (MQTT).
    void SetFrameBytesHandler(std::function<void(std::span<const std::uint8_t>)> handler);

    const SourceSpec& Source() const;
    // "connecting", "connected", "connection lost: REASON, retrying in N s", "cannot connect:
    // REASON, retrying in N s", "disconnected" (after Stop()); with a single connection
    // "closed: REASON" or "cannot connect: REASON"; a serial source "cannot open the device:
    // REASON" or "connection lost: the device is gone".
    // While a retry waits, N counts down to it.
    QString StateText() const;
    // The seconds until the next attempt to connect, while one waits.
    std::optional<int> SecondsToRetry() const;
    // Whether ReconnectNow() has anything to do: a TCP source not connected.
    bool CanReconnectNow() const;
    // Tries at once instead of waiting, and starts the pauses between retries again from 1 s.
    void ReconnectNow();
    bool IsConnected() const;
    qint64 TelemetryFramesReceived() const;
    // Every frame the source delivered, telemetry or not (time-stamp records excluded).
    qint64 FramesReceived() const;
    QDateTime LastFrameTime() const;  // invalid before the first frame
    // From the station network: the station that delivered the frame being handed to the sink
    // first, then those whose copies came later (so far); empty for a TNC.
    std::vector<std::string> FrameStations() const;
    // The stations that delivered kiss (a telemetry frame as the sink's frame-bytes handler got
    // it) so far; empty once the frame is older than the window in which copies are merged.
    std::vector<std::string> StationsOf(std::span<const std::uint8_t> kiss) const;
    struct StationCount {
        std::string Station;
        long long First = 0;   // frames it was first to deliver
        long long Copies = 0;  // copies it sent of frames already shown
    };
    std::vector<StationCount> StationCounts() const;
    long long DuplicatesMerged() const;
    // What went wrong with the network's messages: those refused, counted by kind, the last one
    // named; frames that left the window merging copies early; empty while nothing did.
    QString NetworkProblemsText() const;
    // Whether frames are being recorded (false without a recording, after it failed, and once
    // the receiver finished).
    bool IsRecording() const;
    // The file being recorded to (with a folder: the current one, empty before the first frame).
    QString RecordingPath() const;

signals:
    void StateChanged(const QString& text);
    void RecordingFailed(const QString& reason);  // reported loudly; reception goes on
    void RecordingStarted(const QString& path);   // a new file of the recording folder
    // What the network's messages call for saying at once (the first refusal of each kind; later
    // ones are only counted), reported loudly; reception goes on.
    void NetworkNotice(const QString& text);
    void Finished();  // the source ended for good (serial device gone, single connection, Stop())

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace orvella::live
