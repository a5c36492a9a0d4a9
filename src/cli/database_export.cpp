#include "cli/database_export.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>

#include "app/influx_lines.h"
#include "cli/cli.h"
#include "cli/point_clock.h"
#include "net/influx_writer.h"

namespace orvella::cli {

namespace {

constexpr int FileBatchLines = 5000;
constexpr int FileRetries = 5;

// Thrown out of a frame sink when the database has given up, so that the readers stop; they
// release everything on unwinding.
struct StopReading {};

// One InfluxDB writer with its messages on err: retries, refused points, a full queue, failure.
// Both the station export and a live session set theirs up here.
class InfluxFeed {
public:
    InfluxFeed(const QUrl& url, net::InfluxWriterSettings settings, std::FILE* err)
        : m_err(err), m_name(net::ShownUrl(url).toStdString()) {
        settings.Url = url;
        settings.Token = qgetenv("INFLUX_TOKEN");
        m_writer = std::make_unique<net::InfluxWriter>(settings);
        Connect(settings);
    }

    net::InfluxWriter& Writer() { return *m_writer; }

    // The summary after the clock's warnings; Failure when points were not written.
    int Report(const PointClock& clock) const {
        clock.Report(m_err);
        std::fprintf(m_err, "%lld points written to %s\n",
                     static_cast<long long>(m_writer->Written()), m_name.c_str());
        if (m_writer->Refused() > 0) {
            std::fprintf(m_err, "orvella-decode: %lld points were refused by %s\n",
                         static_cast<long long>(m_writer->Refused()), m_name.c_str());
        }
        const qint64 unsent = m_writer->Queued() + m_writer->Overflow();
        if (unsent > 0) {
            std::fprintf(m_err, "orvella-decode: %lld points were not written to %s", unsent,
                         m_name.c_str());
            if (m_writer->Overflow() > 0)
                std::fprintf(m_err, " (%lld dropped while the queue was full)",
                             static_cast<long long>(m_writer->Overflow()));
            std::fputs("\n", m_err);
        }
        const bool allWritten = !m_writer->HasFailed() && m_writer->Refused() == 0 && unsent == 0 &&
                                clock.Unstorable() == 0;
        return allWritten ? Success : Failure;
    }

private:
    void Connect(const net::InfluxWriterSettings& settings) {
        using net::InfluxWriter;
        const int retries = settings.RetryLimit;
        QObject::connect(m_writer.get(), &InfluxWriter::Retrying,
                         [this, retries](int attempt, int pauseMs, const QString& reason) {
                             const std::string limit =
                                 retries < 0 ? std::string() : " of " + std::to_string(retries);
                             std::fprintf(
                                 m_err,
                                 "orvella-decode: %s: %s; sending again in %.2f s (retry %d%s)\n",
                                 m_name.c_str(), reason.toUtf8().constData(), pauseMs / 1000.0,
                                 attempt, limit.c_str());
                         });
        QObject::connect(m_writer.get(), &InfluxWriter::Failed, [this](const QString& reason) {
            std::fprintf(m_err, "orvella-decode: cannot write to %s: %s\n", m_name.c_str(),
                         reason.toUtf8().constData());
        });
        QObject::connect(m_writer.get(), &InfluxWriter::PointRefused,
                         [this](const QString& point, const QString& reason) {
                             std::fprintf(m_err, "orvella-decode: %s refused %s: %s\n",
                                          m_name.c_str(), point.toUtf8().constData(),
                                          reason.toUtf8().constData());
                         });
        QObject::connect(m_writer.get(), &InfluxWriter::OverflowStarted, [this, settings] {
            std::fprintf(m_err,
                         "orvella-decode: %s: %lld points or %lld MB wait for the database; "
                         "further points are dropped until it takes them\n",
                         m_name.c_str(), static_cast<long long>(settings.QueueLimit),
                         static_cast<long long>(settings.QueueLimitBytes >> 20));
        });
        QObject::connect(m_writer.get(), &InfluxWriter::OverflowEnded, [this](qint64 dropped) {
            std::fprintf(m_err, "orvella-decode: %s takes points again; %lld were dropped\n",
                         m_name.c_str(), static_cast<long long>(dropped));
        });
    }

    std::FILE* m_err;
    std::string m_name;
    std::unique_ptr<net::InfluxWriter> m_writer;
};

// Runs the event loop until done() holds; the writer's signals wake it.
void WaitUntil(net::InfluxWriter& writer, const std::function<bool()>& done) {
    QEventLoop loop;
    QObject::connect(&writer, &net::InfluxWriter::BatchWritten, &loop, &QEventLoop::quit);
    QObject::connect(&writer, &net::InfluxWriter::Failed, &loop, &QEventLoop::quit);
    QObject::connect(&writer, &net::InfluxWriter::Drained, &loop, &QEventLoop::quit);
    while (!done())
        loop.exec();
}

// A frame's point, in line protocol without the end of line (the writer adds it).
QByteArray PointLine(const model::TelemetryFrame& frame, std::int64_t time, std::string& line) {
    line.clear();
    app::AppendInfluxLine(line, frame, time);
    line.pop_back();
    return QByteArray::fromRawData(line.data(), static_cast<qsizetype>(line.size()));
}

// Hands each of lines' points, ended by "\n", to the writer, which adds the ends itself.
void EnqueueLines(net::InfluxWriter& writer, std::string_view lines) {
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        const std::string_view line = lines.substr(0, end);
        writer.Enqueue(QByteArray(line.data(), static_cast<qsizetype>(line.size())));
        if (end == std::string_view::npos)
            break;
        lines.remove_prefix(end + 1);
    }
}

// Hands the points to the writer; while a full batch waits behind the one on its way, reading
// pauses, so the points in memory stay within two batches however long the archive is.
class InfluxHttpSink final : public model::FrameSink {
public:
    InfluxHttpSink(net::InfluxWriter& writer, PointClock& clock, const app::LimitsTable* limits)
        : m_writer(writer), m_clock(clock), m_limits(limits) {}

    void Take(const model::TelemetryFrame& frame) override {
        const auto time = m_clock.TimeOf(frame);
        m_events.clear();
        if (m_limits.Judge(frame, time, m_events) > 0)
            EnqueueLines(m_writer, m_events);
        if (!time)
            return;
        m_writer.Enqueue(PointLine(frame, *time, m_line));
        constexpr qint64 Waiting = 2 * FileBatchLines;
        if (m_writer.Queued() >= Waiting) {
            WaitUntil(m_writer,
                      [this] { return m_writer.Queued() < Waiting || m_writer.HasFailed(); });
        }
        if (m_writer.HasFailed())
            throw StopReading{};
    }

private:
    net::InfluxWriter& m_writer;
    PointClock& m_clock;
    LimitPoints m_limits;
    std::string m_line;
    std::string m_events;
};

// The HTTP requests need an event loop, and that a QCoreApplication; the program's own is used
// when it has one.
class EventLoopHost {
public:
    EventLoopHost() {
        if (QCoreApplication::instance() == nullptr)
            m_app.emplace(m_argc, m_argv.data());
    }

private:
    int m_argc = 1;
    std::array<char, 16> m_name{"orvella-decode"};
    std::array<char*, 2> m_argv{m_name.data(), nullptr};
    std::optional<QCoreApplication> m_app;
};

}  // namespace

std::optional<QUrl> CheckedInfluxUrl(const std::string& text, std::FILE* err) {
    const net::CheckedUrl url = net::CheckedWriteUrl(QString::fromStdString(text));
    if (url.Problem.isEmpty())
        return url.Url;
    std::fprintf(err, "orvella-decode: --influx-url %s: %s\n",
                 net::ShownUrl(QString::fromStdString(text)).toUtf8().constData(),
                 url.Problem.toUtf8().constData());
    return std::nullopt;
}

int RunToDatabase(const StationRequest& request, std::FILE* err) {
    const auto url = CheckedInfluxUrl(*request.InfluxUrl, err);
    if (!url)
        return UsageError;
    const EventLoopHost host;
    net::InfluxWriterSettings settings;
    settings.BatchLines = FileBatchLines;
    settings.RetryLimit = FileRetries;
    InfluxFeed feed(*url, settings, err);
    net::InfluxWriter& writer = feed.Writer();
    PointClock clock(request.TimeNow);
    InfluxHttpSink sink(writer, clock, request.Limits);
    int status = Success;
    try {
        status = ReportStationRun(ReadStationFrames(request, sink), err);
        writer.Flush();
        WaitUntil(writer, [&] { return writer.Idle() || writer.HasFailed(); });
    } catch (const StopReading&) {
        // The failure is reported below; reading stopped at the frame that could not be sent.
    }
    return std::max(feed.Report(clock), status);
}

class LiveDatabase::Impl {
public:
    Impl(const QUrl& url, std::FILE* err) : Feed(url, Settings(), err) {}

    static net::InfluxWriterSettings Settings() {
        net::InfluxWriterSettings settings;
        settings.RetryLimit = -1;
        settings.QueueLimit = LiveQueuePoints;
        settings.QueueLimitBytes = LiveQueueBytes;
        return settings;
    }

    InfluxFeed Feed;
    // Live frames come with their time stamps: none is stamped here.
    PointClock Clock{false};
    std::string Line;
};

LiveDatabase::LiveDatabase(const QUrl& url, std::FILE* err)
    : m_impl(std::make_unique<Impl>(url, err)) {}

LiveDatabase::~LiveDatabase() = default;

void LiveDatabase::Take(const model::TelemetryFrame& frame,
                        const std::vector<app::LimitEvent>& events) {
    const auto time = m_impl->Clock.TimeOf(frame);
    if (!time)
        return;
    m_impl->Feed.Writer().Enqueue(PointLine(frame, *time, m_impl->Line));
    if (events.empty())
        return;
    std::string& lines = m_impl->Line;
    lines.clear();
    for (const app::LimitEvent& event : events)
        app::AppendInfluxLimitLine(lines, event, *time);
    EnqueueLines(m_impl->Feed.Writer(), lines);
}

void LiveDatabase::Flush() {
    m_impl->Feed.Writer().Flush();
}

bool LiveDatabase::Finish() {
    constexpr int LongestWaitMs = 10000;
    net::InfluxWriter& writer = m_impl->Feed.Writer();
    writer.Flush();
    QEventLoop wait;
    QTimer::singleShot(LongestWaitMs, &wait, &QEventLoop::quit);
    QObject::connect(&writer, &net::InfluxWriter::Drained, &wait, &QEventLoop::quit);
    QObject::connect(&writer, &net::InfluxWriter::Failed, &wait, &QEventLoop::quit);
    // A database that did not take the last attempt is down: waiting for the next one would
    // only hold up the end of the session, which a signal asks for at once.
    QObject::connect(&writer, &net::InfluxWriter::Retrying, &wait, &QEventLoop::quit);
    if (!writer.Idle() && !writer.HasFailed() && !writer.Pausing())
        wait.exec();
    return m_impl->Feed.Report(m_impl->Clock) == Success;
}

}  // namespace orvella::cli
