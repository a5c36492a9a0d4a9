#include "cli/live_command.h"

#include <fcntl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/exports.h"
#include "app/limits.h"
#include "cli/cli.h"
#include "cli/database_export.h"
#include "cli/limits_commands.h"
#include "cli/line_threads.h"
#include "cli/live_lines.h"
#include "cli/live_mqtt.h"
#include "cli/live_options.h"
#include "cli/live_sids.h"
#include "input/recording_series.h"
#include "live/live_receiver.h"
#include "model/frame_sink.h"

namespace orvella::cli {

namespace {

constexpr const char* LiveUsageText =
    "Usage: orvella-decode live SOURCE [--record FILE | --record-folder DIR [--split-pause TIME]]\n"
    "                           [--once] [--influx-url URL] [--limits FILE] [--events OUT]\n"
    "                           [--sids-url URL --norad-id N --station NAME --locator LAT,LON]\n"
    "                           [--mqtt-url URL --station NAME [--mqtt-qos 0|1]] [--mqtt-ca FILE]\n"
    "\n"
    "Prints one JSON line per telemetry frame as it arrives from a KISS source (the lines of\n"
    "jsonl; 'slot' numbers the frames of the session). Status messages go to standard error.\n"
    "\n"
    "Sources:\n"
    "  tcp:HOST:PORT         KISS over TCP (Dire Wolf: 8001, gr-satellites --kiss_server: 8100);\n"
    "                        reconnects after a refusal or a lost connection, 1 s up to 30 s\n"
    "  serial:DEVICE[:BAUD]  a serial TNC or pseudo-terminal in KISS mode (default 9600 baud)\n"
    "  mqtt://HOST[:PORT]/PREFIX\n"
    "                        the station network: every station's frames from PREFIX/+/frame\n"
    "                        of an MQTT broker (mqtts:// with TLS), each with the message's\n"
    "                        time as its time stamp; a frame whose payload equals one that\n"
    "                        arrived in the last 10 minutes is merged into it, and its line\n"
    "                        carries \"station\", the station that delivered it first. A\n"
    "                        summary of the stations ends the run; beside --record FILE,\n"
    "                        FILE.stations.csv (without .kss) gets slot;time;stations, and\n"
    "                        with --record-folder each capture gets one beside it. With\n"
    "                        --once the session ends when the broker closes the connection\n"
    "                        or cannot be reached\n"
    "\n"
    "Options:\n"
    "  --record FILE  append every frame received to FILE, a KISS capture with time-stamp\n"
    "                 records that orvella-decode and the window read\n"
    "  --record-folder DIR\n"
    "                 record into files in DIR (made when missing) instead, for a station that\n"
    "                 receives for days: a new file after a pause without frames and at the\n"
    "                 start of each UTC day, named after the UTC time of its first frame\n"
    "                 (orvella-YYYYMMDD-hhmmss.kss); an existing file is never written to\n"
    "  --split-pause TIME\n"
    "                 the pause that begins a new file: minutes, or a number with s, m or h\n"
    "                 (90s, 15m, 2h); default 15m, about the gap between two passes; 0 splits\n"
    "                 only at the start of a day\n"
    "  --once         end when the source closes the connection, without reconnecting (for\n"
    "                 mqtt:// when the broker does; --mqtt-url reconnects all the same)\n"
    "  --influx-url URL\n"
    "                 also send each frame as a point to an InfluxDB write endpoint (as the\n"
    "                 influx command does; token from INFLUX_TOKEN); while the database is down\n"
    "                 the points wait, up to 100000 points or 64 MB, whichever comes first;\n"
    "                 those beyond are dropped and counted, with a message when dropping\n"
    "                 starts and when it ends\n"
    "  --limits FILE  judge each frame against the limits file (orvella-decode limits)\n"
    "  --events OUT   append each limit event as it happens to OUT as a JSON line (the lines\n"
    "                 of orvella-decode limits); OUT may be a FIFO, which is written without\n"
    "                 waiting for a reader (events beyond its 1 MB are dropped and counted);\n"
    "                 without --limits the limits file of conf.ini; with --influx-url the\n"
    "                 events also go into the database as points of orvella_limits (tags\n"
    "                 parameter and state, fields value, limit and index, the frame's time)\n"
    "  --sids-url URL --norad-id N --station NAME --locator LAT,LON\n"
    "                 also post each frame to a SiDS telemetry endpoint (SatNOGS DB:\n"
    "                 https://db.satnogs.org/api/telemetry/, or a team's own collector): the\n"
    "                 AX.25 frame in hex, its time (time stamp, else reception), the satellite's\n"
    "                 NORAD number, the station's NAME (letters, digits, '-' and '_') and place\n"
    "                 (decimal degrees, negative for south and west: 49.73145,-8.95564); token\n"
    "                 from SIDS_TOKEN. Frames wait in a queue file in the state folder\n"
    "                 ($STATE_DIRECTORY of a service, else $XDG_STATE_HOME/orvella, else\n"
    "                 ~/.local/state/orvella) until the server took them, up to 100000;\n"
    "                 a 5xx answer, no answer within 10 s or a lost connection is tried again\n"
    "                 later, a 4xx answer sets the frame aside (shown and counted), a 401 or\n"
    "                 403 (a wrong or expired token) stops forwarding; frames left by an\n"
    "                 earlier session are sent first; one session per queue file\n"
    "  --mqtt-url mqtt://HOST[:PORT]/PREFIX\n"
    "                 also publish each frame to an MQTT broker (port 1883; mqtts:// for TLS\n"
    "                 with the system's CA certificates, port 8883): PREFIX/NAME/frame holds\n"
    "                 {\"station\",\"time\",\"frame\"} with the AX.25 frame as received in hex,\n"
    "                 PREFIX/NAME/tlm the JSON line with \"station\" added, PREFIX/NAME/status\n"
    "                 online or offline (retained; offline is the will when the station\n"
    "                 vanishes). User name and password from MQTT_USERNAME and MQTT_PASSWORD.\n"
    "                 While the broker is down up to 100000 messages wait; those beyond are\n"
    "                 dropped and counted. At the end the broker gets up to 10 s to\n"
    "                 acknowledge what is queued\n"
    "  --station NAME the station's call sign, required with --mqtt-url and --sids-url: letters,\n"
    "                 digits, - and _ only (DL1ABC/P is written DL1ABC-P)\n"
    "  --mqtt-qos 0|1 the MQTT quality of service of frame and tlm messages (default 1)\n"
    "  --mqtt-ca FILE trust the CA certificate in FILE (PEM) instead of the system's, for an\n"
    "                 mqtts:// broker with a certificate of a private CA (the source or\n"
    "                 --mqtt-url)\n"
    "\n"
    "The recording is created when the first frame arrives; a FIFO is refused; a recording\n"
    "that cannot be written any more ends the session. Reception and recording never wait\n"
    "for standard output: lines its reader does not take yet wait in a buffer of 64 MB, and\n"
    "lines beyond it are dropped and counted.\n"
    "\n"
    "Runs until SIGINT, SIGTERM or SIGHUP (or with --once until the source closes), then closes\n"
    "the recording; a signal ignored at start (nohup) stays ignored. Exit status: 0 success;\n"
    "1 the source could not be opened or connected (with --once, or never before a signal), a\n"
    "serial device went away, the recording or the output could not be written, JSON lines\n"
    "were lost to a standard output that was not read, points were not written to the\n"
    "database, messages were not published to the broker, the limits file had a bad row,\n"
    "limit events were not written, or frames were refused by the SiDS server, dropped, or\n"
    "their forwarding stopped (frames still queued at the end are no failure); 2 a usage\n"
    "error, or a mistake in the settings found at the start (a recording that cannot be\n"
    "written, a limits, events or CA file that cannot be read or opened), told in one line.\n";

// Turns SIGINT, SIGTERM and SIGHUP into an event of the loop, so that the recording is closed
// cleanly: the signals are blocked and read from a signalfd while the command runs. One that the
// program was started with ignored (nohup's SIGHUP) stays ignored: a blocked signal would reach
// the signalfd even so.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onSignal) {
        sigemptyset(&m_signals);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction inherited {};
            if (::sigaction(signal, nullptr, &inherited) != 0 || inherited.sa_handler != SIG_IGN)
                sigaddset(&m_signals, signal);
        }
        pthread_sigmask(SIG_BLOCK, &m_signals, &m_previousMask);
        m_fd = ::signalfd(-1, &m_signals, SFD_CLOEXEC | SFD_NONBLOCK);
        if (m_fd < 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this, onSignal] {
            signalfd_siginfo info{};
            while (::read(m_fd, &info, sizeof info) == sizeof info) {
            }
            onSignal();
        });
    }
    ~TerminationSignals() {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
        pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
    }
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    sigset_t m_signals{};
    sigset_t m_previousMask{};
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Standard output that never holds up reception. A reader that stops reading (a stalled pipe, a
// terminal held with Ctrl-S) must not stop the socket from being read, the recording from being
// written or a signal from being answered: lines that cannot be written at once wait in a
// bounded buffer and go out when the reader takes them again; lines beyond the bound are dropped
// and counted.
//
// How it is written without waiting: O_NONBLOCK on file descriptor 1 would change the open file
// description that the shell and the other programs of a pipeline share with us, and a crash
// would leave it set for them. So a pipe or terminal is opened once more through /proc/self/fd/1,
// which gives this program a description of its own, non-blocking; a socket is written with
// send(MSG_DONTWAIT). A file on disk never makes a writer wait for a reader and is written as it
// is. Where the reopening fails (no /proc), the writes wait as before.
class StandardOutput {
public:
    static constexpr std::size_t BufferLimit = std::size_t{64} << 20;
    static constexpr int PipeSize = 1 << 20;

    explicit StandardOutput(std::FILE* out) {
        std::fflush(out);  // whatever stdio holds goes first
        const int fd = ::fileno(out);
        m_fd = fd;
        struct stat info {};
        if (::fstat(fd, &info) != 0)
            return;
        if (S_ISSOCK(info.st_mode)) {
            m_sendOnSocket = true;
        } else if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd);
            const int own = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (own >= 0)
                m_fd = m_ownFd = own;
            // A pipe of 1 MB instead of 64 kB: a reader then wakes for a sixteenth of the pieces,
            // and keeps up with a burst even on a busy machine. Where it is refused, it stays.
            if (S_ISFIFO(info.st_mode))
                ::fcntl(m_fd, F_SETPIPE_SZ, PipeSize);
        }
    }
    ~StandardOutput() {
        m_notifier.reset();
        if (m_ownFd >= 0)
            ::close(m_ownFd);
    }
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // Called when the reader has taken what waited, or writing failed.
    void OnProgress(std::function<void()> progress) { m_progress = std::move(progress); }

    // The buffer to append one line to, or nullptr when the line is dropped (counted).
    std::string* Room() {
        if (Waiting() < BufferLimit)
            return &m_pending;
        ++m_dropped;
        return nullptr;
    }
    std::size_t Waiting() const { return m_pending.size() - m_sent; }
    // The reader is not taking lines now; the notifier says when it does.
    bool Stalled() const { return m_notifier && m_notifier->isEnabled(); }
    bool Failed() const { return m_error != 0; }
    int Error() const { return m_error; }

    // Writes as much as the reader takes now, never waiting for it.
    void WriteSome() {
        while (!Failed() && Waiting() > 0) {
            const char* from = m_pending.data() + m_sent;
            const ssize_t got = m_sendOnSocket
                                    ? ::send(m_fd, from, Waiting(), MSG_DONTWAIT | MSG_NOSIGNAL)
                                    : ::write(m_fd, from, Waiting());
            if (got > 0) {
                m_sent += static_cast<std::size_t>(got);
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                WaitForReader();
                return;
            } else {
                m_error = got < 0 ? errno : EIO;
            }
        }
        if (m_notifier)
            m_notifier->setEnabled(false);
        if (Waiting() == 0) {
            m_pending.clear();
            m_sent = 0;
        }
    }

    // The lines never written in full: dropped beyond the buffer, and those still waiting.
    long long Dropped() const { return m_dropped; }
    long long Unwritten() const {
        const std::string_view waiting = std::string_view(m_pending).substr(m_sent);
        return static_cast<long long>(std::count(waiting.begin(), waiting.end(), '\n'));
    }

private:
    void WaitForReader() {
        // Lines written in part stay at the front; what went out is let go of now and then.
        if (m_sent >= BufferLimit / 4) {
            m_pending.erase(0, m_sent);
            m_sent = 0;
        }
        if (!m_notifier) {
            m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
                WriteSome();
                if (!Stalled() && m_progress)
                    m_progress();
            });
        }
        m_notifier->setEnabled(true);
    }

    int m_fd = -1;
    int m_ownFd = -1;
    bool m_sendOnSocket = false;
    std::string m_pending;
    std::size_t m_sent = 0;
    long long m_dropped = 0;
    int m_error = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_progress;
};

// Where the limit events of a session go, a JSON line each, as they happen: a file appended to,
// or a FIFO that a monitoring script reads. Neither may hold up reception: a FIFO is opened for
// reading and writing, which never waits for a reader, and written without waiting; events its
// reader does not take yet wait in a buffer of 1 MB, and those beyond it are dropped and counted.
class EventsOutput {
public:
    static constexpr std::size_t BufferLimit = std::size_t{1} << 20;

    // Opens path; the reason it cannot be opened is in Error().
    explicit EventsOutput(const std::string& path) : m_path(path) {
        struct stat info {};
        const bool fifo = ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
        const int flags = fifo ? O_RDWR | O_NONBLOCK : O_WRONLY | O_APPEND | O_CREAT;
        m_fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0644);
        if (m_fd < 0)
            m_error = errno;
    }
    ~EventsOutput() {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    EventsOutput(const EventsOutput&) = delete;
    EventsOutput& operator=(const EventsOutput&) = delete;

    int Error() const { return m_error; }
    const std::string& Path() const { return m_path; }
    long long Dropped() const { return m_dropped; }
    long long Unwritten() const {
        const std::string_view waiting = std::string_view(m_pending).substr(m_sent);
        return static_cast<long long>(std::count(waiting.begin(), waiting.end(), '\n'));
    }

    void Write(const std::vector<app::LimitEvent>& events) {
        for (const app::LimitEvent& event : events) {
            if (m_error != 0 || m_pending.size() - m_sent >= BufferLimit) {
                ++m_dropped;
                continue;
            }
            app::AppendLimitEventJson(m_pending, event);
        }
        WriteSome();
    }

    // Writes what the file or the FIFO's reader takes now, never waiting.
    void WriteSome() {
        while (m_error == 0 && m_sent < m_pending.size()) {
            const ssize_t got = ::write(m_fd, m_pending.data() + m_sent, m_pending.size() - m_sent);
            if (got > 0) {
                m_sent += static_cast<std::size_t>(got);
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                WaitForReader();
                return;
            } else {
                m_error = got < 0 ? errno : EIO;
                TakeBackCutLine();
            }
        }
        if (m_notifier)
            m_notifier->setEnabled(false);
        m_pending.erase(0, m_sent);
        m_sent = 0;
    }

private:
    void WaitForReader() {
        if (!m_notifier) {
            m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated,
                             [this] { WriteSome(); });
        }
        m_notifier->setEnabled(true);
    }

    // A full disk takes the start of a line and refuses the rest: the file is cut back to its
    // last whole line, so that its reader never meets half an event, and the cut event counts
    // as not written. A FIFO's reader gets the rest of a line later, as it has room.
    void TakeBackCutLine() {
        if (m_sent == 0)
            return;
        const std::size_t lastEnd = m_pending.rfind('\n', m_sent - 1);
        const std::size_t wholeLines = lastEnd == std::string::npos ? 0 : lastEnd + 1;
        const std::size_t cut = m_sent - wholeLines;
        struct stat info {};
        if (cut == 0 || ::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))
            return;
        if (::ftruncate(m_fd, info.st_size - static_cast<off_t>(cut)) == 0)
            m_sent = wholeLines;
    }

    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
    std::string m_pending;
    std::size_t m_sent = 0;
    long long m_dropped = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// One live session: the receiver, and the outputs each telemetry frame goes to.
class LiveSession : public model::FrameSink {
public:
    LiveSession(const LiveOptions& options, live::SourceSpec source, std::FILE* out, std::FILE* err)
        : m_out(out),
          m_err(err),
          m_once(options.Once),
          m_receiver(std::move(source), QString::fromStdString(options.RecordPath), *this) {
        m_receiver.SetSingleConnection(options.Once);
        if (!options.RecordFolder.empty()) {
            m_receiver.SetRecordingFolder(
                QString::fromStdString(options.RecordFolder),
                options.SplitPause.value_or(input::RecordingSeries::DefaultSplitPause));
        }
        m_out.OnProgress([this] { OnOutputProgress(); });
        QObject::connect(&m_receiver, &live::LiveReceiver::StateChanged,
                         [this](const QString& text) {
                             m_everConnected |= m_receiver.IsConnected();
                             std::fprintf(m_err, "orvella-decode: %s: %s\n",
                                          m_receiver.Source().Describe().toLocal8Bit().constData(),
                                          text.toLocal8Bit().constData());
                         });
        // Frames that are received but not recorded are lost to a station that runs unattended:
        // the session ends with a failure, so that its service is seen to fail. The receiver
        // is stopped once its own call that reported the failure has returned.
        QObject::connect(&m_receiver, &live::LiveReceiver::RecordingFailed,
                         [this](const QString& reason) {
                             m_recordingFailed = true;
                             std::fprintf(m_err,
                                          "orvella-decode: RECORDING FAILED: %s; the session "
                                          "ends\n",
                                          reason.toLocal8Bit().constData());
                             QMetaObject::invokeMethod(
                                 &m_loop,
                                 [this] {
                                     m_receiver.Stop();
                                     m_loop.quit();
                                 },
                                 Qt::QueuedConnection);
                         });
        QObject::connect(&m_receiver, &live::LiveReceiver::RecordingStarted,
                         [this](const QString& path) {
                             std::fprintf(m_err, "orvella-decode: recording to %s\n",
                                          path.toLocal8Bit().constData());
                         });
        QObject::connect(&m_receiver, &live::LiveReceiver::NetworkNotice,
                         [this](const QString& text) {
                             std::fprintf(m_err, "orvella-decode: %s\n", text.toUtf8().constData());
                         });
        QObject::connect(&m_receiver, &live::LiveReceiver::Finished, [this] {
            m_sourceEnded = true;
            FlushOutput();
            m_loop.quit();
        });
        m_outputs.push_back([this](int number, const model::TelemetryFrame& frame) {
            std::string* lines = m_out.Room();
            if (lines == nullptr)
                return;
            // A frame from the station network names the station that delivered it first.
            const auto stations = m_receiver.FrameStations();
            m_lines.Add(number, frame, stations.empty() ? "" : stations.front(), *lines);
            // A long burst goes out in pieces that stay in the processor's cache. A reader on
            // another core takes them as they come, so another piece is offered even while the
            // pipe was full a moment ago: waiting for the loop to say it has room would let a
            // burst outrun any reader.
            if (m_lines.FormsInline() && m_out.Waiting() >= m_nextPieceAt) {
                WriteLines();
                m_nextPieceAt = m_out.Waiting() + LinesPiece;
            }
        });
    }

    // Sends every frame to the database too. A database that is down stops neither reception nor
    // recording: the points wait in a bounded queue, tried again as long as it takes.
    void AddDatabase(const QUrl& url) {
        m_database = std::make_unique<LiveDatabase>(url, m_err);
        m_outputs.push_back(
            [this](int, const model::TelemetryFrame& frame) { m_database->Take(frame, m_events); });
    }

    // Judges every frame against limits (which outlive the session); the events go to events,
    // when given, and with --influx-url into the database.
    void AddLimits(const app::LimitsTable& limits, std::unique_ptr<EventsOutput> events) {
        m_monitor.emplace(limits);
        m_eventsOut = std::move(events);
    }

    // Forwards every frame to a SiDS endpoint too, through a queue file that keeps them until
    // the server took them; false after a message when the queue file cannot be had.
    bool AddSids(const LiveOptions& options, const QUrl& url) {
        m_sids = std::make_unique<LiveSids>(options, url, m_err);
        if (!m_sids->Open())
            return false;
        m_receiver.SetRawFrameObserver(
            [this](std::span<const std::uint8_t> ax25, std::string_view timestamp,
                   qint64 receivedMs) { m_sids->Take(ax25, timestamp, receivedMs); });
        return true;
    }

    // Publishes every frame to an MQTT broker too, as received and decoded. A broker that is down
    // stops neither reception nor recording: the messages wait in a bounded queue.
    void AddMqtt(std::unique_ptr<LiveMqtt> mqtt) {
        m_mqtt = std::move(mqtt);
        m_receiver.SetFrameBytesHandler(
            [this](std::span<const std::uint8_t> bytes) { m_frameBytes = bytes; });
        m_outputs.push_back([this](int number, const model::TelemetryFrame& frame) {
            m_mqtt->Take(number, frame, m_frameBytes);
        });
    }

    // Runs until the source ends or a termination signal arrives; returns the exit status.
    int Run() {
        TerminationSignals termination([this] {
            m_stoppedBySignal = true;
            m_receiver.Stop();
            m_loop.quit();
        });
        m_receiver.Start();
        if (!m_sourceEnded)  // a serial device that cannot be opened ends at once
            m_loop.exec();
        m_lines.Finish();
        FlushOutput();
        // A source that ended by itself leaves the reader the time it takes to read the rest;
        // a signal does not wait for it.
        if (!m_stoppedBySignal && m_out.Stalled()) {
            m_draining = true;
            m_loop.exec();
        }
        const bool databaseWritten = !m_database || m_database->Finish();
        const bool framesForwarded = !m_sids || m_sids->Finish();
        const bool published = !m_mqtt || m_mqtt->Finish();
        ReportStations();
        const bool linesLost = ReportLostLines();
        const bool eventsLost = ReportLostEvents();
        if (m_outputFailed || m_recordingFailed || linesLost || eventsLost || !databaseWritten ||
            !framesForwarded || !published)
            return Failure;
        // Ended by a signal: a success once the source was reached.
        if (m_stoppedBySignal)
            return m_everConnected ? Success : Failure;
        // The source ended by itself: the normal end with --once, once it had connected.
        return m_once && m_everConnected ? Success : Failure;
    }

    void Take(const model::TelemetryFrame& frame) override {
        ++m_frameNumber;
        m_events.clear();
        if (m_monitor) {
            m_monitor->Judge(m_frameNumber, frame, m_events);
            if (m_eventsOut && !m_events.empty())
                WriteEvents();
        }
        for (const auto& output : m_outputs)
            output(static_cast<int>(m_frameNumber), frame);
        // The lines go out once the bytes just received are handled: at once for a TNC's frame,
        // in one write for a burst.
        if (!m_flushQueued) {
            m_flushQueued = true;
            QTimer::singleShot(0, [this] { FlushOutput(); });
        }
    }

private:
    // Lines formed beside the loop, each into standard output's buffer while it has room, and
    // out as they come: they come after the flush of their frames.
    void TakeLines(std::string_view lines) {
        while (!lines.empty()) {
            const std::size_t newline = lines.find('\n');
            const std::size_t end = newline == std::string_view::npos ? lines.size() : newline + 1;
            if (std::string* room = m_out.Room())
                room->append(lines.substr(0, end));
            lines.remove_prefix(end);
        }
        WriteLines();
        m_nextPieceAt = m_out.Waiting() + LinesPiece;
    }

    void OnOutputProgress() {
        if (m_out.Failed()) {
            ReportOutputFailure();
        } else if (m_draining && m_out.Waiting() == 0) {
            m_loop.quit();
        }
    }

    // From the station network: who delivered what.
    void ReportStations() {
        if (m_receiver.Source().kind != live::SourceSpec::Kind::Mqtt)
            return;
        for (const auto& count : m_receiver.StationCounts()) {
            std::fprintf(m_err,
                         "orvella-decode: station %s: %lld frames first, %lld copies of frames "
                         "already shown\n",
                         count.Station.c_str(), count.First, count.Copies);
        }
        std::fprintf(m_err, "orvella-decode: %lld duplicates merged\n",
                     m_receiver.DuplicatesMerged());
        const QString problems = m_receiver.NetworkProblemsText();
        if (!problems.isEmpty())
            std::fprintf(m_err, "orvella-decode: %s\n", problems.toUtf8().constData());
    }

    // Lines that standard output's reader never got: said, and the run is no success.
    bool ReportLostLines() {
        const long long unwritten = m_out.Unwritten();
        const long long lost = unwritten + m_out.Dropped();
        if (lost == 0 || m_outputFailed)
            return false;
        std::fprintf(m_err,
                     "orvella-decode: %lld JSON lines were lost: standard output was not read "
                     "(%lld dropped beyond the buffer of %zu MB, %lld still waiting at the "
                     "end); the recording holds every frame\n",
                     lost, m_out.Dropped(), StandardOutput::BufferLimit >> 20, unwritten);
        return true;
    }

    void WriteEvents() {
        const bool failedBefore = m_eventsOut->Error() != 0;
        m_eventsOut->Write(m_events);
        if (!failedBefore && m_eventsOut->Error() != 0) {
            std::fprintf(m_err, "orvella-decode: cannot write the events to %s: %s\n",
                         m_eventsOut->Path().c_str(), std::strerror(m_eventsOut->Error()));
        }
    }

    // Limit events that never reached their file: said, and the run is no success.
    bool ReportLostEvents() {
        if (!m_eventsOut)
            return false;
        m_eventsOut->WriteSome();
        const long long lost = m_eventsOut->Dropped() + m_eventsOut->Unwritten();
        if (lost > 0) {
            std::fprintf(m_err, "orvella-decode: %lld limit events were not written to %s\n", lost,
                         m_eventsOut->Path().c_str());
        }
        return lost > 0 || m_eventsOut->Error() != 0;
    }

    void ReportOutputFailure() {
        if (m_outputFailed)
            return;
        m_outputFailed = true;
        std::fprintf(m_err, "orvella-decode: cannot write standard output: %s\n",
                     std::strerror(m_out.Error()));
        m_receiver.Stop();
        m_loop.quit();
    }

    void FlushOutput() {
        // The points go out with the lines: a TNC's frames one by one, a burst in one request.
        if (m_database)
            m_database->Flush();
        if (m_sids)
            m_sids->Flush();
        m_flushQueued = false;
        WriteLines();
        m_nextPieceAt = m_out.Waiting() + LinesPiece;
    }

    void WriteLines() {
        if (m_outputFailed)
            return;
        m_out.WriteSome();
        if (m_out.Failed())
            ReportOutputFailure();
    }

    StandardOutput m_out;
    std::FILE* m_err;
    bool m_once;
    live::LiveReceiver m_receiver;
    QEventLoop m_loop;
    std::vector<std::function<void(int, const model::TelemetryFrame&)>> m_outputs;
    static constexpr std::size_t LinesPiece = 64 * 1024;
    std::unique_ptr<LiveDatabase> m_database;
    std::optional<app::LimitsMonitor> m_monitor;
    std::unique_ptr<EventsOutput> m_eventsOut;
    std::vector<app::LimitEvent> m_events;  // those of the frame being handed on
    std::unique_ptr<LiveSids> m_sids;
    std::unique_ptr<LiveMqtt> m_mqtt;
    std::span<const std::uint8_t> m_frameBytes;  // of the frame being handed on
    long long m_frameNumber = 0;
    std::size_t m_nextPieceAt = LinesPiece;  // the lines waiting when the next piece is offered
    bool m_draining = false;
    bool m_flushQueued = false;
    bool m_outputFailed = false;
    bool m_recordingFailed = false;
    bool m_everConnected = false;
    bool m_stoppedBySignal = false;
    bool m_sourceEnded = false;
    // The JSON lines, formed beside the loop; first to go, as it delivers into the above.
    LiveLines m_lines{[this](std::string_view lines) { TakeLines(lines); }, LineThreads(m_err)};
};

// A mistake in the settings, found before anything is received: one line that says what and
// where to read more (a service's journal gets no page of usage), and the usage error's status,
// which its unit does not restart.
int SettingsMistake(std::FILE* err, const std::string& reason) {
    std::fprintf(err, "orvella-decode live: %s (see orvella-decode live --help)\n", reason.c_str());
    return UsageError;
}

// The reason a file that an option names cannot be read, or nothing.
std::optional<std::string> UnreadableFile(const std::string& what, const std::string& path) {
    if (::access(path.c_str(), R_OK) == 0)
        return std::nullopt;
    if (errno == ENOENT)
        return what + ": no such file '" + path + "'";
    return what + ": cannot read '" + path + "': " + std::strerror(errno);
}

// Whether the recording can be written, checked before the source is opened: a folder that
// cannot hold it (outside a service's writable folders, a file in the way) is a mistake in the
// settings, told at the start rather than when the first frame arrives.
std::optional<std::string> RecordingProblem(const LiveOptions& options) {
    if (!options.RecordFolder.empty()) {
        const input::RecordingSeries series(options.RecordFolder, std::chrono::milliseconds(0));
        if (auto problem = series.PrepareFolder())
            return "--record-folder: " + *problem;
    } else if (!options.RecordPath.empty()) {
        if (auto problem = input::KissRecorder::Check(options.RecordPath))
            return "--record: cannot record to " + options.RecordPath + ": " + *problem;
    }
    return std::nullopt;
}

}  // namespace

int RunLiveCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    std::string problem;
    const auto options = ParseLiveArgs(args, problem);
    if (!options)
        return SettingsMistake(err, problem);
    if (options->Help) {
        std::fputs(LiveUsageText, out);
        return Success;
    }
    QString sourceProblem;
    const auto source =
        live::ParseSourceSpec(QString::fromStdString(options->Source), &sourceProblem);
    if (!source)
        return SettingsMistake(err, sourceProblem.toLocal8Bit().toStdString());
    if (const auto recordingProblem = RecordingProblem(*options))
        return SettingsMistake(err, *recordingProblem);
    // A closed pipe (| head) is an output error to report, not a signal that ends the program
    // before the recording is closed.
    std::signal(SIGPIPE, SIG_IGN);
    int argc = 1;
    char name[] = "orvella-decode";
    char* argv[] = {name, nullptr};
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    // The limits, read before the source is opened: a file that cannot be read ends the run at
    // once, a bad row is reported and the others count.
    bool limitsProblems = false;
    std::optional<app::LimitsTable> limits;
    std::unique_ptr<EventsOutput> events;
    if (!options->LimitsPath.empty() || !options->EventsPath.empty()) {
        const std::string path =
            options->LimitsPath.empty() ? DefaultLimitsPath() : options->LimitsPath;
        const std::string what =
            options->LimitsPath.empty() ? "the limits file of conf.ini" : "--limits";
        if (path.empty())
            return SettingsMistake(
                err,
                "--events needs a limits file: give it with --limits FILE or LIMITS_FILE in "
                "conf.ini");
        if (const auto unreadable = UnreadableFile(what, path))
            return SettingsMistake(err, *unreadable);
        limits = ReadLimitsReporting(path, limitsProblems, err);
        if (!limits)
            return UsageError;
        if (!options->EventsPath.empty()) {
            events = std::make_unique<EventsOutput>(options->EventsPath);
            if (events->Error() != 0) {
                return SettingsMistake(err, "--events: cannot open '" + options->EventsPath +
                                                "': " + std::strerror(events->Error()));
            }
        }
    }
    if (!MqttCaReadable(*options, err))
        return UsageError;
    live::SourceSpec spec = *source;
    spec.caFile = QString::fromStdString(options->MqttCa);
    LiveSession session(*options, spec, out, err);
    if (!options->InfluxUrl.empty()) {
        const auto url = CheckedInfluxUrl(options->InfluxUrl, err);
        if (!url)
            return UsageError;
        session.AddDatabase(*url);
    }
    if (limits)
        session.AddLimits(*limits, std::move(events));
    if (!options->SidsUrl.empty()) {
        const auto url = CheckedSidsUrl(options->SidsUrl, err);
        if (!url)
            return UsageError;
        if (!session.AddSids(*options, *url))
            return Failure;
    }
    if (!options->MqttUrl.empty()) {
        auto mqtt = LiveMqtt::Create(*options, err);
        if (!mqtt)
            return UsageError;
        session.AddMqtt(std::move(mqtt));
    }
    const int status = session.Run();
    return limitsProblems && status == Success ? Failure : status;
}

}  // namespace orvella::cli
