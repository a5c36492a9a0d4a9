/*
 * Checks the reader that splits a KISS byte stream at FEND bytes, undoes escapes, and stores each
 * 221-byte telemetry frame in the application state. It also checks how binary or text time stamp
 * records set a pending time stamp that later frames copy. The fixture writes the bytes to a
 * temporary file and calls LoadKissFile with a fresh AppState and a recording observer. Stored
 * frames are told apart by their boot counter, read from Values[1]. Expected values come from
 * decoding the same payload into a second FrameStore. The formatting helpers of the time stamp,
 * the store's capacity, the observer's notices and file errors are tested too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "decode/frame_decoder.h"
#include "input/kiss_reader.h"
#include "input/timestamp.h"
#include "test_support.h"

namespace orvella::input {
namespace {

using test::Bytes;
using test::KissStream;

// Each frame is a complete telemetry frame whose payload differs only in the boot counter, so the
// order of the stored records can be read back from Values[1].
Bytes Frame(std::uint16_t bootCounter) {
    return test::TelemetryFrameBytes(test::PayloadWithBootCounter(bootCounter));
}

// Parts are appended in the order given; an empty list gives an empty byte vector.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Copies the characters as bytes, with no terminating zero.
Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// The 27-character text that the binary record in these tests formats to, and the form that text
// records are stored in.
constexpr std::string_view Stamp = "18.03.2021 12:54:56.123 UTC";

class KissReaderTest : public ::testing::Test {
protected:
    // The state in m_state outlasts each call, so a second Load in one test adds to the frames and
    // to the pending time stamp.
    ReadResult Load(const Bytes& content, std::string_view name = "pass.kss") {
        const std::string path = m_dir.File(name);
        test::WriteFile(path, content);
        return LoadKissFile(*m_state, path, m_observer);
    }

    // The boot counters of the stored records, which tell the test frames apart.
    std::vector<int> BootCounters() const {
        std::vector<int> counters;
        // Slots are numbered from 1 up to FrameCount, not from 0.
        for (int slot = 1; slot <= m_state->Store.FrameCount(); ++slot) {
            counters.push_back(static_cast<int>(m_state->Store.Slot(slot).Values[1]));
        }
        return counters;
    }

    // The values that the payload bytes 18..221 of an unescaped 221-byte frame decode to.
    std::array<double, model::ParameterCount> ValuesOfFrame(const Bytes& frame) {
        // Slot 1 is read back below, so each call relies on BeginRun starting the expected store
        // afresh.
        m_expected->BeginRun();
        // subspan(17) skips the 17 bytes before the payload; the empty string is the time stamp
        // given to the decoded frame.
        decode::DecodeFrame(*m_expected, test::BitsFromBytes(std::span(frame).subspan(17)), "");
        return m_expected->Slot(1).Values;
    }

    test::TempDir m_dir;
    // gtest builds a new fixture for every test, so each test starts from an empty AppState.
    std::unique_ptr<model::AppState> m_state = std::make_unique<model::AppState>();
    // A separate store, so that computing expected values never changes the state under test.
    std::unique_ptr<model::FrameStore> m_expected = std::make_unique<model::FrameStore>();
    test::RecordingObserver m_observer;
};

// Stream is a function, so the bytes of each case are built only when its test runs.
struct FramingCase {
    std::string Name;
    std::function<Bytes()> Stream;
    std::vector<int> Stored;  // boot counters of the records, in order
};

// gtest prints the parameter with this, so a failure shows the case's name instead of raw bytes.
void PrintTo(const FramingCase& c, std::ostream* os) {
    *os << c.Name;
}

class Framing : public KissReaderTest, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(Framing, EveryFendEndsOneFrameAndStartsTheNext) {
    ASSERT_TRUE(Load(GetParam().Stream()).Ok());
    EXPECT_EQ(BootCounters(), GetParam().Stored);
}

// The last argument turns each case's Name into the test's name, so names must be unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    KissReader, Framing,
    ::testing::Values(
        FramingCase{
            "OwnFends", [] { return KissStream().Frame(Frame(1)).Frame(Frame(2)).Get(); }, {1, 2}},
        FramingCase{"SharedFends",
                    [] {
                        // One FEND closes each frame and opens the next, so 4 FENDs give 3 frames.
                        return KissStream()
                            .Fend()
                            .Raw(Frame(1))
                            .Fend()
                            .Raw(Frame(2))
                            .Fend()
                            .Raw(Frame(3))
                            .Fend()
                            .Get();
                    },
                    {1, 2, 3}},
        FramingCase{
            "StrayByteBetweenFrames",
            [] { return KissStream().Frame(Frame(1)).Raw(Bytes{0x55}).Frame(Frame(2)).Get(); },
            {1, 2}},
        FramingCase{"BytesBeforeTheFirstFendAreDropped",
                    [] { return KissStream().Raw(Frame(9)).Frame(Frame(1)).Get(); },
                    {1}},
        FramingCase{"NoFendAtAll", [] { return KissStream().Raw(Frame(9)).Get(); }, {}},
        FramingCase{"EmptyFramesAreIgnored",
                    [] { return KissStream().Fend().Fend().Frame(Frame(1)).Fend().Fend().Get(); },
                    {1}},
        FramingCase{"LastFrameWithoutClosingFend",
                    [] { return KissStream().Frame(Frame(1)).Fend().Raw(Frame(2)).Get(); },
                    {1, 2}},
        FramingCase{"FramesOf220And222BytesAreNotTelemetry",
                    [] {
                        // Only exactly 221 unescaped bytes count as telemetry: 220 and 222 bytes
                        // are dropped without stopping the frames after them.
                        Bytes shorter = Frame(1);
                        shorter.pop_back();
                        Bytes longer = Frame(2);
                        longer.push_back(0);
                        return KissStream().Frame(shorter).Frame(longer).Frame(Frame(3)).Get();
                    },
                    {3}},
        FramingCase{"ShortFrameAtTheEnd",
                    [] {
                        // An unterminated frame at the end of the file is still measured and, at
                        // 220 bytes, dropped.
                        Bytes shorter = Frame(2);
                        shorter.pop_back();
                        return KissStream().Frame(Frame(1)).Fend().Raw(shorter).Get();
                    },
                    {1}},
        FramingCase{"EmptyFile", [] { return Bytes{}; }, {}}),
    [](const auto& info) { return info.param.Name; });

// The same framing, checked on a file kept with the tests instead of bytes built in memory.
TEST_F(KissReaderTest, SharedFendFixtureGivesThreeFrames) {
    ASSERT_TRUE(LoadKissFile(*m_state, ORVELLA_FIXTURES "/shared-fend.kss", m_observer).Ok());
    EXPECT_EQ(BootCounters(), (std::vector<int>{1, 2, 3}));
}

// The frame as written between its FENDs, and as the reader must see it after unescaping.
struct EscapeCase {
    std::string Name;
    Bytes Written;
    Bytes Read;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.Name;
}

class Unescaping : public KissReaderTest, public ::testing::WithParamInterface<EscapeCase> {};

// The special bytes stand at payload bytes 5 and 6 (the boot counter), the rest is zeros.
TEST_P(Unescaping, EscapesAreUndoneBeforeTheFrameIsMeasured) {
    // prefix is 17 bytes before the payload plus 4 payload bytes, so the case's bytes start at
    // payload byte 5.
    const EscapeCase& c = GetParam();
    const std::size_t prefix = 17 + 4;
    // The tail is 221 - 21 - Read.size() zeros, so the unescaped frame is exactly 221 bytes; for
    // EscapedFend that is 198 zeros.
    const Bytes read = Concat({Bytes(prefix, 0), c.Read, Bytes(221 - prefix - c.Read.size(), 0)});
    // The tail is sized from Read, not Written, so written is longer by the escape overhead: 222
    // bytes for EscapedFend. It is stored only if unescaping happens before the length check.
    const Bytes written =
        Concat({Bytes(prefix, 0), c.Written, Bytes(221 - prefix - c.Read.size(), 0)});
    ASSERT_TRUE(Load(KissStream().Fend().Raw(written).Fend().Get()).Ok());
    ASSERT_EQ(m_state->Store.FrameCount(), 1) << written.size() << " bytes written";
    // The stored values must equal an independent decode of the unescaped bytes.
    EXPECT_EQ(m_state->Store.Slot(1).Values, ValuesOfFrame(read));
}

// A FESC followed by a byte other than TFEND or TFESC is kept together with that byte, and TFEND
// or TFESC without a FESC before them stay as they are. In FescBeforeEscapedFend the first DB is
// kept and the pair DB DC becomes C0.
INSTANTIATE_TEST_SUITE_P(
    KissReader, Unescaping,
    ::testing::Values(EscapeCase{"EscapedFend", {0xDB, 0xDC, 0x01}, {0xC0, 0x01}},
                      EscapeCase{"EscapedFesc", {0xDB, 0xDD, 0x01}, {0xDB, 0x01}},
                      // a replaced byte never pairs with the byte after it
                      EscapeCase{"EscapedFescBeforeTfend", {0xDB, 0xDD, 0xDC}, {0xDB, 0xDC}},
                      EscapeCase{"FescBeforeAnotherByte", {0xDB, 0x41}, {0xDB, 0x41}},
                      EscapeCase{"FescBeforeEscapedFend", {0xDB, 0xDB, 0xDC}, {0xDB, 0xC0}},
                      EscapeCase{"LoneTfendAndTfesc", {0xDC, 0xDD}, {0xDC, 0xDD}}),
    [](const auto& info) { return info.param.Name; });

// A FESC with no byte after it inside the frame is kept as data, so the frame stays 221 bytes
// long.
TEST_F(KissReaderTest, FescStandingLastIsKept) {
    Bytes frame = Frame(7);
    frame.back() = 0xDB;
    ASSERT_TRUE(Load(KissStream().Fend().Raw(frame).Fend().Get()).Ok());
    ASSERT_EQ(m_state->Store.FrameCount(), 1);
    EXPECT_EQ(m_state->Store.Slot(1).Values, ValuesOfFrame(frame));
}

TEST_F(KissReaderTest, EscapedFendMakes222WrittenBytesA221ByteFrame) {
    // A boot counter of 0x01C0 puts a C0 byte into the payload, which has to be written escaped.
    const Bytes frame = Frame(0x01C0);
    // 222 written bytes prove that exactly one byte of this frame needed escaping.
    ASSERT_EQ(test::Escaped(frame).size(), 222u);
    ASSERT_TRUE(Load(KissStream().Frame(frame).Get()).Ok());
    EXPECT_EQ(BootCounters(), std::vector<int>{0x01C0});
}

struct BinaryStampCase {
    std::uint64_t Milliseconds;
    std::string Text;
};

void PrintTo(const BinaryStampCase& c, std::ostream* os) {
    *os << c.Milliseconds;
}

class BinaryTimestamps : public ::testing::TestWithParam<BinaryStampCase> {};

// The text is day.month.year hours:minutes:seconds.milliseconds, then " UTC", with milliseconds
// always three digits.
TEST_P(BinaryTimestamps, GiveDateTimeAndThreeMillisecondDigits) {
    EXPECT_EQ(FormatBinaryTimestamp(GetParam().Milliseconds), GetParam().Text);
}

// The two cases around 951782400000 check the leap day 29.02.2000 and the last millisecond before
// it.
INSTANTIATE_TEST_SUITE_P(
    KissReader, BinaryTimestamps,
    ::testing::Values(BinaryStampCase{1616072096123, "18.03.2021 12:54:56.123 UTC"},
                      BinaryStampCase{0, "01.01.1970 00:00:00.000 UTC"},
                      BinaryStampCase{1616072096005, "18.03.2021 12:54:56.005 UTC"},
                      // the seconds are never rounded up
                      BinaryStampCase{1616072096999, "18.03.2021 12:54:56.999 UTC"},
                      BinaryStampCase{951782400000, "29.02.2000 00:00:00.000 UTC"},
                      BinaryStampCase{951782399999, "28.02.2000 23:59:59.999 UTC"},
                      BinaryStampCase{253402300799999, "31.12.9999 23:59:59.999 UTC"},
                      // years past 9999 take as many digits as they need
                      BinaryStampCase{253402300800000, "01.01.10000 00:00:00.000 UTC"}));

// UnixSecondsToDate splits whole seconds into calendar parts; MillisecondDigits keeps the
// milliseconds below one second, zero-padded to three digits, so 1000 gives "000".
TEST(Timestamp, PartsOfTheText) {
    const DateTime t = UnixSecondsToDate(1616072096);
    EXPECT_EQ((std::array<std::int64_t, 6>{t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second}),
              (std::array<std::int64_t, 6>{2021, 3, 18, 12, 54, 56}));
    EXPECT_EQ(MillisecondDigits(1616072096005), "005");
    EXPECT_EQ(MillisecondDigits(1000), "000");
    EXPECT_EQ(MillisecondDigits(999), "999");
}

// The doubled FEND between the record and the telemetry frame makes an empty frame, which is
// skipped. The stamp is applied to the frame and stays pending afterwards.
TEST_F(KissReaderTest, BinaryRecordStampsTheFramesAfterIt) {
    // A ground station's bytes, as written: record, then a frame of zeros.
    const Bytes stream = Concat({{0xC0, 0x09, 0x00, 0x00, 0x01, 0x78, 0x45, 0x67, 0x39, 0x7B, 0xC0},
                                 {0xC0},
                                 Bytes(221, 0),
                                 {0xC0}});
    ASSERT_TRUE(Load(stream).Ok());
    ASSERT_EQ(m_state->Store.FrameCount(), 1);
    EXPECT_EQ(m_state->Store.Slot(1).Timestamp, Stamp);
    EXPECT_EQ(m_state->PendingTimestamp, Stamp);
}

// What one frame does to the pending time stamp, which held "before".
struct StampCase {
    std::string Name;
    Bytes Frame;
    std::string After;
};

void PrintTo(const StampCase& c, std::ostream* os) {
    *os << c.Name;
}

class TimestampRecords : public KissReaderTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(TimestampRecords, SetThePendingTimestampOrLeaveIt) {
    // "before" marks a pending time stamp that a case leaves untouched.
    m_state->PendingTimestamp = "before";
    ASSERT_TRUE(Load(KissStream().Frame(GetParam().Frame).Get()).Ok());
    EXPECT_EQ(m_state->PendingTimestamp, GetParam().After);
}

// Writes the text from byte 30 of a real telemetry frame, so the frame stays 221 bytes and is
// stored as telemetry. The text must end before byte 221.
Bytes TelemetryHolding(std::string_view text) {
    Bytes frame = Frame(1);
    std::copy(text.begin(), text.end(), frame.begin() + 30);
    return frame;
}

// A record frame of exactly 9 bytes is binary whatever it holds. A longer record sets the stamp
// from a date and time found anywhere in it, otherwise from a "UTC" late enough, otherwise from a
// "20" within the characters kept. Frames that are not records, telemetry included, never change
// the stamp.
INSTANTIATE_TEST_SUITE_P(
    KissReader, TimestampRecords,
    ::testing::Values(
        StampCase{"Binary", test::BinaryTimestampRecord(1616072096123), std::string(Stamp)},
        // a binary record whose bytes hold "20" is still read as binary
        StampCase{"BinaryHoldingTwenty", test::BinaryTimestampRecord(0x3230000000),
                  FormatBinaryTimestamp(0x3230000000)},
        StampCase{"TextOf27Characters", test::TextRecord(Stamp), std::string(Stamp)},
        StampCase{"TextAmongOtherText",
                  test::TextRecord("pass 2021, AOS " + std::string(Stamp) + " UTC again"),
                  std::string(Stamp)},
        StampCase{"UtcTooEarly", test::TextRecord("xxxxxxxxxxxxxxxxxxxxUTC"), "before"},
        StampCase{"NoUtc", test::TextRecord("ground station ready"), "before"},
        // a record without milliseconds is taken whole when it holds "20"
        StampCase{"ShortRecordWithAYear", test::TextRecord("18.03.2021 12:54:56 UTC"),
                  "18.03.2021 12:54:56 UTC"},
        StampCase{"RecordWithTwentyAndNoUtc", test::TextRecord("pass 20"), "pass 20"},
        // every frame after it copies the time stamp: a long text is cut to 64 characters
        StampCase{"LongRecordWithTwenty", test::TextRecord("20" + std::string(70000, 'x')),
                  "20" + std::string(62, 'x')},
        // "20" past the characters kept would be lost when a recording writes the text back
        StampCase{"LongRecordWithTwentyAtItsEnd", test::TextRecord(std::string(500, 'y') + "20"),
                  "before"},
        // a date and time is found wherever it stands, and stored in the readers' form
        StampCase{"TextWithAPrefix", test::TextRecord("RX 18.03.2021 11:58:53 UTC"),
                  "18.03.2021 11:58:53 UTC"},
        StampCase{"TextWithAFractionAndNoZone", test::TextRecord("AOS 18.03.2021 11:58:53.25"),
                  "18.03.2021 11:58:53.250 UTC"},
        StampCase{"DateFarIntoALongRecord",
                  test::TextRecord(std::string(5000, 'y') + std::string(Stamp)),
                  std::string(Stamp)},
        StampCase{"ImpossibleDateIsStationText", test::TextRecord("31.02.2021 11:58:53 UTC"),
                  "31.02.2021 11:58:53 UTC"},
        StampCase{"YearPast9999", test::TextRecord("01.01.10000 00:00:00.000 UTC"),
                  "01.01.10000 00:00:00.000 UTC"},
        StampCase{"NineByteTextRecordIsBinary", test::TextRecord("20202020"),
                  FormatBinaryTimestamp(0x3230323032303230)},
        StampCase{"OtherFrameWithAStamp", Concat({{0x00}, Text(Stamp)}), "before"},
        StampCase{"OtherFrameWithTwenty", Concat({{0x01}, Text("2021")}), "before"},
        StampCase{"TelemetryFrameWithTwenty", TelemetryHolding("2021 and 20"), "before"},
        StampCase{"TelemetryFrameWithAStamp", TelemetryHolding(Stamp), "before"}),
    [](const auto& info) { return info.param.Name; });

// A 221-byte frame whose first byte is 0x09 is a text record first and then telemetry.
TEST_F(KissReaderTest, TelemetryFrameStartingWith09IsAlsoATimestampRecord) {
    // With its first byte set to 0x09, the frame is read first as a text record, so its stamp
    // already applies to its own slot. It is then decoded as telemetry.
    Bytes frame = TelemetryHolding(Stamp);
    frame[0] = 0x09;
    ASSERT_TRUE(Load(KissStream().Frame(frame).Get()).Ok());
    ASSERT_EQ(m_state->Store.FrameCount(), 1);
    EXPECT_EQ(m_state->Store.Slot(1).Timestamp, Stamp);
    EXPECT_EQ(m_state->Store.Slot(1).Values, ValuesOfFrame(frame));
}

TEST_F(KissReaderTest, FramesCarryTheLastTimestampBeforeThem) {
    // A stamp pending from an earlier load applies to the frames read before this file's first
    // record.
    m_state->PendingTimestamp = "from an earlier file";
    // Frame 1 keeps the earlier stamp, frames 2 and 3 share the binary record's stamp, and frame 4
    // takes the text record's stamp. Record frames themselves take no slot.
    const Bytes stream = KissStream()
                             .Frame(Frame(1))
                             .Frame(test::BinaryTimestampRecord(0))
                             .Frame(Frame(2))
                             .Frame(Frame(3))
                             .Frame(test::TextRecord(Stamp))
                             .Frame(Frame(4))
                             .Get();
    ASSERT_TRUE(Load(stream).Ok());
    std::vector<std::string> stamps;
    for (int slot = 1; slot <= m_state->Store.FrameCount(); ++slot) {
        stamps.push_back(m_state->Store.Slot(slot).Timestamp);
    }
    EXPECT_EQ(stamps,
              (std::vector<std::string>{"from an earlier file", "01.01.1970 00:00:00.000 UTC",
                                        "01.01.1970 00:00:00.000 UTC", std::string(Stamp)}));
}

// Even with no frames, the observer gets one Loaded notice with 3, and Busy goes on and then off.
TEST_F(KissReaderTest, EndNoticeSelectsParameter3EvenForAnEmptyFile) {
    ASSERT_TRUE(Load({}).Ok());
    EXPECT_EQ(m_state->Store.FrameCount(), 0);
    EXPECT_EQ(m_observer.Loaded, std::vector<int>{3});
    EXPECT_EQ(m_observer.Busy, (std::vector<bool>{true, false}));
}

// FrameCapacity + 2 frames, then a text record after the store is already full.
TEST_F(KissReaderTest, FullStoreDropsFramesButStillReadsTimestamps) {
    KissStream stream;
    // The cast to uint16 assumes that FrameCapacity + 2 fits in a boot counter.
    for (int n = 1; n <= model::FrameCapacity + 2; ++n)
        stream.Frame(Frame(static_cast<std::uint16_t>(n)));
    stream.Frame(test::TextRecord(Stamp));
    const ReadResult result = Load(stream.Get());
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.FramesStored, model::FrameCapacity);
    EXPECT_EQ(result.FramesDropped, 2);
    EXPECT_EQ(m_state->Store.FrameCount(), model::FrameCapacity);
    // The last slot holds boot counter FrameCapacity, so the first frames are kept and the two
    // latest are dropped.
    EXPECT_EQ(m_state->Store.Slot(model::FrameCapacity).Values[1], model::FrameCapacity);
    EXPECT_EQ(m_state->PendingTimestamp, Stamp);
}

// On failure Error holds the system's text for the error, and the observer gets no Loaded notice.
TEST_F(KissReaderTest, MissingFileReportsTheReason) {
    const ReadResult result = LoadKissFile(*m_state, m_dir.File("missing.kss"), m_observer);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(*result.Error, "No such file or directory");
    EXPECT_TRUE(m_observer.Loaded.empty());
}

// Opening a directory fails with the system's text too, instead of reading as an empty file.
TEST_F(KissReaderTest, FolderReportsTheReason) {
    const ReadResult result = LoadKissFile(*m_state, m_dir.Path().string(), m_observer);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(*result.Error, "Is a directory");
}

}  // namespace
}  // namespace orvella::input
