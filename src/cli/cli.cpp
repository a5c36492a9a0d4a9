#include "cli/cli.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <variant>

#include "app/export_path.h"
#include "app/exports.h"
#include "app/value_format.h"
#include "input/load_run.h"
#include "model/app_state.h"

namespace orvella::cli {

namespace {

constexpr const char* UsageText =
    "Usage: orvella-decode COMMAND [OPTIONS] FILE...\n"
    "\n"
    "Reads the KISS capture files or hex log files in the order given (one load run, at most\n"
    "10000 frames) and exports the decoded telemetry frames.\n"
    "\n"
    "Commands:\n"
    "  csv      every frame's 248 values, two decimals, ';'-separated (Windows-1252, CR LF);\n"
    "           default output: the last file read with the extension .csv\n"
    "  report   the fixed-width report of one frame as the window shows it;\n"
    "           default output: the last file read with the extension .tlm\n"
    "  jsonl    one JSON object per frame: slot, timestamp, type and the 248 values in\n"
    "           shortest round-trip form; default output: standard output\n"
    "  plot     the history chart of one parameter as PNG, PDF or SVG, drawn without a\n"
    "           display ('orvella-decode plot --help' explains it)\n"
    "\n"
    "Options:\n"
    "  --format kiss|log  read every file as a KISS capture or as a hex log; by default a\n"
    "                     .kss extension (any case) means KISS and anything else a hex log\n"
    "  --slot N           the frame the report shows (default 1)\n"
    "  -o OUT             the output file; '-' writes to standard output\n"
    "  -h, --help         this text\n"
    "\n"
    "Numbers use the decimal sign of the locale (LC_ALL, LC_NUMERIC, LANG).\n"
    "\n"
    "Exit status: 0 success; 1 an input file could not be read (reading stops there and the\n"
    "output is written from the frames read before it) or the output could not be written;\n"
    "2 a usage error.\n";

enum class Command { Csv, Report, Jsonl };

bool IsHelp(const std::string& word) {
    return word == "-h" || word == "--help";
}

struct Options {
    bool Help = false;
    Command Cmd = Command::Csv;
    std::optional<input::InputFormat> Format;
    int Slot = 1;
    std::optional<std::string> Output;
    std::vector<std::string> Files;
};

struct UsageProblem {
    std::string Message;
};

std::optional<Command> ParseCommand(const std::string& word) {
    if (word == "csv")
        return Command::Csv;
    if (word == "report")
        return Command::Report;
    if (word == "jsonl")
        return Command::Jsonl;
    return std::nullopt;
}

// Returns the options, or the problem with them.
std::variant<Options, UsageProblem> ParseArgs(const std::vector<std::string>& args) {
    Options options;
    const auto command = ParseCommand(args.front());
    if (!command)
        return UsageProblem{"unknown command '" + args.front() + "'"};
    options.Cmd = *command;
    bool onlyFiles = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (onlyFiles || word == "-" || word.empty() || word[0] != '-') {
            options.Files.push_back(word);
        } else if (word == "--") {
            onlyFiles = true;
        } else if (IsHelp(word)) {
            options.Help = true;
        } else if (word == "--format") {
            const auto format = value();
            if (format == "kiss") {
                options.Format = input::InputFormat::Kiss;
            } else if (format == "log") {
                options.Format = input::InputFormat::Log;
            } else {
                return UsageProblem{"--format takes kiss or log"};
            }
        } else if (word == "-o") {
            options.Output = value();
            if (!options.Output || options.Output->empty())
                return UsageProblem{"-o takes a file name"};
        } else if (word == "--slot" && options.Cmd == Command::Report) {
            const auto slot = value();
            int parsed = 0;
            if (!slot ||
                std::from_chars(slot->data(), slot->data() + slot->size(), parsed).ptr !=
                    slot->data() + slot->size() ||
                parsed < 1) {
                return UsageProblem{"--slot takes a frame number from 1 on"};
            }
            options.Slot = parsed;
        } else {
            return UsageProblem{"unknown option '" + word + "'"};
        }
    }
    if (options.Files.empty() && !options.Help)
        return UsageProblem{"no input file given"};
    return options;
}

std::vector<input::InputFile> InputFiles(const Options& options) {
    std::vector<input::InputFile> files;
    for (const std::string& path : options.Files) {
        files.push_back({path, options.Format.value_or(input::FormatForPath(path))});
    }
    return files;
}

// Named after the last file read to its end; when even the first file could not be read, after
// that file.
std::string DefaultOutput(const Options& options, const input::LoadRunResult& run) {
    const std::string& lastRead =
        options.Files[static_cast<std::size_t>(std::max(run.FilesRead, 1) - 1)];
    switch (options.Cmd) {
        case Command::Csv:
            return app::ReplaceExtension(lastRead, ".csv");
        case Command::Report:
            return app::ReplaceExtension(lastRead, ".tlm");
        case Command::Jsonl:
            return "-";
    }
    return "-";
}

std::array<std::string, model::ParameterCount> DisplayTexts(const model::TelemetryFrame& frame,
                                                            const std::string& decimalSign) {
    std::array<std::string, model::ParameterCount> texts;
    for (int i = 0; i < model::ParameterCount; ++i) {
        texts[static_cast<std::size_t>(i)] =
            app::FormatParameterValue(i, frame.Values[static_cast<std::size_t>(i)], decimalSign)
                .value_or("");
    }
    return texts;
}

void Export(const Options& options, const model::AppState& state, const std::string& decimalSign,
            app::OutputSink& sink) {
    switch (options.Cmd) {
        case Command::Csv:
            app::WriteCsv(state.Store, decimalSign, sink);
            break;
        case Command::Report:
            app::WriteReport(DisplayTexts(state.Store.Slot(options.Slot), decimalSign), sink);
            break;
        case Command::Jsonl:
            app::WriteJsonLines(state.Store, sink);
            break;
    }
}

// Writes the export; returns the reason of a failure.
std::optional<std::string> WriteOutput(const Options& options, const model::AppState& state,
                                       const std::string& decimalSign, const std::string& target,
                                       std::FILE* out) {
    if (target == "-") {
        app::StreamSink sink(out);
        Export(options, state, decimalSign, sink);
        return sink.Finish();
    }
    app::AtomicFileSink sink(target);
    if (sink.OpenError())
        return sink.OpenError();
    Export(options, state, decimalSign, sink);
    return sink.Commit();
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const std::string& decimalSign, std::FILE* out,
           std::FILE* err) {
    if (!args.empty() && IsHelp(args.front())) {
        std::fputs(UsageText, out);
        return Success;
    }
    if (args.empty()) {
        std::fputs(UsageText, err);
        return UsageError;
    }
    const auto parsed = ParseArgs(args);
    if (const auto* problem = std::get_if<UsageProblem>(&parsed)) {
        std::fprintf(err, "orvella-decode: %s\n\n%s", problem->Message.c_str(), UsageText);
        return UsageError;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.Help) {
        std::fputs(UsageText, out);
        return Success;
    }

    // The state is large (10000 frames); it lives on the heap.
    auto state = std::make_unique<model::AppState>();
    input::LoadObserver quiet;
    const input::LoadRunResult run = input::LoadRun(*state, InputFiles(options), quiet);
    int status = Success;
    if (!run.Complete()) {
        std::fprintf(err, "orvella-decode: cannot read %s: %s\n", run.FailedPath->c_str(),
                     run.Error->c_str());
        status = Failure;
    }
    if (run.FramesDropped > 0) {
        std::fprintf(
            err, "orvella-decode: the store holds %d frames; %lld further frames were dropped\n",
            model::FrameCapacity, run.FramesDropped);
    }
    if (options.Cmd == Command::Report && options.Slot > state->Store.FrameCount()) {
        std::fprintf(err, "orvella-decode: there is no frame %d: %d frames were read\n",
                     options.Slot, state->Store.FrameCount());
        return Failure;
    }
    const std::string target = options.Output.value_or(DefaultOutput(options, run));
    if (const auto error = WriteOutput(options, *state, decimalSign, target, out)) {
        std::fprintf(err, "orvella-decode: cannot write %s: %s\n",
                     target == "-" ? "standard output" : target.c_str(), error->c_str());
        return Failure;
    }
    if (target != "-")
        std::fprintf(err, "%s has been written (%d frames)\n", target.c_str(),
                     state->Store.FrameCount());
    return status;
}

}  // namespace orvella::cli
