#include "cli/live_command.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "app/exports.h"
#include "app/influx_lines.h"
#include "cli/cli.h"
#include "input/recording_series.h"
#include "input/timestamp.h"
#include "live/live_receiver.h"
#include "model/app_state.h"
#include "net/influx_writer.h"

namespace orvella::cli {

namespace {

constexpr const char* LiveUsageText =
    "Usage: orvella-decode live SOURCE [--record FILE | --record-folder DIR [--split-pause TIME]]\n"
    "                           [--once] [--influx-url URL]\n"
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
    "  --record-folder DIR\n"
    "                 record into files in DIR (made when missing) instead, for a station that\n"
    "                 receives for days: a new file after a pause without frames and at the\n"
    "                 start of each UTC day, named after the UTC time of its first frame\n"
    "                 (orvella-YYYYMMDD-hhmmss.kss); an existing file is never written to\n"
    "  --split-pause TIME\n"
    "                 the pause that begins a new file: minutes, or a number with s, m or h\n"
    "                 (90s, 15m, 2h); default 15m, about the gap between two passes; 0 splits\n"
    "                 only at the start of a day\n"
    "  --once         end when the source closes the connection, without reconnecting\n"
    "  --influx-url URL\n"
    "                 also send each frame as a point to an InfluxDB write endpoint (as the\n"
    "                 influx command does; token from INFLUX_TOKEN); while the database is down\n"
    "                 up to 100000 points wait, and those beyond are counted and reported\n"
    "\n"
    "Runs until SIGINT or SIGTERM (or with --once until the source closes), then closes the\n"
    "recording. Exit status: 0 success; 1 the source could not be opened or connected (with\n"
    "--once), a serial device went away, or the recording or the output could not be\n"
    "written; 2 a usage error.\n";

struct LiveOptions {
    bool Help = false;
    std::string Source;
    std::string RecordPath;
    std::string RecordFolder;
    std::optional<std::chrono::milliseconds> SplitPause;
    bool Once = false;
    std::string InfluxUrl;
};

// "15" (minutes), "90s", "15m", "2h"; nothing for any other text.
std::optional<std::chrono::milliseconds> ParseDuration(const std::string& text) {
    long long count = 0;
    const char* const end = text.data() + text.size();
    const auto [unit, error] = std::from_chars(text.data(), end, count);
    if (error != std::errc() || count < 0 || end - unit > 1)
        return std::nullopt;
    const char suffix = unit == end ? 'm' : *unit;
    const long long perUnit = suffix == 's' ? 1 : suffix == 'm' ? 60 : suffix == 'h' ? 3600 : 0;
    // Longer than a week is no pause between passes; the bound also keeps the product in range.
    constexpr long long LongestSeconds = 7 * 24 * 3600;
    if (perUnit == 0 || count > LongestSeconds / perUnit)
        return std::nullopt;
    return std::chrono::seconds(count * perUnit);
}

// The problem of options that do not go together, or nothing.
std::optional<std::string> ConflictingOptions(const LiveOptions& options) {
    if (!options.RecordPath.empty() && !options.RecordFolder.empty())
        return "--record and --record-folder exclude each other: one file, or a folder of them";
    if (options.SplitPause && options.RecordFolder.empty())
        return "--split-pause splits the files of --record-folder, which is not given";
    return std::nullopt;
}

// The word after option i, or nothing (problem says what the option takes).
std::optional<std::string> OptionValue(const std::vector<std::string>& args, std::size_t& i,
                                       const char* takes, std::string& problem) {
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        problem = args[i] + " takes " + takes;
        return std::nullopt;
    }
    return args[++i];
}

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
        } else if (word == "--record-folder") {
            const auto folder = OptionValue(args, i, "a folder", problem);
            if (!folder)
                return std::nullopt;
            options.RecordFolder = *folder;
        } else if (word == "--split-pause") {
            const auto text = OptionValue(args, i, "a time: 15m, 90s, 2h", problem);
            if (!text)
                return std::nullopt;
            options.SplitPause = ParseDuration(*text);
            if (!options.SplitPause) {
                problem =
                    "--split-pause takes minutes, or a number with s, m or h (15m, 90s, "
                    "2h), up to a week, not '" +
                    *text + "'";
                return std::nullopt;
            }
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
    if (auto conflict = ConflictingOptions(options)) {
        problem = *conflict;
        return std::nullopt;
    }
    return options;
}

// Turns SIGINT and SIGTERM into an event of the loop, so that the recording is closed cleanly:
// the signals are blocked and read from a signalfd while the command runs.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onSignal) {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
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

// One live session: the receiver, and the outputs each telemetry frame goes to.
class LiveSession {
public:
    LiveSession(const LiveOptions& options, live::SourceSpec source, std::FILE* out, std::FILE* err)
        : m_out(out),
          m_err(err),
          m_once(options.Once),
          m_receiver(*m_state, std::move(source), QString::fromStdString(options.RecordPath)) {
        m_state->Store.BeginRun();
        m_receiver.SetSingleConnection(options.Once);
        if (!options.RecordFolder.empty()) {
            m_receiver.SetRecordingFolder(
                QString::fromStdString(options.RecordFolder),
                options.SplitPause.value_or(input::RecordingSeries::DefaultSplitPause));
        }
        QObject::connect(&m_receiver, &live::LiveReceiver::FrameStored,
                         [this](int slot) { OnTelemetryFrame(slot); });
        QObject::connect(&m_receiver, &live::LiveReceiver::FrameNotStored, [this] {
            std::fputs("orvella-decode: a frame was lost: the store is full\n", m_err);
        });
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
        QObject::connect(&m_receiver, &live::LiveReceiver::RecordingStarted,
                         [this](const QString& path) {
                             std::fprintf(m_err, "orvella-decode: recording to %s\n",
                                          path.toLocal8Bit().constData());
                         });
        QObject::connect(&m_receiver, &live::LiveReceiver::Finished, [this] {
            m_sourceEnded = true;
            FlushOutput();
            m_loop.quit();
        });
        m_lines.reserve(2 * LinesPiece);
        m_outputs.push_back([this](int number, const model::TelemetryFrame& frame) {
            app::AppendJsonLine(m_lines, number, frame);
            // A long burst goes out in pieces that stay in the processor's cache.
            if (m_lines.size() >= LinesPiece)
                WriteLines();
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
        });
        m_receiver.Start();
        if (!m_sourceEnded)  // a serial device that cannot be opened ends at once
            m_loop.exec();
        FlushOutput();
        if (m_database) {
            DrainDatabase();
            ReportDatabase();
        }
        if (m_outputFailed || m_recordingFailed)
            return Failure;
        if (m_stoppedBySignal)
            return Success;
        // The source ended by itself: the normal end with --once, once it had connected.
        return m_once && m_everConnected ? Success : Failure;
    }

private:
    void OnTelemetryFrame(int slot) {
        ++m_frameNumber;
        for (const auto& output : m_outputs)
            output(static_cast<int>(m_frameNumber), m_state->Store.Slot(slot));
        // Printed frames need no slot: the store starts over at the end of each batch of
        // received bytes (the last slot), where no decoded frame waits to be printed. The next
        // batch then reuses the same slots, still in the processor's cache, and a session never
        // touches more of the store than one batch needs.
        if (slot == m_state->Store.FrameCount())
            m_state->Store.BeginRun();
        // The lines go out once the bytes just received are handled: at once for a TNC's frame,
        // in one write for a burst.
        if (!m_flushQueued) {
            m_flushQueued = true;
            QTimer::singleShot(0, [this] { FlushOutput(); });
        }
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
    }

    void WriteLines() {
        if (m_lines.empty() || m_outputFailed)
            return;
        const bool written =
            std::fwrite(m_lines.data(), 1, m_lines.size(), m_out) == m_lines.size();
        m_lines.clear();
        if (written && std::fflush(m_out) == 0)
            return;
        m_outputFailed = true;
        std::fprintf(m_err, "orvella-decode: cannot write standard output: %s\n",
                     std::strerror(errno));
        m_receiver.Stop();
    }

    std::FILE* m_out;
    std::FILE* m_err;
    bool m_once;
    // The state is large (10000 frames); it lives on the heap.
    std::unique_ptr<model::AppState> m_state = std::make_unique<model::AppState>();
    live::LiveReceiver m_receiver;
    QEventLoop m_loop;
    std::vector<std::function<void(int, const model::TelemetryFrame&)>> m_outputs;
    static constexpr qint64 DatabaseQueueLimit = 100000;
    static constexpr std::size_t LinesPiece = 64 * 1024;
    std::unique_ptr<net::InfluxWriter> m_database;
    std::string m_databaseName;
    std::string m_point;
    std::string m_lines;
    long long m_frameNumber = 0;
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
