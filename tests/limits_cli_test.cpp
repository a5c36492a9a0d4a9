/*
 * Runs the command-line tool in process on a sample pass and its example limits file, and compares
 * what it writes to stdout and stderr, and its exit status. The limits command's events, the
 * --fail-on statuses, bad rows of a limits file, influx points and the summary's Markdown, JSON
 * and CSV outputs are checked. One test starts the built program through a shell with
 * XDG_CONFIG_HOME set, to check which limits file the settings choose. The summary's figures are
 * checked against values taken from the program's own jsonl output.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/configuration.h"
#include "app/number_forms.h"
#include "cli/cli.h"
#include "test_support.h"

namespace orvella::cli {
namespace {

using ::testing::HasSubstr;

// The sample pass that the counts below depend on: 368 frames and 12 limit events against
// SampleLimits.
const std::string Sample = ORVELLA_SAMPLES "/orvella-pass.kss";
const std::string SampleLimits = ORVELLA_SAMPLES "/limits.csv";

struct DecodeRun {
    int Status;
    std::string Out;
    std::string Err;
};

// tmpfile streams stand in for stdout and stderr; StreamText reads them back before fclose, which
// also deletes them.
DecodeRun Decode(const std::vector<std::string>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // A braced initializer evaluates its elements left to right, so the command has finished
    // before its output is read.
    DecodeRun run{RunCliInProcess(args, ".", out, err), test::StreamText(out),
                  test::StreamText(err)};
    std::fclose(out);
    std::fclose(err);
    return run;
}

// The events of the sample against its example limits, checked by hand against the values that
// jsonl writes: Main Bus Curr red once and yellow twice, Cell Temp Y+ yellow after 3 frames.
TEST(LimitsCommand, SampleEventsAsCheckedByHand) {
    const std::string expected = test::ReadFile(ORVELLA_FIXTURES "/limits-sample-events.jsonl");
    // Both argument forms must give exactly the same events.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"limits", "--limits", SampleLimits, Sample},
          {"limits", "--all", "--unique", "--limits", SampleLimits, Sample}}) {
        const DecodeRun run = Decode(args);
        EXPECT_EQ(run.Status, Success) << run.Err;
        EXPECT_EQ(run.Out, expected);
        EXPECT_THAT(run.Err, HasSubstr("368 frames, 12 events; yellow: 2 parameters (Cell Temp "
                                       "Y-, Cell Temp Y+); red: 1 parameter (Main Bus Curr)"));
    }
}

// Without --fail-on, red events still give Success. A file whose parameter reaches only yellow in
// this sample fails only with --fail-on yellow, and an unknown level is a usage error.
TEST(LimitsCommand, FailOnExitStatus) {
    test::TempDir dir;
    const std::string yellowOnly = dir.File("yellow.csv");
    test::WriteFile(yellowOnly, "Cell Temp Y-;-45;-35;80;90;\n");
    const struct {
        std::string Limits;
        std::vector<std::string> FailOn;
        int Status;
    } cases[] = {
        {SampleLimits, {}, Success},
        {SampleLimits, {"--fail-on", "yellow"}, LimitsReached},
        {SampleLimits, {"--fail-on", "red"}, LimitsReached},
        {yellowOnly, {"--fail-on", "red"}, Success},
        {yellowOnly, {"--fail-on", "yellow"}, LimitsReached},
        {SampleLimits, {"--fail-on", "blue"}, UsageError},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"limits", "--limits", c.Limits};
        args.insert(args.end(), c.FailOn.begin(), c.FailOn.end());
        args.push_back(Sample);
        EXPECT_EQ(Decode(args).Status, c.Status)
            << c.Limits << " " << ::testing::PrintToString(c.FailOn);
    }
}

// A bad row makes the status Failure even though red events exist, while the good rows are still
// judged and written.
TEST(LimitsCommand, BadRowsAreReportedTheOthersJudgedAndTheStatusIsOne) {
    test::TempDir dir;
    const std::string limits = dir.File("limits.csv");
    test::WriteFile(limits, "# ours\nMain Bus Curr,,,430,434,\nMain Bus Volt,,,1000mA,,\n");
    const DecodeRun run = Decode({"limits", "--limits", limits, "--fail-on", "red", Sample});
    EXPECT_EQ(run.Status, Failure);
    EXPECT_THAT(run.Err, HasSubstr(limits + ":3: \"Main Bus Volt\": yellow_high \"1000mA\" is "
                                            "not a number"));
    // The 6 lines are the events of Main Bus Curr alone.
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 6);
    // A limits file that does not exist fails as well.
    EXPECT_EQ(Decode({"limits", "--limits", dir.File("none.csv"), Sample}).Status, Failure);
}

// The limits file of the settings: LIMITS_FILE of the user's conf.ini, else limits.csv beside it.
TEST(LimitsCommand, LimitsFileOfTheSettings) {
    // XDG_CONFIG_HOME is pointed at this directory, so the program reads orvella/conf.ini from it.
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "orvella");
    const std::string settings = (dir.Path() / "orvella" / "conf.ini").string();
    test::WriteFile(dir.File("orvella/limits.csv"), "Main Bus Curr,,,430,434,\n");
    test::WriteFile(dir.File("mine.csv"), "Cell Temp Y-;-45;-35;80;90;\n");
    EXPECT_EQ(app::LimitsFilePath(settings), dir.File("orvella/limits.csv"));
    // The built program runs through popen so that it reads the real environment. Its stderr is
    // discarded and only its stdout is returned.
    const auto eventsWith = [&](const std::string& confText) {
        test::WriteFile(settings, confText);
        const std::string command = "XDG_CONFIG_HOME='" + dir.Path().string() + "' '" +
                                    ORVELLA_DECODE "' limits '" + Sample + "' 2>/dev/null";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        std::string out;
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            out.append(chunk, got);
        EXPECT_EQ(WEXITSTATUS(::pclose(pipe)), 0);
        return out;
    };
    // A conf.ini without LIMITS_FILE falls back to limits.csv beside it.
    EXPECT_THAT(eventsWith("IMAGE_PATH=/tmp\n"), HasSubstr("\"Main Bus Curr\""));
    // The key is matched in any case, with blanks around "=" and a CRLF line end. A relative path
    // counts from the folder of conf.ini and is not normalised, as the next line shows.
    EXPECT_THAT(eventsWith("limits_file = ../mine.csv\r\n"), HasSubstr("\"Cell Temp Y-\""));
    EXPECT_EQ(app::LimitsFilePath(settings), (dir.Path() / "orvella" / "../mine.csv").string());
}

// One line per frame plus one point per event. A return to green is a point without a limit field.
TEST(LimitsCommand, InfluxWritesTheEventsAsPointsBesideTheFrames) {
    const DecodeRun run = Decode({"influx", "--limits", SampleLimits, Sample});
    EXPECT_EQ(run.Status, Success) << run.Err;
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 368 + 12);
    EXPECT_THAT(run.Out, HasSubstr("\norvella_limits,parameter=Main\\ Bus\\ Curr,state=red-high "
                                   "value=434.1876,limit=434,index=14i 1616062537420\n"));
    EXPECT_THAT(run.Out, HasSubstr("\norvella_limits,parameter=Main\\ Bus\\ Curr,state=green "
                                   "value=427.8384,index=14i 1616062543735\n"));
    // Without --limits no limit points are written.
    EXPECT_EQ(Decode({"influx", Sample}).Out.find("orvella_limits"), std::string::npos);
}

// The sample's values of a parameter as jsonl writes them, in frame order.
std::vector<std::pair<int, double>> JsonlValues(int index) {
    const DecodeRun run = Decode({"jsonl", Sample});
    std::vector<std::pair<int, double>> values;
    std::size_t at = 0;
    while ((at = run.Out.find("{\"slot\":", at)) != std::string::npos) {
        int slot = 0;
        std::from_chars(run.Out.data() + at + 8, run.Out.data() + run.Out.size(), slot);
        // Relies on "type" standing after the slot inside the same object.
        const bool type1 = run.Out.compare(run.Out.find("\"type\":", at) + 7, 1, "1") == 0;
        std::size_t value = run.Out.find('[', at) + 1;
        for (int i = 0; i < index; ++i)
            value = run.Out.find(',', value) + 1;
        double number = 0;
        std::from_chars(run.Out.data() + value, run.Out.data() + run.Out.size(), number);
        if (type1 == (index >= 149))
            values.emplace_back(slot, number);
        // Searching on from the value keeps the next find from matching the same object again.
        at = value;
    }
    return values;
}

// Uses the program's own number formatter, so the expected text matches the summary character for
// character.
std::string Shortest(double value) {
    std::string text;
    app::AppendShortestRoundTrip(text, value);
    return text;
}

TEST(SummaryCommand, ValuesAsComputedFromJsonl) {
    test::TempDir dir;
    const std::string json = dir.File("pass.json");
    ASSERT_EQ(Decode({"summary", "--limits", SampleLimits, "-o", json, Sample}).Status, Success);
    const std::string summary = test::ReadFile(json);
    for (int index : {14, 46, 148, 159}) {
        const auto values = JsonlValues(index);
        // The strict comparisons keep the earliest slot when a value repeats, so the summary must
        // keep the first slot of a tie too.
        auto min = values.front(), max = values.front();
        double sum = 0;
        for (const auto& value : values) {
            min = value.second < min.second ? value : min;
            max = value.second > max.second ? value : max;
            sum += value.second;
        }
        const std::string expected = "\"frames\":" + std::to_string(values.size()) +
                                     ",\"min\":{\"value\":" + Shortest(min.second) +
                                     ",\"slot\":" + std::to_string(min.first) + ",";
        EXPECT_THAT(summary, HasSubstr(expected));
        EXPECT_THAT(summary, HasSubstr("\"max\":{\"value\":" + Shortest(max.second) +
                                       ",\"slot\":" + std::to_string(max.first) + ","));
        EXPECT_THAT(summary, HasSubstr("\"mean\":" + Shortest(sum / values.size()) +
                                       ",\"first\":{\"value\":" + Shortest(values.front().second)));
        EXPECT_THAT(summary, HasSubstr("\"last\":{\"value\":" + Shortest(values.back().second)));
    }
    EXPECT_THAT(summary, HasSubstr("\"worst\":\"red-high\""));
}

// The Markdown table shows red-high in bold with counts and the slot of the extreme. The CSV uses
// semicolons and CRLF line ends, with the degree sign as the single Windows-1252 byte B0.
TEST(SummaryCommand, MarkdownAndCsv) {
    const DecodeRun markdown = Decode({"summary", "--limits", SampleLimits, Sample});
    EXPECT_EQ(markdown.Status, Success);
    EXPECT_THAT(markdown.Out,
                HasSubstr("| Main Bus Curr | **red-high** | 178 | 2 | 1 | 434.1876 (slot 33, "));
    EXPECT_THAT(markdown.Out, HasSubstr("| 46 | #1 Voltage | mV | 181 | "));
    test::TempDir dir;
    const std::string csv = dir.File("pass.csv");
    ASSERT_EQ(Decode({"summary", "--limits", SampleLimits, "-o", csv, Sample}).Status, Success);
    const std::string text = test::ReadFile(csv);
    EXPECT_THAT(text, HasSubstr("\r\n14;Main Bus Curr;mA;181;"));
    // The literal is split because "C" is a hex digit and would otherwise join the \xB0 escape.
    EXPECT_THAT(text, HasSubstr("\r\n147;Cell Temp Y-;\xB0"
                                "C;181;-35.5136;"));
    // 249 line ends: one header line and one row per parameter.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 249);
}

}  // namespace
}  // namespace orvella::cli
