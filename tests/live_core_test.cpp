// The toolkit-free half of live reception: time stamps of frames received live, and the
// recording, which must read back as the same frames with the same time stamps.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "app/exports.h"
#include "input/kiss_deframer.h"
#include "input/kiss_reader.h"
#include "input/kiss_recorder.h"
#include "input/live_frames.h"
#include "input/timestamp.h"
#include "live_path.h"
#include "test_support.h"

namespace orvella::input {
namespace {

using test::Bytes;

constexpr std::uint64_t Clock = 1796905447123;  // 13.12.2026 10:24:07.123 UTC
constexpr std::uint64_t SourceTime = 1616072096123;
constexpr std::string_view SourceStamp = "18.03.2021 12:54:56.123 UTC";

Bytes Telemetry(std::uint16_t bootCounter) {
    return test::TelemetryFrameBytes(test::PayloadWithBootCounter(bootCounter));
}

TEST(ParseBinaryTimestamp, ReadsBackWhatFormatWrites) {
    // Years past 9999 as well: a recording must write every clock's time back as it was.
    for (std::uint64_t ms : {std::uint64_t{0}, SourceTime, Clock, std::uint64_t{951782399999},
                             std::uint64_t{253402300799999}, std::uint64_t{253402300800000},
                             std::numeric_limits<std::uint64_t>::max()}) {
        EXPECT_EQ(ParseBinaryTimestamp(FormatBinaryTimestamp(ms)), ms) << ms;
    }
}

TEST(ParseBinaryTimestamp, RefusesEveryOtherText) {
    for (std::string_view text : {"", "18.03.2021 12:54:56 UTC", "18.03.2021 12:54:56.123 UTC ",
                                  "31.02.2021 12:54:56.123 UTC", "18.13.2021 12:54:56.123 UTC",
                                  "18.03.2021 25:54:56.123 UTC", "18.03.2021 12:54:56.123 utc",
                                  "18.03.1969 12:54:56.123 UTC", "1a.03.2021 12:54:56.123 UTC",
                                  "18-03-2021 12:54:56.123 UTC"}) {
        EXPECT_EQ(ParseBinaryTimestamp(text), std::nullopt) << text;
    }
}

// One frame received live, and the time stamp the telemetry frame after it must carry.
struct LiveStampCase {
    std::string Name;
    std::vector<Bytes> Before;  // frames the source sends before the telemetry frame
    std::string Expected;
};

void PrintTo(const LiveStampCase& c, std::ostream* os) {
    *os << c.Name;
}

class LiveTimestamps : public ::testing::TestWithParam<LiveStampCase> {};

TEST_P(LiveTimestamps, LastRecordSinceThePreviousTelemetryFrameOrTheClock) {
    LiveFrameHandler handler;
    // A telemetry frame first, so that records before it do not count for the next one.
    handler.Handle(Telemetry(1), TelemetryFrameLength, Clock - 5000);
    for (const Bytes& frame : GetParam().Before)
        handler.Handle(frame, frame.size(), Clock - 1000);
    const Bytes frame = Telemetry(2);
    const LiveFrame result = handler.Handle(frame, frame.size(), Clock);
    ASSERT_EQ(result.FrameKind, LiveFrame::Kind::Telemetry);
    EXPECT_EQ(result.Timestamp, GetParam().Expected);
    const model::TelemetryFrame& decoded = handler.Decode(frame, result.Timestamp);
    EXPECT_EQ(decoded.Timestamp, GetParam().Expected);
    EXPECT_EQ(decoded.Values[1], 2);
}

INSTANTIATE_TEST_SUITE_P(
    Live, LiveTimestamps,
    ::testing::Values(
        LiveStampCase{"NoRecordGivesTheReceptionTime", {}, FormatBinaryTimestamp(Clock)},
        LiveStampCase{
            "BinaryRecord", {test::BinaryTimestampRecord(SourceTime)}, std::string(SourceStamp)},
        LiveStampCase{"TextRecord", {test::TextRecord(SourceStamp)}, std::string(SourceStamp)},
        LiveStampCase{"LastOfTwoRecords",
                      {test::BinaryTimestampRecord(0), test::BinaryTimestampRecord(SourceTime)},
                      std::string(SourceStamp)},
        LiveStampCase{"RecordBeforeABeaconStillCounts",
                      {test::BinaryTimestampRecord(SourceTime), Bytes{0x00, 0x41, 0x42}},
                      std::string(SourceStamp)},
        LiveStampCase{"RecordWithoutADateIsNoTime",
                      {test::TextRecord("station ready")},
                      FormatBinaryTimestamp(Clock)}),
    [](const auto& info) { return info.param.Name; });

TEST(LiveFrames, RecordIsUsedByOneTelemetryFrameOnly) {
    LiveFrameHandler handler;
    const Bytes record = test::BinaryTimestampRecord(SourceTime);
    EXPECT_EQ(handler.Handle(record, record.size(), Clock).FrameKind,
              LiveFrame::Kind::TimestampRecord);
    EXPECT_EQ(handler.Handle(Telemetry(1), TelemetryFrameLength, Clock).Timestamp, SourceStamp);
    EXPECT_EQ(handler.Handle(Telemetry(2), TelemetryFrameLength, Clock + 1).Timestamp,
              FormatBinaryTimestamp(Clock + 1));
}

// A burst read from the socket at once shares one reading of the clock; the database keeps one
// point per time, so each frame gets a millisecond of its own, and the clock is followed again
// once it has moved past them. A clock set back never makes the times go back.
TEST(LiveFrames, ClockTimesOfABurstRiseByAMillisecond) {
    LiveFrameHandler handler;
    const Bytes beacon{0x00, 0x41};
    std::uint64_t previous = 0;
    for (int n = 0; n < 2000; ++n) {
        const Bytes& frame = n % 10 == 3 ? beacon : Telemetry(1);
        const auto time =
            ParseBinaryTimestamp(handler.Handle(frame, frame.size(), Clock).Timestamp);
        ASSERT_TRUE(time);
        ASSERT_EQ(*time, previous == 0 ? Clock : previous + 1);
        previous = *time;
    }
    EXPECT_EQ(handler.Handle(Telemetry(1), TelemetryFrameLength, Clock + 5000).Timestamp,
              FormatBinaryTimestamp(Clock + 5000));
    EXPECT_EQ(handler.Handle(Telemetry(1), TelemetryFrameLength, Clock - 60000).Timestamp,
              FormatBinaryTimestamp(Clock + 5001));
}

// The JSON line writes every value in std::to_chars' shortest round-trip form; whole numbers
// take a faster road that must give the same text, exponent form ("1e+06") included.
TEST(JsonLine, ValuesAreWrittenAsToCharsWritesThem) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1,
                                  -1,
                                  10,
                                  100000,
                                  1000000,
                                  1200000,
                                  12000000,
                                  357120,
                                  -357120,
                                  123456789012345,
                                  999999999999999,
                                  1e15,
                                  1e16,
                                  1e22,
                                  -1e15,
                                  0.5,
                                  24.382000000000005,
                                  1e-7,
                                  -2.5e-300,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity(),
                                  std::nan("")};
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        const int digits = static_cast<int>(random() % 16);
        const auto whole =
            static_cast<double>(random() % static_cast<std::uint64_t>(std::pow(10.0, digits)));
        const double trailingZeros = std::pow(10.0, static_cast<double>(random() % 8));
        values.push_back((random() % 2 ? whole : -whole) * (random() % 3 ? 1.0 : trailingZeros));
    }
    for (std::size_t first = 0; first < values.size(); first += model::ParameterCount) {
        model::TelemetryFrame frame;
        std::string expected = "[";
        for (std::size_t i = 0; i < frame.Values.size(); ++i) {
            frame.Values[i] = first + i < values.size() ? values[first + i] : 0.0;
            char text[32];
            expected.append(text, std::to_chars(text, text + sizeof text, frame.Values[i]).ptr);
            expected += i + 1 < frame.Values.size() ? "," : "]";
        }
        std::string line;
        app::AppendJsonLine(line, 1, frame);
        const std::size_t start = line.find('[');
        ASSERT_EQ(line.substr(start, line.rfind(']') - start + 1), expected)
            << "values from " << first;
    }
}

class Recording : public ::testing::Test {
protected:
    std::string Path() const { return m_dir.File("live.kss"); }
    std::string Content() const { return test::ReadFile(Path()); }

    test::TempDir m_dir;
};

TEST_F(Recording, WritesARecordAndTheFrameEachBetweenFends) {
    KissRecorder recorder;
    ASSERT_EQ(recorder.Open(Path()), std::nullopt);
    recorder.Add(Bytes{0x00, 0xC0, 0xDB, 0x41}, SourceStamp);
    ASSERT_EQ(recorder.Flush(), std::nullopt);
    // gr-satellites' --kiss_out layout; 1616072096123 is 00 00 01 78 45 67 39 7B.
    const Bytes expected{0xC0, 0x09, 0x00, 0x00, 0x01, 0x78, 0x45, 0x67, 0x39, 0x7B,
                         0xC0, 0xC0, 0x00, 0xDB, 0xDC, 0xDB, 0xDD, 0x41, 0xC0};
    EXPECT_EQ(Content(), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(recorder.Close(), std::nullopt);
}

// Frames made of FEND, FESC and other bytes in every order, the special ones first, last and in
// runs: the recording holds each escaped as a KISS writer escapes it.
TEST_F(Recording, EscapesEveryArrangementOfSpecialBytes) {
    std::mt19937 random(11);
    KissRecorder recorder;
    ASSERT_EQ(recorder.Open(Path()), std::nullopt);
    std::string expected;
    for (int k = 0; k < 300; ++k) {
        Bytes frame(random() % 40);
        for (std::uint8_t& byte : frame)
            byte = std::array<std::uint8_t, 3>{0xC0, 0xDB, 0x41}[random() % 3];
        recorder.Add(frame, "a text stamp");
        const std::string stamp = std::string(1, '\x09') + "a text stamp";
        const Bytes record(stamp.begin(), stamp.end());
        for (const Bytes& part : {record, frame}) {
            const Bytes escaped = test::Escaped(part);
            expected += '\xC0';
            expected.append(escaped.begin(), escaped.end());
            expected += '\xC0';
        }
    }
    ASSERT_EQ(recorder.Close(), std::nullopt);
    EXPECT_EQ(Content(), expected);
}

TEST_F(Recording, ReadsBackWithTheSameTimeStampsAndValues) {
    const std::vector<std::string> stamps = {std::string(SourceStamp), "18.03.2021 12:54:56 UTC",
                                             "pass 2021 of the night", FormatBinaryTimestamp(0)};
    Bytes escapes = Telemetry(0xC0DB);  // the payload holds FEND and FESC
    {
        KissRecorder recorder;
        ASSERT_EQ(recorder.Open(Path()), std::nullopt);
        for (std::size_t i = 0; i < stamps.size(); ++i)
            recorder.Add(i == 0 ? escapes : Telemetry(static_cast<std::uint16_t>(i)), stamps[i]);
        recorder.Add(Bytes{0x00, 0x41}, "a beacon's time");
        ASSERT_EQ(recorder.Close(), std::nullopt);
    }
    auto state = std::make_unique<model::AppState>();
    input::LoadObserver quiet;
    ASSERT_TRUE(LoadKissFile(*state, Path(), quiet).Ok());
    ASSERT_EQ(state->Store.FrameCount(), 4);
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_EQ(state->Store.Slot(slot).Timestamp, stamps[static_cast<std::size_t>(slot - 1)]);
    EXPECT_EQ(state->Store.Slot(1).Values[1], 0xC0DB);
}

// What a source sends before a telemetry frame, the clock at reception, and the time stamp that
// the frame must carry live and when read back from the recording.
struct AgreementCase {
    std::string Name;
    std::vector<Bytes> Before;
    std::uint64_t Clock;
    std::string Expected;
    Bytes Frame = Telemetry(7);
};

// A telemetry frame whose first byte is that of a time-stamp record, with text after it: a file
// reads it as a text record and then as a telemetry frame.
Bytes TelemetryWithRecordText(std::string_view text) {
    Bytes frame = Telemetry(7);
    frame[0] = 0x09;
    std::copy(text.begin(), text.end(), frame.begin() + 1);
    return frame;
}

// The characters such a frame keeps as a station's text without a date.
std::string KeptText(const Bytes& frame) {
    return std::string(frame.begin() + 1, frame.begin() + 65);
}

void PrintTo(const AgreementCase& c, std::ostream* os) {
    *os << c.Name;
}

class LiveAndRecorded : public Recording, public ::testing::WithParamInterface<AgreementCase> {
protected:
    // The stamps of the telemetry frames: received live (and recorded as the receiver records
    // them), then read back from the recording.
    std::pair<std::vector<std::string>, std::vector<std::string>> Stamps() {
        LiveFrameHandler handler;
        KissRecorder recorder;
        EXPECT_EQ(recorder.Open(Path()), std::nullopt);
        std::vector<Bytes> frames = GetParam().Before;
        frames.push_back(GetParam().Frame);
        std::vector<std::string> live;
        for (const Bytes& frame : frames) {
            const LiveFrame handled = handler.Handle(frame, frame.size(), GetParam().Clock);
            if (handled.FrameKind != LiveFrame::Kind::TimestampRecord)
                recorder.Add(frame, handled.Timestamp);
            if (handled.FrameKind == LiveFrame::Kind::Telemetry)
                live.emplace_back(handled.Timestamp);
        }
        EXPECT_EQ(recorder.Close(), std::nullopt);
        auto recorded = std::make_unique<model::AppState>();
        input::LoadObserver quiet;
        EXPECT_TRUE(LoadKissFile(*recorded, Path(), quiet).Ok());
        return {live, StoredStamps(*recorded)};
    }

    static std::vector<std::string> StoredStamps(const model::AppState& state) {
        std::vector<std::string> stamps;
        for (int slot = 1; slot <= state.Store.FrameCount(); ++slot)
            stamps.push_back(state.Store.Slot(slot).Timestamp);
        return stamps;
    }
};

TEST_P(LiveAndRecorded, GiveTheSameTimeStamp) {
    const auto [live, recorded] = Stamps();
    EXPECT_EQ(live, std::vector<std::string>{GetParam().Expected});
    EXPECT_EQ(recorded, live);
}

constexpr std::uint64_t Year10000 = 253402300800000;  // 01.01.10000 00:00:00.000 UTC

INSTANTIATE_TEST_SUITE_P(
    Recording, LiveAndRecorded,
    ::testing::Values(
        AgreementCase{"ClockPastTheYear9999", {}, Year10000 + 123, "01.01.10000 00:00:00.123 UTC"},
        AgreementCase{"BinaryRecordPastTheYear9999",
                      {test::BinaryTimestampRecord(Year10000)},
                      Clock,
                      "01.01.10000 00:00:00.000 UTC"},
        AgreementCase{"TextRecordWithAPrefix",
                      {test::TextRecord("RX 18.03.2021 11:58:53 UTC")},
                      Clock,
                      "18.03.2021 11:58:53 UTC"},
        AgreementCase{"TextRecordWithAFraction",
                      {test::TextRecord("AOS 18.03.2021 11:58:53.25, pass 7")},
                      Clock,
                      "18.03.2021 11:58:53.250 UTC"},
        AgreementCase{"DateFarIntoALongRecord",
                      {test::TextRecord(std::string(300, 'y') + " 18.03.2021 11:58:53")},
                      Clock,
                      "18.03.2021 11:58:53 UTC"},
        AgreementCase{"TwentyPastTheKeptCharacters",
                      {test::TextRecord(std::string(100, 'y') + " 20")},
                      Clock,
                      FormatBinaryTimestamp(Clock)},
        AgreementCase{"StationText", {test::TextRecord("pass 20, night")}, Clock, "pass 20, night"},
        AgreementCase{"BeaconBetween",
                      {test::TextRecord("RX 18.03.2021 11:58:53 UTC"), Bytes{0x00, 0x41}},
                      Clock,
                      "18.03.2021 11:58:53 UTC"},
        AgreementCase{"TelemetryFrameThatIsATextRecord",
                      {test::BinaryTimestampRecord(SourceTime)},
                      Clock,
                      "18.03.2021 11:58:53 UTC",
                      TelemetryWithRecordText("RX 18.03.2021 11:58:53 ")},
        AgreementCase{"TelemetryFrameThatIsARecordWithAFraction",
                      {},
                      Clock,
                      "18.03.2021 11:58:53.250 UTC",
                      TelemetryWithRecordText("AOS 18.03.2021 11:58:53.25, pass 7")},
        AgreementCase{"TelemetryFrameThatIsAStationText",
                      {},
                      Clock,
                      KeptText(TelemetryWithRecordText("pass 20, night")),
                      TelemetryWithRecordText("pass 20, night")},
        AgreementCase{"TelemetryFrameThatIsARecordWithoutATime",
                      {test::BinaryTimestampRecord(SourceTime)},
                      Clock,
                      std::string(SourceStamp),
                      TelemetryWithRecordText("station ready")}),
    [](const auto& info) { return info.param.Name; });

// Every input the live-path fuzzer keeps (its seeds and what it found) goes through the same
// path here: received live, recorded, read back, with the same frames and time stamps.
TEST(LivePathSeeds, ReadBackAsReceived) {
    auto recorded = std::make_unique<model::AppState>();
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ORVELLA_FUZZ_CORPUS "/live")) {
        const std::string bytes = test::ReadFile(entry.path().string());
        const auto difference = fuzz::LiveAndRecordedDiffer(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), *recorded);
        EXPECT_EQ(difference, std::nullopt) << entry.path().filename();
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

TEST_F(Recording, AppendsToAnExistingCapture) {
    test::WriteFile(Path(), test::KissCaptureOfBootCounters(1, 2));
    {
        KissRecorder recorder;
        ASSERT_EQ(recorder.Open(Path()), std::nullopt);
        recorder.Add(Telemetry(3), SourceStamp);
    }
    auto state = std::make_unique<model::AppState>();
    input::LoadObserver quiet;
    ASSERT_TRUE(LoadKissFile(*state, Path(), quiet).Ok());
    EXPECT_EQ(state->Store.FrameCount(), 3);
}

// Checked at the start of a session, created with its first frame: nothing is made by the check.
TEST_F(Recording, CheckSaysWhatOpenWouldMeetWithoutCreatingAnything) {
    EXPECT_EQ(KissRecorder::Check(m_dir.File("gone/live.kss")), "No such file or directory");
    EXPECT_EQ(KissRecorder::Check(m_dir.File("")), "Is a directory");
    EXPECT_EQ(KissRecorder::Check(Path()), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(Path()));
    EXPECT_EQ(KissRecorder::Check("/dev/full"), std::nullopt);
}

// A FIFO is refused, whether or not a reader holds it: opening it must never wait for one.
TEST_F(Recording, FifoIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(Path().c_str(), 0600), 0);
    const int reader = ::open(Path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    KissRecorder held;
    const auto refusal = held.Open(Path());
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("FIFO"), std::string::npos);
    EXPECT_FALSE(held.IsOpen());
    ::close(reader);
    KissRecorder unread;
    EXPECT_EQ(unread.Open(Path()), refusal);
    EXPECT_EQ(KissRecorder::Check(Path()), refusal);
}

TEST_F(Recording, FailuresAreReportedAndEndTheRecording) {
    KissRecorder missingFolder;
    EXPECT_EQ(missingFolder.Open(m_dir.File("gone/live.kss")), "No such file or directory");

    KissRecorder full;
    ASSERT_EQ(full.Open("/dev/full"), std::nullopt);
    full.Add(Telemetry(1), SourceStamp);
    EXPECT_EQ(full.Flush(), "No space left on device");
    EXPECT_FALSE(full.IsOpen());

    KissRecorder deleted;
    ASSERT_EQ(deleted.Open(Path()), std::nullopt);
    deleted.Add(Telemetry(1), SourceStamp);
    ASSERT_EQ(deleted.Flush(), std::nullopt);
    std::filesystem::remove(Path());
    ASSERT_TRUE(deleted.Sync().has_value());
    EXPECT_FALSE(deleted.IsOpen());
}

}  // namespace
}  // namespace orvella::input
