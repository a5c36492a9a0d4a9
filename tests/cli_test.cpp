#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "test_support.h"

namespace orvella::cli {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

struct CliRun {
    int Status;
    std::string Out;
    std::string Err;
};

CliRun RunDecoder(const std::vector<std::string>& args, const std::string& sign = ".") {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CliRun run{RunCli(args, sign, out, err), test::StreamText(out), test::StreamText(err)};
    std::fclose(out);
    std::fclose(err);
    return run;
}

test::Bytes KissCapture(int first, int last) {
    return test::KissCaptureOfBootCounters(first, last);
}

std::string HexLog(int first, int last) {
    return test::HexLogOfBootCounters(first, last, "\r\n");
}

long Count(const std::string& text, std::string_view piece) {
    long count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

class CliTest : public ::testing::Test {
protected:
    std::string Kiss(std::string_view name, int first, int last) {
        const std::string path = m_dir.File(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        test::WriteFile(path, KissCapture(first, last));
        return path;
    }

    std::string Log(std::string_view name, int first, int last) {
        const std::string path = m_dir.File(name);
        test::WriteFile(path, HexLog(first, last));
        return path;
    }

    test::TempDir m_dir;
};

struct UsageCase {
    std::string Name;
    std::vector<std::string> Args;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.Name;
}

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, ExitWithStatus2AndTheUsageText) {
    const CliRun run = RunDecoder(GetParam().Args);
    EXPECT_EQ(run.Status, UsageError);
    EXPECT_THAT(run.Err, HasSubstr("Usage: orvella-decode"));
    EXPECT_EQ(run.Out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, UsageErrors,
    ::testing::Values(UsageCase{"NoArguments", {}}, UsageCase{"UnknownCommand", {"png", "a.kss"}},
                      UsageCase{"NoInputFile", {"csv"}},
                      UsageCase{"UnknownFormat", {"csv", "--format", "hex", "a.kss"}},
                      UsageCase{"FormatWithoutValue", {"csv", "a.kss", "--format"}},
                      UsageCase{"OutputWithoutName", {"csv", "a.kss", "-o"}},
                      UsageCase{"SlotZero", {"report", "--slot", "0", "a.kss"}},
                      UsageCase{"SlotNotANumber", {"report", "--slot", "x1", "a.kss"}},
                      UsageCase{"SlotForCsv", {"csv", "--slot", "1", "a.kss"}},
                      UsageCase{"UnknownOption", {"jsonl", "--verbose", "a.kss"}}),
    [](const auto& info) { return info.param.Name; });

TEST(Cli, HelpExplainsCommandsAndOptions) {
    for (const char* help : {"--help", "-h"}) {
        const CliRun run = RunDecoder({"csv", help});
        EXPECT_EQ(run.Status, Success);
        EXPECT_EQ(run.Err, "");
        for (const char* word :
             {"Usage: orvella-decode", "csv", "report", "jsonl", "--format", "--slot", "-o"}) {
            EXPECT_THAT(run.Out, HasSubstr(word));
        }
    }
}

TEST_F(CliTest, CsvGoesBesideTheLastInputFile) {
    const std::string first = Kiss("first.kss", 1, 2);
    const std::string last = Kiss("logs.2021/pass.kss", 3, 5);
    const CliRun run = RunDecoder({"csv", first, last});
    EXPECT_EQ(run.Status, Success) << run.Err;
    const std::string csv = test::ReadFile(m_dir.File("logs.2021/pass.csv"));
    EXPECT_EQ(Count(csv, "\r\n"), 6);
    EXPECT_THAT(run.Err, HasSubstr(m_dir.File("logs.2021/pass.csv") + " has been written"));
    EXPECT_EQ(run.Out, "");
}

TEST_F(CliTest, DashWritesToStandardOutputWithTheRegionalSign) {
    const std::string input = Kiss("pass.kss", 1, 2);
    const CliRun run = RunDecoder({"csv", "-o", "-", input}, ",");
    EXPECT_EQ(run.Status, Success) << run.Err;
    EXPECT_THAT(run.Out, StartsWith("Elapsed Time     ;"));
    EXPECT_EQ(Count(run.Out, "\r\n"), 3);
    EXPECT_THAT(run.Out, HasSubstr("\r\n0,00;2,00;0,00;"));
    EXPECT_THAT(run.Err, Not(HasSubstr("has been written")));
    EXPECT_EQ(m_dir.FileNames(), std::vector<std::string>{"pass.kss"});
}

TEST_F(CliTest, ReportShowsTheChosenSlotBesideTheInput) {
    const std::string input = Kiss("pass.kss", 11, 13);
    const CliRun run = RunDecoder({"report", "--slot", "2", input});
    EXPECT_EQ(run.Status, Success) << run.Err;
    const std::string report = test::ReadFile(m_dir.File("pass.tlm"));
    EXPECT_EQ(Count(report, "\r\n"), 127);
    EXPECT_THAT(report,
                HasSubstr("\r\nElapsed Time     " + std::string(15, ' ') + "0         s         " +
                          " |  Bootcounter      " + std::string(15, ' ') + "12        "));
}

TEST_F(CliTest, ReportLeavesUnnamedModesBlank) {
    const std::string input = Kiss("pass.kss", 1, 1);
    ASSERT_EQ(RunDecoder({"report", input}).Status, Success);
    const std::string report = test::ReadFile(m_dir.File("pass.tlm"));
    EXPECT_THAT(report,
                HasSubstr("\r\nADCS Mode        " + std::string(35, ' ') + " |  Mag F X (MTQ Off)" +
                          std::string(15, ' ') + "0.00      \xB5T      \r\n"));
    EXPECT_THAT(report, HasSubstr("\r\nOBC Op Mode" + std::string(41, ' ') + " |  Sensor X+ Temp"));
}

TEST_F(CliTest, ReportOfASlotBeyondTheFramesReadSaysHowManyWereRead) {
    const std::string input = Kiss("pass.kss", 1, 3);
    const CliRun run = RunDecoder({"report", "--slot", "4", input});
    EXPECT_EQ(run.Status, Failure);
    EXPECT_THAT(run.Err, HasSubstr("3 frames were read"));
    EXPECT_EQ(m_dir.FileNames(), std::vector<std::string>{"pass.kss"});
}

TEST_F(CliTest, UnreadableInputEndsTheRunAndPartialWritesTheFramesReadBeforeIt) {
    const std::string first = Kiss("first.kss", 1, 3);
    const std::string missing = m_dir.File("missing.kss");
    const std::string third = Kiss("third.kss", 4, 8);
    const std::string output = m_dir.File("out.csv");
    const CliRun run = RunDecoder({"csv", "--partial", "-o", output, first, missing, third});
    EXPECT_EQ(run.Status, Failure);
    EXPECT_THAT(run.Err, HasSubstr(missing + ": No such file or directory"));
    EXPECT_EQ(Count(test::ReadFile(output), "\r\n"), 4);
}

TEST_F(CliTest, DefaultOutputAfterAnUnreadableInputIsNamedAfterTheLastFileRead) {
    const std::string first = Kiss("first.kss", 1, 3);
    const std::string missing = m_dir.File("missing.kss");
    const CliRun run = RunDecoder({"csv", first, missing, "--partial"});
    EXPECT_EQ(run.Status, Failure);
    EXPECT_EQ(Count(test::ReadFile(m_dir.File("first.csv")), "\r\n"), 4);
    EXPECT_THAT(m_dir.FileNames(), Not(Contains("missing.csv")));
}

TEST_F(CliTest, FolderGivenAsInputIsNamedWithItsReason) {
    const CliRun run = RunDecoder({"jsonl", m_dir.Path().string()});
    EXPECT_EQ(run.Status, Failure);
    EXPECT_THAT(run.Err, HasSubstr(m_dir.Path().string() + ": Is a directory"));
}

TEST_F(CliTest, UnwritableOutputFailsWithoutClaimingSuccess) {
    const std::string input = Kiss("pass.kss", 1, 2);
    const std::string output = m_dir.File("missing/out.csv");
    const CliRun run = RunDecoder({"csv", "-o", output, input});
    EXPECT_EQ(run.Status, Failure);
    EXPECT_THAT(run.Err, HasSubstr("cannot write " + output + ": No such file or directory"));
    EXPECT_THAT(run.Err, Not(HasSubstr("has been written")));
}

TEST_F(CliTest, OutputOntoAFolderFails) {
    const std::string input = Kiss("pass.kss", 1, 2);
    const std::string folder = m_dir.File("exports");
    std::filesystem::create_directory(folder);
    const CliRun run = RunDecoder({"csv", "-o", folder, input});
    EXPECT_EQ(run.Status, Failure);
    EXPECT_THAT(run.Err, HasSubstr("cannot write " + folder + ": Is a directory"));
    EXPECT_EQ(m_dir.FileNames(), (std::vector<std::string>{"exports", "pass.kss"}));
}

TEST_F(CliTest, DroppedFramesAreReportedOnStandardError) {
    const std::string input = Kiss("pass.kss", 1, 10001);
    const CliRun run = RunDecoder({"jsonl", "-o", m_dir.File("pass.jsonl"), input});
    EXPECT_EQ(run.Status, Success) << run.Err;
    EXPECT_THAT(run.Err, ::testing::ContainsRegex("10000 frames.* 1 further frames were dropped"));
    EXPECT_EQ(Count(test::ReadFile(m_dir.File("pass.jsonl")), "\n"), 10000);
}

TEST_F(CliTest, JsonLinesGoToStandardOutputByDefault) {
    const std::string input = Log("pass.txt", 1, 3);
    const CliRun run = RunDecoder({"jsonl", input});
    EXPECT_EQ(run.Status, Success) << run.Err;
    EXPECT_EQ(Count(run.Out, "\n"), 3);
    EXPECT_THAT(run.Out,
                StartsWith("{\"slot\":1,\"timestamp\":\"\",\"type\":0,\"values\":[0,1,0,0,"));
}

struct FormatCase {
    std::string Name;
    std::string FileName;
    bool WriteKiss;
    std::vector<std::string> Options;
    long Records;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.Name;
}

class FormatChoice : public CliTest, public ::testing::WithParamInterface<FormatCase> {};

// Three frames written in one format; read in the other, they give other records.
TEST_P(FormatChoice, FormatOptionOverridesTheExtension) {
    const FormatCase& c = GetParam();
    const std::string input = c.WriteKiss ? Kiss(c.FileName, 1, 3) : Log(c.FileName, 1, 3);
    std::vector<std::string> args{"jsonl"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    args.push_back(input);
    const CliRun run = RunDecoder(args);
    EXPECT_EQ(run.Status, Success) << run.Err;
    EXPECT_EQ(Count(run.Out, "\n"), c.Records);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, FormatChoice,
    ::testing::Values(
        FormatCase{"KssExtensionMeansKiss", "pass.KSS", true, {}, 3},
        FormatCase{"KissNamedTxtReadAsLog", "pass.txt", true, {}, 1},
        FormatCase{"KissNamedTxtWithFormatKiss", "pass.txt", true, {"--format", "kiss"}, 3},
        FormatCase{"LogNamedKssReadAsKiss", "pass.kss", false, {}, 0},
        FormatCase{"LogNamedKssWithFormatLog", "pass.kss", false, {"--format", "log"}, 3}),
    [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace orvella::cli
