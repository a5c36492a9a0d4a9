#include "cli/live_command.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "app/exports.h"
#include "cli/cli.h"
#include "cli/database_export.h"
#include "cli/live_options.h"
#include "input/recording_series.h"
#include "live/live_receiver.h"
#include "model/app_state.h"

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
    "                 the points wait, up to 100000 points or 64 MB, whichever comes first;\n"
    "                 those beyond are dropped and counted, with a message when dropping\n"
    "                 starts and when it ends\n"
    "\n"
    "Runs until SIGINT or SIGTERM (or with --once until the source closes), then closes the\n"
    "recording. Exit status: 0 success; 1 the source could not be opened or connected (with\n"
    "--once), a serial device went away, the recording or the output could not be written,\n"
    "or points were not written to the database; 2 a usage error.\n";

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

    // Sends every frame to the database too.
    void AddDatabase(const QUrl& url) {
        m_database = std::make_unique<LiveDatabase>(url, m_err);
        m_outputs.push_back(
            [this](int, const model::TelemetryFrame& frame) { m_database->Take(frame); });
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
        const bool databaseWritten = !m_database || m_database->Finish();
        if (m_outputFailed || m_recordingFailed || !databaseWritten)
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
    static constexpr std::size_t LinesPiece = 64 * 1024;
    std::unique_ptr<LiveDatabase> m_database;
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
        const auto url = CheckedInfluxUrl(options->InfluxUrl, err);
        if (!url)
            return UsageError;
        session.AddDatabase(*url);
    }
    return session.Run();
}

}  // namespace orvella::cli
