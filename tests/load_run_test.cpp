/*
 * Tests LoadRun, which reads a list of input files in order (KISS captures, hex logs and
 * pipe-separated hex exports) into the app state's frame store or an attached sink, and reports to
 * an observer as it goes. The fixture writes generated files into a temporary directory and runs
 * them with formats chosen by FormatForPath. It then reads back the boot counter kept in value 1
 * of each slot. The cases check that frames continue across files, that an unopenable file ends
 * the run, and that timestamps carry over. They also cover dropped-frame counts, closing the file
 * when a sink or observer throws, warnings for the wrong reader, and the mapping from extension to
 * format.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "input/load_run.h"
#include "model/frame_sink.h"
#include "test_support.h"

namespace orvella::input {
namespace {

using test::KissStream;

// Frames carry boot counters first to last inclusive, one per frame, as BootCounters reads them
// back by slot.
test::Bytes KissCapture(int first, int last) {
    return test::KissCaptureOfBootCounters(first, last);
}

std::string HexLog(int first, int last) {
    return test::HexLogOfBootCounters(first, last, "\n");
}

class LoadRunTest : public ::testing::Test {
protected:
    std::string Kiss(std::string_view name, const test::Bytes& content) {
        const std::string path = m_dir.File(name);
        test::WriteFile(path, content);
        return path;
    }

    std::string Log(std::string_view name, const std::string& content) {
        const std::string path = m_dir.File(name);
        test::WriteFile(path, content);
        return path;
    }

    // The format comes from the extension, so ".kss" paths are read as KISS and ".txt" paths as
    // hex logs; tests that need another format call LoadRun directly.
    LoadRunResult Run(const std::vector<std::string>& paths) {
        std::vector<InputFile> files;
        for (const std::string& path : paths)
            files.push_back({path, FormatForPath(path)});
        return LoadRun(*m_state, files, m_observer);
    }

    // Slots are numbered from 1 in these tests, and the bounds are inclusive, so BootCounters(1,
    // 8) reads eight slots.
    std::vector<int> BootCounters(int firstSlot, int lastSlot) const {
        std::vector<int> counters;
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            counters.push_back(static_cast<int>(m_state->Store.Slot(slot).Values[1]));
        }
        return counters;
    }

    std::vector<int> Counting(int first, int last) {
        std::vector<int> numbers;
        for (int n = first; n <= last; ++n)
            numbers.push_back(n);
        return numbers;
    }

    test::TempDir m_dir;
    // The state lives for the whole test, so a second Run sees what the first left behind, which
    // the shorter-run and timestamp tests rely on.
    std::unique_ptr<model::AppState> m_state = std::make_unique<model::AppState>();
    test::RecordingObserver m_observer;
};

// The second file's frames land in slots 4 to 8, right after the first file's three, and
// CurrentInputPath ends on the last file read.
TEST_F(LoadRunTest, FramesOfTheFilesFollowOneAnother) {
    const std::string first = Kiss("first.kss", KissCapture(1, 3));
    const std::string second = Log("second.txt", HexLog(4, 8));
    const LoadRunResult run = Run({first, second});
    EXPECT_TRUE(run.Complete());
    EXPECT_EQ(run.FilesRead, 2);
    EXPECT_EQ(m_state->Store.FrameCount(), 8);
    EXPECT_EQ(BootCounters(1, 8), Counting(1, 8));
    EXPECT_EQ(m_state->CurrentInputPath, second);
    EXPECT_EQ(m_observer.Started, (std::vector<std::string>{first, second}));
    EXPECT_EQ(m_observer.Loaded, (std::vector<int>{3, 33}));
    EXPECT_GE(m_observer.PendingEventRuns, 2);
}

// A new run resets the frame count, here to 4, but leaves slots 5 to 8 holding the counters of the
// earlier eight-frame run.
TEST_F(LoadRunTest, ShorterRunLeavesTheSlotsAboveItsCountAsTheyWere) {
    Run({Kiss("eight.kss", KissCapture(1, 8))});
    Run({Kiss("four.kss", KissCapture(101, 104))});
    EXPECT_EQ(m_state->Store.FrameCount(), 4);
    EXPECT_EQ(BootCounters(1, 8), (std::vector<int>{101, 102, 103, 104, 5, 6, 7, 8}));
}

// The missing file is started but not read, so FilesRead stays at 1, the third file is never
// started, and the store keeps only the first file's three frames.
TEST_F(LoadRunTest, FileThatCannotBeOpenedEndsTheRun) {
    const std::string first = Kiss("first.kss", KissCapture(1, 3));
    const std::string missing = m_dir.File("missing.kss");
    const std::string third = Kiss("third.kss", KissCapture(4, 8));
    const LoadRunResult run = Run({first, missing, third});
    EXPECT_FALSE(run.Complete());
    EXPECT_EQ(run.FilesRead, 1);
    EXPECT_EQ(run.FailedPath, missing);
    EXPECT_EQ(run.Error, "No such file or directory");
    EXPECT_EQ(m_state->Store.FrameCount(), 3);
    EXPECT_EQ(BootCounters(1, 3), Counting(1, 3));
    EXPECT_EQ(m_state->CurrentInputPath, missing);
    EXPECT_EQ(m_observer.Started, (std::vector<std::string>{first, missing}));
}

// The stamp record is not a frame itself; the unstamped capture fills slots 1 and 2, and the stamp
// still applies to them in a later run that reads only that capture.
TEST_F(LoadRunTest, TimestampCarriesAcrossFilesAndRuns) {
    const std::string stamped = Kiss(
        "stamped.kss", KissStream().Frame(test::TextRecord("18.03.2021 12:54:56.123 UTC")).Get());
    const std::string unstamped = Kiss("unstamped.kss", KissCapture(1, 2));
    Run({stamped, unstamped});
    EXPECT_EQ(m_state->Store.Slot(1).Timestamp, "18.03.2021 12:54:56.123 UTC");
    Run({unstamped});
    EXPECT_EQ(m_state->Store.Slot(2).Timestamp, "18.03.2021 12:54:56.123 UTC");
}

// Hex log frames get an empty timestamp, yet the stamp seen before the log still reaches the next
// KISS file's frame in slot 3.
TEST_F(LoadRunTest, HexLogFramesCarryNoTimestampAfterAStampedCapture) {
    const std::string capture = Kiss(
        "stamped.kss", KissStream().Frame(test::TextRecord("18.03.2021 12:54:56.123 UTC")).Get());
    const std::string log = Log("pass.txt", HexLog(1, 2));
    const std::string later = Kiss("later.kss", KissCapture(3, 3));
    Run({capture, log, later});
    ASSERT_EQ(m_state->Store.FrameCount(), 3);
    EXPECT_EQ(m_state->Store.Slot(1).Timestamp, "");
    EXPECT_EQ(m_state->Store.Slot(2).Timestamp, "");
    EXPECT_EQ(m_state->Store.Slot(3).Timestamp, "18.03.2021 12:54:56.123 UTC");
}

// 12000 frames in, 2000 dropped, and the store holding FrameCapacity means these expectations
// require a capacity of 10000, with the overflow counted across both files.
TEST_F(LoadRunTest, DroppedFramesOfAllFilesAreCounted) {
    const std::string first = Kiss("first.kss", KissCapture(1, 6000));
    const std::string second = Kiss("second.kss", KissCapture(1, 6000));
    const LoadRunResult run = Run({first, second});
    EXPECT_TRUE(run.Complete());
    EXPECT_EQ(run.FramesDropped, 2000);
    EXPECT_EQ(m_state->Store.FrameCount(), model::FrameCapacity);
}

// A sink that takes a few frames, as the CSV export without the store takes 10000.
class FirstFramesSink final : public model::FrameSink {
public:
    explicit FirstFramesSink(int capacity) : m_capacity(capacity) {}
    void Take(const model::TelemetryFrame& frame) override {
        BootCounters.push_back(static_cast<int>(frame.Values[1]));
    }
    // Full is true once the sink holds `capacity` frames, and no frame is taken after that.
    bool Full() const override { return static_cast<int>(BootCounters.size()) >= m_capacity; }
    std::vector<int> BootCounters;

private:
    int m_capacity;
};

// With a sink set, frames go to it and not to the store. The 3 + 6 + 2 = 11 frames of KISS, hex
// log and KISS give the first five to the sink and count the other six as dropped.
TEST_F(LoadRunTest, FramesAfterAFullSinkAreDroppedAndCountedInEveryFormat) {
    FirstFramesSink sink(5);
    m_state->Sink = &sink;
    const LoadRunResult run =
        Run({Kiss("first.kss", KissCapture(1, 3)), Log("second.txt", HexLog(4, 9)),
             Kiss("third.kss", KissCapture(10, 11))});
    EXPECT_TRUE(run.Complete());
    EXPECT_EQ(sink.BootCounters, Counting(1, 5));
    EXPECT_EQ(run.FramesDropped, 6);
    EXPECT_EQ(m_state->Store.FrameCount(), 0);
}

// An empty file list still resets the frame count to 0 but leaves CurrentInputPath at the previous
// run's file.
TEST_F(LoadRunTest, RunWithoutFilesOnlyStartsANewRun) {
    Run({Kiss("first.kss", KissCapture(1, 3))});
    const LoadRunResult run = Run({});
    EXPECT_TRUE(run.Complete());
    EXPECT_EQ(m_state->Store.FrameCount(), 0);
    EXPECT_EQ(m_state->CurrentInputPath, m_dir.File("first.kss"));
}

// A run is abandoned by an exception out of the sink or the observer (a failed database write, a
// closed window). It passes through the reader, which must not keep its file open: a window that
// reads pass after pass would run out of descriptors, and on Windows the file stays locked.
bool OpenInThisProcess(const std::string& path) {
    namespace fs = std::filesystem;
    // The path is canonicalised so it compares equal to the symlink targets under /proc/self/fd;
    // this check needs procfs, as on Linux.
    const fs::path wanted = fs::canonical(path);
    std::error_code error;
    // With an error code the loop simply yields no entries if the directory cannot be read, and an
    // unreadable descriptor link is skipped.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target == wanted)
            return true;
    }
    return false;
}

// A type of its own, so EXPECT_THROW matches only the exception thrown here.
struct Abandoned {};

class AbandoningSink final : public model::FrameSink {
public:
    explicit AbandoningSink(std::string path) : m_path(std::move(path)) {}
    // Records whether the file was open at the moment of the first frame, then throws from inside
    // the reader.
    void Take(const model::TelemetryFrame& /*frame*/) override {
        HeldOpen = OpenInThisProcess(m_path);
        throw Abandoned{};
    }
    bool HeldOpen = false;

private:
    std::string m_path;
};

class AbandoningObserver final : public input::LoadObserver {
public:
    explicit AbandoningObserver(std::string path) : m_path(std::move(path)) {}
    void ProcessPendingEvents() override { AbandonOnceOpen(); }
    void Progress(std::uint64_t /*bytesRead*/, std::uint64_t /*totalBytes*/) override {
        AbandonOnceOpen();
    }
    bool HeldOpen = false;

private:
    // Throws only once the file is open, so callbacks that come before the reader opens it pass
    // without effect.
    void AbandonOnceOpen() {
        HeldOpen = OpenInThisProcess(m_path);
        if (HeldOpen)
            throw Abandoned{};
    }
    std::string m_path;
};

struct AbandonCase {
    std::string Name;
    InputFormat Format;
    bool FromSink;  // else from the observer
};

class AbandonedRun : public LoadRunTest, public ::testing::WithParamInterface<AbandonCase> {
protected:
    // The hex log case falls through to the return after the switch, giving a ".log" path.
    std::string Capture(InputFormat format) {
        switch (format) {
            case InputFormat::Kiss:
                return Kiss("pass.kss", KissCapture(1, 40));
            case InputFormat::Satnogs:
                return Log("pass.txt", SatnogsExport(1, 40));
            case InputFormat::Log:
                break;
        }
        return Log("pass.log", HexLog(1, 40));
    }

    // Each line is a stamp, a '|', then the hex of 16 bytes of 0x11 followed by the payload
    // carrying the counter.
    static std::string SatnogsExport(int first, int last) {
        std::string text;
        for (int counter = first; counter <= last; ++counter) {
            test::Bytes frame(16, 0x11);
            const test::Bytes payload =
                test::PayloadWithBootCounter(static_cast<std::uint16_t>(counter));
            frame.insert(frame.end(), payload.begin(), payload.end());
            text += "2023-01-02 23:14:07|" + test::HexText(frame) + "\n";
        }
        return text;
    }
};

// Either the sink or the observer throws, never both: in the sink case a quiet observer is used,
// and in the observer case no sink is set. The test then checks that the throw happened while the
// file was open and that it is closed afterwards.
TEST_P(AbandonedRun, ReaderReleasesItsFileWhenTheExceptionPassesThrough) {
    const AbandonCase& c = GetParam();
    const std::string path = Capture(c.Format);
    AbandoningSink sink(path);
    AbandoningObserver observer(path);
    test::RecordingObserver quiet;
    if (c.FromSink)
        m_state->Sink = &sink;
    // The cast gives both branches of the conditional one reference type.
    input::LoadObserver& used = c.FromSink ? static_cast<input::LoadObserver&>(quiet) : observer;
    EXPECT_THROW(LoadRun(*m_state, {{path, c.Format}}, used), Abandoned);
    EXPECT_TRUE(c.FromSink ? sink.HeldOpen : observer.HeldOpen) << "thrown while the file was open";
    EXPECT_FALSE(OpenInThisProcess(path));
}

INSTANTIATE_TEST_SUITE_P(LoadRun, AbandonedRun,
                         ::testing::Values(AbandonCase{"kiss_sink", InputFormat::Kiss, true},
                                           AbandonCase{"kiss_observer", InputFormat::Kiss, false},
                                           AbandonCase{"hex_log_sink", InputFormat::Log, true},
                                           AbandonCase{"hex_log_observer", InputFormat::Log, false},
                                           AbandonCase{"satnogs_sink", InputFormat::Satnogs, true},
                                           AbandonCase{"satnogs_observer", InputFormat::Satnogs,
                                                       false}),
                         [](const auto& info) { return info.param.Name; });

// A file read with the other format's reader is still read as asked, but the run says so: a
// capture read as a hex log gives hundreds of garbage frames without a word otherwise.
struct SniffCase {
    std::string Name;
    std::string Content;
    InputFormat Format;
    // A warning starting with "no KISS" goes before the path; any other goes after it.
    std::string Warning;  // after the path; empty: none
};

// Prints only the case name, so gtest does not dump the file content, which may be binary or
// thousands of bytes.
void PrintTo(const SniffCase& c, std::ostream* os) {
    *os << c.Name;
}

class WrongReader : public LoadRunTest, public ::testing::WithParamInterface<SniffCase> {};

TEST_P(WrongReader, IsNamedInTheRunsWarnings) {
    const SniffCase& c = GetParam();
    // The file has no extension, and its format is passed explicitly, so only the content decides
    // the warning.
    const std::string path = Log("input", c.Content);
    const LoadRunResult run = LoadRun(*m_state, {{path, c.Format}}, m_observer);
    EXPECT_TRUE(run.Complete());
    if (c.Warning.empty()) {
        // The message, and so front(), is evaluated only when the assertion fails, that is when
        // Warnings is not empty.
        EXPECT_TRUE(run.Warnings.empty()) << run.Warnings.front();
    } else if (c.Warning.starts_with("no KISS")) {
        EXPECT_EQ(run.Warnings, std::vector<std::string>{c.Warning + path});
    } else {
        EXPECT_EQ(run.Warnings, std::vector<std::string>{path + c.Warning});
    }
}

std::string AsText(const test::Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

constexpr auto NotALog = " does not look like a hex log; is it a KISS capture?";
constexpr auto NoKissFrame = "no KISS frame found in ";

// FendAtByte4096 and FendAtByte4097 pin the sniff window: a 0xC0 as the 4096th byte draws the
// warning, as the 4097th it does not. A NUL or a non-ASCII byte in a log also warns, and empty
// files warn in neither format.
INSTANTIATE_TEST_SUITE_P(
    LoadRun, WrongReader,
    ::testing::Values(
        SniffCase{"CaptureReadAsLog", AsText(KissCapture(1, 3)), InputFormat::Log, NotALog},
        SniffCase{"LogReadAsLog", HexLog(1, 3), InputFormat::Log, ""},
        SniffCase{"NulInALog", std::string("0A1B\0\n", 6), InputFormat::Log, NotALog},
        SniffCase{"Latin1TextReadAsLog", "pass \xB5T\n", InputFormat::Log, NotALog},
        SniffCase{"FendAtByte4096", std::string(4095, '0') + "\xC0", InputFormat::Log, NotALog},
        SniffCase{"FendAtByte4097", std::string(4096, '0') + "\xC0", InputFormat::Log, ""},
        SniffCase{"EmptyLog", "", InputFormat::Log, ""},
        SniffCase{"LogReadAsKiss", HexLog(1, 3), InputFormat::Kiss, NoKissFrame},
        SniffCase{"OnlyDelimiters", "\xC0\xC0\xC0", InputFormat::Kiss, NoKissFrame},
        SniffCase{"CaptureReadAsKiss", AsText(KissCapture(1, 3)), InputFormat::Kiss, ""},
        SniffCase{"CaptureOfOneBeacon", AsText(KissStream().Frame(test::Bytes{0x00, 0x41}).Get()),
                  InputFormat::Kiss, ""},
        SniffCase{"EmptyCapture", "", InputFormat::Kiss, ""}),
    [](const auto& info) { return info.param.Name; });

struct FormatCase {
    std::string Path;
    InputFormat Format;
};

// The path is printed quoted, so the empty-path case shows up in the output.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.Path);
}

class FormatForPathCases : public ::testing::TestWithParam<FormatCase> {};

// The extension of the last path component is matched in any case; ".kss" alone counts, while
// "kss" as a name, a directory or part of a longer extension does not, and an empty path is a log.
TEST_P(FormatForPathCases, KssExtensionInAnyCaseMeansKiss) {
    EXPECT_EQ(FormatForPath(GetParam().Path), GetParam().Format) << GetParam().Path;
}

INSTANTIATE_TEST_SUITE_P(LoadRun, FormatForPathCases,
                         ::testing::Values(FormatCase{"/data/pass.kss", InputFormat::Kiss},
                                           FormatCase{"/data/PASS.KSS", InputFormat::Kiss},
                                           FormatCase{"pass.KsS", InputFormat::Kiss},
                                           FormatCase{".kss", InputFormat::Kiss},
                                           FormatCase{"/data/pass.txt", InputFormat::Log},
                                           FormatCase{"/data/pass.kss.txt", InputFormat::Log},
                                           FormatCase{"/data/pass.kssx", InputFormat::Log},
                                           FormatCase{"/data/kss", InputFormat::Log},
                                           FormatCase{"/data/capture.kss/pass", InputFormat::Log},
                                           FormatCase{"", InputFormat::Log}));

}  // namespace
}  // namespace orvella::input
