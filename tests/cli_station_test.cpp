// orvella-decode with station data: whole archives (--all), duplicates over files of every format
// (--unique), InfluxDB line protocol into a file, and the usage errors of these options.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/database_export.h"
#include "input/timestamp.h"
#include "test_support.h"

namespace orvella::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Exit status and the complete standard output and error text of one in-process run.
struct CliRun {
    int Status;
    std::string Out;
    std::string Err;
};

// Runs the command line against two temporary files and reads each back into text before closing
// it. RunToDatabase is the handler the run is given for sending points to a database.
CliRun RunDecoder(const std::vector<std::string>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CliRun run{RunCliInProcess(args, ".", out, err, RunToDatabase), test::StreamText(out),
               test::StreamText(err)};
    std::fclose(out);
    std::fclose(err);
    return run;
}

// Splits at '\n' only, so the CRLF lines of a csv keep their '\r'. A last line without a newline
// still counts, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

constexpr std::uint64_t FirstStampMs = 1672700047000;  // 02.01.2023 22:54:07.000 UTC

// Telemetry frames with boot counters first..last, each behind a binary time-stamp record one
// second after the one before.
test::Bytes StampedCapture(int first, int last) {
    test::KissStream stream;
    for (int n = first; n <= last; ++n) {
        // Each stamp lies 1000 ms after the one before, so with first = 1, frame 3 is stamped
        // FirstStampMs + 2000.
        stream.Frame(test::BinaryTimestampRecord(FirstStampMs + 1000ULL * (n - first)));
        stream.Frame(
            test::TelemetryFrameBytes(test::PayloadWithBootCounter(static_cast<std::uint16_t>(n))));
    }
    return stream.Get();
}

// One line per boot counter: a time, a '|', then the hex text of sixteen 0x11 bytes followed by
// the payload.
std::string SatnogsExport(int first, int last) {
    std::string text;
    for (int n = first; n <= last; ++n) {
        test::Bytes frame(16, 0x11);
        const test::Bytes payload = test::PayloadWithBootCounter(static_cast<std::uint16_t>(n));
        frame.insert(frame.end(), payload.begin(), payload.end());
        // 10 + n % 50 lies in 10..59, so the seconds field always has two digits; n = 6 gives
        // "23:14:16".
        text +=
            "2023-01-02 23:14:" + std::to_string(10 + n % 50) + "|" + test::HexText(frame) + "\n";
    }
    return text;
}

// Fixture whose files live in a temporary folder. Each File overload writes its content there and
// returns the full path to pass on the command line.
class CliStationTest : public ::testing::Test {
protected:
    std::string File(std::string_view name, const test::Bytes& content) {
        test::WriteFile(m_dir.File(name), content);
        return m_dir.File(name);
    }
    std::string File(std::string_view name, const std::string& content) {
        test::WriteFile(m_dir.File(name), content);
        return m_dir.File(name);
    }

    test::TempDir m_dir;
};

// 25000 frames: every one is written, slots count on past the store's 10000, and the first
// 10000 rows are those of a load run.
TEST_F(CliStationTest, AllWritesEveryFrameAsTheLoadRunWritesItsFirst10000) {
    const std::string capture = File("archive.kss", test::KissCaptureOfBootCounters(1, 25000));
    for (const std::string command : {"jsonl", "csv"}) {
        SCOPED_TRACE(command);
        const CliRun loadRun = RunDecoder({command, "-o", "-", capture});
        const CliRun all = RunDecoder({command, "--all", "-o", "-", capture});
        ASSERT_EQ(all.Status, Success) << all.Err;
        // 25000 frames against a store of 10000 leaves 15000 reported as dropped by the run
        // without --all.
        EXPECT_THAT(loadRun.Err, HasSubstr("15000 further frames were dropped"));
        EXPECT_EQ(all.Err, "");
        const auto loadRows = Lines(loadRun.Out);
        const auto allRows = Lines(all.Out);
        // Only csv has a header row, which is counted on top of the frame rows.
        const std::size_t header = command == "csv" ? 1 : 0;
        ASSERT_EQ(allRows.size(), 25000 + header);
        ASSERT_EQ(loadRows.size(), 10000 + header);
        // The load run's rows, header included, must equal the first rows of the --all run, one
        // for one.
        EXPECT_TRUE(std::equal(loadRows.begin(), loadRows.end(), allRows.begin()));
    }
    // The last of 25000 rows carries slot 25000 and boot counter 25000 as its second value.
    const auto last = Lines(RunDecoder({"jsonl", "--all", capture}).Out).back();
    EXPECT_THAT(last, ::testing::StartsWith("{\"slot\":25000,"));
    EXPECT_THAT(last, HasSubstr(",\"values\":[0,25000,"));
}

TEST_F(CliStationTest, AllWithAnUnreadableFileKeepsWhatWasReadAndFails) {
    const std::string first = File("first.kss", test::KissCaptureOfBootCounters(1, 3));
    const std::string output = m_dir.File("out.csv");
    const CliRun run =
        RunDecoder({"csv", "--all", "--partial", "-o", output, first, m_dir.File("missing.kss")});
    EXPECT_EQ(run.Status, Failure);
    EXPECT_THAT(run.Err, HasSubstr("cannot read " + m_dir.File("missing.kss")));
    // Header plus the three frames of first.kss: 4 lines written even though the run fails on the
    // missing file.
    EXPECT_EQ(Lines(test::ReadFile(output)).size(), 4U);
}

// A frame received by several stations, in whatever format each wrote it, is kept once.
TEST_F(CliStationTest, UniqueDropsRepeatedPayloadsOverFilesOfEveryFormat) {
    // Boot counters 1..5, 3..7 and 6..8 make 13 frames, of which 8 are distinct. The 5 repeats are
    // 3, 4 and 5 from station-b, and 6 and 7 from the SatNOGS file.
    const std::vector<std::string> files{
        File("station-a.kss", test::KissCaptureOfBootCounters(1, 5)),
        File("station-b.txt", test::HexLogOfBootCounters(3, 7, "\r\n")),
        File("network.txt", SatnogsExport(6, 8))};
    for (const bool all : {false, true}) {
        std::vector<std::string> args{"jsonl", "--unique"};
        if (all)
            args.push_back("--all");
        args.insert(args.end(), files.begin(), files.end());
        const CliRun run = RunDecoder(args);
        ASSERT_EQ(run.Status, Success) << run.Err;
        EXPECT_THAT(run.Err, HasSubstr("5 duplicate frames skipped"));
        const auto rows = Lines(run.Out);
        ASSERT_EQ(rows.size(), 8U);
        // Rows come out in the order each payload was first seen, which here is boot counter 1
        // through 8.
        for (int n = 1; n <= 8; ++n)
            EXPECT_THAT(rows[n - 1], HasSubstr(",\"values\":[0," + std::to_string(n) + ","));
    }
    // Without --unique every one of the 13 frames is written.
    EXPECT_EQ(Lines(RunDecoder({"jsonl", files[0], files[1], files[2]}).Out).size(), 13U);
}

TEST_F(CliStationTest, InfluxPointsCarryTheFrameTime) {
    const std::string capture = File("pass.kss", StampedCapture(1, 3));
    // The load run and --all must give the same three points.
    for (const bool all : {false, true}) {
        const CliRun run =
            all ? RunDecoder({"influx", "--all", capture}) : RunDecoder({"influx", capture});
        ASSERT_EQ(run.Status, Success) << run.Err;
        const auto lines = Lines(run.Out);
        ASSERT_EQ(lines.size(), 3U);
        for (int n = 1; n <= 3; ++n) {
            const std::string& line = lines[n - 1];
            EXPECT_THAT(line, ::testing::StartsWith("orvella,frame_type=0 "));
            EXPECT_THAT(
                line,
                HasSubstr(std::string(",Bootcounter=").append(std::to_string(n)).append(",")));
            // Each point ends with its frame's stamp in milliseconds, one second apart.
            EXPECT_THAT(line, ::testing::EndsWith(std::string(" ").append(
                                  std::to_string(FirstStampMs + 1000 * (n - 1)))));
        }
    }
    const std::string output = m_dir.File("pass.lp");
    const CliRun toFile = RunDecoder({"influx", "-o", output, capture});
    EXPECT_EQ(toFile.Status, Success);
    // With -o the points go into the file, and the count is reported on standard error.
    EXPECT_THAT(toFile.Err, HasSubstr(output + " has been written (3 points)"));
}

TEST_F(CliStationTest, FramesWithoutTimeAreSkippedAndCountedUnlessStampedNow) {
    // A hex log carries no time stamps, so without --time-now none of its four frames becomes a
    // point.
    const std::string log = File("pass.txt", test::HexLogOfBootCounters(1, 4, "\n"));
    const CliRun skipped = RunDecoder({"influx", log});
    EXPECT_EQ(skipped.Status, Success);
    EXPECT_EQ(skipped.Out, "");
    EXPECT_THAT(skipped.Err, HasSubstr("4 frames were not written: they have no time stamp"));

    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const CliRun stamped = RunDecoder({"influx", "--time-now", log});
    const auto lines = Lines(stamped.Out);
    ASSERT_EQ(lines.size(), 4U) << stamped.Err;
    // Starting one below the clock reading taken before the run makes the first point's time at
    // least that reading; each later time must be strictly greater.
    long long previous = before - 1;
    for (const std::string& line : lines) {
        const long long time = std::stoll(line.substr(line.rfind(' ') + 1));
        EXPECT_GT(time, previous);  // no two points share a time, none lies before the run
        previous = time;
    }
}

TEST_F(CliStationTest, PointsThatWouldReplaceOneAnotherAreReported) {
    test::KissStream stream;
    // One stamp ahead of three frames: frames 2 and 3 share time and frame type with the point
    // before, which makes 2 reports.
    stream.Frame(test::BinaryTimestampRecord(FirstStampMs));
    for (int n = 1; n <= 3; ++n)
        stream.Frame(
            test::TelemetryFrameBytes(test::PayloadWithBootCounter(static_cast<std::uint16_t>(n))));
    const CliRun run = RunDecoder({"influx", File("one-stamp.kss", stream.Get())});
    EXPECT_THAT(run.Err,
                HasSubstr("2 points have the time stamp and frame type of the point before"));
}

// Arguments of a rejected command line and a piece of the message it must print on standard error.
struct UsageCase {
    std::string Name;
    std::vector<std::string> Args;
    std::string Message;
};

// gtest prints a case through this, so failures name the case rather than dumping its fields.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.Name;
}

class StationUsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(StationUsageErrors, ExitWithStatus2) {
    const CliRun run = RunDecoder(GetParam().Args);
    EXPECT_EQ(run.Status, UsageError);
    EXPECT_THAT(run.Err, HasSubstr(GetParam().Message));
    // The password text in the URL of the url_with_passwords_not_shown case must never reach
    // standard error.
    EXPECT_THAT(run.Err, Not(HasSubstr("s3cret")));
}

// The expected text of the password case shows the URL with its user part and its p parameter
// removed, while u is kept. Each case is named by its Name field.
INSTANTIATE_TEST_SUITE_P(
    Options, StationUsageErrors,
    ::testing::Values(
        UsageCase{"report_all", {"report", "--all", "a.kss"}, "unknown option '--all'"},
        UsageCase{"csv_time_now", {"csv", "--time-now", "a.kss"}, "unknown option '--time-now'"},
        UsageCase{"jsonl_influx_url",
                  {"jsonl", "--influx-url", "http://h/write?db=x", "a.kss"},
                  "unknown option '--influx-url'"},
        UsageCase{"url_and_output",
                  {"influx", "-o", "x.lp", "--influx-url", "http://h/write?db=x", "a.kss"},
                  "-o and --influx-url name two outputs"},
        UsageCase{"url_missing", {"influx", "a.kss", "--influx-url"}, "--influx-url takes"},
        UsageCase{"url_twice",
                  {"influx", "--influx-url", "http://h/write?db=x", "--influx-url",
                   "http://h/write?db=y", "a.kss"},
                  "--influx-url is given twice"},
        UsageCase{"url_without_database",
                  {"influx", "--influx-url", "http://h:8086/write", "a.kss"},
                  "names no database"},
        UsageCase{"url_without_bucket",
                  {"influx", "--influx-url", "http://h:8086/api/v2/write?org=o", "a.kss"},
                  "names no bucket"},
        UsageCase{"url_of_a_query",
                  {"influx", "--influx-url", "http://h:8086/query?db=x", "a.kss"},
                  "not an InfluxDB write endpoint"},
        UsageCase{"url_in_seconds",
                  {"influx", "--influx-url", "http://h:8086/write?db=x&precision=s", "a.kss"},
                  "use precision=ms"},
        UsageCase{"url_not_http",
                  {"influx", "--influx-url", "ftp://h/write?db=x", "a.kss"},
                  "not an http:// or https:// address"},
        UsageCase{"url_with_passwords_not_shown",
                  {"influx", "--influx-url", "ftp://me:s3cret@h/write?db=x&u=me&p=s3cret", "a.kss"},
                  "--influx-url ftp://h/write?db=x&u=me: not an http:// or https:// address"},
        UsageCase{"unknown_format",
                  {"csv", "--format", "satnogz", "a.kss"},
                  "--format takes kiss, log or satnogs"}),
    [](const auto& info) { return info.param.Name; });

// A whole-archive export is as careful with the files there as the load run's: it never replaces
// one of its inputs, and a run that cannot read an input leaves the earlier export alone unless
// --partial asks for the frames read.
TEST_F(CliStationTest, AllKeepsInputsAndEarlierExports) {
    const test::Bytes bytes = StampedCapture(1, 3);
    const std::string capture = File("pass.kss", bytes);
    // -o names the capture itself, so the run must refuse before writing anything over it.
    const CliRun intoInput = RunDecoder({"jsonl", "--all", "-o", capture, capture});
    EXPECT_EQ(intoInput.Status, Failure);
    EXPECT_THAT(intoInput.Err, HasSubstr("is an input of this run"));
    // Byte-for-byte compare: the capture is the same after the refused run.
    EXPECT_EQ(test::ReadFile(capture), std::string(bytes.begin(), bytes.end()));

    const std::string output = File("pass.jsonl", std::string("the earlier export\n"));
    const std::string missing = m_dir.File("missing.kss");
    // Without --partial, the missing second input makes the run fail and leaves the earlier export
    // as it was.
    const CliRun failed = RunDecoder({"jsonl", "--all", "-o", output, capture, missing});
    EXPECT_EQ(failed.Status, Failure);
    EXPECT_EQ(test::ReadFile(output), "the earlier export\n");
    EXPECT_THAT(failed.Err, HasSubstr("nothing was written"));

    const CliRun partial =
        RunDecoder({"jsonl", "--all", "--partial", "-o", output, capture, missing});
    EXPECT_EQ(partial.Status, Failure);
    EXPECT_EQ(Lines(test::ReadFile(output)).size(), 3u);
}

}  // namespace
}  // namespace orvella::cli
