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
#include "app/influx_lines.h"
#include "cli/cli.h"
#include "input/timestamp.h"
#include "live/live_receiver.h"
#include "model/frame_sink.h"
#include "net/influx_writer.h"

namespace orvella::cli {

namespace {

constexpr const char* LiveUsageText =
    "Usage: orvella-decode live SOURCE [--record FILE] [--once] [--influx-url URL]\n"
    "\n"
    "Prints one JSON line per telemetry frame as it arrives from a KISS source (the lines of\n"
    "jsonl; 'slot' numbers the frames of the session). Status messages go to standard error.\n"
    "\n"
    "Sources:\n"
    "  tcp:HOST:PORT         KISS over TCP (Dire Wolf: 8001, gr-satellites --kiss_server: 8100);\n"
    "                        reconnects after a refusal or a lost connection, 1 s up to 30 s\n"
    "  serial:DEVICE[:BAUD]  a serial TNC or pseudo-terminal in KISS mode (default 9600 baud)\n"
    "\n"
    "Options:\n"
    "  --record FILE  append every frame received to FILE, a KISS capture with time-stamp\n"
    "                 records that orvella-decode and the window read\n"
    "  --once         end when the source closes the connection, without reconnecting\n"
    "  --influx-url URL\n"
    "                 also send each frame as a point to an InfluxDB write endpoint (as the\n"
    "                 influx command does; token from INFLUX_TOKEN); while the database is down\n"
    "                 up to 100000 points wait, and those beyond are counted and reported\n"
    "\n"
    "The recording is created when the first frame arrives; a FIFO is refused. Reception and\n"
    "recording never wait for standard output: lines its reader does not take yet wait in a\n"
    "buffer of 64 MB, and lines beyond it are dropped and counted.\n"
    "\n"
    "Runs until SIGINT, SIGTERM or SIGHUP (or with --once until the source closes), then closes\n"
    "the recording; a signal ignored at start (nohup) stays ignored. Exit status: 0 success;\n"
    "1 the source could not be opened or connected (with --once, or never before a signal), a\n"
    "serial device went away, the recording or the output could not be written, or JSON lines\n"
    "were lost to a standard output that was not read; 2 a usage error.\n";

struct LiveOptions {
    bool Help = false;
    std::string Source;
    std::string RecordPath;
    bool Once = false;
    std::string InfluxUrl;
};

// The options, or the usage problem.
std::optional<LiveOptions> ParseLiveArgs(const std::vector<std::string>& args,
                                         std::string& problem) {
    LiveOptions options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "-h" || word == "--help") {
            options.Help = true;
        } else if (word == "--once") {
            options.Once = true;
        } else if (word == "--record") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                problem = "--record takes a file name";
                return std::nullopt;
            }
            options.RecordPath = args[++i];
        } else if (word == "--influx-url") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                problem = "--influx-url takes the address of a write endpoint";
                return std::nullopt;
            }
            options.InfluxUrl = args[++i];
        } else if (!word.empty() && word[0] == '-') {
            problem = "unknown option '" + word + "'";
            return std::nullopt;
        } else if (options.Source.empty()) {
            options.Source = word;
        } else {
            problem = "one source only, not also '" + word + "'";
            return std::nullopt;
        }
    }
    if (options.Source.empty() && !options.Help) {
        problem = "no source given";
        return std::nullopt;
    }
    return options;
}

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

// One live session: the receiver, and the outputs each telemetry frame goes to.
class LiveSession : public model::FrameSink {
public:
    LiveSession(const LiveOptions& options, live::SourceSpec source, std::FILE* out, std::FILE* err)
        : m_out(out),
          m_err(err),
          m_once(options.Once),
          m_receiver(std::move(source), QString::fromStdString(options.RecordPath), *this) {
        m_receiver.SetSingleConnection(options.Once);
        m_out.OnProgress([this] { OnOutputProgress(); });
        QObject::connect(&m_receiver, &live::LiveReceiver::StateChanged,
                         [this](const QString& text) {
                             m_everConnected |= m_receiver.IsConnected();
                             std::fprintf(m_err, "orvella-decode: %s: %s\n",
                                          m_receiver.Source().Describe().toLocal8Bit().constData(),
                                          text.toLocal8Bit().constData());
                         });
        QObject::connect(&m_receiver, &live::LiveReceiver::RecordingFailed,
                         [this](const QString& reason) {
                             m_recordingFailed = true;
                             std::fprintf(m_err, "orvella-decode: RECORDING FAILED: %s\n",
                                          reason.toLocal8Bit().constData());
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
            app::AppendJsonLine(*lines, number, frame);
            // A long burst goes out in pieces that stay in the processor's cache. A reader on
            // another core takes them as they come, so another piece is offered even while the
            // pipe was full a moment ago: waiting for the loop to say it has room would let a
            // burst outrun any reader.
            if (m_out.Waiting() >= m_nextPieceAt) {
                WriteLines();
                m_nextPieceAt = m_out.Waiting() + LinesPiece;
            }
        });
    }

    // Sends every frame to the database too. A database that is down stops neither reception nor
    // recording: the points wait in a bounded queue, tried again as long as it takes.
    void AddDatabase(const QUrl& url) {
        net::InfluxWriterSettings settings;
        settings.Url = url;
        settings.Token = qgetenv("INFLUX_TOKEN");
        settings.RetryLimit = -1;
        settings.QueueLimit = DatabaseQueueLimit;
        m_database = std::make_unique<net::InfluxWriter>(settings);
        m_databaseName = net::ShownUrl(url).toStdString();
        QObject::connect(m_database.get(), &net::InfluxWriter::Retrying,
                         [this](int attempt, int pauseMs, const QString& reason) {
                             std::fprintf(m_err,
                                          "orvella-decode: %s: %s; sending again in %.2f s "
                                          "(retry %d)\n",
                                          m_databaseName.c_str(), reason.toLocal8Bit().constData(),
                                          pauseMs / 1000.0, attempt);
                         });
        QObject::connect(m_database.get(), &net::InfluxWriter::Failed, [this](const QString& why) {
            std::fprintf(m_err, "orvella-decode: %s: %s\n", m_databaseName.c_str(),
                         why.toLocal8Bit().constData());
        });
        m_outputs.push_back([this](int, const model::TelemetryFrame& frame) {
            const auto time = input::TimestampMilliseconds(frame.Timestamp);
            if (!time)
                return;
            m_point.clear();
            app::AppendInfluxLine(m_point, frame, *time);
            m_point.pop_back();  // the writer ends each line itself
            m_database->Enqueue(QByteArray::fromStdString(m_point));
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
        FlushOutput();
        // A source that ended by itself leaves the reader the time it takes to read the rest;
        // a signal does not wait for it.
        if (!m_stoppedBySignal && m_out.Stalled()) {
            m_draining = true;
            m_loop.exec();
        }
        if (m_database) {
            DrainDatabase();
            ReportDatabase();
        }
        const bool linesLost = ReportLostLines();
        if (m_outputFailed || m_recordingFailed || linesLost)
            return Failure;
        // Ended by a signal: a success once the source was reached.
        if (m_stoppedBySignal)
            return m_everConnected ? Success : Failure;
        // The source ended by itself: the normal end with --once, once it had connected.
        return m_once && m_everConnected ? Success : Failure;
    }

    void Take(const model::TelemetryFrame& frame) override {
        ++m_frameNumber;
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
    void OnOutputProgress() {
        if (m_out.Failed()) {
            ReportOutputFailure();
        } else if (m_draining && m_out.Waiting() == 0) {
            m_loop.quit();
        }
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

    void ReportOutputFailure() {
        if (m_outputFailed)
            return;
        m_outputFailed = true;
        std::fprintf(m_err, "orvella-decode: cannot write standard output: %s\n",
                     std::strerror(m_out.Error()));
        m_receiver.Stop();
        m_loop.quit();
    }

    // Gives the database the points still waiting, for a while: a database that is down must not
    // keep the program from ending.
    void DrainDatabase() {
        constexpr int LongestWaitMs = 10000;
        m_database->Flush();
        QEventLoop wait;
        QTimer::singleShot(LongestWaitMs, &wait, &QEventLoop::quit);
        QObject::connect(m_database.get(), &net::InfluxWriter::Drained, &wait, &QEventLoop::quit);
        if (!m_database->Idle())
            wait.exec();
    }

    // What the database took, and what it could not be given.
    void ReportDatabase() {
        std::fprintf(m_err, "%lld points written to %s\n",
                     static_cast<long long>(m_database->Written()), m_databaseName.c_str());
        const qint64 unsent = m_database->Queued() + m_database->Overflow();
        if (unsent > 0) {
            std::fprintf(m_err,
                         "orvella-decode: %lld points were not written to %s (%lld beyond the "
                         "queue of %lld)\n",
                         static_cast<long long>(unsent), m_databaseName.c_str(),
                         static_cast<long long>(m_database->Overflow()),
                         static_cast<long long>(DatabaseQueueLimit));
        }
    }

    void FlushOutput() {
        // The points go out with the lines: a TNC's frames one by one, a burst in one request.
        if (m_database)
            m_database->Flush();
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
    static constexpr qint64 DatabaseQueueLimit = 100000;
    static constexpr std::size_t LinesPiece = 64 * 1024;
    std::unique_ptr<net::InfluxWriter> m_database;
    std::string m_databaseName;
    std::string m_point;
    long long m_frameNumber = 0;
    std::size_t m_nextPieceAt = LinesPiece;  // the lines waiting when the next piece is offered
    bool m_draining = false;
    bool m_flushQueued = false;
    bool m_outputFailed = false;
    bool m_recordingFailed = false;
    bool m_everConnected = false;
    bool m_stoppedBySignal = false;
    bool m_sourceEnded = false;
};

}  // namespace

int RunLiveCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    std::string problem;
    const auto options = ParseLiveArgs(args, problem);
    if (!options) {
        std::fprintf(err, "orvella-decode: %s\n\n%s", problem.c_str(), LiveUsageText);
        return UsageError;
    }
    if (options->Help) {
        std::fputs(LiveUsageText, out);
        return Success;
    }
    QString sourceProblem;
    const auto source =
        live::ParseSourceSpec(QString::fromStdString(options->Source), &sourceProblem);
    if (!source) {
        std::fprintf(err, "orvella-decode: %s\n\n%s", sourceProblem.toLocal8Bit().constData(),
                     LiveUsageText);
        return UsageError;
    }
    // A closed pipe (| head) is an output error to report, not a signal that ends the program
    // before the recording is closed.
    std::signal(SIGPIPE, SIG_IGN);
    int argc = 1;
    char name[] = "orvella-decode";
    char* argv[] = {name, nullptr};
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    LiveSession session(*options, *source, out, err);
    if (!options->InfluxUrl.empty()) {
        const net::CheckedUrl url =
            net::CheckedWriteUrl(QString::fromStdString(options->InfluxUrl));
        if (!url.Problem.isEmpty()) {
            std::fprintf(err, "orvella-decode: --influx-url %s: %s\n", options->InfluxUrl.c_str(),
                         url.Problem.toLocal8Bit().constData());
            return UsageError;
        }
        session.AddDatabase(url.Url);
    }
    return session.Run();
}

}  // namespace orvella::cli
