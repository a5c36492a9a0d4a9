/*
 * Runs the archive subcommands. ParseArchiveArgs turns the words after "archive" into
 * ArchiveOptions, checking each option against the chosen command. ArchiveFile then picks the
 * SQLite file, and RunOnArchive opens it and hands it to one Run function per command. Import
 * opens the archive for writing itself and streams the input files into archive::Import behind a
 * terminal progress line. Query and export take their time range from QueryRange and write through
 * WriteText, either to standard output or to an atomically replaced file that may not be the
 * archive. Their text is gathered in a string and handed to the sink each time it passes 65536
 * bytes, and ArchiveError exceptions become the exit status Failure.
 */
#include "cli/archive_command.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/exports.h"
#include "app/input_guard.h"
#include "app/number_forms.h"
#include "app/output_sink.h"
#include "archive/archive.h"
#include "archive/archive_import.h"
#include "archive/archive_time.h"
#include "archive/bucket_query.h"
#include "cli/cli.h"
#include "cli/option_reader.h"
#include "cli/parameter_choice.h"
#include "cli/station_export.h"
#include "decode/frame_layouts.h"
#include "input/byte_source.h"
#include "input/kiss_reader.h"

namespace orvella::cli {

namespace {

// Printed in full after every usage error (on standard error) and for -h or --help (on standard
// output).
constexpr const char* ArchiveUsage =
    "Usage: orvella-decode archive COMMAND [--archive A] [OPTIONS]\n"
    "\n"
    "The mission archive: every frame received, once, with summaries per parameter, hour and\n"
    "day that make a query over a year instant.\n"
    "\n"
    "Commands:\n"
    "  import [--format kiss|log|satnogs] [--stamp-now] FILE|FOLDER|-...\n"
    "           KISS captures, hex logs, SatNOGS exports and recording folders (their .kss\n"
    "           files), - standard input, in constant memory; a frame whose 204 payload bytes "
    "equal those of an\n"
    "           archived frame less than 10 minutes apart is a copy of it; frames without a\n"
    "           time stamp (hex logs) are skipped and counted, unless --stamp-now gives them\n"
    "           the time of the import\n"
    "  query --param NAME|INDEX [--from T] [--to T] [--buckets N | --raw] [-o OUT]\n"
    "           JSON lines, one per bucket with frames in it (count, min, max, mean and the\n"
    "           times of min and max; N equal buckets from --from to --to, default 1000), or\n"
    "           with --raw one per frame; -o OUT.csv writes CSV as csv does\n"
    "  export [--from T] [--to T] -o OUT.kss\n"
    "           the frames of the range as a KISS capture with their time-stamp records\n"
    "  info     frames, first and last time, frames per source and station, size, layout\n"
    "  check    the archive's integrity and its summaries against its frames\n"
    "  rebuild  derives every summary again from the frames (after the decoder changed)\n"
    "\n"
    "Options:\n"
    "  --archive A   an SQLite file; by default $STATE_DIRECTORY/archive.sqlite (the station\n"
    "                service), else $XDG_DATA_HOME/orvella/archive.sqlite, else\n"
    "                ~/.local/share/orvella/archive.sqlite\n"
    "  --from T, --to T\n"
    "                the range, --from included, --to excluded; by default the whole archive.\n"
    "                T is ISO 8601 UTC (2026-12-13T10:00:00Z, 2026-12-13 10:00), the stored\n"
    "                form (13.12.2026 10:00:00 UTC) or relative to now (-7d, -24h, -30m, now)\n"
    "  -h, --help    this text\n"
    "\n"
    "Exit status: 0 success; 1 the archive cannot be opened or written (not an archive, damaged,\n"
    "of a newer layout, a full disk: the batches committed before stay), an input cannot be\n"
    "read, archive check found problems; 2 a usage error.\n";

// The parsed words of one archive command; an empty optional means the option was not given.
// ParseArchiveArgs rejects what a command cannot use, so the Run functions may dereference
// Parameter for query and Output for export.
struct ArchiveOptions {
    std::string Command;
    std::optional<std::string> ArchivePath;
    std::optional<input::InputFormat> Format;
    bool StampNow = false;
    // The index FindParameter returned for --param's name or number.
    std::optional<int> Parameter;
    // Milliseconds on the scale of NowMs, as ParseQueryTime gives them; FromMs is included and
    // ToMs excluded.
    std::optional<std::int64_t> FromMs;
    std::optional<std::int64_t> ToMs;
    std::optional<std::int64_t> Buckets;
    bool Raw = false;
    std::optional<std::string> Output;
    std::vector<std::string> Paths;
    bool Help = false;
};

// Wall-clock milliseconds since the system clock's epoch (the Unix epoch since C++20); relative
// query times are measured from it and import receives it as its clock.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Only these six words are commands; RunOnArchive relies on this by treating every command it has
// not tested for as rebuild.
bool IsCommand(const std::string& word) {
    for (const char* command : {"import", "query", "export", "info", "check", "rebuild"}) {
        if (word == command)
            return true;
    }
    return false;
}

// Returns the problem with the words, or nothing.
std::optional<std::string> ParseOption(OptionReader& words, ArchiveOptions& options) {
    // Called with the reader on an option word; value() consumes the option's argument, and an
    // absent or empty argument counts as missing.
    const std::string word = words.Word();
    const auto value = [&]() -> std::optional<std::string> {
        auto next = words.Value();
        return next && !next->empty() ? next : std::nullopt;
    };
    // Parses the argument into target; a missing or unreadable time returns a message that names
    // the option, e.g. "--from takes a time: ...".
    const auto time = [&](std::optional<std::int64_t>& target) -> std::optional<std::string> {
        const auto text = value();
        if (text)
            target = archive::ParseQueryTime(*text, NowMs());
        if (!target)
            return word + " takes a time: 2026-12-13T10:00:00Z, '2026-12-13 10:00', " +
                   "'13.12.2026 10:00:00 UTC', -7d, -24h or now";
        return std::nullopt;
    };
    // Each option is accepted only together with the commands it is tested for here; given to any
    // other command, it falls through to the unknown-option message. --archive and help are
    // accepted for all of them.
    if (word == "-h" || word == "--help") {
        options.Help = true;
    } else if (word == "--archive") {
        options.ArchivePath = value();
        if (!options.ArchivePath)
            return "--archive takes a file name or a postgresql:// address";
    } else if (word == "--format" && options.Command == "import") {
        const auto format = value();
        if (format == "kiss")
            options.Format = input::InputFormat::Kiss;
        else if (format == "log")
            options.Format = input::InputFormat::Log;
        else if (format == "satnogs")
            options.Format = input::InputFormat::Satnogs;
        else
            return "--format takes kiss, log or satnogs";
    } else if (word == "--stamp-now" && options.Command == "import") {
        options.StampNow = true;
    } else if (word == "--param" && options.Command == "query") {
        const auto name = value();
        options.Parameter = name ? FindParameter(*name) : std::nullopt;
        if (!options.Parameter)
            return "--param takes a parameter name or an index 0..247";
    } else if (word == "--from" && (options.Command == "query" || options.Command == "export")) {
        return time(options.FromMs);
    } else if (word == "--to" && (options.Command == "query" || options.Command == "export")) {
        return time(options.ToMs);
    } else if (word == "--buckets" && options.Command == "query") {
        const auto text = value();
        std::int64_t count = 0;
        // from_chars must consume the whole text, so "10x" and " 10" are refused. A number too
        // large for int64 leaves count at 0 and is refused by the 1..1000000 check, as is 0.
        if (!text ||
            std::from_chars(text->data(), text->data() + text->size(), count).ptr !=
                text->data() + text->size() ||
            count < 1 || count > 1000000)
            return "--buckets takes a number from 1 to 1000000";
        options.Buckets = count;
    } else if (word == "--raw" && options.Command == "query") {
        options.Raw = true;
    } else if (word == "-o" && (options.Command == "query" || options.Command == "export")) {
        options.Output = value();
        if (!options.Output)
            return "-o takes a file name";
    } else {
        return "unknown option '" + word + "' for archive " + options.Command;
    }
    return std::nullopt;
}

// args[0] is "archive" and args[1] the command; the later words are options, or paths for import.
// The first problem found is returned.
std::optional<std::string> ParseArchiveArgs(const std::vector<std::string>& args,
                                            ArchiveOptions& options) {
    if (args.size() < 2)
        return "archive needs a command: import, query, export, info, check or rebuild";
    // Help right after "archive" is answered before a command is required.
    if (args[1] == "-h" || args[1] == "--help") {
        options.Help = true;
        return std::nullopt;
    }
    if (!IsCommand(args[1]))
        return "unknown archive command '" + args[1] + "'";
    options.Command = args[1];
    OptionReader words(args, 2);
    bool onlyPaths = false;
    while (words.Next()) {
        const std::string& word = words.Word();
        // A word not starting with '-', the standard-input name and every word after "--" are
        // paths, and only import takes paths.
        if (onlyPaths || word.empty() || word[0] != '-' || word == input::StandardInputName) {
            if (options.Command != "import")
                return "archive " + options.Command + " takes no file";
            if (word.empty())
                return "an empty file name was given";
            options.Paths.push_back(word);
        } else if (word == "--") {
            onlyPaths = true;
        } else if (const auto problem = ParseOption(words, options)) {
            return problem;
        }
    }
    // With --help anywhere the requirements below are not enforced, so "archive query --help"
    // prints the usage instead of asking for --param.
    if (options.Help)
        return std::nullopt;
    if (options.Command == "import" && options.Paths.empty())
        return "archive import needs a file or folder";
    // Standard input can be read once per import, so a second "-" is a usage error.
    if (std::count(options.Paths.begin(), options.Paths.end(), input::StandardInputName) > 1)
        return "standard input (-) can be imported once";
    if (options.Command == "query" && !options.Parameter)
        return "archive query needs --param";
    if (options.Raw && options.Buckets)
        return "--raw and --buckets exclude each other";
    if (options.Command == "export" && !options.Output)
        return "archive export needs -o OUT.kss";
    // Equal ends would make an empty range, so --from must lie strictly before --to; with only one
    // end given, QueryRange tests it against the archive's frames instead.
    if (options.FromMs && options.ToMs && *options.FromMs >= *options.ToMs)
        return "--from must lie before --to";
    return std::nullopt;
}

// The archive's file: --archive, else the service's state folder, else the user's data folder.
std::optional<std::string> ArchiveFile(const ArchiveOptions& options, std::string& problem) {
    if (options.ArchivePath) {
        const std::string& path = *options.ArchivePath;
        if (path.starts_with("postgresql://") || path.starts_with("postgres://")) {
            // The address is never repeated: it may hold a password.
            problem =
                "PostgreSQL archives are not supported by this orvella-decode yet; give "
                "an SQLite file";
            return std::nullopt;
        }
        return path;
    }
    const auto variable = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value != nullptr ? value : "";
    };
    std::string state = variable("STATE_DIRECTORY");
    // STATE_DIRECTORY may list folders separated by ':', and only the first is used:
    // "/var/lib/a:/var/lib/b" gives "/var/lib/a/archive.sqlite". Without ':' find returns npos and
    // the whole value stays.
    state = state.substr(0, state.find(':'));
    if (!state.empty())
        return state + "/archive.sqlite";
    const std::string data = variable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over in favour of HOME.
    if (!data.empty() && data.front() == '/')
        return data + "/orvella/archive.sqlite";
    const std::string home = variable("HOME");
    if (!home.empty())
        return home + "/.local/share/orvella/archive.sqlite";
    problem =
        "no archive: give --archive FILE (neither STATE_DIRECTORY, XDG_DATA_HOME nor HOME "
        "is set)";
    return std::nullopt;
}

// Decides by the name alone, through FormatForPath, the rule that detection applies to single
// files.
bool HasKissExtension(const std::filesystem::path& path) {
    return input::FormatForPath(path.string()) == input::InputFormat::Kiss;
}

// The files to import: a folder gives its captures in the order of their names, which is the
// order of their first frames for a recording folder.
std::vector<input::InputFile> ImportFiles(const ArchiveOptions& options) {
    std::vector<input::InputFile> files;
    // --format overrides detection for every file, including those found in folders; otherwise
    // DetectInput decides per file.
    const auto add = [&](const std::string& path) {
        files.push_back(options.Format ? input::InputFile{path, *options.Format, {}}
                                       : input::DetectInput(path));
    };
    for (const std::string& path : options.Paths) {
        std::error_code error;
        // Anything that is not a folder, including standard input, a missing path or one whose
        // check failed, is passed on as a file, so reading it is left to the import.
        if (!std::filesystem::is_directory(path, error)) {
            add(path);
            continue;
        }
        std::vector<std::string> captures;
        // Only regular files with a KISS extension are taken; subfolders are not entered, and a
        // folder that cannot be listed gives no files.
        for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
            if (entry.is_regular_file(error) && HasKissExtension(entry.path()))
                captures.push_back(entry.path().string());
        }
        // Sorted by path in byte order, so "b10.kss" comes before "b9.kss".
        std::sort(captures.begin(), captures.end());
        for (const std::string& capture : captures)
            add(capture);
    }
    return files;
}

// The progress of an import on a terminal: frames, MB/s and the time left, at most 5 times a
// second.
class ProgressLine {
public:
    // Draws only when err is a terminal, so redirected error output gets no carriage-return lines.
    explicit ProgressLine(std::FILE* err) : m_err(err), m_shown(isatty(fileno(err)) != 0) {}
    ~ProgressLine() { Clear(); }
    // The rate is done per second, divided by 1e6 and shown as MB/s. For example, done 50000000
    // after 10 s gives 5.0 MB/s; with total 200000000, the 150000000 left take 30 s, shown as
    // 0:30.
    void Show(std::uint64_t done, std::uint64_t total, std::int64_t frames) {
        if (!m_shown)
            return;
        const auto now = std::chrono::steady_clock::now();
        // A call within 200 ms of the last drawing is dropped, which caps redrawing at 5 times a
        // second.
        if (now - m_last < std::chrono::milliseconds(200))
            return;
        m_last = now;
        const double seconds = std::chrono::duration<double>(now - m_start).count();
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
        const double left = rate > 0 && total > done ? static_cast<double>(total - done) / rate : 0;
        // The carriage return goes back to the line's start, and ESC [K erases what a longer
        // earlier line left.
        std::fprintf(m_err, "\r%lld frames  %.1f MB/s  %d:%02d left\033[K",
                     static_cast<long long>(frames), rate / 1e6, static_cast<int>(left) / 60,
                     static_cast<int>(left) % 60);
        std::fflush(m_err);
        m_drawn = true;
    }
    // Erases a drawn line so that later messages start on a clean line; the destructor calls it
    // too, so early returns leave no progress text behind.
    void Clear() {
        if (m_drawn)
            std::fputs("\r\033[K", m_err);
        m_drawn = false;
    }

private:
    std::FILE* m_err;
    bool m_shown;
    bool m_drawn = false;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_last{};
};

// Unlike the commands in RunOnArchive, import opens the archive itself, for writing. It returns
// Failure when the archive cannot be opened, when the import throws or when an input could not be
// read; in the last case the counts are still printed.
int RunImport(const ArchiveOptions& options, const std::string& path, std::FILE* err) {
    archive::ImportRequest request;
    request.Files = ImportFiles(options);
    request.StampNow = options.StampNow;
    request.Now = NowMs;
    ProgressLine progress(err);
    // The callback holds progress by reference, which stays valid because Import runs within this
    // function.
    request.Progress = [&](std::uint64_t done, std::uint64_t total, std::int64_t frames) {
        progress.Show(done, total, frames);
    };
    archive::ImportResult result;
    int status = Success;
    std::unique_ptr<archive::Archive> archive;
    try {
        archive = archive::Archive::Open(path, archive::OpenMode::Write);
    } catch (const archive::ArchiveError& error) {
        std::fprintf(err, "orvella-decode: %s\n", error.what());
        return Failure;
    }
    try {
        result = archive::Import(*archive, request);
    } catch (const archive::ArchiveError& error) {
        // The progress line is cleared first so that the error is not written over it.
        progress.Clear();
        std::fprintf(err, "orvella-decode: %s; the batches committed before it stay\n",
                     error.what());
        return Failure;
    }
    progress.Clear();
    // Passed-over inputs first, then warnings, then a read failure, and the counts line last, even
    // after a read failure.
    ReportPassedOver(result.Run, err);
    for (const std::string& warning : result.Run.Warnings)
        std::fprintf(err, "orvella-decode: %s\n", warning.c_str());
    if (!result.Run.Complete()) {
        std::fprintf(err, "orvella-decode: cannot read %s: %s\n", result.Run.FailedPath->c_str(),
                     result.Run.Error->c_str());
        status = Failure;
    }
    const archive::ImportCounts& counts = result.Counts;
    std::fprintf(err,
                 "%s: %lld frames read, %lld added, %lld copies merged, %lld skipped without a "
                 "time%s\n",
                 path.c_str(), static_cast<long long>(counts.Read),
                 static_cast<long long>(counts.Added), static_cast<long long>(counts.Merged),
                 static_cast<long long>(counts.WithoutTime),
                 counts.WithoutTime > 0 ? " (--stamp-now stamps them)" : "");
    return status;
}

// The range of a query or export: the options' ends, else the archive's first and last frame.
bool QueryRange(const archive::Archive& archive, const ArchiveOptions& options,
                std::int64_t& fromMs, std::int64_t& toMs) {
    std::int64_t first = 0;
    std::int64_t last = 0;
    // TimeRange gives the first and last frame times, and false for an empty archive.
    const bool any = archive.TimeRange(first, last);
    // An empty archive still yields a range when both ends are given, so the query writes nothing
    // instead of failing.
    if (!any && (!options.FromMs || !options.ToMs))
        return false;
    fromMs = options.FromMs.value_or(first);
    // The last frame's time plus 1 ms, because --to is excluded: frames at 100 and 500 give [100,
    // 501), which keeps the frame at 500.
    toMs = options.ToMs.value_or(last + 1);
    // False also when a single given end leaves nothing: --from 600 with the last frame at 500
    // gives to 501, an empty range.
    return fromMs < toMs;
}

// Writes text into -o's file or standard output; returns the exit status.
int WriteText(const ArchiveOptions& options, const std::string& archivePath,
              const std::function<void(app::OutputSink&)>& write, std::FILE* out, std::FILE* err) {
    // Query defaults to standard output; export always has Output, because ParseArchiveArgs
    // requires it.
    const std::string target = options.Output.value_or("-");
    if (target == "-") {
        app::StreamSink sink(out);
        write(sink);
        if (const auto error = sink.Finish()) {
            std::fprintf(err, "orvella-decode: cannot write standard output: %s\n", error->c_str());
            return Failure;
        }
        return Success;
    }
    // The archive's path is the only input checked, so an -o that InputAtTarget matches to the
    // archive is refused before anything is written.
    if (const auto input = app::InputAtTarget(target, {archivePath})) {
        std::fprintf(err, "orvella-decode: %s\n", app::InputAtTargetText(target, *input).c_str());
        return Failure;
    }
    app::AtomicFileSink sink(target);
    // On an open error nothing is written and that error is reported; otherwise Commit's error, if
    // any, decides the status.
    if (!sink.OpenError())
        write(sink);
    const auto error = sink.OpenError() ? sink.OpenError() : sink.Commit();
    if (error) {
        std::fprintf(err, "orvella-decode: cannot write %s: %s\n", target.c_str(), error->c_str());
        return Failure;
    }
    return Success;
}

// True for an -o ending in ".csv" in any case: "OUT.CSV" gives CSV, while "out.json", "-" and
// names shorter than 4 characters give JSON lines.
bool WantsCsv(const ArchiveOptions& options) {
    if (!options.Output || options.Output->size() < 4)
        return false;
    std::string extension = options.Output->substr(options.Output->size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".csv";
}

// One line's fields, as JSON or as CSV.
class LineWriter {
public:
    // decimalSign is used only for CSV numbers.
    LineWriter(bool csv, std::string decimalSign)
        : m_csv(csv), m_decimalSign(std::move(decimalSign)) {}
    void Text(const char* name, const std::string& text) {
        Name(name);
        // JSON wraps the text in quotes; CSV writes it bare.
        m_line += m_csv ? text : "\"" + text + "\"";
        Close();
    }
    void Integer(const char* name, std::int64_t value) {
        Name(name);
        m_line += std::to_string(value);
        Close();
    }
    // CSV numbers get two decimals with the export's decimal sign; JSON gets the shortest form
    // that reads back to the same double.
    void Number(const char* name, double value) {
        Name(name);
        if (m_csv)
            app::AppendTwoDecimals(m_line, value, m_decimalSign);
        else
            app::AppendShortestRoundTrip(m_line, value);
        Close();
    }
    // Ends the line and hands it to out.
    void End(std::string& out) {
        // Every field ends with a separator. JSON swaps the last ',' for '}', giving
        // {"count":3,"min":1.5}, while CSV keeps the trailing ';' to match its headers that end in
        // ';'. In JSON at least one field must come before End, as back() of an empty line is
        // undefined.
        if (!m_csv)
            m_line.back() = '}';
        out += m_line;
        // CSV lines end in CR LF, JSON lines in LF.
        out += m_csv ? "\r\n" : "\n";
        m_line.clear();
    }

private:
    // JSON only: the first field of a line opens the object with '{'.
    void Name(const char* name) {
        if (m_csv)
            return;
        m_line += m_line.empty() ? "{\"" : "\"";
        m_line += name;
        m_line += "\":";
    }
    void Close() { m_line += m_csv ? ';' : ','; }

    bool m_csv;
    std::string m_decimalSign;
    std::string m_line;
};

// One line per bucket that holds frames, between consecutive edges from BucketEdges; empty buckets
// give no line. CSV starts with its header even when no bucket follows.
void WriteBuckets(archive::Archive& archive, int parameter, std::int64_t fromMs, std::int64_t toMs,
                  std::int64_t count, LineWriter& line, bool csv, app::OutputSink& sink) {
    std::string text;
    if (csv)
        text = "from;to;count;min;max;mean;min_time;max_time;\r\n";
    archive::BucketQuery query(archive, parameter, fromMs, toMs);
    const std::vector<std::int64_t> edges = archive::BucketEdges(fromMs, toMs, count);
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const archive::Aggregate bucket = query.Range(edges[i], edges[i + 1]);
        if (bucket.Count == 0)
            continue;
        line.Text("from", archive::IsoMilliseconds(edges[i]));
        line.Text("to", archive::IsoMilliseconds(edges[i + 1]));
        line.Integer("count", bucket.Count);
        line.Number("min", bucket.Min);
        line.Number("max", bucket.Max);
        line.Number("mean", bucket.Mean());
        line.Text("min_time", archive::IsoMilliseconds(bucket.MinMs));
        line.Text("max_time", archive::IsoMilliseconds(bucket.MaxMs));
        line.End(text);
        // Text goes to the sink once it exceeds 65536 bytes, which bounds memory even with a
        // million buckets.
        if (text.size() > 65536) {
            sink.Write(text);
            text.clear();
        }
    }
    sink.Write(text);
}

// Every frame of the range that carries the parameter; slot numbers the range's frames.
void WriteRawFrames(archive::Archive& archive, int parameter, std::int64_t fromMs,
                    std::int64_t toMs, LineWriter& line, bool csv, app::OutputSink& sink) {
    std::string text;
    if (csv)
        text = "timestamp;slot;value;\r\n";
    // bits and decoded are reused for every frame of the range.
    decode::FrameBits bits;
    model::TelemetryFrame decoded;
    // slot counts every frame of the range, including those skipped below, so the slots in the
    // output can have gaps.
    std::int64_t slot = 0;
    archive.ForEachFrame(fromMs, toMs, [&](const archive::StoredFrame& frame) {
        ++slot;
        archive::DecodeStored(frame, bits, decoded);
        // Frames whose layout does not carry the parameter give no line.
        if (!decode::FrameCarries(decoded, parameter))
            return;
        line.Text("timestamp", archive::IsoMilliseconds(frame.TimeMs));
        line.Integer("slot", slot);
        line.Number("value", decoded.Values[static_cast<std::size_t>(parameter)]);
        line.End(text);
        if (text.size() > 65536) {
            sink.Write(text);
            text.clear();
        }
    });
    sink.Write(text);
}

int RunQuery(const ArchiveOptions& options, archive::Archive& archive,
             const std::string& decimalSign, std::FILE* out, std::FILE* err) {
    std::int64_t fromMs = 0;
    std::int64_t toMs = 0;
    const bool any = QueryRange(archive, options, fromMs, toMs);
    const bool csv = WantsCsv(options);
    // CSV uses the export form of the locale's decimal sign, with a warning when it differs from
    // the locale's; JSON always uses '.'.
    const std::string sign = csv ? app::ExportDecimalSign(decimalSign) : ".";
    if (csv && sign != decimalSign)
        std::fprintf(err, "orvella-decode: %s\n", app::DecimalSignWarning(decimalSign).c_str());
    LineWriter line(csv, sign);
    return WriteText(
        options, archive.Path(),
        [&](app::OutputSink& sink) {
            // An empty range still creates the output, but with no lines, not even a CSV header.
            if (!any)
                return;
            if (options.Raw)
                WriteRawFrames(archive, *options.Parameter, fromMs, toMs, line, csv, sink);
            else
                WriteBuckets(archive, *options.Parameter, fromMs, toMs,
                             options.Buckets.value_or(1000), line, csv, sink);
        },
        out, err);
}

// The AX.25 header of every telemetry frame (the archive keeps the payloads).
constexpr std::array<std::uint8_t, 16> TelemetryHeader = {
    0xA8, 0x98, 0x9A, 0x40, 0x40, 0x40, 0x00, 0x9E, 0xA4, 0xAC, 0x8A, 0x98, 0x82, 0x00, 0x03, 0xF0};

// Wraps bytes in KISS framing: FEND 0xC0 at both ends, an inner 0xC0 becomes FESC 0xDC and an
// inner 0xDB becomes FESC 0xDD. For example, bytes 01 C0 give C0 01 DB DC C0.
void AppendKissFrame(std::string& out, std::span<const std::uint8_t> bytes) {
    constexpr char Fend = static_cast<char>(0xC0);
    constexpr char Fesc = static_cast<char>(0xDB);
    out += Fend;
    for (const std::uint8_t byte : bytes) {
        if (byte == 0xC0) {
            out += Fesc;
            out += static_cast<char>(0xDC);
        } else if (byte == 0xDB) {
            out += Fesc;
            out += static_cast<char>(0xDD);
        } else {
            out += static_cast<char>(byte);
        }
    }
    out += Fend;
}

// Writes two KISS frames per archived frame, in the order ForEachFrame yields them: the time-stamp
// record, then the data frame it belongs to.
int RunExport(const ArchiveOptions& options, archive::Archive& archive, std::FILE* out,
              std::FILE* err) {
    std::int64_t fromMs = 0;
    std::int64_t toMs = 0;
    const bool any = QueryRange(archive, options, fromMs, toMs);
    std::int64_t frames = 0;
    const int status = WriteText(
        options, archive.Path(),
        [&](app::OutputSink& sink) {
            if (!any)
                return;
            std::string text;
            std::vector<std::uint8_t> record;
            archive.ForEachFrame(fromMs, toMs, [&](const archive::StoredFrame& frame) {
                // The record is TimestampRecordKind followed by TimeMs as 8 bytes, most
                // significant first; 1000 ms gives 00 00 00 00 00 00 03 E8 after the kind byte.
                record.assign(1, input::TimestampRecordKind);
                for (int shift = 56; shift >= 0; shift -= 8)
                    record.push_back(static_cast<std::uint8_t>(
                        static_cast<std::uint64_t>(frame.TimeMs) >> shift));
                AppendKissFrame(text, record);
                // A 0x00 KISS command byte (data frame, port 0), then TelemetryHeader and the
                // stored payload.
                record.assign(1, 0x00);
                record.insert(record.end(), TelemetryHeader.begin(), TelemetryHeader.end());
                record.insert(record.end(), frame.Payload.begin(), frame.Payload.end());
                AppendKissFrame(text, record);
                ++frames;
                if (text.size() > 65536) {
                    sink.Write(text);
                    text.clear();
                }
            });
            sink.Write(text);
        },
        out, err);
    // Output is always set for export; the "written" message is left out when the capture went to
    // standard output.
    if (status == Success && options.Output != "-")
        std::fprintf(err, "%s has been written (%lld frames)\n", options.Output->c_str(),
                     static_cast<long long>(frames));
    return status;
}

// First and last time, and the size per frame, are printed only for a non-empty archive, which
// also keeps the division from dividing by zero.
int RunInfo(archive::Archive& archive, std::FILE* out) {
    const archive::ArchiveInfo info = archive.Info();
    std::fprintf(out, "archive: %s\nlayout: %d\nframes: %lld\n", archive.Path().c_str(),
                 info.Layout, static_cast<long long>(info.Frames));
    if (info.Frames > 0)
        std::fprintf(out, "first: %s\nlast: %s\n", archive::IsoMilliseconds(info.FirstMs).c_str(),
                     archive::IsoMilliseconds(info.LastMs).c_str());
    std::fprintf(out, "size: %lld bytes", static_cast<long long>(info.Bytes));
    if (info.Frames > 0)
        std::fprintf(out, " (%lld per frame)", static_cast<long long>(info.Bytes / info.Frames));
    std::fputs("\n", out);
    for (const archive::SourceCount& source : info.Sources)
        std::fprintf(out, "source %s %s: %lld frames\n", source.Kind.c_str(), source.Name.c_str(),
                     static_cast<long long>(source.Frames));
    for (const archive::SourceCount& station : info.Stations)
        std::fprintf(out, "station %s: %lld frames\n", station.Name.c_str(),
                     static_cast<long long>(station.Frames));
    return Success;
}

// Each problem is printed as its own line on err; "sound" appears only when Check found none.
int RunCheck(archive::Archive& archive, std::FILE* out, std::FILE* err) {
    const std::vector<std::string> problems = archive.Check();
    for (const std::string& problem : problems)
        std::fprintf(err, "orvella-decode: %s is damaged: %s\n", archive.Path().c_str(),
                     problem.c_str());
    if (!problems.empty())
        return Failure;
    std::fprintf(out, "%s: sound\n", archive.Path().c_str());
    return Success;
}

// The archive is opened for writing only for rebuild; query, export, info and check open it for
// reading. Any ArchiveError from opening or running becomes a message and Failure.
int RunOnArchive(const ArchiveOptions& options, const std::string& path,
                 const std::string& decimalSign, std::FILE* out, std::FILE* err) {
    if (options.Command == "import")
        return RunImport(options, path, err);
    try {
        const bool writes = options.Command == "rebuild";
        auto archive = archive::Archive::Open(
            path, writes ? archive::OpenMode::Write : archive::OpenMode::Read);
        if (options.Command == "query")
            return RunQuery(options, *archive, decimalSign, out, err);
        if (options.Command == "export")
            return RunExport(options, *archive, out, err);
        if (options.Command == "info")
            return RunInfo(*archive, out);
        if (options.Command == "check")
            return RunCheck(*archive, out, err);
        // Reached only by rebuild, the one command left after the tests above.
        const std::int64_t frames = archive->Rebuild();
        std::fprintf(err, "%s: the summaries were derived again from %lld frames\n", path.c_str(),
                     static_cast<long long>(frames));
        return Success;
    } catch (const archive::ArchiveError& error) {
        std::fprintf(err, "orvella-decode: %s\n", error.what());
        return Failure;
    }
}

}  // namespace

// Parses the words, answers help, resolves the archive path, then runs the command. A usage
// problem prints the message and the whole usage text to err and returns UsageError, while an
// unresolvable path returns Failure without the usage text.
int RunArchiveCommand(const std::vector<std::string>& args, const std::string& decimalSign,
                      std::FILE* out, std::FILE* err) {
    ArchiveOptions options;
    if (const auto problem = ParseArchiveArgs(args, options)) {
        std::fprintf(err, "orvella-decode: %s\n\n%s", problem->c_str(), ArchiveUsage);
        return UsageError;
    }
    if (options.Help) {
        std::fputs(ArchiveUsage, out);
        return Success;
    }
    std::string problem;
    const auto path = ArchiveFile(options, problem);
    if (!path) {
        std::fprintf(err, "orvella-decode: %s\n", problem.c_str());
        return Failure;
    }
    return RunOnArchive(options, *path, decimalSign, out, err);
}

}  // namespace orvella::cli
