/*
 * Runs the limits and summary commands. The limits command reads the limits table, then reuses the
 * station export with the LimitEvents format, pointing it at the table and at an outcome that
 * collects the worst state of each parameter; the counts and names are then reported on err and
 * turned into the exit status. The summary command feeds the run's frames into a RunSummary
 * through a frame sink, then writes it atomically to a file in the form its extension names, or as
 * Markdown to standard output.
 */
#include "cli/limits_commands.h"

#include <filesystem>
#include <memory>

#include "app/configuration.h"
#include "app/export_path.h"
#include "app/exports.h"
#include "app/input_guard.h"
#include "app/output_sink.h"
#include "app/run_summary.h"
#include "app/summary_exports.h"
#include "cli/cli.h"
#include "cli/helper_path.h"

namespace orvella::cli {

std::optional<app::LimitsTable> ReadLimitsReporting(const std::string& path, bool& problems,
                                                    std::FILE* err) {
    const app::LimitsFile file = app::LoadLimits(path);
    for (const app::LimitsProblem& problem : file.Problems) {
        problems = true;
        if (problem.Line == 0)
            std::fprintf(err, "orvella-decode: %s\n", problem.Reason.c_str());
        else
            std::fprintf(err, "orvella-decode: %s:%d: %s\n", path.c_str(), problem.Line,
                         problem.Reason.c_str());
    }
    if (file.Problems.size() == 1 && file.Problems.front().Line == 0)
        return std::nullopt;
    return file.Table;
}

namespace {

// Names of the parameters whose worst state has exactly this severity, in parameter order: two
// give " (a, b)" with count 2, none give "" with count 0.
std::string NamesOf(const LimitsOutcome& outcome, int severity, int& count) {
    std::string names;
    count = 0;
    for (int index = 0; index < model::ParameterCount; ++index) {
        if (app::LimitSeverity(outcome.Worst[static_cast<std::size_t>(index)]) != severity)
            continue;
        names += count++ == 0 ? " (" : ", ";
        names += app::ParameterJsonName(index);
    }
    return count > 0 ? names + ")" : names;
}

void ReportOutcome(const LimitsOutcome& outcome, std::FILE* err) {
    int yellow = 0;
    int red = 0;
    const std::string yellowNames = NamesOf(outcome, 1, yellow);
    const std::string redNames = NamesOf(outcome, 2, red);
    // Only exactly one is singular, so 0 prints "parameters".
    const auto parameters = [](int count) { return count == 1 ? "parameter" : "parameters"; };
    std::fprintf(err, "%lld frames, %lld events; yellow: %d %s%s; red: %d %s%s\n",
                 static_cast<long long>(outcome.Frames), static_cast<long long>(outcome.Events),
                 yellow, parameters(yellow), yellowNames.c_str(), red, parameters(red),
                 redNames.c_str());
}

// Any parameter at this severity or worse counts, so --fail-on 1 also trips on red.
bool Reached(const LimitsOutcome& outcome, int severity) {
    for (app::LimitState state : outcome.Worst) {
        if (app::LimitSeverity(state) >= severity)
            return true;
    }
    return false;
}

class SummarySink final : public model::FrameSink {
public:
    explicit SummarySink(app::RunSummary& summary) : m_summary(summary) {}
    // Slots are numbered from 1 in the order the frames arrive.
    void Take(const model::TelemetryFrame& frame) override { m_summary.Add(++m_slot, frame); }

private:
    app::RunSummary& m_summary;
    std::int64_t m_slot = 0;
};

// Only all-lower or all-upper .csv and .json are recognised; ".Csv" or no extension gives
// Markdown.
app::SummaryForm FormOf(const std::string& output) {
    const std::string extension = std::filesystem::path(output).extension().string();
    if (extension == ".csv" || extension == ".CSV")
        return app::SummaryForm::Csv;
    if (extension == ".json" || extension == ".JSON")
        return app::SummaryForm::Json;
    return app::SummaryForm::Markdown;
}

void WriteSummary(const app::RunSummary& summary, app::SummaryForm form,
                  const std::string& decimalSign, app::OutputSink& sink) {
    switch (form) {
        case app::SummaryForm::Csv:
            // Only CSV passes the sign through ExportDecimalSign; JSON takes no decimal sign.
            app::WriteSummaryCsv(summary, app::ExportDecimalSign(decimalSign), sink);
            break;
        case app::SummaryForm::Json:
            app::WriteSummaryJson(summary, sink);
            break;
        case app::SummaryForm::Markdown:
            app::WriteSummaryMarkdown(summary, decimalSign, sink);
            break;
    }
}

std::optional<std::string> WriteSummaryTo(const std::string& target, const app::RunSummary& summary,
                                          const std::string& decimalSign, std::FILE* out) {
    // Standard output is always Markdown, whatever the extension would say.
    if (target == "-") {
        app::StreamSink sink(out);
        WriteSummary(summary, app::SummaryForm::Markdown, decimalSign, sink);
        return sink.Finish();
    }
    // An empty result means success; an open error or a failed commit comes back as its text.
    app::AtomicFileSink sink(target);
    if (sink.OpenError())
        return sink.OpenError();
    WriteSummary(summary, FormOf(target), decimalSign, sink);
    return sink.Commit();
}

}  // namespace

std::string DefaultLimitsPath() {
    return app::LimitsFilePath(
        app::SettingsFilePath(ProgramFolder().string(), app::UserSettingsFilePath()));
}

int RunLimitsCommand(const LimitsCommand& command, std::FILE* out, std::FILE* err) {
    bool problems = false;
    const std::string path = command.LimitsPath.value_or(DefaultLimitsPath());
    const std::optional<app::LimitsTable> table = ReadLimitsReporting(path, problems, err);
    if (!table) {
        // The hint is printed only when the path came from the settings rather than from --limits.
        if (!command.LimitsPath)
            std::fputs(
                "orvella-decode: give the limits file with --limits FILE or LIMITS_FILE "
                "in conf.ini\n",
                err);
        return Failure;
    }
    LimitsOutcome outcome;
    StationRequest request = command.Frames;
    request.Format = StationFormat::LimitEvents;
    request.Limits = &*table;
    request.Outcome = &outcome;
    const int status = RunStationExport(request, "", out, err);
    // The outcome is reported even when the export failed.
    ReportOutcome(outcome, err);
    // Failure outranks LimitsReached: a bad limits row gives 1 even when red was reached.
    if (status != Success || problems)
        return Failure;
    if (command.FailOnSeverity > 0 && Reached(outcome, command.FailOnSeverity))
        return LimitsReached;
    return Success;
}

int RunSummaryCommand(const LimitsCommand& command, const std::string& decimalSign, std::FILE* out,
                      std::FILE* err) {
    bool problems = false;
    std::optional<app::LimitsTable> table;
    const std::string path = command.LimitsPath.value_or(DefaultLimitsPath());
    std::error_code error;
    // Without --limits, a missing settings limits file is no error and the summary has no limits;
    // a given --limits file must be readable.
    if (command.LimitsPath || std::filesystem::exists(path, error)) {
        table = ReadLimitsReporting(path, problems, err);
        if (!table)
            return Failure;
    }
    const std::string& target = command.Frames.Output;
    std::vector<std::string> inputs;
    for (const input::InputFile& file : command.Frames.Files)
        inputs.push_back(file.Path);
    // Refuses to write over one of its own inputs, before any frame is read.
    if (const auto input = app::InputAtTarget(target, inputs)) {
        std::fprintf(err, "orvella-decode: %s\n", app::InputAtTargetText(target, *input).c_str());
        return Failure;
    }
    auto summary = std::make_unique<app::RunSummary>(table ? &*table : nullptr);
    SummarySink sink(*summary);
    const input::LoadRunResult run = ReadStationFrames(command.Frames, sink);
    const int status = ReportStationRun(run, err);
    // An incomplete read writes nothing unless --partial is set; with it, the frames read are
    // summarised and the status still reports the problem.
    if (!run.Complete() && !command.Frames.Partial) {
        std::fputs("orvella-decode: nothing was written (--partial writes the frames read)\n", err);
        return Failure;
    }
    if (const auto failure = WriteSummaryTo(target, *summary, decimalSign, out)) {
        std::fprintf(err, "orvella-decode: cannot write %s: %s\n",
                     target == "-" ? "standard output" : target.c_str(), failure->c_str());
        return Failure;
    }
    // The confirmation goes to err, and only for a file, so standard output holds nothing but the
    // summary.
    if (target != "-")
        std::fprintf(err, "%s has been written (%lld frames)\n", target.c_str(),
                     static_cast<long long>(summary->FrameCount()));
    // A written summary still fails after read problems or bad limits rows.
    return status != Success || problems ? Failure : Success;
}

}  // namespace orvella::cli
