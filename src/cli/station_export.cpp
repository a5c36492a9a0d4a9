#include "cli/station_export.h"

#ifndef ORVELLA_STATION_WITHOUT_DATABASE
#include <QCoreApplication>
#include <QEventLoop>
#endif
#include <array>
#include <chrono>
#include <functional>
#include <memory>

#include "app/exports.h"
#include "app/influx_lines.h"
#include "app/input_guard.h"
#include "app/output_sink.h"
#include "cli/cli.h"
#include "input/timestamp.h"
#include "model/app_state.h"
#include "model/parameter_indices.h"
#ifndef ORVELLA_STATION_WITHOUT_DATABASE
#include "net/influx_writer.h"
#endif

namespace orvella::cli {

namespace {

constexpr std::size_t FlushThreshold = 1 << 16;
#ifndef ORVELLA_STATION_WITHOUT_DATABASE
constexpr int InfluxBatchLines = 5000;
constexpr int InfluxRetries = 5;
#endif

// Thrown out of a frame sink when the database has given up, so that the readers stop; they
// release everything on unwinding.
struct StopReading {};

// A text export written frame by frame through a buffer.
class BufferedTextSink : public model::FrameSink {
public:
    explicit BufferedTextSink(app::OutputSink& out) : m_out(out) {
        m_buffer.reserve(FlushThreshold + 16384);
    }
    void Finish() {
        m_out.Write(m_buffer);
        m_buffer.clear();
    }
    std::int64_t Written() const { return m_written; }

protected:
    void Wrote() {
        ++m_written;
        if (m_buffer.size() >= FlushThreshold) {
            m_out.Write(m_buffer);
            m_buffer.clear();
        }
    }

    app::OutputSink& m_out;
    std::string m_buffer;
    std::int64_t m_written = 0;
};

class CsvFrameSink final : public BufferedTextSink {
public:
    CsvFrameSink(app::OutputSink& out, std::string decimalSign)
        : BufferedTextSink(out), m_decimalSign(std::move(decimalSign)) {
        app::AppendCsvHeader(m_buffer);
    }
    void Take(const model::TelemetryFrame& frame) override {
        app::AppendCsvRow(m_buffer, frame, m_decimalSign);
        Wrote();
    }

private:
    std::string m_decimalSign;
};

class JsonFrameSink final : public BufferedTextSink {
public:
    using BufferedTextSink::BufferedTextSink;
    void Take(const model::TelemetryFrame& frame) override {
        app::AppendJsonLine(m_buffer, m_written + 1, frame);
        Wrote();
    }
};

// Places frames in time for the database, and counts those it cannot place.
class PointClock {
public:
    explicit PointClock(bool timeNow) : m_timeNow(timeNow) {}

    std::optional<std::int64_t> TimeOf(const model::TelemetryFrame& frame) {
        std::optional<std::int64_t> time = input::TimestampMilliseconds(frame.Timestamp);
        if (!time && m_timeNow)
            time = Now();
        if (!time) {
            ++m_untimed;
            return std::nullopt;
        }
        // The database keeps one point per frame type and time: a second one replaces the first.
        auto& last = m_lastOfType[frame.Values[model::FrameTypeIndex] == 0.0 ? 0 : 1];
        if (last == time)
            ++m_sharedTimes;
        last = time;
        return time;
    }

    std::int64_t Untimed() const { return m_untimed; }
    std::int64_t SharedTimes() const { return m_sharedTimes; }

private:
    // The time of writing, a millisecond later than the last one handed out, so that no two
    // frames stamped here replace one another.
    std::int64_t Now() {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        m_lastNow = std::max<std::int64_t>(now, m_lastNow + 1);
        return m_lastNow;
    }

    bool m_timeNow;
    std::int64_t m_lastNow = 0;
    std::array<std::optional<std::int64_t>, 2> m_lastOfType;
    std::int64_t m_untimed = 0;
    std::int64_t m_sharedTimes = 0;
};

class InfluxTextSink final : public BufferedTextSink {
public:
    InfluxTextSink(app::OutputSink& out, PointClock& clock)
        : BufferedTextSink(out), m_clock(clock) {}
    void Take(const model::TelemetryFrame& frame) override {
        if (const auto time = m_clock.TimeOf(frame)) {
            app::AppendInfluxLine(m_buffer, frame, *time);
            Wrote();
        }
    }

private:
    PointClock& m_clock;
};

#ifndef ORVELLA_STATION_WITHOUT_DATABASE
// Runs the event loop until done() holds; the writer's signals wake it.
void WaitUntil(net::InfluxWriter& writer, const std::function<bool()>& done) {
    QEventLoop loop;
    QObject::connect(&writer, &net::InfluxWriter::BatchWritten, &loop, &QEventLoop::quit);
    QObject::connect(&writer, &net::InfluxWriter::Failed, &loop, &QEventLoop::quit);
    QObject::connect(&writer, &net::InfluxWriter::Drained, &loop, &QEventLoop::quit);
    while (!done())
        loop.exec();
}

// Hands the points to the writer; while a full batch waits behind the one on its way, reading
// pauses, so the points in memory stay within two batches however long the archive is.
class InfluxHttpSink final : public model::FrameSink {
public:
    InfluxHttpSink(net::InfluxWriter& writer, PointClock& clock)
        : m_writer(writer), m_clock(clock) {}

    void Take(const model::TelemetryFrame& frame) override {
        const auto time = m_clock.TimeOf(frame);
        if (!time)
            return;
        m_line.clear();
        app::AppendInfluxLine(m_line, frame, *time);
        m_line.pop_back();  // the writer ends each line itself
        m_writer.Enqueue(
            QByteArray::fromRawData(m_line.data(), static_cast<qsizetype>(m_line.size())));
        constexpr qint64 Waiting = 2 * InfluxBatchLines;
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
    std::string m_line;
};

#endif

// One run over the request's files into sink: every frame as it is read with --all, otherwise
// the load run's frames after it.
input::LoadRunResult ReadFrames(const StationRequest& request, model::FrameSink& sink) {
    auto state = std::make_unique<model::AppState>();
    std::optional<model::DuplicateFilter> duplicates;
    if (request.Unique) {
        duplicates.emplace(request.All ? model::ArchiveDuplicateWindow
                                       : static_cast<std::size_t>(model::FrameCapacity));
        state->Duplicates = &*duplicates;
    }
    if (request.All)
        state->Sink = &sink;
    input::LoadObserver quiet;
    input::LoadRunResult run = input::LoadRun(*state, request.Files, quiet);
    for (int slot = 1; !request.All && slot <= state->Store.FrameCount(); ++slot)
        sink.Take(state->Store.Slot(slot));
    return run;
}

int ReportRun(const input::LoadRunResult& run, std::FILE* err) {
    ReportPassedOver(run, err);
    ReportDroppedFrames(run, true, err);
    if (!run.Complete()) {
        std::fprintf(err, "orvella-decode: cannot read %s: %s\n", run.FailedPath->c_str(),
                     run.Error->c_str());
        return Failure;
    }
    return Success;
}

void ReportClock(const PointClock& clock, std::FILE* err) {
    if (clock.Untimed() > 0) {
        std::fprintf(err,
                     "orvella-decode: %lld frames were not written: they have no time stamp of the "
                     "form DD.MM.YYYY hh:mm:ss[.mmm] UTC (hex logs have none); --time-now stamps "
                     "them with the time of writing\n",
                     static_cast<long long>(clock.Untimed()));
    }
    if (clock.SharedTimes() > 0) {
        std::fprintf(err,
                     "orvella-decode: %lld points have the time stamp and frame type of the point "
                     "before them; the database keeps only the last of such points\n",
                     static_cast<long long>(clock.SharedTimes()));
    }
}

std::unique_ptr<BufferedTextSink> MakeTextSink(const StationRequest& request,
                                               const std::string& decimalSign, app::OutputSink& out,
                                               PointClock& clock) {
    switch (request.Format) {
        case StationFormat::Csv:
            return std::make_unique<CsvFrameSink>(out, decimalSign);
        case StationFormat::Jsonl:
            return std::make_unique<JsonFrameSink>(out);
        case StationFormat::Influx:
            break;
    }
    return std::make_unique<InfluxTextSink>(out, clock);
}

int RunToText(const StationRequest& request, const std::string& decimalSign, std::FILE* out,
              std::FILE* err) {
    const bool toStream = request.Output == "-";
    std::vector<std::string> inputs;
    for (const input::InputFile& file : request.Files)
        inputs.push_back(file.Path);
    if (const auto input = app::InputAtTarget(request.Output, inputs)) {
        std::fprintf(err, "orvella-decode: %s\n",
                     app::InputAtTargetText(request.Output, *input).c_str());
        return Failure;
    }
    std::unique_ptr<app::OutputSink> target;
    if (toStream) {
        target = std::make_unique<app::StreamSink>(out);
    } else {
        auto file = std::make_unique<app::AtomicFileSink>(request.Output);
        if (file->OpenError()) {
            std::fprintf(err, "orvella-decode: cannot write %s: %s\n", request.Output.c_str(),
                         file->OpenError()->c_str());
            return Failure;
        }
        target = std::move(file);
    }
    PointClock clock(request.TimeNow);
    const auto frames = MakeTextSink(request, decimalSign, *target, clock);
    const input::LoadRunResult run = ReadFrames(request, *frames);
    frames->Finish();
    int status = ReportRun(run, err);
    ReportClock(clock, err);
    if (!toStream && !run.Complete() && !request.Partial) {
        // A good export of an earlier run must not be replaced by a part of it: the unfinished
        // temporary file goes with the sink.
        target.reset();
        std::fputs("orvella-decode: nothing was written (--partial writes the frames read)\n", err);
        return Failure;
    }
    const auto error = toStream ? static_cast<app::StreamSink&>(*target).Finish()
                                : static_cast<app::AtomicFileSink&>(*target).Commit();
    if (error) {
        std::fprintf(err, "orvella-decode: cannot write %s: %s\n",
                     toStream ? "standard output" : request.Output.c_str(), error->c_str());
        return Failure;
    }
    if (!toStream) {
        std::fprintf(err, "%s has been written (%lld %s)\n", request.Output.c_str(),
                     static_cast<long long>(frames->Written()),
                     request.Format == StationFormat::Influx ? "points" : "frames");
    }
    return status;
}

#ifdef ORVELLA_STATION_WITHOUT_DATABASE
// This build of orvella-decode links no network code: it hands --influx-url to orvella-decode-qt
// before it gets here.
int RunToDatabase(const StationRequest&, std::FILE* err) {
    std::fputs("orvella-decode: --influx-url is sent by orvella-decode-qt\n", err);
    return Failure;
}
#else
// The HTTP requests need an event loop, and that a QCoreApplication; the program's own is used
// when it has one.
class EventLoopHost {
public:
    EventLoopHost() {
        if (QCoreApplication::instance() == nullptr)
            m_app = std::make_unique<QCoreApplication>(m_argc, m_argv.data());
    }

private:
    int m_argc = 1;
    std::array<char, 16> m_name{"orvella-decode"};
    std::array<char*, 2> m_argv{m_name.data(), nullptr};
    std::unique_ptr<QCoreApplication> m_app;
};

int RunToDatabase(const StationRequest& request, std::FILE* err) {
    const net::CheckedUrl url = net::CheckedWriteUrl(QString::fromStdString(*request.InfluxUrl));
    if (!url.Problem.isEmpty()) {
        std::fprintf(err, "orvella-decode: --influx-url %s: %s\n", request.InfluxUrl->c_str(),
                     url.Problem.toUtf8().constData());
        return UsageError;
    }
    const std::string shown = net::ShownUrl(url.Url).toStdString();
    const EventLoopHost host;
    net::InfluxWriterSettings settings;
    settings.Url = url.Url;
    settings.Token = qgetenv("INFLUX_TOKEN");
    settings.BatchLines = InfluxBatchLines;
    settings.RetryLimit = InfluxRetries;
    net::InfluxWriter writer(settings);
    QString failure;
    QObject::connect(
        &writer, &net::InfluxWriter::Retrying,
        [&](int attempt, int pauseMs, const QString& reason) {
            std::fprintf(err, "orvella-decode: %s: %s; sending again in %.2f s (retry %d of %d)\n",
                         shown.c_str(), reason.toUtf8().constData(), pauseMs / 1000.0, attempt,
                         InfluxRetries);
        });
    QObject::connect(&writer, &net::InfluxWriter::Failed,
                     [&](const QString& reason) { failure = reason; });

    PointClock clock(request.TimeNow);
    InfluxHttpSink sink(writer, clock);
    int status = Success;
    try {
        status = ReportRun(ReadFrames(request, sink), err);
        writer.Flush();
        WaitUntil(writer, [&] { return writer.Idle() || writer.HasFailed(); });
    } catch (const StopReading&) {
        // The failure is reported below; reading stopped at the frame that could not be sent.
    }
    ReportClock(clock, err);
    std::fprintf(err, "%lld points written to %s\n", static_cast<long long>(writer.Written()),
                 shown.c_str());
    if (writer.HasFailed()) {
        std::fprintf(err, "orvella-decode: cannot write to %s: %s\n", shown.c_str(),
                     failure.toUtf8().constData());
        return Failure;
    }
    return status;
}

#endif

}  // namespace

void ReportPassedOver(const input::LoadRunResult& run, std::FILE* err) {
    for (const input::LoadRunResult::Note& note : run.Notes)
        std::fprintf(err, "orvella-decode: %s: %s\n", note.Path.c_str(), note.Text.c_str());
    if (run.FramesDuplicate > 0) {
        std::fprintf(err, "orvella-decode: %lld duplicate frames skipped\n", run.FramesDuplicate);
    }
}

void ReportDroppedFrames(const input::LoadRunResult& run, bool allWritesThem, std::FILE* err) {
    if (run.FramesDropped == 0)
        return;
    std::fprintf(err,
                 "orvella-decode: the store holds %d frames; %lld further frames were dropped%s\n",
                 model::FrameCapacity, run.FramesDropped,
                 allWritesThem ? " (--all writes every frame)" : "");
}

int RunStationExport(const StationRequest& request, const std::string& decimalSign, std::FILE* out,
                     std::FILE* err) {
    if (request.InfluxUrl)
        return RunToDatabase(request, err);
    return RunToText(request, decimalSign, out, err);
}

}  // namespace orvella::cli
