// Export lines formed on several threads: the same bytes in the same order as on one thread, for
// the writer itself and for every export of orvella-decode on generated and random captures.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/exports.h"
#include "app/ordered_lines.h"
#include "cli/line_threads.h"
#include "input/load_run.h"
#include "make_samples/sample_files.h"
#include "model/app_state.h"
#include "test_support.h"

namespace orvella {
namespace {

// Remembers what was written, and fails the test when two threads write at once.
class CheckedSink : public app::OutputSink {
public:
    void Write(std::string_view text) override {
        EXPECT_FALSE(m_writing.exchange(true)) << "two threads wrote at once";
        // Long enough for another writer to be caught.
        std::this_thread::yield();
        Text += text;
        m_writing = false;
    }
    std::string Text;

private:
    std::atomic<bool> m_writing{false};
};

// Lines of lengths that differ from frame to frame, some longer than a block's usual text, so
// that blocks finish out of order.
class NumberedLines : public app::LineFormat {
public:
    void Write(app::LineText& out, const model::TelemetryFrame& frame,
               std::int64_t number) const override {
        const std::string line = Line(frame, number);
        out.Append(line);
    }
    static std::string Line(const model::TelemetryFrame& frame, std::int64_t number) {
        const auto repeat = static_cast<std::size_t>(number % 7 == 0 ? 20000 : number % 13);
        return std::to_string(number) + ":" + frame.Timestamp + std::string(repeat, 'x') + "\n";
    }
};

model::TelemetryFrame FrameStamped(std::int64_t n) {
    model::TelemetryFrame frame;
    frame.Timestamp = "t" + std::to_string(n);
    return frame;
}

struct WriterCase {
    int Frames;
    int Threads;
    bool Stored;
};

class OrderedLineWriterTest : public ::testing::TestWithParam<WriterCase> {};

// Frames handed over one at a time (copied) or from where they lie (stored), with text between
// them, come out in order whatever the number of threads and however the blocks fall.
TEST_P(OrderedLineWriterTest, WritesTheLinesInTheOrderOfTheFrames) {
    const WriterCase c = GetParam();
    std::vector<model::TelemetryFrame> frames;
    for (int n = 0; n < c.Frames; ++n)
        frames.push_back(FrameStamped(n));
    std::string expected = "head\n";
    CheckedSink sink;
    const NumberedLines format;
    app::OrderedLineWriter writer(sink, format, c.Threads);
    writer.Append("head\n");
    for (int n = 0; n < c.Frames; ++n) {
        if (n % 5 == 0) {
            const std::string between = "between " + std::to_string(n) + "\n";
            writer.Append(between);
            expected += between;
        }
        if (c.Stored) {
            writer.AddStored(frames[static_cast<std::size_t>(n)], n);
        } else {
            model::TelemetryFrame passing = FrameStamped(n);
            writer.Add(passing, n);
            passing.Timestamp = "changed after the call";
        }
        expected += NumberedLines::Line(frames[static_cast<std::size_t>(n)], n);
    }
    writer.Append("tail\n");
    expected += "tail\n";
    writer.Finish();
    EXPECT_EQ(sink.Text, expected);
}

INSTANTIATE_TEST_SUITE_P(BlocksAndThreads, OrderedLineWriterTest,
                         ::testing::Values(WriterCase{0, 1, false}, WriterCase{0, 4, false},
                                           WriterCase{1, 2, false}, WriterCase{127, 2, true},
                                           WriterCase{128, 3, false}, WriterCase{129, 2, false},
                                           WriterCase{3000, 1, false}, WriterCase{3000, 2, true},
                                           WriterCase{3000, 8, false}, WriterCase{3000, 8, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.Frames) + "_frames_" +
                                    std::to_string(info.param.Threads) + "_threads" +
                                    (info.param.Stored ? "_stored" : "_copied");
                         });

// A writer given up without Finish (an exception, a run that failed) stops its threads and
// leaves at most a beginning of the text in order, never a piece out of its place.
TEST(OrderedLineWriter, AbandonedWriterWritesOnlyABeginning) {
    std::string expected;
    CheckedSink sink;
    const NumberedLines format;
    {
        app::OrderedLineWriter writer(sink, format, 4);
        for (int n = 0; n < 2000; ++n) {
            const model::TelemetryFrame frame = FrameStamped(n);
            writer.Add(frame, n);
            expected += NumberedLines::Line(frame, n);
        }
    }
    EXPECT_EQ(sink.Text, expected.substr(0, sink.Text.size()));
}

// The captures the exports are compared on: the sample generator's downlink, and random payloads
// of both frame types behind binary and text time stamps, some without one.
class ExportThreadsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new test::TempDir;
        make_samples::DownlinkSettings settings;
        settings.TelemetryFrames = 2000;
        ASSERT_FALSE(make_samples::WriteCaptureFile(Generated(), settings, false));
        test::WriteFile(Random(), RandomCapture(1500));
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }

    static std::string Generated() { return s_dir->File("generated.kss"); }
    static std::string Random() { return s_dir->File("random.kss"); }

    static test::Bytes RandomCapture(int frames) {
        std::mt19937_64 random(20261214);
        test::KissStream stream;
        for (int n = 0; n < frames; ++n) {
            switch (random() % 4) {
                case 0:
                    break;  // no time stamp
                case 1:
                    stream.Frame(test::TextRecord("2023-01-02 23:14:" + std::to_string(n % 60)));
                    break;
                default:
                    stream.Frame(test::BinaryTimestampRecord(1672700047000 + random() % 100000000));
            }
            test::Bytes payload(204);
            for (std::uint8_t& byte : payload)
                byte = static_cast<std::uint8_t>(random());
            stream.Frame(test::TelemetryFrameBytes(payload));
        }
        return stream.Get();
    }

    // What orvella-decode with arguments writes to standard output, its lines formed on threads
    // threads (ORVELLA_THREADS); the run must succeed.
    static std::string Export(const std::string& threads, const std::string& arguments) {
        const std::string output = s_dir->File("out-" + std::to_string(++s_runs));
        const std::string command = "ORVELLA_THREADS='" + threads + "' '" ORVELLA_DECODE "' " +
                                    arguments + " > '" + output + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        return test::ReadFile(output);
    }

    static test::TempDir* s_dir;
    static int s_runs;
};

test::TempDir* ExportThreadsTest::s_dir = nullptr;
int ExportThreadsTest::s_runs = 0;

// Every export that forms its lines on threads, through the store (standard output) and while the
// files are read (-o, --all), writes the bytes of one thread on two, three and eight.
TEST_F(ExportThreadsTest, ManyThreadsWriteTheBytesOfOne) {
    const std::string limits = "--limits '" ORVELLA_SAMPLES "/limits.csv'";
    const std::string csvFile = s_dir->File("streamed.csv");
    for (const std::string& capture : {Generated(), Random()}) {
        for (const std::string& command : std::vector<std::string>{
                 "csv -o -", "csv --all -o -", "jsonl", "jsonl --all", "jsonl --unique", "influx",
                 "influx --all", "influx --all " + limits, "influx " + limits}) {
            SCOPED_TRACE(command + " " + capture);
            const std::string arguments = command + " '" + capture + "'";
            const std::string one = Export("1", arguments);
            EXPECT_FALSE(one.empty());
            for (const std::string threads : {"2", "3", "8"})
                EXPECT_TRUE(Export(threads, arguments) == one) << threads << " threads";
        }
        // csv into a named file writes its lines while it reads.
        SCOPED_TRACE("csv -o FILE " + capture);
        Export("1", "csv -o '" + csvFile + "' '" + capture + "'");
        const std::string one = test::ReadFile(csvFile);
        Export("4", "csv -o '" + csvFile + "' '" + capture + "'");
        EXPECT_FALSE(one.empty());
        EXPECT_TRUE(test::ReadFile(csvFile) == one);
    }
}

// A setting that is no number of threads is reported, and the export is written all the same.
TEST_F(ExportThreadsTest, AnUnreadableSettingIsReportedAndTheDefaultUsed) {
    const std::string command =
        "ORVELLA_THREADS=many '" ORVELLA_DECODE "' jsonl '" + Random() + "' 2>&1 >/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string err;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        err.append(chunk, got);
    EXPECT_EQ(WEXITSTATUS(::pclose(pipe)), 0);
    EXPECT_NE(err.find("ORVELLA_THREADS takes a number of threads from 1 to 64, not 'many'"),
              std::string::npos)
        << err;
}

TEST(LineThreads, SettingsRead) {
    struct Case {
        const char* Text;
        std::optional<int> Threads;
    };
    for (const Case& c :
         {Case{"1", 1}, Case{"2", 2}, Case{"64", 64}, Case{"0", std::nullopt},
          Case{"65", std::nullopt}, Case{"-2", std::nullopt}, Case{"2 ", std::nullopt},
          Case{" 2", std::nullopt}, Case{"two", std::nullopt}, Case{"", std::nullopt}}) {
        EXPECT_EQ(cli::ParseLineThreads(c.Text), c.Threads) << '"' << c.Text << '"';
    }
    const int processors = app::DefaultLineThreads();
    EXPECT_GE(processors, 1);
    EXPECT_LE(processors, app::MaxDefaultLineThreads);
}

}  // namespace
}  // namespace orvella
