/*
 * Runs a live reception inside the window and keeps the frame browser, history chart, status line
 * and status bar fields in step with it. Connect checks the source and MQTT choices; then StartRun
 * resets the display and opens a new run in the store, and Receive creates the receiver whose
 * frames arrive through Take. After that, Forward hooks SiDS forwarding onto the receiver's raw
 * frames and Publish starts the MQTT publisher. Take stores each frame at once but only arms a
 * single-shot timer, so UpdateScreen redraws at most once per ScreenIntervalMs however fast frames
 * come. A one-second clock drives UpdateStatus, which re-evaluates staleness and rewrites the
 * fields and status line. End, reached from Disconnect or from the receiver's Finished signal,
 * freezes the last status into m_ended, which is what CurrentStatus returns once no receiver is
 * left.
 */
#include "ui/live_session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <utility>

#include "app/station_place.h"
#include "input/load_observer.h"
#include "input/timestamp.h"
#include "live/live_receiver.h"
#include "live/mqtt_client.h"
#include "model/parameter_indices.h"
#include "net/sids_forwarder.h"

namespace orvella::ui {

namespace {

constexpr qint64 SecondsPerMinute = 60;
constexpr qint64 SecondsPerHour = 3600;

// Pads to at least two digits with zeros: 5 gives "05", while 42 stays "42".
QString TwoDigits(qint64 number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

}  // namespace

// A negative age counts as 0 s. For 125, the minute branch gives 125/60 = 2 and 125%60 = 5, so "2
// min 05 s". For 3725, the hour branch gives 3725/3600 = 1 and 3725%3600/60 = 125/60 = 2, so "1 h
// 02 min"; the remaining seconds are dropped.
QString ElapsedText(qint64 seconds) {
    seconds = std::max<qint64>(seconds, 0);
    if (seconds < SecondsPerMinute)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < SecondsPerHour) {
        return QStringLiteral("%1 min %2 s")
            .arg(seconds / SecondsPerMinute)
            .arg(TwoDigits(seconds % SecondsPerMinute));
    }
    return QStringLiteral("%1 h %2 min")
        .arg(seconds / SecondsPerHour)
        .arg(TwoDigits(seconds % SecondsPerHour / SecondsPerMinute));
}

// Builds the line in a fixed order: source and state, the frame count with the age of the last
// frame, store and recording troubles, forwarding, then network problems. A stale reason is put in
// front at the end, so it is read first however long the line is.
QString LiveStatusText(const LiveStatus& status) {
    QString text = QStringLiteral("%1: %2; ").arg(status.Source, status.State);
    if (status.Frames == 0) {
        text += QStringLiteral("no frames received yet");
    } else {
        // One frame reads "1 frame received"; any other count uses "frames".
        text += QStringLiteral("%1 %2 received")
                    .arg(status.Frames)
                    .arg(status.Frames == 1 ? QStringLiteral("frame") : QStringLiteral("frames"));
        if (status.SecondsSinceLast)
            text += QStringLiteral(", the last %1 ago").arg(ElapsedText(*status.SecondsSinceLast));
    }
    // A full store with a working recording still keeps new frames in the file. With a recording
    // problem as well, the frames are neither shown nor recorded, which the "not recording" clause
    // that follows spells out.
    if (status.StoreFull && status.RecordingProblem.isEmpty())
        text += QStringLiteral("; store full: new frames are recorded but not shown");
    if (status.StoreFull && !status.RecordingProblem.isEmpty())
        text += QStringLiteral("; store full: new frames are not shown");
    if (!status.RecordingProblem.isEmpty())
        text += QStringLiteral("; not recording: ") + status.RecordingProblem;
    if (!status.Forwarding.isEmpty())
        text += QStringLiteral("; ") + status.Forwarding;
    if (!status.Stale.isEmpty())
        text.prepend(QStringLiteral("STALE: ") + status.Stale + QStringLiteral("; "));
    if (!status.Network.isEmpty())
        text += QStringLiteral("; ") + status.Network;
    return text;
}

LiveSession::LiveSession(model::AppState& state, LiveViews views, LiveHooks hooks, QWidget* window)
    : m_state(state), m_views(views), m_hooks(std::move(hooks)), m_window(window) {
    // The timer is single-shot and Take starts it only when it is idle, so all frames arriving
    // within one interval share a single UpdateScreen.
    m_screenTimer.setSingleShot(true);
    m_screenTimer.setInterval(ScreenIntervalMs);
    connect(&m_screenTimer, &QTimer::timeout, this, &LiveSession::UpdateScreen);
    m_clock.setInterval(ClockIntervalMs);
    // The clock keeps the age of the last frame and the stale check moving while no frame arrives.
    connect(&m_clock, &QTimer::timeout, this, [this] { UpdateStatus(); });
    // Frame plots skipped because their page was hidden are drawn when the user switches tabs.
    connect(m_views.Pages.SSTab1->Tabs(), &QTabBar::currentChanged, this, [this] {
        if (m_framePlotsStale)
            DrawFramePlots();
    });
    connect(&m_views.HScroll1, &QScrollBar::valueChanged, this, &LiveSession::OnBrowsed);
    connect(&m_views.Fields.GoLive(), &QPushButton::clicked, this, &LiveSession::GoLive);
    connect(&m_views.Fields.ReconnectNow(), &QPushButton::clicked, this,
            &LiveSession::ReconnectNow);
}

LiveSession::~LiveSession() {
    // The window is going away: the recording is closed cleanly, nothing more is shown.
    if (m_receiver) {
        // Disconnecting first keeps Finished and the receiver's other signals from calling back
        // into a session that is being destroyed.
        m_receiver->disconnect(this);
        m_receiver->Stop();
    }
}

bool LiveSession::Connect(const ConnectRequest& request) {
    // A running session is never replaced. Each check below reports its reason in the status line
    // and returns before any state changes.
    if (Active())
        return false;
    QString problem;
    const std::optional<live::SourceSpec> source = live::ParseSourceSpec(request.Source, &problem);
    if (!source) {
        m_views.Status.SetText(
            QStringLiteral("%1 cannot be used: %2").arg(request.Source, problem));
        return false;
    }
    if (const QString mqttProblem = request.Mqtt.Problem(); !mqttProblem.isEmpty()) {
        m_views.Status.SetText(QStringLiteral("Not connected: ") + mqttProblem);
        return false;
    }
    // A limit of 0 or below is raised to 1 second.
    m_staleSeconds = std::max(1, request.StaleSeconds);
    // The parameter the user was looking at stays chosen; a window without a run yet starts
    // with a KISS file's default.
    m_firstParameter = m_state.Store.FrameCount() > 0 ? m_views.History.SelectedParameter()
                                                      : model::KissDefaultParameter;
    // Only a network source keeps frame bytes and station lists per slot in Take.
    m_fromNetwork = source->kind == live::SourceSpec::Kind::Mqtt;
    // The order matters: Forward and Publish do nothing without an active receiver, and Forward
    // attaches to the receiver that Receive has just created.
    StartRun(request.RecordingPath);
    Receive(*source);
    Forward(request.Sids);
    Publish(request.Mqtt);
    return true;
}

void LiveSession::Publish(const MqttPublishChoices& mqtt) {
    // Any earlier publisher and its counters are dropped first, so an empty URL or a missing
    // receiver leaves publishing off.
    m_mqtt.reset();
    m_mqttState.clear();
    m_mqttHandedOn = 0;
    if (mqtt.Url.isEmpty() || !Active())
        return;
    std::string problem;
    live::MqttClient::Options options;
    options.Address = *live::ParseMqttUrl(mqtt.Url.toStdString(), problem);
    options.Station = mqtt.Station.toStdString();
    // Never from a field or a file: whoever can read those need not know the password.
    options.UserName = qEnvironmentVariable("MQTT_USERNAME").toStdString();
    options.Password = qEnvironmentVariable("MQTT_PASSWORD").toStdString();
    // The callback replaces the state text shown for MQTT and forces a status update.
    m_mqtt =
        std::make_shared<live::MqttClient>(std::move(options), [this](const std::string& text) {
            m_mqttState = QString::fromStdString(text);
            UpdateStatus(true);
        });
    m_mqtt->Start();
}

// The broker is given a few seconds to take what waits, after the session has ended: the window
// does not wait for it.
void LiveSession::FinishPublishing() {
    if (!m_mqtt)
        return;
    // Moving the pointer out makes the session see publishing as off at once, while the lambda's
    // copy keeps the client alive until Finish has run.
    std::shared_ptr<live::MqttClient> publisher = std::move(m_mqtt);
    // Deferred to the event loop, so this call returns, possibly back into the receiver's own
    // signal, before Finish starts.
    QTimer::singleShot(0, this, [publisher] {
        constexpr std::chrono::seconds FinishWait{3};
        publisher->Finish(FinishWait);
    });
}

void LiveSession::GoLive() {
    if (!Active())
        return;
    QScrollBar& bar = m_views.HScroll1;
    // Moving the bar to its maximum emits valueChanged, which reaches OnBrowsed and switches
    // following back on.
    bar.setValue(bar.maximum());
    UpdateStatus(true);
}

void LiveSession::ReconnectNow() {
    if (m_receiver)
        m_receiver->ReconnectNow();
    UpdateStatus(true);
}

bool LiveSession::CanReconnect() const {
    return m_receiver && m_receiver->CanReconnectNow();
}

void LiveSession::OnBrowsed() {
    if (!Active())
        return;
    // Following means the bar sits at its maximum, the newest frame. Only a change between
    // following and paused resets the count of new frames. For example, 40 frames at the pause and
    // 46 now gives NewSincePaused 6.
    const bool following = m_views.HScroll1.value() == m_views.HScroll1.maximum();
    if (following == m_following)
        return UpdateStatus(true);
    m_following = following;
    m_receivedWhenPaused = m_receiver->TelemetryFramesReceived();
    UpdateStatus(true);
}

std::vector<std::string> LiveSession::StationsOf(int slot) const {
    // Slots count from 1, as the bar does, so slot 3 reads index 2. A slot below 1, or past the
    // frames kept, gives an empty list.
    const auto index = static_cast<std::size_t>(slot - 1);
    if (slot < 1 || index >= m_slotStations.size())
        return {};
    // While the receiver lives it is asked again by the frame's bytes, since more stations may
    // have heard the frame since. An empty answer keeps the last list known, which is why
    // m_slotStations is mutable.
    if (m_receiver) {
        std::vector<std::string> stations = m_receiver->StationsOf(m_slotFrames[index]);
        if (!stations.empty())
            m_slotStations[index] = std::move(stations);
    }
    return m_slotStations[index];
}

void LiveSession::Forward(const SidsChoices& sids) {
    m_sids.reset();  // lets go of the queue file's lock first
    m_sidsEvent.clear();
    const auto place = app::ParseLocator(sids.Locator.toStdString());
    // Without a URL, with a problem in the choices, with a locator that does not parse or with no
    // active receiver, forwarding stays off and no event is shown.
    if (sids.Url.isEmpty() || !sids.Problem().isEmpty() || !place || !Active())
        return;
    net::SidsSettings settings;
    settings.Url = QUrl(sids.Url);
    // The NORAD id and station name go with the two parts of the parsed locator.
    settings.Station = {sids.NoradId.toLatin1(), sids.Station.toLatin1(),
                        QByteArray::fromStdString(place->first),
                        QByteArray::fromStdString(place->second)};
    // Like the MQTT credentials, the token is taken only from the environment.
    settings.Token = qgetenv("SIDS_TOKEN");
    settings.QueuePath = net::SidsQueuePath(settings.Url);
    m_sids = std::make_unique<net::SidsForwarder>(std::move(settings));
    QString problem;
    // A forwarder that cannot open is dropped. Its reason stays visible through m_sidsEvent, which
    // SidsCounts and SidsText still report.
    if (!m_sids->Open(problem)) {
        m_sids.reset();
        OnSidsEvent(QStringLiteral("not forwarding: ") + problem);
        return;
    }
    net::SidsForwarder& forwarder = *m_sids;
    connect(&forwarder, &net::SidsForwarder::Retrying, this,
            [this](int, int, const QString& reason) { OnSidsEvent(reason); });
    connect(&forwarder, &net::SidsForwarder::FrameSetAside, this,
            [this](const QString& frame, const QString& reason) {
                OnSidsEvent(QStringLiteral("the frame of %1 was refused: %2").arg(frame, reason));
            });
    connect(&forwarder, &net::SidsForwarder::Stopped, this, [this](const QString& reason) {
        OnSidsEvent(QStringLiteral("forwarding stopped: ") + reason);
    });
    connect(&forwarder, &net::SidsForwarder::QueueFileProblem, this, &LiveSession::OnSidsEvent);
    forwarder.Flush();  // what an earlier session left goes first
    m_receiver->SetRawFrameObserver(
        [this](std::span<const std::uint8_t> ax25, std::string_view timestamp, qint64 receivedMs) {
            // The frame keeps its own timestamp when that parses; otherwise it takes the time it
            // was received.
            m_sids->Take(ax25, input::TimestampMilliseconds(timestamp).value_or(receivedMs));
            // The frames of the bytes just received go to the queue file in one write.
            if (!std::exchange(m_sidsFlushQueued, true)) {
                QTimer::singleShot(0, this, [this] {
                    m_sidsFlushQueued = false;
                    // The forwarder may be gone by the time the posted call runs.
                    if (m_sids)
                        m_sids->Flush();
                });
            }
        });
}

void LiveSession::OnSidsEvent(const QString& text) {
    m_sidsEvent = text;
    UpdateStatus(true);
}

QString LiveSession::ForwardingText() const {
    QString mqtt;
    if (m_mqtt) {
        mqtt = QStringLiteral("MQTT: %1").arg(m_mqttState);
        if (m_mqtt->Waiting() > 0)
            mqtt += QStringLiteral(", %1 waiting").arg(m_mqtt->Waiting());
    }
    const QString sids = SidsText();
    // The two parts are joined with "; " only when both exist, so one alone has no separator and
    // neither gives an empty string.
    if (mqtt.isEmpty() || sids.isEmpty())
        return mqtt + sids;
    return mqtt + QStringLiteral("; ") + sids;
}

std::optional<OutputCounts> LiveSession::MqttCounts() const {
    if (!m_mqtt)
        return std::nullopt;
    OutputCounts counts;
    counts.State = m_mqttState;
    counts.Waiting = m_mqtt->Waiting();
    counts.Refused = m_mqtt->Dropped();
    // Sent is derived rather than counted: 50 handed on, 4 waiting and 1 dropped gives 45. It is
    // never shown below 0.
    counts.Sent = std::max<qint64>(0, m_mqttHandedOn - counts.Waiting - counts.Refused);
    return counts;
}

std::optional<OutputCounts> LiveSession::SidsCounts() const {
    // After a failed open, the event alone still yields a "not forwarding" entry with zero counts,
    // so the failure stays in the status bar.
    if (!m_sids) {
        if (m_sidsEvent.isEmpty())
            return std::nullopt;
        return OutputCounts{QStringLiteral("not forwarding"), 0, 0, 0, m_sidsEvent};
    }
    return OutputCounts{QStringLiteral("forwarding"), m_sids->Accepted(), m_sids->Waiting(),
                        m_sids->SetAside(), m_sidsEvent};
}

QString LiveSession::SidsText() const {
    if (!m_sids)
        return m_sidsEvent;
    // Reads like "12 forwarded to SiDS, 3 waiting", with the refused count and the last event
    // added only when present.
    QString text = QStringLiteral("%1 forwarded to SiDS, %2 waiting")
                       .arg(m_sids->Accepted())
                       .arg(m_sids->Waiting());
    if (m_sids->SetAside() > 0)
        text += QStringLiteral(", %1 refused").arg(m_sids->SetAside());
    if (!m_sidsEvent.isEmpty())
        text += QStringLiteral(" (%1)").arg(m_sidsEvent);
    return text;
}

void LiveSession::StartRun(const QString& recordingPath) {
    // Resets everything a previous run left: the display, the store's run, the input path, and
    // every counter and flag read by UpdateScreen, the stale logic and the slot lists.
    m_hooks.ClearDisplay();
    m_views.List3.clear();
    m_views.List3.addItem(recordingPath);
    m_state.Store.BeginRun();
    m_state.CurrentInputPath = QFile::encodeName(recordingPath).toStdString();
    m_recordingPath = recordingPath;
    // No frame yet: the browser waits at slot 1, the chart is empty.
    QScrollBar& bar = m_views.HScroll1;
    {
        // Blocked so that the reset does not reach OnBrowsed as if the user had browsed.
        const QSignalBlocker quiet(bar);
        bar.setRange(1, 1);
        bar.setValue(1);
    }
    // The bar stays disabled until the first frame; FollowNewFrames enables it.
    bar.setEnabled(false);
    m_views.Browser.ShowCounter();
    m_views.History.ReplotSelected();
    m_storeFull = false;
    m_firstScreen = true;
    m_recordingProblem.clear();
    m_screenUpdates = 0;
    m_wasConnected = false;
    // Before any frame has arrived, StaleReason measures the age from this start.
    m_sinceStart.start();
    m_following = true;
    m_receivedWhenPaused = 0;
    m_slotFrames.clear();
    m_slotStations.clear();
    SetStale(false);
}

void LiveSession::Receive(const live::SourceSpec& source) {
    // A folder that cannot be made is reported by the receiver as a recording that failed.
    QDir().mkpath(QFileInfo(m_recordingPath).absolutePath());
    // The session is the receiver's frame sink, so frames reach Take. The receiver is a child of
    // the session and m_receiver is a QPointer, so Active turns false if the receiver is deleted.
    auto* receiver = new live::LiveReceiver(source, m_recordingPath, *this, this);
    m_receiver = receiver;
    connect(receiver, &live::LiveReceiver::StateChanged, this, [this] { UpdateStatus(true); });
    connect(receiver, &live::LiveReceiver::RecordingFailed, this, &LiveSession::OnRecordingFailed);
    connect(receiver, &live::LiveReceiver::Finished, this, &LiveSession::End);
    // The bytes of the frame being handed to Take are kept for the MQTT publisher and the per-slot
    // station lookup.
    receiver->SetFrameBytesHandler([this](std::span<const std::uint8_t> bytes) {
        m_frameBytes.assign(bytes.begin(), bytes.end());
    });
    m_hooks.SetSessionActive(true);
    m_clock.start();
    UpdateStatus(true);
    // Start may end the session at once through Finished; the last update runs only if it did not.
    receiver->Start();
    if (Active())
        UpdateStatus(true);
}

void LiveSession::Disconnect() {
    if (!Active())
        return;
    // Stop may itself emit Finished and so run End; the End below then returns at once, because
    // Active is already false.
    m_receiver->Stop();
    End();
}

void LiveSession::End() {
    if (!Active())
        return;
    live::LiveReceiver* receiver = m_receiver;
    // The last live status is frozen, then stripped of what only makes sense while receiving.
    m_ended = CurrentStatus();
    // An ended session's last frame is not followed by the clock any more, and its values are
    // what they are, not a feed that stopped.
    m_ended.SecondsSinceLast.reset();
    m_ended.Stale.clear();
    m_ended.Following.reset();
    m_ended.CanReconnect = false;
    // Disconnecting before m_receiver is cleared keeps any later signal from the receiver out of
    // the session.
    receiver->disconnect(this);
    FinishPublishing();
    // It may be inside its own signal: it goes once that has returned.
    m_receiver = nullptr;
    receiver->deleteLater();
    m_clock.stop();
    m_screenTimer.stop();
    SetStale(false);
    // One last UpdateScreen shows frames that arrived since the last timer tick. With no receiver
    // left, DrawFramePlots draws both plots whatever page is on top.
    UpdateScreen();
    if (m_framePlotsStale)
        DrawFramePlots();
    m_hooks.SetSessionActive(false);
    UpdateStatus(true);
}

void LiveSession::Take(const model::TelemetryFrame& frame) {
    // A null slot means the store took no frame; the frame is then only counted as not stored.
    model::TelemetryFrame* slot = m_state.Store.AppendToOverwrite(frame.Timestamp);
    if (slot == nullptr) {
        OnFrameNotStored();
        return;
    }
    slot->Values = frame.Values;
    if (m_mqtt) {
        // The publisher gets the store's count after the append, the frame and its raw bytes;
        // m_mqttScratch is reused between calls.
        live::PublishTelemetryFrame(*m_mqtt, m_state.Store.FrameCount(), frame, m_frameBytes,
                                    m_mqttScratch);
        ++m_mqttHandedOn;
    }
    if (m_fromNetwork && m_receiver) {
        // Pushed in step with the store's appends, so slot n of the bar reads index n-1 in
        // StationsOf.
        m_slotFrames.push_back(m_frameBytes);
        m_slotStations.push_back(m_receiver->FrameStations());
    }
    // A running timer is left alone, so a burst of frames waits for it and the screen is redrawn
    // at most once per ScreenIntervalMs.
    if (!m_screenTimer.isActive())
        m_screenTimer.start();
}

void LiveSession::OnFrameNotStored() {
    // Reported once per run: further refusals change nothing until StartRun clears the flag.
    if (m_storeFull)
        return;
    m_storeFull = true;
    UpdateStatus(true);
}

void LiveSession::OnRecordingFailed(const QString& reason) {
    m_recordingProblem = reason;
    UpdateStatus(true);
    // The reason names the file.
    QString text = reason;
    // Only the first letter is raised, so the reason reads as a sentence.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    // Non-modal and deleted on close, so reception and screen updates go on while the message is
    // open.
    auto* box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Recording failed"),
        text + QStringLiteral("\n\nReception goes on: new frames are shown but not recorded."),
        QMessageBox::Ok, m_window);
    box->setObjectName(QStringLiteral("RecordingFailed"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void LiveSession::UpdateScreen() {
    // Nothing is shown before the first frame, so a tick with an empty store does nothing.
    if (m_state.Store.FrameCount() == 0)
        return;
    ++m_screenUpdates;
    if (m_firstScreen) {
        m_firstScreen = false;
        FollowNewFrames();
        // The first frame is shown as a KISS file's frames are.
        m_views.Browser.OnFileLoaded(m_firstParameter);
    } else {
        // Read before the range grows, because afterwards the old maximum is no longer the bar's
        // end.
        const bool following = m_views.HScroll1.value() == m_views.HScroll1.maximum();
        FollowNewFrames();
        m_views.History.GrowSelected(following);
        if (following) {
            ShowNewestFrame();
        } else {
            // A paused browser only updates its counter, so the frame the user is looking at
            // stays.
            m_views.Browser.ShowCounter();
        }
    }
    // Not forced: a message from another command that is younger than ForeignTextHoldMs stays in
    // the status line.
    UpdateStatus();
}

void LiveSession::ShowNewestFrame() {
    m_views.Browser.ShowCounter();
    m_views.Browser.ShowFrame(m_views.HScroll1.value());
    DrawFramePlots();
}

void LiveSession::DrawFramePlots() {
    const QWidget* onTop = m_views.Pages.SSTab1->Page(m_views.Pages.SSTab1->CurrentPage());
    const bool sessionEnded = !Active();
    // Cleared first, then set again by whichever plot is skipped, so the tab-change handler draws
    // only while something is owed.
    m_framePlotsStale = false;
    // Each plot is drawn only when the page on top contains its widget. Once the session has
    // ended, both are drawn regardless.
    if (sessionEnded || onTop->isAncestorOf(m_views.Pages.Propulsion.List1)) {
        m_views.Browser.ShowPressureProfile();
    } else {
        m_framePlotsStale = true;
    }
    if (sessionEnded || onTop->isAncestorOf(m_views.Pages.IvCurve.List2)) {
        m_views.Browser.PlotIvCurve();
    } else {
        m_framePlotsStale = true;
    }
}

void LiveSession::FollowNewFrames() {
    QScrollBar& bar = m_views.HScroll1;
    const bool following = bar.value() == bar.maximum();
    bar.setEnabled(true);
    // The frame is shown once by the caller, not again from the bar's change signal.
    const QSignalBlocker quiet(bar);
    // The range never drops below 1..1, so an empty store still leaves the bar valid.
    bar.setRange(1, std::max(1, m_state.Store.FrameCount()));
    // A bar at its end stays at the new end: value 10 of 10 becomes 12 of 12 after two frames. A
    // paused bar keeps its value.
    if (following)
        bar.setValue(bar.maximum());
}

LiveStatus LiveSession::CurrentStatus() const {
    // Without a receiver, the status frozen by End is returned, so the fields and line keep
    // showing the ended session.
    if (!m_receiver)
        return m_ended;
    LiveStatus status;
    status.Source = m_receiver->Source().Describe();
    status.State = m_receiver->StateText();
    // A network source says whom it connected to; the status names the source before it.
    if (status.State.startsWith(QLatin1String("connected to ")))
        status.State = QStringLiteral("connected");
    status.Frames = m_receiver->TelemetryFramesReceived();
    const QDateTime last = m_receiver->LastFrameTime();
    // Invalid before the first frame, which leaves SecondsSinceLast empty.
    if (last.isValid())
        status.SecondsSinceLast = last.secsTo(QDateTime::currentDateTimeUtc());
    status.StoreFull = m_storeFull;
    status.RecordingProblem = m_recordingProblem;
    status.Forwarding = ForwardingText();
    status.Mqtt = MqttCounts();
    status.Sids = SidsCounts();
    status.Following = m_following;
    if (!m_following)
        status.NewSincePaused = status.Frames - m_receivedWhenPaused;
    status.CanReconnect = m_receiver->CanReconnectNow();
    if (m_fromNetwork) {
        // These are the stations of the frame at the bar's current slot, not of the newest frame.
        status.Stations = StationsOf(m_views.HScroll1.value());
        status.Network = m_receiver->NetworkProblemsText();
    }
    // The reason is recomputed each time. When the values are still marked stale but no reason
    // applies any more, because the connection came back without a frame, the fixed text explains
    // it.
    if (m_stale) {
        status.Stale = StaleReason();
        if (status.Stale.isEmpty())
            status.Stale = QStringLiteral("no frame since the connection came back");
    }
    return status;
}

void LiveSession::UpdateStale() {
    if (!m_receiver)
        return;
    // m_wasConnected keeps "connection lost" from firing before the first connection was ever
    // made.
    const bool connected = m_receiver->IsConnected();
    m_wasConnected = m_wasConnected || connected;
    const qint64 frames = m_receiver->TelemetryFramesReceived();
    // Stale is latched: once set, it holds until the frame count grows past its value at that
    // moment, even if the connection returns.
    if (m_stale) {
        // Stale until the next frame.
        if (frames > m_framesWhenStale)
            SetStale(false);
        return;
    }
    if (!StaleReason().isEmpty()) {
        m_framesWhenStale = frames;
        SetStale(true);
    }
}

QString LiveSession::StaleReason() const {
    if (!m_receiver)
        return {};
    // A lost connection takes precedence over the age. For example, with a limit of 15 and the
    // last frame 16 s ago, the result is "no frame for 16 s".
    if (m_wasConnected && !m_receiver->IsConnected())
        return QString::fromLatin1(StaleConnectionLost);
    const QDateTime last = m_receiver->LastFrameTime();
    // Before any frame, the age is the time since StartRun, so a source that never sends also
    // turns stale.
    const qint64 age = last.isValid() ? last.secsTo(QDateTime::currentDateTimeUtc())
                                      : m_sinceStart.elapsed() / 1000;
    if (age > m_staleSeconds)
        return QStringLiteral("no frame for %1").arg(ElapsedText(age));
    return {};
}

void LiveSession::SetStale(bool stale) {
    // Only transitions reach the status alarm and the hook, so calling this every clock tick costs
    // nothing.
    if (m_stale == stale)
        return;
    m_stale = stale;
    m_views.Status.SetAlarm(stale);
    if (m_hooks.SetStale)
        m_hooks.SetStale(stale);
}

void LiveSession::UpdateStatus(bool force) {
    // Staleness is updated first, so the status built next reflects it.
    UpdateStale();
    // The fields are the session's own: no other command's message takes their place.
    const LiveStatus status = CurrentStatus();
    m_views.Fields.Show(LiveStatusFields(status));
    // When the status line shows text the session did not write, the first unforced call starts a
    // hold timer, and unforced calls return until ForeignTextHoldMs has passed. After that, or
    // with force, the session's text is written again and the timer is reset.
    if (!force && m_views.Status.Text() != m_statusWritten) {
        if (!m_foreignTextShown.isValid())
            m_foreignTextShown.start();
        if (m_foreignTextShown.elapsed() < ForeignTextHoldMs)
            return;
    }
    m_foreignTextShown.invalidate();
    m_statusWritten = LiveStatusText(status);
    m_views.Status.SetText(m_statusWritten);
}

}  // namespace orvella::ui
