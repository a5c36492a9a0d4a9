/*
 * Runs the command-line front end. RunCli sends "archive" to RunArchiveCommand, "live" to
 * RunLiveElsewhere and the words IsQtCommand accepts to RunQtCommand, and passes everything else
 * to RunCommand. RunCommand parses Options and takes one path: influx goes through RunInflux,
 * limits and summary through the limits commands, --all through RunStationExport, and a csv with a
 * named -o through StreamCsvToFile. Otherwise the files are loaded into an AppState whose store
 * WriteExport turns into csv, report or jsonl. An --influx-url export goes to RunQtCommand from
 * RunCli and to the given DatabaseExport from RunCliInProcess.
 */
#include "cli/cli.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "app/export_path.h"
#include "app/exports.h"
#include "app/input_guard.h"
#include "app/value_format.h"
#include "cli/archive_command.h"
#include "cli/limits_commands.h"
#include "cli/line_threads.h"
#include "cli/live_options.h"
#include "cli/option_reader.h"
#include "cli/qt_commands.h"
#include "cli/station_export.h"
#include "input/byte_source.h"
#include "input/load_run.h"
#include "model/app_state.h"

namespace orvella::cli {

namespace {

// Printed to out for help, and to err after the problem for a usage error or an empty command
// line.
constexpr const char* UsageText =
    "Usage: orvella-decode COMMAND [OPTIONS] FILE...\n"
    "\n"
    "Reads the KISS capture files, hex log files or SatNOGS frame exports in the order given\n"
    "(one load run, at most 10000 frames, unless --all) and exports the decoded telemetry frames.\n"
    "A FILE of '-' is standard input (read as a hex log unless --format says otherwise); a file\n"
    "named '-' is given as './-'.\n"
    "\n"
    "Commands:\n"
    "  csv      every frame's 248 values, two decimals, ';'-separated (Windows-1252, CR LF);\n"
    "           default output: the last file read with the extension .csv\n"
    "  report   the fixed-width report of one frame as the window shows it;\n"
    "           default output: the last file read with the extension .tlm\n"
    "  jsonl    one JSON object per frame: slot, timestamp, type and the 248 values in\n"
    "           shortest round-trip form; default output: standard output\n"
    "  live     orvella-decode live SOURCE [--record FILE] [--once]: the JSON lines of the\n"
    "           frames received from a TNC as they arrive (orvella-decode live --help)\n"
    "  publish  orvella-decode publish --mqtt-url URL --station NAME FILE...: a recorded\n"
    "           capture's frames published to the station network's MQTT broker\n"
    "           (orvella-decode publish --help)\n"
    "  influx   InfluxDB line protocol, one point per frame: measurement orvella, tag\n"
    "           frame_type, the parameters of the frame's layout, time in milliseconds;\n"
    "           frames without a time stamp are skipped and counted; default output:\n"
    "           standard output\n"
    "  limits   the changes of the parameters' limit states as JSON lines, then a summary\n"
    "           on standard error ('orvella-decode limits --help' is this text; the README's\n"
    "           section Limits describes limits.csv); default output: standard output\n"
    "  summary  per parameter: frames that carry it, minimum and maximum with the slot and\n"
    "           time of each, mean, first and last value, and with limits the frames in each\n"
    "           state and the worst; -o OUT.csv (';', Windows-1252), OUT.json or OUT.md;\n"
    "           default output: Markdown on standard output\n"
    "  plot     the history chart of one parameter as PNG, PDF or SVG, drawn without a\n"
    "           display ('orvella-decode plot --help' explains it)\n"
    "  archive  the mission archive: import, query, export, info, check, rebuild\n"
    "           ('orvella-decode archive --help' explains it)\n"
    "With standard input as the only FILE, csv and report write to standard output too.\n"
    "\n"
    "Options:\n"
    "  --format kiss|log|satnogs\n"
    "                     read every file as a KISS capture, a hex log or a SatNOGS export\n"
    "                     (YYYY-MM-DD HH:MM:SS|HEX lines); by default a file whose first\n"
    "                     non-empty line has the SatNOGS form is one (standard input too;\n"
    "                     UTF-8 or UTF-16 with a byte-order mark), a .kss extension (any\n"
    "                     case) means KISS and anything else a hex log\n"
    "  --limits FILE      limits, summary, influx: the limits file (columns parameter,\n"
    "                     red_low, yellow_low, yellow_high, red_high, persistence); limits\n"
    "                     and summary without it: LIMITS_FILE of conf.ini, else limits.csv\n"
    "                     beside conf.ini (summary: when it exists); influx writes the limit\n"
    "                     events as points of measurement orvella_limits too\n"
    "  --fail-on yellow|red\n"
    "                     limits: exit status 3 when an event into that state or a worse\n"
    "                     one was reported\n"
    "  --all              csv, jsonl, influx, limits, summary: every frame of every file, written "
    "as it is read\n"
    "                     (constant memory); csv's default output is named after the last file\n"
    "                     given\n"
    "  --unique           skip a frame whose 204 payload bytes equal those of a frame kept\n"
    "                     before in the run (several stations receive the same frame); with\n"
    "                     --all the payloads of the last 100000 kept frames are remembered\n"
    "  --time-now         influx: stamp frames without a time stamp with the time of writing\n"
    "                     (a millisecond apart, so that none replaces another)\n"
    "  --influx-url URL   influx: send the points to an InfluxDB write endpoint instead of a\n"
    "                     file, in batches of 5000: http://HOST:8086/write?db=NAME (1.x) or\n"
    "                     http://HOST:8086/api/v2/write?org=ORG&bucket=NAME (2.x); the token\n"
    "                     (2.x) is read from the environment variable INFLUX_TOKEN. A batch is\n"
    "                     sent again up to 5 times after a 5xx or 429 answer or a lost\n"
    "                     connection; a point the database refuses costs that point only;\n"
    "                     redirects are not followed; SSL_CERT_FILE names the CA certificates\n"
    "                     to trust\n"
    "  --slot N           the frame the report shows (default 1)\n"
    "  -o OUT             the output file; '-' writes to standard output, as do\n"
    "                     /dev/stdout, /dev/fd/1 and the like, written as they are open\n"
    "  --partial          when a file cannot be read, still write the frames read before it\n"
    "  -h, --help         this text\n"
    "\n"
    "Numbers use the decimal sign of the locale (LC_ALL, LC_NUMERIC, LANG); a sign that\n"
    "Windows-1252 cannot hold is written as '.', with a warning.\n"
    "\n"
    "csv, jsonl and influx form their lines on as many threads as the processors the program\n"
    "may use (at most 8) and write them in order; ORVELLA_THREADS=N sets the number (1 to 64),\n"
    "ORVELLA_THREADS=1 keeps the program to one core.\n"
    "\n"
    "The output never replaces one of the files read (hard and symbolic links included) and\n"
    "is never written to standard output redirected to one of them. An output file is written\n"
    "under a temporary name in its folder and renamed into place when complete; an output that\n"
    "is a symbolic link replaces the file it points to; a device, FIFO or socket is written\n"
    "directly. SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1 and SIGALRM remove the temporary\n"
    "file; a signal ignored at start (nohup) stays ignored.\n"
    "\n"
    "Warnings on standard error: a file read as a hex log that holds binary bytes (likely a\n"
    "KISS capture), a file read as KISS that holds no KISS frame, frames dropped beyond 10000.\n"
    "\n"
    "Exit status: 0 success; 1 an input file could not be read (reading stops there and nothing\n"
    "is written, unless --partial), the output would replace an input, the output could not be\n"
    "written (with --influx-url: points were refused, not storable or not sent), the\n"
    "report's frame was not read, or the limits file has a bad row (reported with its line;\n"
    "the other rows count) or cannot be read; 2 a usage error; 3 limits --fail-on reached.\n";

// The commands ParseCommand accepts; any other first word is an unknown command here.
enum class Command { Csv, Report, Jsonl, Influx, Limits, Summary };

bool IsHelp(const std::string& word) {
    return word == "-h" || word == "--help";
}

// Filled by ParseArgs, then completed by RunCommand (Threads) and RunInflux (InfluxLimits) before
// being passed on.
struct Options {
    bool Help = false;
    Command Cmd = Command::Csv;
    std::optional<input::InputFormat> Format;
    int Slot = 1;
    bool Partial = false;
    std::optional<std::string> Output;
    std::vector<std::string> Files;
    bool All = false;
    bool Unique = false;
    bool TimeNow = false;
    std::optional<std::string> InfluxUrl;
    std::size_t InfluxUrlArgument = 0;  // its index in the words
    std::optional<std::string> LimitsPath;
    int FailOnSeverity = 0;                          // 1 yellow, 2 red
    // Points into RunInflux's local table, so it holds only during that call.
    const app::LimitsTable* InfluxLimits = nullptr;  // influx --limits, once read
    int Threads = 1;                                 // that form the lines of the exports
};

// Kept apart from Options so that ParseArgs can return either one in a single variant.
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
    if (word == "influx")
        return Command::Influx;
    if (word == "limits")
        return Command::Limits;
    if (word == "summary")
        return Command::Summary;
    return std::nullopt;
}

// Returns the options, or the problem with them.
std::variant<Options, UsageProblem> ParseArgs(const std::vector<std::string>& args) {
    // args.front() is the command, and RunCommand returns before calling this when args is empty.
    // An option used with a command it is not tested for falls through to "unknown option".
    Options options;
    const auto command = ParseCommand(args.front());
    if (!command)
        return UsageProblem{"unknown command '" + args.front() + "'"};
    options.Cmd = *command;
    bool onlyFiles = false;
    OptionReader words(args, 1);
    while (words.Next()) {
        const std::string& word = words.Word();
        // "-", words not starting with '-' and every word after "--" are files, so a file
        // literally named "-" has to be given as "./-".
        if (onlyFiles || word == input::StandardInputName || word.empty() || word[0] != '-') {
            if (word.empty())
                return UsageProblem{"an empty file name was given"};
            // Standard input can be read once, so a second "-" is refused.
            if (word == input::StandardInputName &&
                std::count(options.Files.begin(), options.Files.end(), word) > 0)
                return UsageProblem{"standard input ('-') can be read only once"};
            options.Files.push_back(word);
        } else if (word == "--") {
            onlyFiles = true;
        } else if (IsHelp(word)) {
            options.Help = true;
        } else if (word == "--partial") {
            options.Partial = true;
        } else if (word == "--format") {
            const auto format = words.Value();
            if (format == "kiss") {
                options.Format = input::InputFormat::Kiss;
            } else if (format == "log") {
                options.Format = input::InputFormat::Log;
            } else if (format == "satnogs") {
                options.Format = input::InputFormat::Satnogs;
            } else {
                return UsageProblem{"--format takes kiss, log or satnogs"};
            }
        } else if (word == "-o") {
            options.Output = words.Value();
            if (!options.Output || options.Output->empty())
                return UsageProblem{"-o takes a file name"};
        } else if (word == "--slot" && options.Cmd == Command::Report) {
            const auto slot = words.Value();
            int parsed = 0;
            // from_chars must consume the whole text, so "2a" and "0" are refused; a number too
            // large for int leaves parsed at 0 and is refused as well.
            if (!slot ||
                std::from_chars(slot->data(), slot->data() + slot->size(), parsed).ptr !=
                    slot->data() + slot->size() ||
                parsed < 1) {
                return UsageProblem{"--slot takes a frame number from 1 on"};
            }
            options.Slot = parsed;
        } else if (word == "--all" && options.Cmd != Command::Report) {
            options.All = true;
        } else if (word == "--limits" &&
                   (options.Cmd == Command::Limits || options.Cmd == Command::Summary ||
                    options.Cmd == Command::Influx)) {
            options.LimitsPath = words.Value();
            if (!options.LimitsPath || options.LimitsPath->empty())
                return UsageProblem{"--limits takes a file name"};
        } else if (word == "--fail-on" && options.Cmd == Command::Limits) {
            const auto state = words.Value();
            if (state != "yellow" && state != "red")
                return UsageProblem{"--fail-on takes yellow or red"};
            // 1 for yellow, 2 for red; 0 remains when --fail-on is not given.
            options.FailOnSeverity = state == "yellow" ? 1 : 2;
        } else if (word == "--unique") {
            options.Unique = true;
        } else if (word == "--time-now" && options.Cmd == Command::Influx) {
            options.TimeNow = true;
        } else if (word == "--influx-url" && options.Cmd == Command::Influx) {
            // One address: orvella-decode-qt gets it apart from the other words.
            if (options.InfluxUrl)
                return UsageProblem{"--influx-url is given twice"};
            options.InfluxUrl = words.Value();
            // The index lets WithoutOption remove the address later from the words handed on.
            options.InfluxUrlArgument = words.Index();
            if (!options.InfluxUrl || options.InfluxUrl->empty())
                return UsageProblem{"--influx-url takes the address of a write endpoint"};
        } else {
            return UsageProblem{"unknown option '" + word + "'"};
        }
    }
    // Help needs no files but any other run does, which StationRequestOf relies on when it takes
    // options.Files.back().
    if (options.Files.empty() && !options.Help)
        return UsageProblem{"no input file given"};
    // Both name an output, so giving both is a usage error.
    if (options.InfluxUrl && options.Output)
        return UsageProblem{"-o and --influx-url name two outputs; give one"};
    return options;
}

// --format applies to every file; otherwise DetectInput decides each file's format.
std::vector<input::InputFile> InputFiles(const Options& options) {
    std::vector<input::InputFile> files;
    for (const std::string& path : options.Files) {
        if (options.Format) {
            files.push_back({path, *options.Format, {}});
        } else {
            files.push_back(input::DetectInput(path));
        }
    }
    return files;
}

// The file the default output is named after: the last file read to its end other than standard
// input; when there is none, the file that ended the run. Empty when only standard input remains.
std::string NamingInput(const Options& options, const input::LoadRunResult& run) {
    // FilesRead files were read to their end, and the loop scans them from the last one back. With
    // {a.kss, -} both read, "-" is skipped and a.kss names the output; with {-, b.log} and
    // FilesRead 1 (b.log failed), the fallback below picks b.log.
    const auto read = static_cast<std::size_t>(run.FilesRead);
    for (std::size_t i = read; i > 0; --i) {
        if (options.Files[i - 1] != input::StandardInputName)
            return options.Files[i - 1];
    }
    if (read < options.Files.size() && options.Files[read] != input::StandardInputName)
        return options.Files[read];
    return {};
}

// Only csv and report name their default output after an input; the other commands, and any run of
// standard input alone, write to standard output ("-").
std::string DefaultOutput(const Options& options, const input::LoadRunResult& run) {
    const std::string namingInput = NamingInput(options, run);
    if (namingInput.empty())
        return "-";
    switch (options.Cmd) {
        case Command::Csv:
            return app::ReplaceExtension(namingInput, ".csv");
        case Command::Report:
            return app::ReplaceExtension(namingInput, ".tlm");
        case Command::Jsonl:
        case Command::Influx:
        case Command::Limits:
        case Command::Summary:
            return "-";
    }
    return "-";
}

// One text per parameter; a value for which FormatParameterValue gives no text is shown empty.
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
    // report writes only the frame at options.Slot; csv and jsonl use options.Threads.
    switch (options.Cmd) {
        case Command::Csv:
            app::WriteCsv(state.Store, decimalSign, sink, options.Threads);
            break;
        case Command::Report:
            app::WriteReport(DisplayTexts(state.Store.Slot(options.Slot), decimalSign), sink);
            break;
        case Command::Jsonl:
            app::WriteJsonLines(state.Store, sink, options.Threads);
            break;
        case Command::Influx:
        case Command::Limits:
        case Command::Summary:
            break;  // RunStationExport and the limits commands write them
    }
}

// Writes the export; returns the reason of a failure.
std::optional<std::string> WriteOutput(const Options& options, const model::AppState& state,
                                       const std::string& decimalSign, const std::string& target,
                                       std::FILE* out) {
    // "-" writes straight into out; any other target goes through AtomicFileSink, and an open
    // error is returned before the export is formed.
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

// Tells standard error what the run found; false when nothing may be written after it.
bool ReportRun(const Options& options, const input::LoadRunResult& run, std::FILE* err) {
    // Warnings first, then the dropped-frame note (its flag is false only for report), then any
    // read failure.
    for (const std::string& warning : run.Warnings)
        std::fprintf(err, "orvella-decode: %s\n", warning.c_str());
    ReportDroppedFrames(run, options.Cmd != Command::Report, err);
    if (run.Complete())
        return true;
    std::fprintf(err, "orvella-decode: cannot read %s: %s\n",
                 input::InputName(*run.FailedPath).c_str(), run.Error->c_str());
    // A good export of an earlier run must not be replaced by a part of it.
    if (!options.Partial)
        std::fputs("orvella-decode: nothing was written (--partial writes the frames read)\n", err);
    // True for a complete run; after a read failure, only --partial lets the caller write the
    // frames read before it.
    return options.Partial;
}

// Writes the export to target unless it is one of the run's inputs; false after a failure, which
// it reports.
bool WriteExport(const Options& options, const model::AppState& state,
                 const std::string& decimalSign, const std::string& target, std::FILE* out,
                 std::FILE* err) {
    // The target is checked against the input files first, so an output that would replace an
    // input fails before anything is written.
    if (const auto input = app::InputAtTarget(target, options.Files)) {
        std::fprintf(err, "orvella-decode: %s\n", app::InputAtTargetText(target, *input).c_str());
        return false;
    }
    // jsonl keeps the locale's sign, while csv and report use the export sign, with a warning when
    // it differs from the locale's.
    const std::string exportSign =
        options.Cmd == Command::Jsonl ? decimalSign : app::ExportDecimalSign(decimalSign);
    if (exportSign != decimalSign)
        std::fprintf(err, "orvella-decode: %s\n", app::DecimalSignWarning(decimalSign).c_str());
    if (const auto error = WriteOutput(options, state, exportSign, target, out)) {
        std::fprintf(err, "orvella-decode: cannot write %s: %s\n",
                     target == "-" ? "standard output" : target.c_str(), error->c_str());
        return false;
    }
    // The count line appears only for files, since standard output carries the export itself.
    if (target != "-")
        std::fprintf(err, "%s has been written (%d frames)\n", target.c_str(),
                     state.Store.FrameCount());
    return true;
}

// The first FrameCapacity frames of a run as CSV lines, written as they are read; the others
// are dropped as a full store drops them.
class FirstFramesCsv final : public model::FrameSink {
public:
    FirstFramesCsv(app::OutputSink& out, std::string_view decimalSign, int threads)
        : m_rows(out, decimalSign, threads) {}
    void Take(const model::TelemetryFrame& frame) override {
        m_rows.Add(frame);
        ++m_taken;
    }
    // Full from FrameCapacity frames on, so Taken never passes that count and reports how many
    // rows were written.
    bool Full() const override { return m_taken >= model::FrameCapacity; }
    void Finish() { m_rows.Finish(); }
    int Taken() const { return m_taken; }

private:
    app::CsvRowWriter m_rows;
    int m_taken = 0;
};

// csv into a named file without the store: the lines are written while the files are read, and
// the file is kept or dropped as the store's way keeps or drops it. The store's 20 MB of fresh
// memory cost more than writing the lines. Nothing when the export takes the store's way:
// standard output (written only once the run is known to be usable), --unique (a frame dropped
// by the full store does not make later ones duplicates), a target that is an input or cannot be
// created (reported after the run's own messages).
std::optional<int> StreamCsvToFile(const Options& options, const std::string& decimalSign,
                                   std::FILE* err) {
    // Returning nothing lets the caller run the store path below, which then reports the problems
    // that were skipped here.
    if (options.Cmd != Command::Csv || !options.Output || *options.Output == "-" ||
        options.Unique || app::InputAtTarget(*options.Output, options.Files))
        return std::nullopt;
    const std::string& target = *options.Output;
    app::AtomicFileSink file(target);
    // The store path opens the target again and reports this failure there.
    if (file.OpenError())
        return std::nullopt;
    const std::string exportSign = app::ExportDecimalSign(decimalSign);
    FirstFramesCsv frames(file, exportSign, options.Threads);
    auto state = std::make_unique<model::AppState>();
    // Frames reach the CSV writer through state->Sink.
    state->Sink = &frames;
    input::LoadObserver quiet;
    const input::LoadRunResult run = input::LoadRun(*state, InputFiles(options), quiet);
    ReportPassedOver(run, err);
    if (!ReportRun(options, run, err))
        return Failure;  // the unfinished temporary file goes with the sink
    // The decimal-sign warning follows the run's messages, in the same order as WriteExport.
    if (exportSign != decimalSign)
        std::fprintf(err, "orvella-decode: %s\n", app::DecimalSignWarning(decimalSign).c_str());
    frames.Finish();
    if (const auto error = file.Commit()) {
        std::fprintf(err, "orvella-decode: cannot write %s: %s\n", target.c_str(), error->c_str());
        return Failure;
    }
    std::fprintf(err, "%s has been written (%d frames)\n", target.c_str(), frames.Taken());
    // With --partial and a read failure the file is kept, but the exit status is still Failure.
    return run.Complete() ? Success : Failure;
}

StationRequest StationRequestOf(const Options& options) {
    StationRequest request;
    // Every command other than csv and jsonl gets the Influx format, including limits and summary,
    // which build their requests here too.
    request.Format = options.Cmd == Command::Csv     ? StationFormat::Csv
                     : options.Cmd == Command::Jsonl ? StationFormat::Jsonl
                                                     : StationFormat::Influx;
    request.Files = InputFiles(options);
    // Written while the files are read, so named before it is known which of them can be read.
    request.Output = options.Output.value_or(
        options.Cmd == Command::Csv ? app::ReplaceExtension(options.Files.back(), ".csv") : "-");
    request.All = options.All;
    request.Partial = options.Partial;
    request.Unique = options.Unique;
    request.TimeNow = options.TimeNow;
    request.InfluxUrl = options.InfluxUrl;
    request.Limits = options.InfluxLimits;
    request.Threads = options.Threads;
    return request;
}

// influx into a file or a database, with --limits the points of the limit events too.
// databaseHere: toDatabase writes in this process; otherwise the helper that it hands the words
// to reads the limits file and reports its rows, once.
int RunInflux(Options& options, const std::string& decimalSign, std::FILE* out, std::FILE* err,
              const std::function<int(const Options&)>& toDatabase, bool databaseHere) {
    // With an address and no in-process database, everything is handed over before --limits is
    // read.
    if (options.InfluxUrl && !databaseHere)
        return toDatabase(options);
    bool problems = false;
    std::optional<app::LimitsTable> limits;
    if (options.LimitsPath) {
        limits = ReadLimitsReporting(*options.LimitsPath, problems, err);
        if (!limits)
            return Failure;
        // InfluxLimits points into limits, which lives until the export below has returned.
        options.InfluxLimits = &*limits;
    }
    const int status = options.InfluxUrl
                           ? toDatabase(options)
                           : RunStationExport(StationRequestOf(options), decimalSign, out, err);
    // Bad rows in the limits file do not stop the export, but they turn a successful one into
    // Failure.
    return problems && status == Success ? Failure : status;
}

// Runs the command of args in this process; toDatabase runs an export with --influx-url, in this
// process when databaseHere.
int RunCommand(const std::vector<std::string>& args, const std::string& decimalSign, std::FILE* out,
               std::FILE* err, const std::function<int(const Options&)>& toDatabase,
               bool databaseHere) {
    // Help as the first word is answered before parsing; no words at all is a usage error, with
    // the text on err.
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
    Options options = std::get<Options>(parsed);
    if (options.Help) {
        std::fputs(UsageText, out);
        return Success;
    }
    // Only the exports that form their lines on threads ask LineThreads; the others keep 1.
    if (options.Cmd == Command::Csv || options.Cmd == Command::Jsonl ||
        options.Cmd == Command::Influx)
        options.Threads = LineThreads(err);
    if (options.Cmd == Command::Influx)
        return RunInflux(options, decimalSign, out, err, toDatabase, databaseHere);
    if (options.Cmd == Command::Limits || options.Cmd == Command::Summary) {
        LimitsCommand command{StationRequestOf(options), options.LimitsPath,
                              options.FailOnSeverity};
        command.Frames.Output = options.Output.value_or("-");
        return options.Cmd == Command::Limits ? RunLimitsCommand(command, out, err)
                                              : RunSummaryCommand(command, decimalSign, out, err);
    }
    // --all streams every frame through RunStationExport instead of loading them into the store.
    if (options.All)
        return RunStationExport(StationRequestOf(options), decimalSign, out, err);
    // A csv with a named -o is written while the files are read when StreamCsvToFile takes it; an
    // empty result means the store path below runs.
    if (const auto status = StreamCsvToFile(options, decimalSign, err))
        return *status;

    // The state is large (10000 frames); it lives on the heap.
    auto state = std::make_unique<model::AppState>();
    // The filter remembers up to FrameCapacity payloads, the store's capacity, and is attached
    // only with --unique.
    model::DuplicateFilter duplicates(model::FrameCapacity);
    if (options.Unique)
        state->Duplicates = &duplicates;
    input::LoadObserver quiet;
    const input::LoadRunResult run = input::LoadRun(*state, InputFiles(options), quiet);
    ReportPassedOver(run, err);
    if (!ReportRun(options, run, err))
        return Failure;
    // The slot can only be checked once the run is done: --slot 12 with 10 frames read fails here.
    if (options.Cmd == Command::Report && options.Slot > state->Store.FrameCount()) {
        std::fprintf(err, "orvella-decode: there is no frame %d: %d frames were read\n",
                     options.Slot, state->Store.FrameCount());
        return Failure;
    }
    // The default output depends on which files were read, so it is chosen after the run.
    const std::string target = options.Output.value_or(DefaultOutput(options, run));
    if (!WriteExport(options, *state, decimalSign, target, out, err))
        return Failure;
    // A partial run that was written still exits with Failure.
    return run.Complete() ? Success : Failure;
}

// The live command's words, with the addresses of the database and the SiDS endpoint taken out
// when they name them: those go in the environment.
int RunLiveElsewhere(const std::vector<std::string>& args, const std::string& decimalSign,
                     std::FILE* out, std::FILE* err) {
    std::string problem;
    // The words are parsed here only to find the two addresses; the live run itself happens in
    // RunQtCommand.
    const auto options = ParseLiveArgs(args, problem);
    ::unsetenv(SidsUrlVariable);
    if (!options)  // orvella-decode-qt reports the problem
        return RunQtCommand(args, decimalSign, std::nullopt, out, err);
    // With the addresses at 3 and 5, removing 5 first leaves 3 in place, whereas removing 3 first
    // would shift the other.
    std::vector<std::string> words = args;
    // The later option first, so that the index of the other still holds.
    for (const std::size_t index : {std::max(options->InfluxUrlArgument, options->SidsUrlArgument),
                                    std::min(options->InfluxUrlArgument, options->SidsUrlArgument)})
        words = WithoutOption(std::move(words), index);
    // An index of 0 means the option was absent, as both checks here and below assume.
    if (options->SidsUrlArgument > 0)
        ::setenv(SidsUrlVariable, options->SidsUrl.c_str(), 1);
    return RunQtCommand(
        words, decimalSign,
        options->InfluxUrlArgument > 0 ? std::optional(options->InfluxUrl) : std::nullopt, out,
        err);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const std::string& decimalSign, std::FILE* out,
           std::FILE* err) {
    // Dispatch on the first word; anything not matched here goes to RunCommand.
    if (!args.empty() && args.front() == "archive")
        return RunArchiveCommand(args, decimalSign, out, err);
    if (!args.empty() && args.front() == "live")
        return RunLiveElsewhere(args, decimalSign, out, err);
    if (!args.empty() && IsQtCommand(args.front()))
        return RunQtCommand(args, decimalSign, std::nullopt, out, err);
    // The --influx-url words are removed and the address is handed to RunQtCommand separately.
    const auto toHelper = [&](const Options& options) {
        return RunQtCommand(WithoutOption(args, options.InfluxUrlArgument), decimalSign,
                            options.InfluxUrl, out, err);
    };
    return RunCommand(args, decimalSign, out, err, toHelper, false);
}

// Like RunCli, but without the dispatch to other handlers; --influx-url goes to database in this
// process, and a null database makes such an export fail with a message.
int RunCliInProcess(const std::vector<std::string>& args, const std::string& decimalSign,
                    std::FILE* out, std::FILE* err, DatabaseExport database) {
    const auto toDatabase = [&](const Options& options) {
        if (database == nullptr) {
            std::fputs("orvella-decode: --influx-url is sent by orvella-decode-qt\n", err);
            return static_cast<int>(Failure);
        }
        return database(StationRequestOf(options), err);
    };
    return RunCommand(args, decimalSign, out, err, toDatabase, true);
}

}  // namespace orvella::cli
