#pragma once
// A live session in the window: a new run whose frames come from a TNC instead of files. The
// receiver stores and records every frame as it arrives; the screen catches up at most
// 1000 / ScreenIntervalMs times a second, so a TNC replaying a file at full speed never makes the
// window fall behind. The browser follows the newest frame while it is shown and stays where the
// user scrolled back to; the history chart grows; the status line tells the source, its state,
// the frames received and the time since the last one.

#include <QElapsedTimer>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/app_state.h"
#include "model/frame_sink.h"
#include "ui/connect_dialog.h"
#include "ui/frame_browser.h"
#include "ui/live_status_bar.h"
#include "ui/parameter_history.h"
#include "ui/status_line.h"
#include "ui/tab_pages.h"

namespace orvella::live {
class LiveReceiver;
class MqttClient;
struct SourceSpec;
}  // namespace orvella::live

namespace orvella::net {
class SidsForwarder;
}  // namespace orvella::net

namespace orvella::ui {

// What the status line says about a session.
// What one output of a session (publishing to MQTT, forwarding to SiDS) has done with the frames.
struct OutputCounts {
    QString State;  // the output's own state: "connected", "refused, retrying in 8 s"
    qint64 Sent = 0;
    qint64 Waiting = 0;
    qint64 Refused = 0;  // refused by the server, or dropped beyond the queue
    QString Event = {};  // the output's last trouble
};

struct LiveStatus {
    QString Source;  // "localhost:8001", "/dev/ttyUSB0 at 9600 baud"
    QString State;   // the receiver's state text
    qint64 Frames = 0;
    std::optional<qint64> SecondsSinceLast;  // none before the first frame and once ended
    bool StoreFull = false;
    QString RecordingProblem;  // empty while the recording is written
    QString Forwarding = {};   // "12 forwarded to SiDS, 3 waiting"; empty without forwarding
    QString Stale = {};        // why the values are stale, empty while they are fresh
    // Whether the browser follows the newest frame; none once the session has ended.
    std::optional<bool> Following = {};
    qint64 NewSincePaused = 0;  // the frames received since the browser stopped following
    bool CanReconnect = false;
    std::vector<std::string> Stations = {};  // of the frame shown, from a station network
    QString Network = {};  // the network's refused messages and such; empty while all is well
    std::optional<OutputCounts> Mqtt = {};  // none without publishing
    std::optional<OutputCounts> Sids = {};  // none without forwarding
};

// The stale reason of a connection that went away (other reasons say how long no frame came).
inline constexpr char StaleConnectionLost[] = "connection lost";

// "localhost:8001: connected; 42 frames received, the last 3 s ago", with the store and
// recording troubles after it; "STALE: no frame for 16 s; " before it while the values are stale,
// where a line too long for the window does not cut it off.
QString LiveStatusText(const LiveStatus& status);
// "3 s", "2 min 05 s", "1 h 02 min".
QString ElapsedText(qint64 seconds);

struct LiveViews {
    QScrollBar& HScroll1;
    QListWidget& List3;
    FrameBrowser& Browser;
    ParameterHistory& History;
    StatusLine& Status;
    LiveStatusBar& Fields;
    TabPages Pages;
};

struct LiveHooks {
    std::function<void()> ClearDisplay;          // names and units again, cells empty
    std::function<void(bool)> SetSessionActive;  // open commands off while a session runs
    std::function<void(bool)> SetStale = {};     // the values marked stale, or fresh again
};

// The receiver's frame sink: each frame is stored as it arrives, and the screen follows.
class LiveSession : public QObject, private model::FrameSink {
    Q_OBJECT
public:
    // The shortest time between two screen updates: at most 10 a second, as often as a person
    // reads changing numbers; more only costs the drawing of the whole chart again.
    static constexpr int ScreenIntervalMs = 100;
    static constexpr int ClockIntervalMs = 1000;
    // A message of another command (an export, a snapshot) stays this long in the status line
    // before the session's status takes it back.
    static constexpr qint64 ForeignTextHoldMs = 5000;

    // window is the parent of the recording's failure message.
    LiveSession(model::AppState& state, LiveViews views, LiveHooks hooks, QWidget* window);
    ~LiveSession() override;

    // Starts a new run receiving from request.Source, recorded into request.RecordingPath (its
    // folder created as needed), which becomes the run's input file. False, with the reason in
    // the status line, when the source cannot be used.
    bool Connect(const ConnectRequest& request);
    // Stops receiving and closes the recording; the frames stay shown.
    void Disconnect();

    bool Active() const { return !m_receiver.isNull(); }
    // Shows the newest frame and follows the new ones again.
    void GoLive();
    // Tries to connect at once instead of waiting for the next retry.
    void ReconnectNow();
    // Whether ReconnectNow() has anything to do: a TCP source not connected.
    bool CanReconnect() const;
    // The stations that heard the frame in slot (from 1), from a station network; empty for a
    // TNC's frames.
    std::vector<std::string> StationsOf(int slot) const;
    // Whether the values are stale: no frame for longer than the request's StaleSeconds, or the
    // connection lost; until the next frame.
    bool Stale() const { return m_stale; }
    qint64 ScreenUpdates() const { return m_screenUpdates; }

private:
    void StartRun(const QString& recordingPath);
    void Receive(const live::SourceSpec& source);
    // Forwards the session's frames to a SiDS endpoint, and the frames an earlier session left
    // in its queue file. The forwarder outlives the session: what waits goes on being sent.
    void Forward(const SidsChoices& sids);
    void OnSidsEvent(const QString& text);
    // Publishes the session's frames to an MQTT broker, as `live --mqtt-url` does.
    void Publish(const MqttPublishChoices& mqtt);
    void FinishPublishing();
    void OnBrowsed();
    QString ForwardingText() const;
    std::optional<OutputCounts> MqttCounts() const;
    std::optional<OutputCounts> SidsCounts() const;
    QString SidsText() const;
    void Take(const model::TelemetryFrame& frame) override;
    void OnFrameNotStored();
    void OnRecordingFailed(const QString& reason);
    void End();
    void UpdateScreen();
    void FollowNewFrames();
    void ShowNewestFrame();
    // The pressure profile and the I-V curve of the shown frame, drawn only while their page is
    // on top: the others are drawn when their page comes up.
    void DrawFramePlots();
    // Writes the session's status unless another command's message is younger than
    // ForeignTextHoldMs; force writes it anyway.
    void UpdateStatus(bool force = false);
    LiveStatus CurrentStatus() const;
    // Marks the values stale or fresh as the session's state calls for.
    void UpdateStale();
    void SetStale(bool stale);
    QString StaleReason() const;

    model::AppState& m_state;
    LiveViews m_views;
    LiveHooks m_hooks;
    QWidget* m_window;
    QPointer<live::LiveReceiver> m_receiver;
    QString m_recordingPath;
    QTimer m_screenTimer;
    QTimer m_clock;
    LiveStatus m_ended;  // what the status line says once the session has ended
    bool m_storeFull = false;
    bool m_firstScreen = true;
    bool m_framePlotsStale = false;
    QString m_recordingProblem;
    std::unique_ptr<net::SidsForwarder> m_sids;
    QString m_sidsEvent;  // the forwarder's last trouble
    bool m_sidsFlushQueued = false;
    qint64 m_screenUpdates = 0;
    QString m_statusWritten;
    QElapsedTimer m_foreignTextShown;
    int m_staleSeconds = DefaultStaleSeconds;
    QElapsedTimer m_sinceStart;
    bool m_wasConnected = false;
    bool m_stale = false;
    qint64 m_framesWhenStale = 0;
    bool m_following = true;
    qint64 m_receivedWhenPaused = 0;
    // The frame being handed to Take(), as received (the KISS command byte first).
    std::vector<std::uint8_t> m_frameBytes;
    // Of a station network's frames, by slot (from 0): their bytes, and the stations last known
    // to have heard them (the receiver forgets a frame ten minutes after its first copy).
    bool m_fromNetwork = false;
    std::vector<std::vector<std::uint8_t>> m_slotFrames;
    mutable std::vector<std::vector<std::string>> m_slotStations;
    std::shared_ptr<live::MqttClient> m_mqtt;
    QString m_mqttState;
    qint64 m_mqttHandedOn = 0;  // frames given to the publisher
    int m_firstParameter = 0;   // selected when the first frame is shown
    std::string m_mqttScratch;
};

}  // namespace orvella::ui
