/*
 * Tests the log-file reader. CleanLogLine strips blanks, the label and the RST(0BITS): prefix, and
 * upper-cases what is left. LogLineToBits turns each remaining character into four bits.
 * LoadLogFile reads a file line by line into the AppState's frame store. The fixture writes each
 * test's content to one temporary file and loads it with a recording observer. Expected values
 * come from decoding the same line into a separate FrameStore, so records are compared with the
 * decoder's own output rather than with fixed numbers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "decode/frame_decoder.h"
#include "input/load_run.h"
#include "input/log_reader.h"
#include "test_support.h"

namespace orvella::input {
namespace {

using test::Bytes;

// CleanLogLine removes this label even when it is spaced out or lower-cased. The case that differs
// by one character shows that only this exact text is matched.
constexpr std::string_view HeaderLabel = "RAWFRAME:A8989A404040009EA4AC8A98820003F0";

// Gives 204 bytes where byte i is (i*37+11) mod 256. Byte 0 is therefore 0x0B, which is why the
// bit cases expect "00001011" first. The 204 bytes give 408 hex characters and so 1632 bits.
Bytes SamplePayload() {
    Bytes payload(204);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return payload;
}

// Built once at namespace scope; every line-based test reuses this hex text.
const std::string PayloadHex = test::HexText(SamplePayload());

// Casting to unsigned char before std::tolower keeps bytes above 127 out of undefined behaviour.
std::string Lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Puts a blank after every character and two before the text, so "AB" becomes "  A B ". It shows
// that blanks anywhere, even inside the label, are dropped.
std::string Spaced(std::string_view text) {
    std::string spaced;
    for (char c : text)
        (spaced += c) += ' ';
    return "  " + spaced;
}

class LogReaderTest : public ::testing::Test {
protected:
    // Every call writes to the same pass.txt, replacing the previous content, and loads into the
    // same m_state. Records from earlier calls therefore stay in the store.
    ReadResult Load(std::string_view content) {
        const std::string path = m_dir.File("pass.txt");
        test::WriteFile(path, content);
        return LoadLogFile(*m_state, path, m_observer);
    }

    // Decodes the line into m_expected, not m_state, so the store under test is untouched.
    // BeginRun comes first so that each call's frame is the one read back from slot 1, even when a
    // test calls this twice. The line must already be cleaned, because LogLineToBits is called
    // directly.
    std::array<double, model::ParameterCount> ValuesOf(std::string_view cleanedLine) {
        model::FrameStore& store = *m_expected;
        store.BeginRun();
        decode::FrameBits bits;
        LogLineToBits(cleanedLine, bits);
        decode::DecodeFrame(store, bits, "");
        return store.Slot(1).Values;
    }

    // Slots are numbered from 1, matching the loops over 1..FrameCount.
    const model::TelemetryFrame& Slot(int slot) const { return m_state->Store.Slot(slot); }

    test::TempDir m_dir;
    std::unique_ptr<model::AppState> m_state = std::make_unique<model::AppState>();
    std::unique_ptr<model::FrameStore> m_expected = std::make_unique<model::FrameStore>();
    test::RecordingObserver m_observer;
};

struct CleanCase {
    std::string Line;
    std::string Cleaned;
};

// Lets gtest print the raw line in failure messages instead of the struct's bytes.
void PrintTo(const CleanCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.Line);
}

class CleanLogLineCases : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanLogLineCases, RemovesBlanksAndPrefixesAndUpperCases) {
    EXPECT_EQ(CleanLogLine(GetParam().Line), GetParam().Cleaned);
}

// Blanks are removed and hex is upper-cased. The label and the prefix are removed even when spaced
// or lower-case, both together when the prefix comes first, and the label also after other
// characters. A tab is kept, and an empty line stays empty.
INSTANTIATE_TEST_SUITE_P(
    LogReader, CleanLogLineCases,
    ::testing::Values(CleanCase{"0a 1b", "0A1B"}, CleanCase{std::string(HeaderLabel) + "0A", "0A"},
                      CleanCase{Lowered(Spaced(HeaderLabel)) + "0a", "0A"},
                      CleanCase{"RST(0BITS):0A", "0A"}, CleanCase{"rst( 0bits ): 0a", "0A"},
                      CleanCase{"RST(0BITS):" + std::string(HeaderLabel) + "0A", "0A"},
                      CleanCase{"0A" + std::string(HeaderLabel) + "0A", "0A0A"},
                      // another source call sign: nothing is removed
                      CleanCase{"RAWFRAME:A8989A404040009EA4AC8A98840003F00A",
                                "RAWFRAME:A8989A404040009EA4AC8A98840003F00A"},
                      CleanCase{"0A\t", "0A\t"}, CleanCase{"", ""}));

struct LineBitsCase {
    std::string Line;
    std::size_t BitLength;
    std::string FirstBits;  // the start of the bit text
};

void PrintTo(const LineBitsCase& c, std::ostream* os) {
    *os << c.BitLength << " bits";
}

class LineBits : public ::testing::TestWithParam<LineBitsCase> {};

// The length is four bits per character left after cleaning, so 408 payload characters give 1632
// bits whatever label or prefix came before.
TEST_P(LineBits, EveryCharacterLeftGivesFourBits) {
    decode::FrameBits bits;
    LogLineToBits(CleanLogLine(GetParam().Line), bits);
    EXPECT_EQ(bits.BitLength(), GetParam().BitLength);
    EXPECT_TRUE(bits.ToText().starts_with(GetParam().FirstBits)) << bits.ToText().substr(0, 40);
}

// "C00A" traces as C=1100, 0=0000, 0=0000, A=1010. In the last case the 41 characters of the
// unremoved label stay in the line, so the length is 4*(41+408)=1796.
INSTANTIATE_TEST_SUITE_P(
    LogReader, LineBits,
    ::testing::Values(LineBitsCase{std::string(HeaderLabel) + PayloadHex, 1632, "00001011"},
                      LineBitsCase{Spaced(HeaderLabel) + PayloadHex, 1632, "00001011"},
                      LineBitsCase{"RST(0BITS):" + std::string(HeaderLabel) + PayloadHex, 1632,
                                   "00001011"},
                      LineBitsCase{"C00A", 16, "1100000000001010"},
                      // R, A, W: letters beyond F read as 0000, so every field shifts
                      LineBitsCase{"RAWFRAME:A8989A404040009EA4AC8A98840003F0" + PayloadHex,
                                   4 * (41 + 408), "000010100000"}));

// The 408 payload characters plus the kept tab make 409 characters, so 1636 bits, with the tab's
// four bits all zero.
TEST_F(LogReaderTest, TrailingTabAddsFourZeroBits) {
    decode::FrameBits bits;
    LogLineToBits(CleanLogLine(PayloadHex + "\t"), bits);
    EXPECT_EQ(bits.BitLength(), 1636u);
    EXPECT_TRUE(bits.ToText().ends_with("0000"));
}

// Seven spellings of one frame, each ended by CRLF, must give seven records equal to decoding the
// bare hex.
TEST_F(LogReaderTest, WrittenFormsOfOneFrameGiveTheSameRecord) {
    const std::string lines[] = {
        PayloadHex,
        Lowered(PayloadHex),
        Spaced(PayloadHex),
        std::string(HeaderLabel) + PayloadHex,
        Spaced(HeaderLabel) + PayloadHex,
        "RST(0BITS):" + PayloadHex,
        "rst(0bits):" + Lowered(std::string(HeaderLabel)) + PayloadHex,
    };
    std::string content;
    for (const std::string& line : lines)
        content += line + "\r\n";
    ASSERT_TRUE(Load(content).Ok());
    ASSERT_EQ(m_state->Store.FrameCount(), static_cast<int>(std::size(lines)));
    const auto expected = ValuesOf(PayloadHex);
    for (int slot = 1; slot <= m_state->Store.FrameCount(); ++slot) {
        EXPECT_EQ(Slot(slot).Values, expected) << "line " << slot;
    }
}

// "L" stands for the sample frame's line; the expected records are "L" for that frame and "_"
// for a record decoded from an empty bit string.
struct LineEndCase {
    std::string Name;
    // Each L is replaced by PayloadHex before the file is written; all other characters are
    // written as they are.
    std::string Content;
    // One character per expected record, in slot order.
    std::string Records;
};

void PrintTo(const LineEndCase& c, std::ostream* os) {
    *os << c.Name;
}

// Combines the file fixture with a parameter so that each case loads through Load.
class LineEnds : public LogReaderTest, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(LineEnds, EachLineGivesOneRecord) {
    std::string content;
    for (char c : GetParam().Content)
        content += c == 'L' ? PayloadHex : std::string(1, c);
    const ReadResult result = Load(content);
    ASSERT_TRUE(result.Ok());
    const std::string& records = GetParam().Records;
    ASSERT_EQ(m_state->Store.FrameCount(), static_cast<int>(records.size()));
    EXPECT_EQ(result.FramesStored, static_cast<long long>(records.size()));
    // Both references are decoded into m_expected after Load, so they leave m_state alone.
    const auto frame = ValuesOf(PayloadHex);
    const auto empty = ValuesOf("");
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(Slot(static_cast<int>(i) + 1).Values, records[i] == 'L' ? frame : empty)
            << "record " << i + 1;
    }
}

// CR, LF and CRLF each end a line, and the last line needs no end. An end after the last line adds
// no record, but each empty line between ends does. A line of blanks, or only the prefix, cleans
// to empty and still gives a record. An empty file gives none.
INSTANTIATE_TEST_SUITE_P(
    LogReader, LineEnds,
    ::testing::Values(
        LineEndCase{"CrLf", "L\r\nL\r\n", "LL"}, LineEndCase{"Cr", "L\rL\r", "LL"},
        LineEndCase{"Lf", "L\nL\n", "LL"}, LineEndCase{"NoEndAfterLastLine", "L\nL", "LL"},
        LineEndCase{"MixedEnds", "L\r\nL\nL\rL", "LLLL"},
        LineEndCase{"EmptyLineInTheMiddleCrLf", "L\r\n\r\nL\r\n", "L_L"},
        LineEndCase{"EmptyLineInTheMiddleLf", "L\n\nL\n", "L_L"},
        LineEndCase{"EmptyLineInTheMiddleCr", "L\r\rL", "L_L"},
        LineEndCase{"LfThenCrLf", "L\n\r\nL", "L_L"},
        LineEndCase{"EmptyLastLineWithItsEnd", "L\r\n\n", "L_"},
        LineEndCase{"OnlyALineEnd", "\n", "_"}, LineEndCase{"BlanksOnTheLastLine", "L\n   ", "L_"},
        LineEndCase{"PrefixOnly", "RST(0BITS):\n", "_"}, LineEndCase{"EmptyFile", "", ""}),
    [](const auto& info) { return info.param.Name; });

// Reads a checked-in file from the ORVELLA_FIXTURES directory rather than one written by Load.
TEST_F(LogReaderTest, LfFixtureGivesOneRecordPerLine) {
    ASSERT_TRUE(LoadLogFile(*m_state, ORVELLA_FIXTURES "/lf-line-ends.txt", m_observer).Ok());
    ASSERT_EQ(m_state->Store.FrameCount(), 3);
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(Slot(slot).Values[1], slot);  // boot counters
}

// Plain text is decoded as the format has it (four zero bits a character), but counted and said,
// with the first such line; labels, blanks, lower case and empty lines are no such characters.
TEST_F(LogReaderTest, LinesOfOtherCharactersAreDecodedButCountedAndSaid) {
    const std::string content = std::string(HeaderLabel) + Spaced(Lowered(PayloadHex)) +
                                "\nhello\n\n" + PayloadHex + "\nRST(0BITS):" + PayloadHex +
                                "\n12 zz\n";
    const ReadResult result = Load(content);
    ASSERT_TRUE(result.Ok());
    ASSERT_EQ(m_state->Store.FrameCount(), 6);
    // "hello" cleans to "HELLO" and is still decoded, so slot 2 matches decoding that text, not an
    // empty record.
    EXPECT_EQ(Slot(2).Values, ValuesOf(CleanLogLine("hello")));
    EXPECT_EQ(result.NonHexLines, 2);
    EXPECT_EQ(result.FirstNonHexLine, 2);

    // LoadRun rereads the same file in the log format and turns the counts into one note for that
    // path.
    const std::string path = m_dir.File("pass.txt");
    const LoadRunResult run = LoadRun(*m_state, {{path, InputFormat::Log}}, m_observer);
    ASSERT_EQ(run.Notes.size(), 1U);
    EXPECT_EQ(run.Notes[0].Path, path);
    EXPECT_EQ(run.Notes[0].Text,
              "2 lines hold characters other than hex digits, decoded as zeros (the first is "
              "line 2)");
}

// Even with no lines, the observer gets one Loaded notice, and Busy goes on and then off.
TEST_F(LogReaderTest, EmptyFileGivesNoRecordButStillItsEndNotice) {
    ASSERT_TRUE(Load("").Ok());
    EXPECT_EQ(m_state->Store.FrameCount(), 0);
    EXPECT_EQ(m_observer.Loaded, std::vector<int>{33});
    EXPECT_EQ(m_observer.Busy, (std::vector<bool>{true, false}));
}

// Here the lines are the literal letter L, not the payload. Three lines give three runs of pending
// events, one per line.
TEST_F(LogReaderTest, LetsPendingEventsRunAfterEveryLine) {
    ASSERT_TRUE(Load("L\nL\nL\n").Ok());
    EXPECT_EQ(m_observer.PendingEventRuns, 3);
}

// The empty third line still gives a record. None of the three takes the pending timestamp set
// before the load.
TEST_F(LogReaderTest, RecordsCarryNoTimestampAndLeaveThePendingOneAlone) {
    m_state->PendingTimestamp = "18.03.2021 12:54:56.123 UTC";
    ASSERT_TRUE(Load(PayloadHex + "\n" + PayloadHex + "\n\n").Ok());
    ASSERT_EQ(m_state->Store.FrameCount(), 3);
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(Slot(slot).Timestamp, "") << slot;
    EXPECT_EQ(m_state->PendingTimestamp, "18.03.2021 12:54:56.123 UTC");
}

// Two loads go into the same m_state. The second file's records follow the first's (1 + 2 = 3),
// and each file gives its own Loaded notice.
TEST_F(LogReaderTest, RecordsFollowThoseOfEarlierFilesOfTheRun) {
    ASSERT_TRUE(Load("L\n").Ok());
    ASSERT_TRUE(Load("L\nL\n").Ok());
    EXPECT_EQ(m_state->Store.FrameCount(), 3);
    EXPECT_EQ(m_observer.Loaded, (std::vector<int>{33, 33}));
}

// Each "0" line is one record. The store keeps FrameCapacity of them, the three beyond are counted
// in FramesDropped, and the load still succeeds.
TEST_F(LogReaderTest, LinesBeyondAFullStoreAreCountedAsDropped) {
    std::string content;
    for (int line = 0; line < model::FrameCapacity + 3; ++line)
        content += "0\n";
    const ReadResult result = Load(content);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.FramesStored, model::FrameCapacity);
    EXPECT_EQ(result.FramesDropped, 3);
    EXPECT_EQ(m_observer.Loaded, std::vector<int>{33});
}

struct UnopenableCase {
    std::string Name;
    std::string Reason;
};

void PrintTo(const UnopenableCase& c, std::ostream* os) {
    *os << c.Name;
}

class UnopenableLog : public LogReaderTest, public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenableLog, ReportsTheReasonAndReadsNothing) {
    const std::string path = m_dir.File(GetParam().Name);
    // Only the folder case creates the path; the missing case leaves it absent.
    if (GetParam().Name == "folder")
        std::filesystem::create_directory(path);
    // One record placed before the failing load shows that the store is neither cleared nor added
    // to.
    m_state->Store.Append("");
    const ReadResult result = LoadLogFile(*m_state, path, m_observer);
    ASSERT_FALSE(result.Ok());
    // The error is the system's message for the failed open, compared word for word.
    EXPECT_EQ(*result.Error, GetParam().Reason);
    EXPECT_EQ(m_state->Store.FrameCount(), 1);
    EXPECT_TRUE(m_observer.Loaded.empty());
    EXPECT_EQ(m_observer.Busy, (std::vector<bool>{true, false}));
}

// gtest test names may hold only letters, digits and underscores. "missing.txt" cannot be used, so
// each case gets a fixed name.
INSTANTIATE_TEST_SUITE_P(LogReader, UnopenableLog,
                         ::testing::Values(UnopenableCase{"missing.txt",
                                                          "No such file or directory"},
                                           UnopenableCase{"folder", "Is a directory"}),
                         [](const auto& info) {
                             return info.param.Name == "folder" ? std::string("Folder")
                                                                : std::string("Missing");
                         });

TEST_F(LogReaderTest, FileWithoutReadPermissionReportsTheReason) {
    // Root ignores permission bits, so the open would succeed and the test could not check the
    // error.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const std::string path = m_dir.File("locked.txt");
    // The chmod to 0200 that follows leaves the owner write permission but no read permission.
    test::WriteFile(path, PayloadHex);
    ::chmod(path.c_str(), 0200);
    const ReadResult result = LoadLogFile(*m_state, path, m_observer);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(*result.Error, "Permission denied");
}

}  // namespace
}  // namespace orvella::input
