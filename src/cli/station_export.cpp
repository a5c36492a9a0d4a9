/*
 * Writes a station export. MakeTextSink picks a TextFrameSink for the format: CSV, JSON lines,
 * limit events, or Influx line protocol. ReadStationFrames loads the request's files with LoadRun
 * and feeds the frames to it, either while reading (--all) or from the store afterwards. RunToText
 * opens standard output or an atomic file, runs the sink, and calls Finish before reporting. It
 * then commits the file, or discards it when the read was incomplete without --partial.
 */
#include "cli/station_export.h"

#include <memory>

#include "app/exports.h"
#include "app/influx_lines.h"
#include "app/input_guard.h"
#include "app/output_sink.h"
#include "cli/cli.h"
#include "cli/point_clock.h"
#include "model/app_state.h"

namespace orvella::cli {

namespace {

// A BufferedTextSink writes once its buffer holds 65536 bytes. The reserve adds 16384 so that one
// frame's text past the threshold seldom reallocates.
constexpr std::size_t FlushThreshold = 1 << 16;

// A text export written frame by frame.
class TextFrameSink : public model::FrameSink {
public:
    // Writes what is left.
    virtual void Finish() = 0;
    // The lines (or points) written.
    std::int64_t Written() const { return m_written; }

protected:
    // One per frame for CSV, JSON and limit events. For Influx it counts the frame points plus the
    // limit points.
    std::int64_t m_written = 0;
};

// The lines of an export formed on the threads of the request, in the order of the frames.
class OrderedTextSink : public TextFrameSink {
public:
    // m_format is declared before m_lines, so it is built first, and *m_format is valid when
    // m_lines takes it.
    OrderedTextSink(app::OutputSink& out, std::unique_ptr<app::LineFormat> format, int threads)
        : m_format(std::move(format)), m_lines(out, *m_format, threads) {}
    void Finish() override { m_lines.Finish(); }

protected:
    std::unique_ptr<app::LineFormat> m_format;
    app::OrderedLineWriter m_lines;
};

class CsvFrameSink final : public TextFrameSink {
public:
    CsvFrameSink(app::OutputSink& out, const std::string& decimalSign, int threads)
        : m_rows(out, decimalSign, threads) {}
    void Take(const model::TelemetryFrame& frame) override {
        m_rows.Add(frame);
        ++m_written;
    }
    void Finish() override { m_rows.Finish(); }

private:
    app::CsvRowWriter m_rows;
};

class JsonFrameSink final : public OrderedTextSink {
public:
    JsonFrameSink(app::OutputSink& out, int threads)
        : OrderedTextSink(out, std::make_unique<app::JsonLineFormat>(), threads) {}
    void Take(const model::TelemetryFrame& frame) override {
        // Incremented first, so the first frame is numbered 1.
        ++m_written;
        m_lines.Add(frame, m_written);
    }
};

// The time of a point and the limit events before it are the reading thread's, in the order of
// the frames: the clock's --time-now and the limits' states follow the frames one by one.
class InfluxTextSink final : public OrderedTextSink {
public:
    InfluxTextSink(app::OutputSink& out, PointClock& clock, const app::LimitsTable* limits,
                   int threads)
        : OrderedTextSink(out, std::make_unique<app::InfluxLineFormat>(), threads),
          m_clock(clock),
          m_limits(limits) {}
    void Take(const model::TelemetryFrame& frame) override {
        // Called on the reading thread in frame order, since --time-now and the last time per
        // frame type depend on it.
        const auto time = m_clock.TimeOf(frame);
        m_limitLines.clear();
        // The limit lines go before the frame's point. A frame without a time gets no point, but
        // its limit states still advance.
        m_written += m_limits.Judge(frame, time, m_limitLines);
        m_lines.Append(m_limitLines);
        if (time) {
            m_lines.Add(frame, *time);
            ++m_written;
        }
    }

private:
    PointClock& m_clock;
    LimitPoints m_limits;
    std::string m_limitLines;
};

// A text export written frame by frame through a buffer.
class BufferedTextSink : public TextFrameSink {
public:
    explicit BufferedTextSink(app::OutputSink& out) : m_out(out) {
        m_buffer.reserve(FlushThreshold + 16384);
    }
    void Finish() override {
        m_out.Write(m_buffer);
        m_buffer.clear();
    }

protected:
    // Checked after each frame's text, so the buffer may pass the threshold by one frame's text
    // before it is written.
    void Wrote(std::int64_t lines = 1) {
        m_written += lines;
        if (m_buffer.size() >= FlushThreshold) {
            m_out.Write(m_buffer);
            m_buffer.clear();
        }
    }

    app::OutputSink& m_out;
    std::string m_buffer;
};

// The events of the limits as the frames are judged: JSON lines, one per event.
class LimitEventSink final : public BufferedTextSink {
public:
    LimitEventSink(app::OutputSink& out, const app::LimitsTable& limits, LimitsOutcome& outcome)
        : BufferedTextSink(out), m_monitor(limits), m_outcome(outcome) {}
    void Take(const model::TelemetryFrame& frame) override {
        m_events.clear();
        // m_written counts frames here, so m_written + 1 is the 1-based number of this frame.
        m_monitor.Judge(m_written + 1, frame, m_events);
        for (const app::LimitEvent& event : m_events) {
            app::AppendLimitEventJson(m_buffer, event);
            // event.Index must lie within Worst. The most severe state of each parameter over the
            // run is kept.
            app::LimitState& worst = m_outcome.Worst[static_cast<std::size_t>(event.Index)];
            if (app::LimitSeverity(event.State) > app::LimitSeverity(worst))
                worst = event.State;
        }
        m_outcome.Events += static_cast<std::int64_t>(m_events.size());
        ++m_outcome.Frames;
        Wrote();
    }

private:
    app::LimitsMonitor m_monitor;
    LimitsOutcome& m_outcome;
    std::vector<app::LimitEvent> m_events;
};

}  // namespace

// Without a table, Judge returns 0 and writes nothing.
LimitPoints::LimitPoints(const app::LimitsTable* limits) {
    if (limits != nullptr)
        m_monitor.emplace(*limits);
}

int LimitPoints::Judge(const model::TelemetryFrame& frame, std::optional<std::int64_t> timeMs,
                       std::string& out) {
    if (!m_monitor)
        return 0;
    m_events.clear();
    // Pre-increment: the first frame is slot 1, and every frame takes a slot, untimed ones
    // included.
    m_monitor->Judge(++m_slot, frame, m_events);
    // A frame that cannot be placed in time gives its events no point, though they count for
    // the states that follow.
    if (!timeMs)
        return 0;
    for (const app::LimitEvent& event : m_events)
        app::AppendInfluxLimitLine(out, event, *timeMs);
    // The number of Influx lines appended.
    return static_cast<int>(m_events.size());
}

// One run over the request's files into sink: every frame as it is read with --all, otherwise
// the load run's frames after it.
input::LoadRunResult ReadStationFrames(const StationRequest& request, model::FrameSink& sink) {
    auto state = std::make_unique<model::AppState>();
    std::optional<model::DuplicateFilter> duplicates;
    if (request.Unique) {
        // With --all, frames go straight on, so the filter keeps ArchiveDuplicateWindow frames;
        // otherwise it keeps as many as the store holds. The optional lives until after LoadRun,
        // which uses the pointer.
        duplicates.emplace(request.All ? model::ArchiveDuplicateWindow
                                       : static_cast<std::size_t>(model::FrameCapacity));
        state->Duplicates = &*duplicates;
    }
    // With --all, the sink gets every frame during the read, including those the store drops.
    if (request.All)
        state->Sink = &sink;
    input::LoadObserver quiet;
    input::LoadRunResult run = input::LoadRun(*state, request.Files, quiet);
    // Without --all, only the store's slots 1..FrameCount go to the sink, after reading ends.
    for (int slot = 1; !request.All && slot <= state->Store.FrameCount(); ++slot)
        sink.Take(state->Store.Slot(slot));
    return run;
}

int ReportStationRun(const input::LoadRunResult& run, std::FILE* err) {
    // Notes and duplicates first, then dropped frames, then the read error, which alone fails.
    ReportPassedOver(run, err);
    ReportDroppedFrames(run, true, err);
    if (!run.Complete()) {
        std::fprintf(err, "orvella-decode: cannot read %s: %s\n", run.FailedPath->c_str(),
                     run.Error->c_str());
        return Failure;
    }
    return Success;
}

namespace {

std::unique_ptr<TextFrameSink> MakeTextSink(const StationRequest& request,
                                            const std::string& decimalSign, app::OutputSink& out,
                                            PointClock& clock) {
    // Influx, and any value not listed, falls through to the InfluxTextSink below.
    switch (request.Format) {
        case StationFormat::Csv:
            return std::make_unique<CsvFrameSink>(out, decimalSign, request.Threads);
        case StationFormat::Jsonl:
            return std::make_unique<JsonFrameSink>(out, request.Threads);
        case StationFormat::LimitEvents:
            // This format needs request.Limits and request.Outcome to be set.
            return std::make_unique<LimitEventSink>(out, *request.Limits, *request.Outcome);
        case StationFormat::Influx:
            break;
    }
    return std::make_unique<InfluxTextSink>(out, clock, request.Limits, request.Threads);
}

int RunToText(const StationRequest& request, const std::string& decimalSign, std::FILE* out,
              std::FILE* err) {
    const bool toStream = request.Output == "-";
    std::vector<std::string> inputs;
    for (const input::InputFile& file : request.Files)
        inputs.push_back(file.Path);
    // A target that is one of the inputs is refused before the target is opened.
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
    const input::LoadRunResult run = ReadStationFrames(request, *frames);
    // Lines still buffered or being formed on other threads must reach the target before it is
    // committed or finished.
    frames->Finish();
    // The clock's warnings below do not change the status.
    int status = ReportStationRun(run, err);
    clock.Report(err);
    // Standard output cannot be taken back, so only a file is withheld.
    if (!toStream && !run.Complete() && !request.Partial) {
        // A good export of an earlier run must not be replaced by a part of it: the unfinished
        // temporary file goes with the sink.
        target.reset();
        std::fputs("orvella-decode: nothing was written (--partial writes the frames read)\n", err);
        return Failure;
    }
    // The casts match the sink made above for each case.
    const auto error = toStream ? static_cast<app::StreamSink&>(*target).Finish()
                                : static_cast<app::AtomicFileSink&>(*target).Commit();
    if (error) {
        std::fprintf(err, "orvella-decode: cannot write %s: %s\n",
                     toStream ? "standard output" : request.Output.c_str(), error->c_str());
        return Failure;
    }
    if (!toStream) {
        // For Influx the count includes limit-event points. Limit events are counted as frames
        // judged.
        std::fprintf(err, "%s has been written (%lld %s)\n", request.Output.c_str(),
                     static_cast<long long>(frames->Written()),
                     request.Format == StationFormat::Influx ? "points" : "frames");
    }
    // Failure after an incomplete read even when --partial wrote the frames.
    return status;
}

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
    // Says how many frames beyond the store's capacity were lost; the hint applies only where
    // --all exists.
    std::fprintf(err,
                 "orvella-decode: the store holds %d frames; %lld further frames were dropped%s\n",
                 model::FrameCapacity, run.FramesDropped,
                 allWritesThem ? " (--all writes every frame)" : "");
}

// All four formats go through RunToText.
int RunStationExport(const StationRequest& request, const std::string& decimalSign, std::FILE* out,
                     std::FILE* err) {
    return RunToText(request, decimalSign, out, err);
}

}  // namespace orvella::cli
