#pragma once
// Live reception: a KISS source (a TCP server of a software TNC, or a serial TNC) whose bytes go
// through the core's deframer and live frame handling into the frame store, each frame recorded
// and flushed before it is stored and signalled. Everything runs on the thread's event loop.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include "model/app_state.h"

namespace orvella::live {

// "tcp:HOST:PORT" or "serial:PATH[:BAUD]" (BAUD default 9600).
struct SourceSpec {
    enum class Kind { Tcp, Serial };
    Kind kind = Kind::Tcp;
    QString host;
    quint16 port = 0;
    QString device;
    qint32 baud = 9600;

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
    // recordingPath empty: no recording; otherwise frames are appended to it (the file and its
    // folder must be creatable). Telemetry frames are decoded into state.Store with DecodeFrame;
    // the caller begins the run (state.Store.BeginRun()) before Start().
    LiveReceiver(model::AppState& state, SourceSpec source, QString recordingPath,
                 QObject* parent = nullptr);
    ~LiveReceiver() override;

    // Opens the recording and the source; problems are signalled (RecordingFailed, StateChanged,
    // Finished), never thrown.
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

    const SourceSpec& Source() const;
    // "connecting", "connected", "connection lost: REASON, retrying in N s", "cannot connect:
    // REASON, retrying in N s", "disconnected" (after Stop()); with a single connection
    // "closed: REASON" or "cannot connect: REASON"; a serial source "cannot open DEVICE: REASON"
    // or "connection lost: the device is gone (REASON)".
    QString StateText() const;
    bool IsConnected() const;
    qint64 TelemetryFramesReceived() const;
    // Every frame the source delivered, telemetry or not (time-stamp records excluded).
    qint64 FramesReceived() const;
    QDateTime LastFrameTime() const;  // invalid before the first frame
    // Whether the recording is being written (false without one, or after it failed).
    bool IsRecording() const;
    // The file being recorded to (with a folder: the current one, empty before the first frame).
    QString RecordingPath() const;

signals:
    void FrameStored(int slot);  // a telemetry frame decoded into the store (slot 1..)
    void FrameNotStored();       // store full: recorded but not stored
    void StateChanged(const QString& text);
    void RecordingFailed(const QString& reason);  // reported loudly; reception goes on
    void RecordingStarted(const QString& path);   // a new file of the recording folder
    void Finished();  // the source ended for good (serial device gone, single connection, Stop())

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace orvella::live
