/*
 * Runs the plot command in three steps. The words are parsed into PlotOptions, the limits file is
 * loaded, and the files are read in one LoadRun into an AppState. DrawAndSave then starts an
 * offscreen QApplication just for this call, draws one or two histories on a ChartAdapter and
 * saves the picture. Limits problems and an incomplete read only set the exit status: the frames
 * that were read are still drawn, and a failed save decides the status over both.
 */
#include "cli/plot_command.h"

#include <QApplication>
#include <QStyleFactory>
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/limits.h"
#include "cli/cli.h"
#include "cli/limits_commands.h"
#include "cli/option_reader.h"
#include "cli/parameter_choice.h"
#include "input/load_run.h"
#include "model/app_state.h"
#include "model/parameter_catalogue.h"
#include "ui/history_chart.h"
#include "ui/plots/chart_adapter.h"
#include "ui/window_fonts.h"

namespace orvella::cli {

namespace {

// Printed to out for -h/--help, and to err after any usage problem.
constexpr const char* PlotUsage =
    "Usage: orvella-decode plot --param NAME|INDEX [--param NAME|INDEX] [--time-axis] [--line]\n"
    "                           [--format kiss|log] [--limits FILE] -o OUT.png|OUT.pdf|OUT.svg\n"
    "                           FILE...\n"
    "\n"
    "Draws the history chart of one or two parameters over the frames of the files (one load\n"
    "run), as the window does, and writes it as a PNG, PDF or SVG picture, titled with the\n"
    "parameters, the input file and the time range. No display is needed.\n"
    "\n"
    "  --param NAME|INDEX  the parameter: its index 0..247 or its name (\"#1 Voltage\", any "
    "case);\n"
    "                      given twice, the second is drawn as a line against its own axis at\n"
    "                      the right\n"
    "  --time-axis         frames at their reception times (UTC), when every frame has one\n"
    "  --line              a line instead of bars\n"
    "  --format kiss|log   read every file as a KISS capture or as a hex log\n"
    "  --limits FILE       the limits file (by default the settings' one, when it exists): the\n"
    "                      parameter's limits as dashed lines, the rows beyond them yellow or\n"
    "                      red; bad rows are reported\n"
    "  -o OUT              the picture; its extension chooses the format\n";

// The size the chart widget is given before it is drawn and saved.
constexpr int PictureWidth = 960;
constexpr int PictureHeight = 480;
// A second --param is drawn against its own axis; a third is a usage error.
constexpr std::size_t MostParameters = 2;

// Filled by Parse. An empty Format lets each file's path choose its format. An empty Limits means
// the settings' file, if one exists.
struct PlotOptions {
    std::vector<int> Parameters;
    bool TimeAxis = false;
    bool Line = false;
    std::optional<input::InputFormat> Format;
    std::optional<std::string> Limits;
    std::string Output;
    std::vector<std::string> Files;
};

// Cuts only trailing spaces, not tabs or leading blanks.
std::string Trimmed(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "Name (unit)", the name alone without a unit.
QString Caption(int index) {
    // index is taken as valid; every one comes from FindParameter.
    const model::CatalogueEntry& entry = model::ParameterCatalogue[index];
    QString caption = QString::fromUtf8(Trimmed(entry.Name).c_str());
    // Name "Temp" with unit "C" gives "Temp (C)"; an empty unit gives "Temp".
    if (!entry.Unit.empty())
        caption += QStringLiteral(" (") +
                   QString::fromUtf8(entry.Unit.data(), static_cast<qsizetype>(entry.Unit.size())) +
                   QLatin1Char(')');
    return caption;
}

// Takes the text from the last dot and ignores case, so "Out.PNG" passes. An empty -o, a name
// without a dot, or "dir.v2/out" (extension ".v2/out") fails.
bool HasPictureExtension(const std::string& path) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string extension = Lower(path.substr(dot));
    return extension == ".png" || extension == ".pdf" || extension == ".svg";
}

// The options, or the usage problem.
std::optional<std::string> Parse(const std::vector<std::string>& args, PlotOptions& options) {
    // Index 0, because args already lack the "plot" word.
    OptionReader words(args, 0);
    while (words.Next()) {
        const std::string& word = words.Word();
        if (word == "--param") {
            const auto parameter = words.Value();
            if (!parameter)
                return "--param takes a parameter name or index";
            const std::optional<int> index = FindParameter(*parameter);
            if (!index)
                return "there is no parameter '" + *parameter + "'";
            // Checked after the lookup, so an unknown name is reported even as a third --param.
            if (options.Parameters.size() == MostParameters)
                return "plot draws at most two parameters";
            options.Parameters.push_back(*index);
        } else if (word == "--time-axis") {
            options.TimeAxis = true;
        } else if (word == "--line") {
            options.Line = true;
        } else if (word == "--format") {
            // A missing value becomes "" and gets the same message as a wrong one.
            const std::string format = words.Value().value_or("");
            if (format != "kiss" && format != "log")
                return "--format takes kiss or log";
            options.Format = format == "kiss" ? input::InputFormat::Kiss : input::InputFormat::Log;
        } else if (word == "--limits") {
            options.Limits = words.Value();
            if (!options.Limits)
                return "--limits takes a file name";
        } else if (word == "-o") {
            const auto output = words.Value();
            if (!output)
                return "-o takes a file name";
            options.Output = *output;
        } else if (!word.empty() && word[0] == '-' && word != "-") {
            return "unknown option '" + word + "'";
        } else {
            options.Files.push_back(word);
        }
    }
    // Checked after the loop, so words may come in any order. Only the first missing piece is
    // reported: param, then output, then files.
    if (options.Parameters.empty())
        return "plot needs --param";
    if (!HasPictureExtension(options.Output))
        return "plot needs -o with a name ending in .png, .pdf or .svg";
    if (options.Files.empty())
        return "no input file given";
    return std::nullopt;
}

// Qt's offscreen platform draws without a display; QApplication only lives for this command.
int DrawAndSave(const PlotOptions& options, const model::AppState& state,
                const app::LimitsTable& limits, std::FILE* err) {
    // Set before QApplication is built, since that is when the platform is chosen; this overrides
    // any value the user set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt needs argc and argv to stay valid while the application lives; both live to the end of
    // the function, as application does.
    int argc = 1;
    char name[] = "orvella-decode";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    // Style and font are set for the whole application before the chart widget is created.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(ui::Fonts().Dialog);

    // The first parameter alone gets the bars or line choice, the time axis and its limits; the
    // second is drawn by DrawSecondHistory without limits.
    const int index = options.Parameters.front();
    QStringList captions;
    for (const int parameter : options.Parameters)
        captions << Caption(parameter);
    ui::ChartAdapter chart;
    chart.resize(PictureWidth, PictureHeight);
    ui::DrawHistory(chart, state.Store, index, captions.front(),
                    {!options.Line, options.TimeAxis, limits.Of(index)});
    if (options.Parameters.size() > 1)
        ui::DrawSecondHistory(chart, state.Store, options.Parameters[1], captions[1]);
    // Named above the plot, as the window's frame caption names it, rather than in a legend
    // that would cover data.
    chart.SetLegendShown(false);
    // The title names only the last input file.
    chart.SetTitle(
        ui::HistoryTitle(captions, state.Store, QString::fromStdString(options.Files.back())));
    // The chart fell back to frame numbers. This is only a warning and does not change the status;
    // no warning is given when no frame was read.
    if (options.TimeAxis && !chart.TimeAxis() && state.Store.FrameCount() > 0)
        std::fputs(
            "orvella-decode: not every frame has a time stamp; the rows keep their "
            "numbers\n",
            err);
    // An empty string means the picture was written.
    const QString problem = chart.SaveChart(QString::fromStdString(options.Output));
    if (!problem.isEmpty()) {
        std::fprintf(err, "orvella-decode: %s\n", problem.toUtf8().constData());
        return Failure;
    }
    std::fprintf(err, "%s has been written (%d frames)\n", options.Output.c_str(),
                 state.Store.FrameCount());
    return Success;
}

}  // namespace

// Help is looked for in every word before parsing, so "--param --help" prints the usage and
// succeeds too.
int RunPlot(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (std::any_of(args.begin(), args.end(),
                    [](const std::string& w) { return w == "-h" || w == "--help"; })) {
        std::fputs(PlotUsage, out);
        return Success;
    }
    PlotOptions options;
    // A usage problem stops the command before any file is read.
    if (const auto problem = Parse(args, options)) {
        std::fprintf(err, "orvella-decode: %s\n\n%s", problem->c_str(), PlotUsage);
        return UsageError;
    }
    int status = Success;
    app::LimitsFile limits;
    // Without --limits, the settings' limits file when there is one.
    const std::string limitsPath = options.Limits.value_or(DefaultLimitsPath());
    std::error_code missing;
    // An explicit --limits file is always loaded, so a missing one goes to LoadLimits. The default
    // one is loaded only when exists finds it, and an error during that check counts as absent.
    if (options.Limits || std::filesystem::exists(limitsPath, missing)) {
        limits = app::LoadLimits(limitsPath);
        // The good rows still count; the bad ones are named, and the run fails in the end.
        for (const app::LimitsProblem& problem : limits.Problems) {
            std::fprintf(err, "orvella-decode: %s:%d: %s\n", limitsPath.c_str(), problem.Line,
                         problem.Reason.c_str());
            status = Failure;
        }
    }
    auto state = std::make_unique<model::AppState>();
    std::vector<input::InputFile> files;
    for (const std::string& path : options.Files)
        files.push_back({path, options.Format.value_or(input::FormatForPath(path))});
    input::LoadObserver quiet;
    const input::LoadRunResult run = input::LoadRun(*state, files, quiet);
    // A file that cannot be read fails the run, but the frames read before it are still drawn.
    if (!run.Complete()) {
        std::fprintf(err, "orvella-decode: cannot read %s: %s\n", run.FailedPath->c_str(),
                     run.Error->c_str());
        status = Failure;
    }
    const int drawn = DrawAndSave(options, *state, limits.Table, err);
    // A drawing failure's status wins; otherwise any Failure from the limits or the read.
    return drawn != Success ? drawn : status;
}

}  // namespace orvella::cli
