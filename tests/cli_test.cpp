/*
 * Tests the orvella-decode command line, mostly in process through RunCliInProcess with temporary
 * files standing in for standard output and error. A few tests run the built program through a
 * shell so that real redirections, pipes and descriptor names reach it. The cases cover usage
 * errors and help, where each command writes its output, how read and write failures leave
 * existing files, the refusal to write over any input, standard input as a source, and format
 * choice by extension or --format. Each fixture test works inside its own temporary folder.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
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

// sign is the regional decimal sign given to the run; "." unless a test asks for another.
CliRun RunDecoder(const std::vector<std::string>& args, const std::string& sign = ".") {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CliRun run{RunCliInProcess(args, sign, out, err), test::StreamText(out), test::StreamText(err)};
    std::fclose(out);
    std::fclose(err);
    return run;
}

test::Bytes KissCapture(int first, int last) {
    return test::KissCaptureOfBootCounters(first, last);
}

// Hex log lines end in CRLF.
std::string HexLog(int first, int last) {
    return test::HexLogOfBootCounters(first, last, "\r\n");
}

// Searching again from at + 1 counts overlapping occurrences, so Count("aaa", "aa") is 2.
long Count(const std::string& text, std::string_view piece) {
    long count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

class CliTest : public ::testing::Test {
protected:
    // Parent folders are created so names such as "logs.2021/pass.kss" work.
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

// Every case must end with the usage error status, print the usage text on standard error, and
// write nothing to standard output.
TEST_P(UsageErrors, ExitWithStatus2AndTheUsageText) {
    const CliRun run = RunDecoder(GetParam().Args);
    EXPECT_EQ(run.Status, UsageError);
    EXPECT_THAT(run.Err, HasSubstr("Usage: orvella-decode"));
    EXPECT_EQ(run.Out, "");
}

// Covers --slot 0 or a non-number, --slot with a command other than report, an empty file name
// before or after "--", and "-" given twice.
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
                      UsageCase{"UnknownOption", {"jsonl", "--verbose", "a.kss"}},
                      UsageCase{"EmptyFileName", {"csv", ""}},
                      UsageCase{"EmptyFileNameAfterDashDash", {"csv", "--", "a.kss", ""}},
                      UsageCase{"StandardInputTwice", {"jsonl", "-", "-"}}),
    [](const auto& info) { return info.param.Name; });

TEST(Cli, HelpExplainsCommandsAndOptions) {
    for (const char* help : {"--help", "-h"}) {
        // Both spellings succeed, print help on standard output only, and name every command and
        // option.
        const CliRun run = RunDecoder({"csv", help});
        EXPECT_EQ(run.Status, Success);
        EXPECT_EQ(run.Err, "");
        for (const char* word : {"Usage: orvella-decode", "csv", "report", "jsonl", "--format",
                                 "--slot", "-o", "--partial", "standard input"}) {
            EXPECT_THAT(run.Out, HasSubstr(word));
        }
    }
}

TEST_F(CliTest, CsvGoesBesideTheLastInputFile) {
    const std::string first = Kiss("first.kss", 1, 2);
    const std::string last = Kiss("logs.2021/pass.kss", 3, 5);
    // Without -o the csv takes the last input's name with a .csv extension, in that input's
    // folder.
    const CliRun run = RunDecoder({"csv", first, last});
    EXPECT_EQ(run.Status, Success) << run.Err;
    const std::string csv = test::ReadFile(m_dir.File("logs.2021/pass.csv"));
    // Header plus frames 1..2 and 3..5: 6 CRLF lines.
    EXPECT_EQ(Count(csv, "\r\n"), 6);
    EXPECT_THAT(run.Err, HasSubstr(m_dir.File("logs.2021/pass.csv") + " has been written"));
    EXPECT_EQ(run.Out, "");
}

TEST_F(CliTest, DashWritesToStandardOutputWithTheRegionalSign) {
    const std::string input = Kiss("pass.kss", 1, 2);
    // A "," decimal sign gives "0,00" values, with ';' between fields.
    const CliRun run = RunDecoder({"csv", "-o", "-", input}, ",");
    EXPECT_EQ(run.Status, Success) << run.Err;
    EXPECT_THAT(run.Out, StartsWith("Elapsed Time     ;"));
    EXPECT_EQ(Count(run.Out, "\r\n"), 3);
    EXPECT_THAT(run.Out, HasSubstr("\r\n0,00;2,00;0,00;"));
    EXPECT_THAT(run.Err, Not(HasSubstr("has been written")));
    // "-o -" writes to standard output only; no file appears beside the input.
    EXPECT_EQ(m_dir.FileNames(), std::vector<std::string>{"pass.kss"});
}

TEST_F(CliTest, ReportShowsTheChosenSlotBesideTheInput) {
    const std::string input = Kiss("pass.kss", 11, 13);
    // Slot 2 of frames 11..13 is boot counter 12; the report goes to pass.tlm beside the input.
    const CliRun run = RunDecoder({"report", "--slot", "2", input});
    EXPECT_EQ(run.Status, Success) << run.Err;
    const std::string report = test::ReadFile(m_dir.File("pass.tlm"));
    // A report has 127 CRLF lines for one slot.
    EXPECT_EQ(Count(report, "\r\n"), 127);
    EXPECT_THAT(report,
                HasSubstr("\r\nElapsed Time     " + std::string(15, ' ') + "0         s         " +
                          " |  Bootcounter      " + std::string(15, ' ') + "12        "));
}

TEST_F(CliTest, ReportLeavesUnnamedModesBlank) {
    const std::string input = Kiss("pass.kss", 1, 1);
    ASSERT_EQ(RunDecoder({"report", input}).Status, Success);
    const std::string report = test::ReadFile(m_dir.File("pass.tlm"));
    // A mode with no name leaves its value field as spaces before the column separator.
    EXPECT_THAT(report,
                HasSubstr("\r\nADCS Mode        " + std::string(35, ' ') + " |  Mag F X (MTQ Off)" +
                          std::string(15, ' ') + "0.00      \xB5T      \r\n"));
    EXPECT_THAT(report, HasSubstr("\r\nOBC Op Mode" + std::string(41, ' ') + " |  Sensor X+ Temp"));
}

TEST_F(CliTest, ReportOfASlotBeyondTheFramesReadSaysHowManyWereRead) {
    const std::string input = Kiss("pass.kss", 1, 3);
    // Asking for slot 4 of 3 frames fails, names the count read, and writes no report.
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
    // missing.kss ends the run, so third.kss is never read.
    const CliRun run = RunDecoder({"csv", "--partial", "-o", output, first, missing, third});
    EXPECT_EQ(run.Status, Failure);
    EXPECT_THAT(run.Err, HasSubstr(missing + ": No such file or directory"));
    // Header plus frames 1..3 of first.kss: 4 lines.
    EXPECT_EQ(Count(test::ReadFile(output), "\r\n"), 4);
}

TEST_F(CliTest, DefaultOutputAfterAnUnreadableInputIsNamedAfterTheLastFileRead) {
    const std::string first = Kiss("first.kss", 1, 3);
    const std::string missing = m_dir.File("missing.kss");
    // The default output comes from the last file actually read, first.kss, not from the missing
    // one.
    const CliRun run = RunDecoder({"csv", first, missing, "--partial"});
    EXPECT_EQ(run.Status, Failure);
    EXPECT_EQ(Count(test::ReadFile(m_dir.File("first.csv")), "\r\n"), 4);
    EXPECT_THAT(m_dir.FileNames(), Not(Contains("missing.csv")));
}

TEST_F(CliTest, FolderGivenAsInputIsNamedWithItsReason) {
    // A folder as input fails, with the system's reason after its path.
    const CliRun run = RunDecoder({"jsonl", m_dir.Path().string()});
    EXPECT_EQ(run.Status, Failure);
    EXPECT_THAT(run.Err, HasSubstr(m_dir.Path().string() + ": Is a directory"));
}

TEST_F(CliTest, UnwritableOutputFailsWithoutClaimingSuccess) {
    const std::string input = Kiss("pass.kss", 1, 2);
    // The output's folder does not exist, so opening it fails and no success line may follow.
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
    // The folder named by -o stays a folder, and no other file appears.
    EXPECT_EQ(m_dir.FileNames(), (std::vector<std::string>{"exports", "pass.kss"}));
}

TEST_F(CliTest, DroppedFramesAreReportedOnStandardError) {
    // 10001 frames: the store keeps 10000 and 1 is dropped.
    const std::string input = Kiss("pass.kss", 1, 10001);
    const CliRun run = RunDecoder({"jsonl", "-o", m_dir.File("pass.jsonl"), input});
    EXPECT_EQ(run.Status, Success) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr("orvella-decode: the store holds 10000 frames; 1 further frames "
                                   "were dropped (--all writes every frame)\n"));
    EXPECT_EQ(Count(test::ReadFile(m_dir.File("pass.jsonl")), "\n"), 10000);
    // The same report from the commands that write as they read, and none of --all for a report.
    const CliRun influx = RunDecoder({"influx", "-o", m_dir.File("pass.lp"), input});
    EXPECT_THAT(influx.Err, HasSubstr("the store holds 10000 frames; 1 further frames were dropped "
                                      "(--all writes every frame)\n"));
    const CliRun report = RunDecoder({"report", "-o", m_dir.File("pass.tlm"), input});
    // The report's message ends without the --all hint, since --all is not an option of report.
    EXPECT_THAT(report.Err, HasSubstr("1 further frames were dropped\n"));
    // csv into a named file writes its lines as it reads, and stops where the store would.
    const CliRun csv = RunDecoder({"csv", "-o", m_dir.File("pass.csv"), input});
    EXPECT_THAT(csv.Err, HasSubstr("the store holds 10000 frames; 1 further frames were dropped "
                                   "(--all writes every frame)\n"));
    EXPECT_THAT(csv.Err, HasSubstr(m_dir.File("pass.csv") + " has been written (10000 frames)\n"));
    // Header plus 10000 rows: 10001 newlines.
    EXPECT_EQ(Count(test::ReadFile(m_dir.File("pass.csv")), "\n"), 10001);
}

TEST_F(CliTest, JsonLinesGoToStandardOutputByDefault) {
    const std::string input = Log("pass.txt", 1, 3);
    const CliRun run = RunDecoder({"jsonl", input});
    EXPECT_EQ(run.Status, Success) << run.Err;
    EXPECT_EQ(Count(run.Out, "\n"), 3);
    EXPECT_THAT(run.Out,
                StartsWith("{\"slot\":1,\"timestamp\":\"\",\"type\":0,\"values\":[0,1,0,0,"));
}

TEST_F(CliTest, FailedRunLeavesAnEarlierExportAsItWas) {
    const std::string input = m_dir.File("pass.kss");
    test::WriteFile(m_dir.File("pass.csv"), "the complete export of yesterday");
    for (const std::vector<std::string>& inputs :
         {std::vector<std::string>{input}, {Kiss("first.kss", 1, 3), input}}) {
        std::vector<std::string> args{"csv", "-o", m_dir.File("pass.csv")};
        args.insert(args.end(), inputs.begin(), inputs.end());
        const CliRun run = RunDecoder(args);
        EXPECT_EQ(run.Status, Failure);
        EXPECT_THAT(run.Err, HasSubstr("cannot read " + input + ": No such file or directory"));
        EXPECT_THAT(run.Err, HasSubstr("nothing was written"));
        EXPECT_EQ(test::ReadFile(m_dir.File("pass.csv")), "the complete export of yesterday");
    }
}

// An export that names one of the run's inputs, directly or through a link, is refused: the
// input stays as it was and nothing is written.
class InputMaker {
public:
    // Keeps a reference to the fixture's folder, so it must not outlive the fixture.
    explicit InputMaker(const test::TempDir& dir) : m_dir(dir) {}
    std::string Log(std::string_view name) { return Written(name, HexLog(1, 3)); }
    std::string Kiss(std::string_view name) {
        const test::Bytes capture = KissCapture(1, 3);
        return Written(name, std::string(capture.begin(), capture.end()));
    }
    // A symbolic link at name points to target, while a hard link is a second name for the same
    // file. Either way, writing through the new path would change the input.
    std::string Link(std::string_view name, const std::string& target, bool symbolic) {
        const std::string path = m_dir.File(name);
        if (symbolic) {
            std::filesystem::create_symlink(target, path);
        } else {
            std::filesystem::create_hard_link(target, path);
        }
        return path;
    }

private:
    std::string Written(std::string_view name, const std::string& content) {
        const std::string path = m_dir.File(name);
        test::WriteFile(path, content);
        return path;
    }

    const test::TempDir& m_dir;
};

struct GuardCase {
    std::string Name;
    // Makes the inputs and returns the arguments after the command.
    std::function<std::vector<std::string>(InputMaker&)> Prepare;
    // Command used when a case names none.
    std::string Command = "csv";
};

void PrintTo(const GuardCase& c, std::ostream* os) {
    *os << c.Name;
}

class InputsAreNeverReplaced : public CliTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(InputsAreNeverReplaced, RefusedWithNothingWritten) {
    const GuardCase& c = GetParam();
    InputMaker maker(m_dir);
    std::vector<std::string> args{c.Command};
    const std::vector<std::string> rest = c.Prepare(maker);
    args.insert(args.end(), rest.begin(), rest.end());
    // Every file's content is taken before and after the run; equal maps show nothing was created,
    // changed or removed.
    std::map<std::string, std::string> before;
    for (const std::string& name : m_dir.FileNames())
        before[name] = test::ReadFile(m_dir.File(name));

    const CliRun run = RunDecoder(args);

    EXPECT_EQ(run.Status, Failure);
    EXPECT_THAT(run.Err, HasSubstr("is an input of this run"));
    EXPECT_THAT(run.Err, HasSubstr("; it was not written"));
    EXPECT_THAT(run.Err, Not(HasSubstr("has been written")));
    std::map<std::string, std::string> after;
    for (const std::string& name : m_dir.FileNames())
        after[name] = test::ReadFile(m_dir.File(name));
    EXPECT_EQ(after, before);
}

using Args = std::vector<std::string>;

// The first two cases name an input the way the default output would be named (pass.csv for csv,
// x.tlm for report). The last makes pass.kss a link to a capture named pass.csv, so the default
// output for pass.kss is the input's own target.
INSTANTIATE_TEST_SUITE_P(
    Cli, InputsAreNeverReplaced,
    ::testing::Values(GuardCase{"HexLogNamedLikeTheCsv",
                                [](InputMaker& in) { return Args{in.Log("pass.csv")}; }},
                      GuardCase{"HexLogNamedLikeTheReport",
                                [](InputMaker& in) { return Args{in.Log("x.tlm")}; }, "report"},
                      GuardCase{"OutputNamedAsTheInput",
                                [](InputMaker& in) {
                                    const std::string input = in.Kiss("in.kss");
                                    return Args{"-o", input, input};
                                }},
                      GuardCase{"OutputIsAnEarlierInput",
                                [](InputMaker& in) {
                                    const std::string first = in.Kiss("first.kss");
                                    return Args{"-o", first, first, in.Kiss("second.kss")};
                                },
                                "jsonl"},
                      GuardCase{"OutputIsAHardLinkToTheInput",
                                [](InputMaker& in) {
                                    const std::string input = in.Kiss("in.kss");
                                    return Args{"-o", in.Link("out.csv", input, false), input};
                                }},
                      GuardCase{"OutputIsASymbolicLinkToTheInput",
                                [](InputMaker& in) {
                                    const std::string input = in.Kiss("in.kss");
                                    return Args{"-o", in.Link("out.csv", input, true), input};
                                }},
                      GuardCase{"InputIsASymbolicLinkToTheOutput",
                                [](InputMaker& in) {
                                    return Args{in.Link("pass.kss", in.Kiss("pass.csv"), true)};
                                }}),
    [](const auto& info) { return info.param.Name; });

// Standard input as the run's input, put in place of file descriptor 0 while it lives.
class StandardInputFrom {
public:
    // Saves a duplicate of descriptor 0, puts fd in its place, and closes fd because descriptor 0
    // now holds the same file.
    explicit StandardInputFrom(int fd) : m_saved(::dup(STDIN_FILENO)) {
        ::dup2(fd, STDIN_FILENO);
        ::close(fd);
    }
    // Puts the saved descriptor back as 0 and closes the copy. Copying is deleted so this happens
    // once.
    ~StandardInputFrom() {
        ::dup2(m_saved, STDIN_FILENO);
        ::close(m_saved);
    }
    StandardInputFrom(const StandardInputFrom&) = delete;
    StandardInputFrom& operator=(const StandardInputFrom&) = delete;

private:
    int m_saved;
};

// A pipe that holds content and is closed for writing, as "nc host port |" leaves it.
int PipeHolding(const std::string& content) {
    int ends[2];
    // The whole content is written before anything reads, so it must fit in the pipe's buffer or
    // the write blocks. Closing the write end makes the reader see end of file after the content.
    EXPECT_EQ(::pipe(ends), 0);
    EXPECT_EQ(::write(ends[1], content.data(), content.size()),
              static_cast<ssize_t>(content.size()));
    ::close(ends[1]);
    return ends[0];
}

struct StdinCase {
    std::string Name;
    bool Kiss;  // standard input holds a capture of frames 1..3, else a hex log of them
    std::vector<std::string> Args;
    std::string OutStart;            // what standard output starts with; empty: nothing
    std::vector<std::string> Files;  // the folder afterwards, "in.kss" always there
};

void PrintTo(const StdinCase& c, std::ostream* os) {
    *os << c.Name;
}

class StandardInput : public CliTest, public ::testing::WithParamInterface<StdinCase> {};

TEST_P(StandardInput, IsReadAsAnyOtherFile) {
    const StdinCase& c = GetParam();
    // Standard input holds frames 1..3, while in.kss on disk holds frames 4 and 5.
    const test::Bytes capture = KissCapture(1, 3);
    const std::string content = c.Kiss ? std::string(capture.begin(), capture.end()) : HexLog(1, 3);
    Kiss("in.kss", 4, 5);
    std::vector<std::string> args;
    // "IN" in a case's arguments stands for the path of in.kss.
    for (const std::string& arg : c.Args)
        args.push_back(arg == "IN" ? m_dir.File("in.kss") : arg);
    // Descriptor 0 stays redirected for the whole run and is restored at the end of the test.
    const StandardInputFrom redirected(PipeHolding(content));
    const CliRun run = RunDecoder(args);
    EXPECT_EQ(run.Status, Success) << run.Err;
    if (c.OutStart.empty()) {
        EXPECT_EQ(run.Out, "");
    } else {
        EXPECT_THAT(run.Out, StartsWith(c.OutStart));
    }
    EXPECT_EQ(m_dir.FileNames(), c.Files);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, StandardInput,
    ::testing::Values(
        StdinCase{"CaptureAsJsonLines",
                  true,
                  {"jsonl", "--format", "kiss", "-"},
                  "{\"slot\":1,\"timestamp\":\"\",\"type\":0,\"values\":[0,1,",
                  {"in.kss"}},
        StdinCase{"HexLogByDefault", false, {"jsonl", "-"}, "{\"slot\":1,", {"in.kss"}},
        StdinCase{"CsvToStandardOutput", false, {"csv", "-"}, "Elapsed Time     ;", {"in.kss"}},
        StdinCase{"ReportToStandardOutput",
                  false,
                  {"report", "--slot", "3", "-"},
                  "Orvella Telemetry Decoder",
                  {"in.kss"}},
        StdinCase{"CsvNamedAfterTheNamedFile", false, {"csv", "IN", "-"}, "", {"in.csv", "in.kss"}},
        StdinCase{"CsvWithAnOutputName",
                  true,
                  {"csv", "--format", "kiss", "-o", "-", "-"},
                  "Elapsed Time     ;",
                  {"in.kss"}}),
    [](const auto& info) { return info.param.Name; });

// The program as a process, its standard output and error redirected by the shell as redirection
// says; returns the exit status and what standard error did not redirect. A limit of 10 MB on
// the files written ends a run that would grow a file without end.
struct ShellRun {
    // Exit status, or -1 when the shell ended by a signal.
    int Status;
    std::string Err;
};

// Arguments and redirection are pasted in as shell text, so callers quote paths themselves.
// ORVELLA_DECODE is the program path the build supplies. The 2>&1 after the subshell sends
// whatever standard error the redirection left to the pipe read here.
ShellRun RunInShell(const std::string& arguments, const std::string& redirection) {
    const std::string command =
        "(ulimit -f 10240; '" ORVELLA_DECODE "' " + arguments + " " + redirection + ") 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string err;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        err.append(chunk, got);
    const int status = ::pclose(pipe);
    // A process killed by a signal, such as the one the file-size limit sends, reports -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

// "jsonl --all x.txt >> x.txt" read its own output back and grew without end.
TEST_F(CliTest, StandardOutputThatIsAnInputIsRefused) {
    const std::string input = Log("x.txt", 1, 3);
    // Each command, whether it writes at the end or as it reads, must refuse and leave the input's
    // content as it was.
    for (const std::string command : {"jsonl --all", "jsonl", "csv -o -", "influx"}) {
        SCOPED_TRACE(command);
        const ShellRun run = RunInShell(command + " '" + input + "'", ">> '" + input + "'");
        EXPECT_EQ(run.Status, Failure);
        EXPECT_THAT(run.Err, HasSubstr("standard output is an input of this run (" + input +
                                       "); it was not written"));
        EXPECT_EQ(test::ReadFile(input), HexLog(1, 3));
    }
    const std::string output = m_dir.File("out.jsonl");
    // Appending to a file that is not an input works, and gives the three rows.
    EXPECT_EQ(RunInShell("jsonl --all '" + input + "'", ">> '" + output + "'").Status, Success);
    EXPECT_EQ(Count(test::ReadFile(output), "{\"slot\":"), 3);
}

// The names of descriptors are written through the descriptor: appended to where the shell
// appends, into a pipe, never replacing the file behind them.
TEST_F(CliTest, DescriptorNamesAreWrittenAsTheyAre) {
    const std::string input = Kiss("pass.kss", 1, 3);
    const std::string output = m_dir.File("out.jsonl");
    const std::string exported = RunDecoder({"jsonl", input}).Out;
    ASSERT_EQ(Count(exported, "{\"slot\":"), 3);
    // Each target names descriptor 1 or 2, which the shell has pointed at OUT in append mode or
    // into a pipe.
    const std::pair<std::string, std::string> cases[] = {{"/dev/stdout", ">> OUT"},
                                                         {"/dev/fd/1", ">> OUT"},
                                                         {"/proc/self/fd/1", ">> OUT"},
                                                         {"/dev/stderr", "2>> OUT"},
                                                         {"/dev/stdout", "| cat >> OUT"}};
    for (const std::string command : {"jsonl", "jsonl --all"}) {
        for (const auto& [target, redirection] : cases) {
            SCOPED_TRACE(command + " -o " + target + " " + redirection);
            // out.jsonl is reset before each case, so a run that truncated or replaced it would
            // lose "earlier\n".
            test::WriteFile(output, std::string_view("earlier\n"));
            std::string shellRedirection = redirection;
            shellRedirection.replace(shellRedirection.find("OUT"), 3, "'" + output + "'");
            const ShellRun run =
                RunInShell(command + " -o " + target + " '" + input + "'", shellRedirection);
            EXPECT_EQ(run.Status, Success) << run.Err;
            EXPECT_THAT(test::ReadFile(output), StartsWith("earlier\n" + exported));
            // No extra file may appear beside the output.
            EXPECT_EQ(m_dir.FileNames(), (std::vector<std::string>{"out.jsonl", "pass.kss"}));
        }
    }
}

// A SatNOGS export piped in was read as a hex log, into garbage with success.
TEST_F(CliTest, SatnogsExportOnStandardInputIsToldByItsFirstLine) {
    // A blank line comes first, then three lines with seconds 01 to 03.
    std::string text = "\r\n";
    for (int counter = 1; counter <= 3; ++counter) {
        test::Bytes frame(16, 0x11);
        const test::Bytes payload =
            test::PayloadWithBootCounter(static_cast<std::uint16_t>(counter));
        frame.insert(frame.end(), payload.begin(), payload.end());
        text +=
            "2023-01-02 23:14:0" + std::to_string(counter) + "|" + test::HexText(frame) + "\r\n";
    }
    // Each character is followed by a zero byte, behind a two-byte mark.
    std::string utf16 = "\xFF\xFE";
    for (char c : text)
        utf16 += std::string{c, '\0'};
    // The same lines plain, behind a three-byte mark, and widened; each must give three
    // timestamped rows and no warning.
    for (const std::string& content : {text, "\xEF\xBB\xBF" + text, utf16}) {
        const StandardInputFrom redirected(PipeHolding(content));
        const CliRun run = RunDecoder({"jsonl", "-"});
        EXPECT_EQ(run.Status, Success) << run.Err;
        EXPECT_EQ(Count(run.Out, "\"timestamp\":\"02.01.2023 23:14:0"), 3) << run.Out;
        EXPECT_THAT(run.Out, HasSubstr("\"timestamp\":\"02.01.2023 23:14:03.000 UTC\""));
        EXPECT_EQ(run.Err, "");
    }
}

TEST_F(CliTest, StandardInputIsNotReplacedByTheOutput) {
    const std::string input = Log("pass.txt", 1, 3);
    // Descriptor 0 is the log itself, and -o names the same file.
    const StandardInputFrom redirected(::open(input.c_str(), O_RDONLY));
    const CliRun run = RunDecoder({"csv", "-o", input, "-"});
    EXPECT_EQ(run.Status, Failure);
    EXPECT_THAT(run.Err, HasSubstr(input + " is an input of this run (standard input)"));
    EXPECT_EQ(test::ReadFile(input), HexLog(1, 3));
}

// Arabic-script locales write the decimal sign U+066B, which Windows-1252 has no byte for.
TEST_F(CliTest, DecimalSignThatWindows1252CannotHoldIsWrittenAsAPointWithOneWarning) {
    const std::string input = Kiss("pass.kss", 1, 3);
    for (const std::string command : {"csv", "report"}) {
        // The sign is passed as the regional decimal sign the run must write.
        const CliRun run = RunDecoder({command, "-o", "-", input}, "\u066B");
        EXPECT_EQ(run.Status, Success) << run.Err;
        EXPECT_THAT(run.Out, HasSubstr(command == "csv" ? "\r\n0.00;1.00;0.00;" : " 0.00 "));
        EXPECT_THAT(run.Out, Not(HasSubstr("?")));
        EXPECT_EQ(Count(run.Err, "cannot be written in Windows-1252"), 1) << run.Err;
    }
    const CliRun json = RunDecoder({"jsonl", input}, "\u066B");
    // JSON lines use no regional sign, so they give no warning.
    EXPECT_EQ(json.Err, "");
}

// Every frame after a time-stamp record copies its text: a crafted record of 64 KiB would make
// each of them 64 KiB longer in the store and in every export.
TEST_F(CliTest, LongTimestampRecordDoesNotMultiplyIntoTheOutput) {
    test::KissStream stream;
    // A text record of "20" followed by 65536 'x' characters, then 100 frames that each copy it.
    stream.Frame(test::TextRecord("20" + std::string(65536, 'x')));
    for (int counter = 1; counter <= 100; ++counter)
        stream.Frame(test::TelemetryFrameBytes(test::PayloadWithBootCounter(counter)));
    const std::string input = m_dir.File("crafted.kss");
    test::WriteFile(input, stream.Get());
    const CliRun run = RunDecoder({"jsonl", input});
    EXPECT_EQ(run.Status, Success) << run.Err;
    // Each row's timestamp holds "20" plus 62 'x': 64 characters in all.
    EXPECT_EQ(Count(run.Out, "\"timestamp\":\"20" + std::string(62, 'x') + "\""), 100);
    EXPECT_LT(run.Out.size(), 1000000u);
}

TEST_F(CliTest, OutputNameAsLongAsTheFileSystemTakes) {
    const std::string input = Kiss("pass.kss", 1, 2);
    // 251 'o' plus ".csv" makes a 255-character name, the usual file-system limit for one name.
    const std::string output = m_dir.File(std::string(251, 'o') + ".csv");
    const CliRun run = RunDecoder({"csv", "-o", output, input});
    EXPECT_EQ(run.Status, Success) << run.Err;
    EXPECT_EQ(Count(test::ReadFile(output), "\r\n"), 3);
    // Only the input and the output remain in the folder.
    EXPECT_EQ(m_dir.FileNames().size(), 2u);
}

// The device stays a device: replacing it by a regular file (as root) would break every program
// that writes there.
TEST_F(CliTest, DeviceOutputIsWrittenNotReplaced) {
    const std::string input = Kiss("pass.kss", 1, 2);
    const CliRun run = RunDecoder({"csv", "-o", "/dev/null", input});
    EXPECT_EQ(run.Status, Success) << run.Err;
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    // /dev/null must still be a character device after the run.
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(m_dir.FileNames(), std::vector<std::string>{"pass.kss"});
}

struct FormatCase {
    std::string Name;
    std::string FileName;
    bool WriteKiss;
    std::vector<std::string> Options;
    // Number of newline-ended lines the jsonl run must write.
    long Records;
    std::string Warning;  // on standard error, FILE for the input's path; empty: no warning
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
    if (c.Warning.empty()) {
        EXPECT_EQ(run.Err, "");
    } else {
        std::string warning = c.Warning;
        // FILE in the expected warning is replaced by the input's path.
        warning.replace(warning.find("FILE"), 4, input);
        EXPECT_THAT(run.Err, HasSubstr("orvella-decode: " + warning));
    }
}

// The extension is matched in either case (".KSS"). A capture named .txt read as a log gives 1
// record with a warning, and a log named .kss read as KISS gives none; --format reads both as
// written.
INSTANTIATE_TEST_SUITE_P(
    Cli, FormatChoice,
    ::testing::Values(
        FormatCase{"KssExtensionMeansKiss", "pass.KSS", true, {}, 3, ""},
        FormatCase{"KissNamedTxtReadAsLog",
                   "pass.txt",
                   true,
                   {},
                   1,
                   "FILE does not look like a hex log; is it a KISS capture?"},
        FormatCase{"KissNamedTxtWithFormatKiss", "pass.txt", true, {"--format", "kiss"}, 3, ""},
        FormatCase{
            "LogNamedKssReadAsKiss", "pass.kss", false, {}, 0, "no KISS frame found in FILE"},
        FormatCase{"LogNamedKssWithFormatLog", "pass.kss", false, {"--format", "log"}, 3, ""}),
    [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace orvella::cli
