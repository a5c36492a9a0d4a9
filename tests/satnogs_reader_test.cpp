// SatNOGS frame exports: the line form, the reader's handling of line ends, blank, malformed and
// other-length lines, the choice of reader by a file's first line, and the bundled sample's
// frames as SatNOGS lines giving the capture's values.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "input/byte_source.h"
#include "input/kiss_reader.h"
#include "input/load_run.h"
#include "input/satnogs_reader.h"
#include "input/timestamp.h"
#include "make_samples/capture_writers.h"
#include "make_samples/downlink.h"
#include "model/parameter_indices.h"
#include "test_support.h"

namespace orvella::input {
namespace {

// Sixteen bytes of 0x11 put before every test payload to make the frame a line carries.
const test::Bytes Header(16, 0x11);

// A SatNOGS line of a 220-byte frame: the header, then payload.
std::string Line(std::string_view dateTime, std::span<const std::uint8_t> payload) {
    test::Bytes frame = Header;
    frame.insert(frame.end(), payload.begin(), payload.end());
    // The line's form is the date and time, a bar, then the frame's bytes as hex digits with no
    // blanks between them.
    return std::string(dateTime) + "|" + test::HexText(frame);
}

// The payload carries bootCounter, which the loads read back as Values[1]; the cast keeps only the
// low 16 bits, so 65537 would give 1.
std::string FrameLine(std::string_view dateTime, int bootCounter) {
    return Line(dateTime, test::PayloadWithBootCounter(static_cast<std::uint16_t>(bootCounter)));
}

// Valid says whether ParseSatnogsLine must accept Text, and Timestamp is the text it must then
// give; it is never read for refused lines.
struct LineCase {
    std::string Name;
    std::string Text;
    bool Valid;
    std::string Timestamp;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.Name;
}

class SatnogsLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(SatnogsLines, ParseOrRefuse) {
    const LineCase& c = GetParam();
    const auto parsed = ParseSatnogsLine(c.Text);
    // A refused line must give an empty optional, and only an accepted line's stamp is compared.
    ASSERT_EQ(parsed.has_value(), c.Valid);
    if (c.Valid) {
        EXPECT_EQ(parsed->Timestamp, c.Timestamp);
    }
}

// The stamp turns the date round, e.g. 2023-01-02 23:14:07 gives 02.01.2023 23:14:07.000 UTC. The
// parse takes hex of either case, trims blanks and tabs around the line and accepts any whole
// count of bytes, even the single byte 00, since frame length is judged by the loader. Dates are
// checked: 29 February passes in 2024 but not in 2023, and month 13, hour 24 and second 60 are
// refused, as are a comma for the bar and a T between date and time.
INSTANTIATE_TEST_SUITE_P(
    Form, SatnogsLines,
    ::testing::Values(
        LineCase{"upper_case_hex", "2023-01-02 23:14:07|A8B0", true, "02.01.2023 23:14:07.000 UTC"},
        LineCase{"lower_case_hex", "2023-01-02 23:14:07|a8b0", true, "02.01.2023 23:14:07.000 UTC"},
        LineCase{"blanks_around", "  2024-02-29 00:00:59|00 \t", true,
                 "29.02.2024 00:00:59.000 UTC"},
        LineCase{"odd_digit_count", "2023-01-02 23:14:07|A8B", false, ""},
        LineCase{"no_hex", "2023-01-02 23:14:07|", false, ""},
        LineCase{"not_hex", "2023-01-02 23:14:07|A8G0", false, ""},
        LineCase{"blank_inside_hex", "2023-01-02 23:14:07|A8 B0", false, ""},
        LineCase{"comma_separator", "2023-01-02 23:14:07,A8B0", false, ""},
        LineCase{"iso_t_separator", "2023-01-02T23:14:07|A8B0", false, ""},
        LineCase{"no_leap_day", "2023-02-29 10:00:00|A8B0", false, ""},
        LineCase{"month_13", "2023-13-01 10:00:00|A8B0", false, ""},
        LineCase{"hour_24", "2023-01-02 24:00:00|A8B0", false, ""},
        LineCase{"second_60", "2023-01-02 23:59:60|A8B0", false, ""},
        LineCase{"hex_log_line", "RAWFRAME:A8989A404040009EA4AC8A98820003F0", false, ""},
        LineCase{"cut_short", "2023-01-02 23:14", false, ""}),
    [](const auto& info) { return info.param.Name; });

class SatnogsReaderTest : public ::testing::Test {
protected:
    // A second call rewrites the same file and loads into the same m_state, so its frames add to
    // the first call's.
    ReadResult Read(const std::string& content) {
        const std::string path = m_dir.File("frames.txt");
        test::WriteFile(path, content);
        return LoadSatnogsFile(*m_state, path, m_observer);
    }

    test::TempDir m_dir;
    std::unique_ptr<model::AppState> m_state = std::make_unique<model::AppState>();
    test::RecordingObserver m_observer;
};

TEST_F(SatnogsReaderTest, LineEndsBlankLinesAndALastLineWithoutEnd) {
    std::string content = "\n";
    // The leading empty line, the empty CRLF line and the line of three blanks count neither as
    // frames nor as malformed lines, and the last frame is read without a line end.
    content.append(FrameLine("2023-01-02 23:14:07", 1)).append("\r\n\r\n   \n");
    content.append(FrameLine("2023-01-02 23:14:09", 2)).append("\n");
    content.append(FrameLine("2023-01-03 00:00:00", 3));
    const ReadResult result = Read(content);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.FramesStored, 3);
    EXPECT_EQ(result.MalformedLines, 0);
    ASSERT_EQ(m_state->Store.FrameCount(), 3);
    const std::vector<std::string> stamps{"02.01.2023 23:14:07.000 UTC",
                                          "02.01.2023 23:14:09.000 UTC",
                                          "03.01.2023 00:00:00.000 UTC"};
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_EQ(m_state->Store.Slot(slot).Timestamp, stamps[slot - 1]);
        EXPECT_EQ(m_state->Store.Slot(slot).Values[1], slot);  // the boot counter
    }
    // The load reports exactly one loaded parameter, KissDefaultParameter.
    EXPECT_EQ(m_observer.Loaded, std::vector<int>{model::KissDefaultParameter});
    // Its frames carry their own time; the KISS time stamp of later frames is not touched.
    EXPECT_TRUE(m_state->PendingTimestamp.empty());
}

TEST_F(SatnogsReaderTest, MalformedLinesAndOtherLengthsAreCountedNotDecoded) {
    const std::string content = FrameLine("2023-01-02 23:14:07", 1) + "\n" +    // line 1
                                "2023-01-02 23:14:08|C0FFEE\n" +                // 3 bytes
                                "garbage\n" +                                   // line 3
                                FrameLine("2023-01-02 23:14:09", 2) + "00\n" +  // 221 bytes
                                "2023-01-02 23:14:10|" + std::string(440, 'Z') + "\n" +
                                std::string(10000, 'A') + "\n" +  // longer than any line
                                "2023-01-02 23:14\r 11|00\n" +    // a CR ends a line
                                FrameLine("2023-01-02 23:14:12", 3) + "\n";
    const ReadResult result = Read(content);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.FramesStored, 2);
    EXPECT_EQ(result.FramesOfOtherLength, 2);
    EXPECT_EQ(result.MalformedLines, 5);
    EXPECT_EQ(result.FirstMalformedLine, 3);
    // The 221-byte frame with counter 2 took no slot, so the second stored frame is the one with
    // counter 3.
    EXPECT_EQ(m_state->Store.Slot(2).Values[1], 3);
}

TEST_F(SatnogsReaderTest, EmptyFileAndMissingFile) {
    // An empty file stores nothing, while a file that cannot be opened makes the result not Ok.
    EXPECT_EQ(Read("").FramesStored, 0);
    const ReadResult missing = LoadSatnogsFile(*m_state, m_dir.File("absent.txt"), m_observer);
    EXPECT_FALSE(missing.Ok());
}

// Text as a file of the given encoding: "utf8", "utf8-bom", "utf16le" or "utf16be" (those two
// with their byte-order mark).
std::string Encoded(std::string_view text, std::string_view encoding) {
    if (encoding == "utf8")
        return std::string(text);
    if (encoding == "utf8-bom")
        return "\xEF\xBB\xBF" + std::string(text);
    // UTF-16 is made by pairing each char with a zero byte, low byte first for utf16le, which
    // suits only ASCII text such as these lines.
    const bool little = encoding == "utf16le";
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : text) {
        bytes.push_back(little ? c : '\0');
        bytes.push_back(little ? '\0' : c);
    }
    return bytes;
}

struct EncodingCase {
    std::string Encoding;
    std::string LineEnd;
};

class ExportEncodings : public ::testing::TestWithParam<EncodingCase> {};

// Editors on Windows save an export with a byte-order mark, in UTF-16, or with CR line ends; it
// is still told by its first line and read line by line.
TEST_P(ExportEncodings, AreDetectedAndReadAsSatnogs) {
    const std::string& end = GetParam().LineEnd;
    const std::string text = FrameLine("2023-01-02 23:14:07", 1) + end + end +
                             FrameLine("2023-01-02 23:14:09", 2) + end + "garbage" + end;
    test::TempDir dir;
    const std::string path = dir.File("export.txt");
    test::WriteFile(path, Encoded(text, GetParam().Encoding));
    // The first line must be recognised through the byte-order mark and the UTF-16 bytes.
    ASSERT_EQ(DetectInputFormat(path), InputFormat::Satnogs);
    auto state = std::make_unique<model::AppState>();
    test::RecordingObserver observer;
    const ReadResult result = LoadSatnogsFile(*state, path, observer);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.FramesStored, 2);
    EXPECT_EQ(result.MalformedLines, 1);
    EXPECT_EQ(result.FirstMalformedLine, 4);
    ASSERT_EQ(state->Store.FrameCount(), 2);
    EXPECT_EQ(state->Store.Slot(1).Timestamp, "02.01.2023 23:14:07.000 UTC");
    EXPECT_EQ(state->Store.Slot(2).Values[1], 2);
}

INSTANTIATE_TEST_SUITE_P(
    Satnogs, ExportEncodings,
    ::testing::Values(EncodingCase{"utf8", "\r"}, EncodingCase{"utf8-bom", "\n"},
                      EncodingCase{"utf8-bom", "\r\n"}, EncodingCase{"utf8-bom", "\r"},
                      EncodingCase{"utf16le", "\r\n"}, EncodingCase{"utf16le", "\r"},
                      EncodingCase{"utf16be", "\n"}, EncodingCase{"utf16be", "\r\n"}),
    [](const auto& info) {
        // It builds names that gtest accepts, e.g. utf8-bom with CRLF becomes utf8_bom_CRLF.
        std::string name;
        for (char c : info.param.Encoding)
            name += c == '-' ? '_' : c;
        name += '_';
        for (char c : info.param.LineEnd)
            name += c == '\r' ? "CR" : "LF";
        return name;
    });

TEST(ExportEncodings, CharactersPastAsciiAndByteOrderMarksCutShort) {
    using namespace std::string_literals;
    struct Case {
        std::string Bytes;
        std::string Characters;
    };
    // Bytes that only begin a mark, or a lone FF, pass through as characters. After a UTF-16 mark,
    // each code unit past ASCII reads as 0x80, and an odd byte left at the end is dropped, so FF
    // FE 41 00 E9 00 42 gives A and 0x80.
    const Case cases[] = {
        {"\xEF\xBB", "\xEF\xBB"},  // the start of a mark only
        {"\xEF\x41", "\xEF\x41"},
        {"\xFF", "\xFF"},
        {"\xFF\xFE\x41\x00\xE9\x00\x42"s, "A\x80"},  // é is not ASCII; an odd last byte ends it
        {"\xFE\xFF\x00\x41\x20\xAC"s, "A\x80"},
        {"", ""},
    };
    for (const Case& c : cases) {
        ByteSource source;
        source.OpenBytes(c.Bytes);
        SatnogsCharacters characters(source);
        std::string read;
        // Next gives one character code at a time and a negative value once the bytes are used up.
        for (int character = characters.Next(); character >= 0; character = characters.Next())
            read.push_back(static_cast<char>(character));
        EXPECT_EQ(read, c.Characters) << test::HexText(test::Bytes(c.Bytes.begin(), c.Bytes.end()));
    }
}

struct DetectionCase {
    std::string Name;
    std::string FileName;
    std::string Content;
    InputFormat Expected;
};

void PrintTo(const DetectionCase& c, std::ostream* os) {
    *os << c.Name;
}

class FormatDetection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(FormatDetection, FirstNonEmptyLineDecides) {
    test::TempDir dir;
    const std::string path = dir.File(GetParam().FileName);
    test::WriteFile(path, GetParam().Content);
    EXPECT_EQ(DetectInputFormat(path), GetParam().Expected);
}

// Only the first line that is not blank decides, whatever the extension: a SatNOGS line there
// gives Satnogs even in a .kss file, while a SatNOGS line after another line, or a date without
// the bar, gives Log. The KISS bytes need their explicit length because of the zero byte inside.
INSTANTIATE_TEST_SUITE_P(
    ByContent, FormatDetection,
    ::testing::Values(
        DetectionCase{"satnogs_txt", "a.txt", "2023-01-02 23:14:07|A8\n", InputFormat::Satnogs},
        DetectionCase{"satnogs_named_kss", "a.kss", "2023-01-02 23:14:07|a8", InputFormat::Satnogs},
        DetectionCase{"satnogs_after_blank_lines", "a", "\r\n  \n\n2023-01-02 23:14:07|A8\r\n",
                      InputFormat::Satnogs},
        DetectionCase{"satnogs_later_line_only", "a.txt", "A8B0\n2023-01-02 23:14:07|A8\n",
                      InputFormat::Log},
        DetectionCase{"hex_log", "a.txt", "RAWFRAME:A8989A40\r\n", InputFormat::Log},
        DetectionCase{"kiss", "a.kss", std::string("\xC0\x09\x00\xC0", 4), InputFormat::Kiss},
        DetectionCase{"date_without_bar", "a.txt", "2023-01-02 23:14:07 A8\n", InputFormat::Log},
        DetectionCase{"empty", "a.kss", "", InputFormat::Kiss}),
    [](const auto& info) { return info.param.Name; });

TEST(FormatDetectionOfMissingFile, GoesByTheExtension) {
    // A file that cannot be read is judged by its extension, and an upper-case .KSS still gives
    // Kiss.
    EXPECT_EQ(DetectInputFormat("/nonexistent/pass.KSS"), InputFormat::Kiss);
}

// The frames of the bundled sample as a SatNOGS export, with a few malformed lines and frames
// that a second station received as well, give the capture's values, stamped to the second.
TEST(SatnogsSample, GivesTheValuesOfTheCaptureWithWholeSecondStamps) {
    test::TempDir dir;
    std::string exportText;
    std::vector<std::string> expectedStamps;
    make_samples::Downlink downlink(make_samples::DownlinkSettings{});
    make_samples::ReceivedFrame frame{};
    for (int n = 0; downlink.Next(frame); ++n) {
        // Milliseconds are dropped, since an export line holds whole seconds: 12345 ms gives 12 s,
        // stamped .000.
        const std::uint64_t seconds = frame.ReceivedMs / 1000;
        const DateTime t = UnixSecondsToDate(seconds);
        char dateTime[32];
        std::snprintf(dateTime, sizeof dateTime, "%04lld-%02d-%02d %02d:%02d:%02d",
                      static_cast<long long>(t.Year), t.Month, t.Day, t.Hour, t.Minute, t.Second);
        test::Bytes ax25(make_samples::TelemetryHeader.begin(),
                         make_samples::TelemetryHeader.end());
        ax25.insert(ax25.end(), frame.Bytes.begin(), frame.Bytes.end());
        const std::string line = std::string(dateTime) + "|" + test::HexText(ax25);
        exportText += line + "\r\n";
        if (n % 50 == 7)  // a second station's copy, a few seconds later
            exportText += line + "\r\n";
        // Each n with n % 100 == 3 adds a line of non-hex digits, which the loader passes over as
        // malformed.
        if (n % 100 == 3)
            exportText += "2023-01-02 23:14:07|XYZ\r\n";
        expectedStamps.push_back(FormatBinaryTimestamp(seconds * 1000));
    }
    const std::string satnogsPath = dir.File("orvella-pass-satnogs.txt");
    test::WriteFile(satnogsPath, exportText);

    test::RecordingObserver observer;
    auto capture = std::make_unique<model::AppState>();
    LoadRun(*capture, {{ORVELLA_SAMPLES "/orvella-pass.kss", InputFormat::Kiss}}, observer);
    auto satnogs = std::make_unique<model::AppState>();
    // The filter, attached only to the SatNOGS load, skips the doubled lines, so both loads store
    // the same number of frames.
    model::DuplicateFilter duplicates(model::FrameCapacity);
    satnogs->Duplicates = &duplicates;
    const LoadRunResult run =
        LoadRun(*satnogs, {{satnogsPath, DetectInputFormat(satnogsPath)}}, observer);

    ASSERT_EQ(satnogs->Store.FrameCount(), capture->Store.FrameCount());
    ASSERT_EQ(static_cast<std::size_t>(satnogs->Store.FrameCount()), expectedStamps.size());
    EXPECT_GT(run.FramesDuplicate, 0);
    // Lines are doubled for n = 7, 57, 107 and so on, which for N frames makes (N + 42) / 50 of
    // them; with N = 58, n = 7 and 57 give 100 / 50 = 2.
    EXPECT_EQ(run.FramesDuplicate, (static_cast<long long>(expectedStamps.size()) + 42) / 50);
    // The single note must start with the malformed count. Four XYZ lines, from n = 3, 103, 203
    // and 303, mean the sample holds 304 to 403 frames.
    ASSERT_EQ(run.Notes.size(), 1U);
    EXPECT_EQ(run.Notes[0].Text.rfind("4 malformed lines passed over", 0), 0U) << run.Notes[0].Text;
    for (int slot = 1; slot <= capture->Store.FrameCount(); ++slot) {
        const model::TelemetryFrame& fromSatnogs = satnogs->Store.Slot(slot);
        EXPECT_EQ(fromSatnogs.Values, capture->Store.Slot(slot).Values) << "slot " << slot;
        EXPECT_EQ(fromSatnogs.Timestamp, expectedStamps[static_cast<std::size_t>(slot - 1)]);
    }
}

}  // namespace
}  // namespace orvella::input
