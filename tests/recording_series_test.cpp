// The recordings of a station receiving for days: when a new file begins, its name, and that no
// file is ever overwritten. The reception times are given, so the clock is the test's.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "input/kiss_reader.h"
#include "input/load_observer.h"
#include "input/recording_series.h"
#include "input/timestamp.h"
#include "model/app_state.h"
#include "test_support.h"

namespace orvella::input {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

constexpr std::int64_t Second = 1000;
constexpr std::int64_t Minute = 60 * Second;
// 13.12.2026 20:15:00 UTC.
constexpr std::int64_t Evening = 1797192900000;
// 13.12.2026 23:59:59.999 UTC, the last millisecond of that day.
constexpr std::int64_t LastOfDay = 1797206399999;

struct SplitCase {
    const char* Name;
    std::int64_t LastMs;
    std::int64_t ReceivedMs;
    std::chrono::milliseconds Pause;
    bool NewFile;
};

class StartsNewFile : public ::testing::TestWithParam<SplitCase> {};

TEST_P(StartsNewFile, AfterThePauseAndAtMidnight) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(RecordingSeries::StartsNewFile(c.LastMs, c.ReceivedMs, c.Pause), c.NewFile);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartsNewFile,
    ::testing::Values(
        SplitCase{"SameSecond", Evening, Evening + 300, 15min, false},
        SplitCase{"JustShortOfThePause", Evening, Evening + 15 * Minute - 1, 15min, false},
        SplitCase{"ThePause", Evening, Evening + 15 * Minute, 15min, true},
        SplitCase{"ADayLaterAtTheSameHour", Evening, Evening + 24 * 60 * Minute, 0ms, true},
        SplitCase{"NoPauseSplitsWhenItIsZero", Evening, Evening + 3 * 60 * Minute, 0ms, false},
        SplitCase{"Midnight", LastOfDay, LastOfDay + 1, 15min, true},
        SplitCase{"MidnightWithoutPauses", LastOfDay, LastOfDay + 1, 0ms, true},
        SplitCase{"ClockSetBackWithinTheDay", Evening, Evening - Minute, 15min, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RecordingFileName, IsTheUtcTimeOfTheFirstFrame) {
    EXPECT_EQ(RecordingSeries::FileName(Evening + 999, 1), "orvella-20261213-201500.kss");
    EXPECT_EQ(RecordingSeries::FileName(LastOfDay, 3), "orvella-20261213-235959-3.kss");
    EXPECT_EQ(RecordingSeries::FileName(0, 1), "orvella-19700101-000000.kss");
}

class Series : public ::testing::Test {
protected:
    Bytes Telemetry(int bootCounter) {
        return test::TelemetryFrameBytes(
            test::PayloadWithBootCounter(static_cast<std::uint16_t>(bootCounter)));
    }

    // Adds the frame received at receivedMs as the live receiver does; returns the problems.
    std::vector<std::string> Receive(int bootCounter, std::int64_t receivedMs) {
        auto change = m_series.BeforeFrame(m_recorder, receivedMs);
        m_recorder.Add(Telemetry(bootCounter),
                       FormatBinaryTimestamp(static_cast<std::uint64_t>(receivedMs)));
        EXPECT_EQ(m_recorder.Flush(), std::nullopt);
        return change.Problems;
    }

    // The boot counters of the frames in a file of the folder.
    std::vector<int> BootCounters(const std::string& name) {
        auto state = std::make_unique<model::AppState>();
        LoadObserver quiet;
        EXPECT_TRUE(LoadKissFile(*state, m_dir.File(name), quiet).Ok()) << name;
        std::vector<int> counters;
        for (int slot = 1; slot <= state->Store.FrameCount(); ++slot)
            counters.push_back(static_cast<int>(state->Store.Slot(slot).Values[1]));
        return counters;
    }

    test::TempDir m_dir;
    std::string m_folder = m_dir.File("recordings");
    RecordingSeries m_series{m_folder, 15min};
    KissRecorder m_recorder;
};

TEST_F(Series, ANewFileForEachPassAndEachUtcDay) {
    ASSERT_EQ(m_series.PrepareFolder(), std::nullopt);  // made when missing
    const std::vector<std::pair<int, std::int64_t>> frames = {
        {1, Evening},
        {2, Evening + 10 * Second},
        {3, Evening + 10 * Second + 14 * Minute},  // a pause shorter than 15 minutes
        {4, LastOfDay - 5 * Minute},               // the next pass
        {5, LastOfDay},
        {6, LastOfDay + 1},  // the same pass, but a new day
        {7, LastOfDay + 2 * Second}};
    for (const auto& [bootCounter, receivedMs] : frames)
        EXPECT_TRUE(Receive(bootCounter, receivedMs).empty());
    ASSERT_EQ(m_recorder.Close(), std::nullopt);
    const std::string last = "recordings/orvella-20261214-000000.kss";
    EXPECT_EQ(m_series.CurrentPath(), m_dir.File(last));
    EXPECT_EQ(BootCounters("recordings/orvella-20261213-201500.kss"), (std::vector{1, 2, 3}));
    EXPECT_EQ(BootCounters("recordings/orvella-20261213-235459.kss"), (std::vector{4, 5}));
    EXPECT_EQ(BootCounters(last), (std::vector{6, 7}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), {}), 3);
}

TEST_F(Series, NeverWritesIntoAFileThatExists) {
    std::filesystem::create_directories(m_folder);
    const std::string earlier = "recordings/orvella-20261213-201500.kss";
    test::WriteFile(m_dir.File(earlier), std::string_view("an earlier station's file"));
    test::WriteFile(m_dir.File("recordings/orvella-20261213-201500-2.kss"),
                    std::string_view("and another"));
    EXPECT_TRUE(Receive(1, Evening).empty());
    ASSERT_EQ(m_recorder.Close(), std::nullopt);
    EXPECT_EQ(test::ReadFile(m_dir.File(earlier)), "an earlier station's file");
    EXPECT_EQ(BootCounters("recordings/orvella-20261213-201500-3.kss"), (std::vector{1}));
}

// A file that cannot be created is reported once; the frames of that pass are lost, and the next
// pass is recorded again once the folder can hold it.
TEST_F(Series, AFileThatCannotBeCreatedIsReportedAndTheNextPassTriesAgain) {
    test::WriteFile(m_folder, std::string_view("a file where the folder should be"));
    EXPECT_TRUE(m_series.PrepareFolder().has_value());
    const auto problems = Receive(1, Evening);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(m_folder), std::string::npos) << problems[0];
    EXPECT_FALSE(m_recorder.IsOpen());
    EXPECT_TRUE(Receive(2, Evening + Second).empty());  // not reported for every frame
    std::filesystem::remove(m_folder);
    EXPECT_TRUE(Receive(3, Evening + 20 * Minute).empty());
    ASSERT_EQ(m_recorder.Close(), std::nullopt);
    EXPECT_EQ(BootCounters("recordings/orvella-20261213-203500.kss"), (std::vector{3}));
}

}  // namespace
}  // namespace orvella::input
