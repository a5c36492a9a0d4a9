#pragma once
// The exports of station data: a whole archive written frame by frame as it is read (--all), and
// InfluxDB points into a file. Points sent over HTTP into a running database (--influx-url) are
// database_export.h's, in orvella-decode-qt.

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/limits.h"
#include "input/load_run.h"
#include "model/frame_sink.h"

namespace orvella::cli {

enum class StationFormat { Csv, Jsonl, Influx, LimitEvents };

// What the limit events of a run came to, for the summary after them.
struct LimitsOutcome {
    std::int64_t Frames = 0;
    std::int64_t Events = 0;
    // Per parameter the worst state an event reported.
    std::array<app::LimitState, model::ParameterCount> Worst{};
};

struct StationRequest {
    StationFormat Format = StationFormat::Jsonl;
    std::vector<input::InputFile> Files;
    std::string Output = "-";  // a file name, or "-" for standard output
    bool All = false;          // every frame, streamed, instead of one load run's 10000
    bool Unique = false;       // frames received before in the run are skipped
    bool TimeNow = false;      // points without a readable time stamp get the time of writing
    bool Partial = false;      // an output file is kept even when an input could not be read
    std::optional<std::string> InfluxUrl;
    int Threads = 1;  // the threads that form the lines of Csv, Jsonl and Influx
    // LimitEvents: the limits judged and where the outcome goes; both outlive the run. Influx:
    // the limits whose events are written as points too, or nullptr.
    const app::LimitsTable* Limits = nullptr;
    LimitsOutcome* Outcome = nullptr;
};

// The points of measurement orvella_limits of the frames of a run, as the frames come: the
// events of limits at the time of the frame that confirmed them. Without limits, nothing.
class LimitPoints {
public:
    explicit LimitPoints(const app::LimitsTable* limits);
    // Judges frame and appends the points of its events stamped timeMs; returns how many.
    int Judge(const model::TelemetryFrame& frame, std::optional<std::int64_t> timeMs,
              std::string& out);

private:
    std::optional<app::LimitsMonitor> m_monitor;
    std::vector<app::LimitEvent> m_events;
    std::int64_t m_slot = 0;
};

// Runs the request into a file or standard output; returns the exit status (cli.h's ExitStatus).
int RunStationExport(const StationRequest& request, const std::string& decimalSign, std::FILE* out,
                     std::FILE* err);

// One run over the request's files into sink: every frame as it is read with --all, otherwise
// the load run's frames after it.
input::LoadRunResult ReadStationFrames(const StationRequest& request, model::FrameSink& sink);

// Reports what the run passed over, dropped or could not read; returns the exit status so far.
int ReportStationRun(const input::LoadRunResult& run, std::FILE* err);

// What a load run passed over or skipped, one message per line on err.
void ReportPassedOver(const input::LoadRunResult& run, std::FILE* err);

// That frames were dropped because the store was full, if they were; allWritesThem adds that
// --all would have written them (not for a report, which shows one frame).
void ReportDroppedFrames(const input::LoadRunResult& run, bool allWritesThem, std::FILE* err);

}  // namespace orvella::cli
