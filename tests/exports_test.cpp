/*
 * Checks the export writers and the file sinks they write into. The CSV, report and JSON-lines
 * writers are driven through StringSink, which collects their output so whole texts can be
 * compared. The ExportTest fixture fills a fresh FrameStore for each test. The code page
 * converters, ReplaceExtension and PadRight are checked alone. AtomicFileSink is tested in a
 * temporary folder: an export is open, then write, then commit, and the tests cover failure,
 * abandonment, links, special files and a signal that ends the program mid-export, which runs in a
 * forked child.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/export_path.h"
#include "app/exports.h"
#include "app/interrupt_cleanup.h"
#include "app/output_sink.h"
#include "app/text_encoding.h"
#include "model/frame_store.h"
#include "model/parameter_indices.h"
#include "test_support.h"

namespace orvella::app {
namespace {

// Appends every piece written to Text, so a test sees the writer's whole output as one string.
class StringSink : public OutputSink {
public:
    void Write(std::string_view text) override { Text += text; }
    std::string Text;
};

// Splits text at each "\r\n" and drops the line ends. For example, "a\r\nb\r\n" gives {"a","b"}
// and start ends at 6, the text's size. Any trailing text without a line end fails the check below
// rather than being dropped silently.
std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

// Builds the expected run of identical fields. For example, Repeat("0.00;", 3) gives
// "0.00;0.00;0.00;".
std::string Repeat(std::string_view text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Each test gets a new, empty store, so frames and runs never carry over between tests.
class ExportTest : public ::testing::Test {
protected:
    // Adds a frame with the given timestamp and returns it, so the test can set its values in
    // place.
    model::TelemetryFrame& Append(std::string_view timestamp = "") {
        model::TelemetryFrame* frame = m_store->Append(timestamp);
        EXPECT_NE(frame, nullptr);
        return *frame;
    }

    // Writes the whole store as CSV with the given decimal sign, "." unless the test asks for
    // another.
    std::string Csv(std::string_view sign = ".") {
        StringSink sink;
        WriteCsv(*m_store, sign, sink);
        return sink.Text;
    }

    std::unique_ptr<model::FrameStore> m_store = std::make_unique<model::FrameStore>();
};

// ------------------------------------------------------------------------------------- CSV

// Names of 17, 16, 15, 14, 13, 12 and 11 characters, one byte each in Windows-1252, each
// followed by ";", and the line end.
constexpr std::size_t HeaderBytes =
    60 * 17 + 127 * 16 + 27 * 15 + 25 * 14 + 6 * 13 + 12 + 2 * 11 + 248 + 2;

// With no frames the CSV is the header alone. Its size matches HeaderBytes, it has one ";" per
// column (248), and it holds no 0xC2 byte, which UTF-8 would put before µ.
TEST_F(ExportTest, CsvOfNoFramesIsTheHeaderLine) {
    const std::string csv = Csv();
    ASSERT_EQ(csv.size(), HeaderBytes);
    EXPECT_TRUE(csv.starts_with("Elapsed Time     ;Bootcounter      ;Framecounter     ;"));
    EXPECT_TRUE(csv.ends_with("Magquer Y Curr;Magquer Z Curr;\r\n"));
    EXPECT_NE(csv.find(";Var. Bus Volt    ;Power Status     ;Solar  X+Z+ Curr;"),
              std::string::npos);
    // The literal is split because "\xB5C" would be read as a single hex escape and swallow the C.
    EXPECT_NE(csv.find(";\xB5"
                       "Controller Temp;"),
              std::string::npos);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), ';'), 248);
    EXPECT_EQ(csv.find('\xC2'), std::string::npos) << "the header is not UTF-8";
}

// Values are written with two decimals, so 0.001 becomes 0.00. The frame type 17 shows as the
// fourth field, since 4 + 243 zeros + the last field make 248.
TEST_F(ExportTest, CsvLinesHoldEveryValueInTwoDecimals) {
    model::TelemetryFrame& first = Append();
    first.Values[0] = 2.5;
    first.Values[1] = -1.5;
    first.Values[2] = 0.001;
    first.Values[model::FrameTypeIndex] = 17;
    first.Values[247] = 1234567.891;
    Append();
    const std::vector<std::string> lines = CrLfLines(Csv());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "2.50;-1.50;0.00;17.00;" + Repeat("0.00;", 243) + "1234567.89;");
    // A frame with nothing set still gets all 248 fields.
    EXPECT_EQ(lines[2], Repeat("0.00;", 248));
}

// Field index 5 is the sixth field: 5 zeros, then 2.675 written as 2,68, then 242 zeros, 248
// fields in all.
TEST_F(ExportTest, CsvUsesTheRegionalDecimalSign) {
    Append().Values[5] = 2.675;
    const std::vector<std::string> lines = CrLfLines(Csv(","));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], Repeat("0,00;", 5) + "2,68;" + Repeat("0,00;", 242));
}

// Arabic-script locales use U+066B, which Windows-1252 has no byte for: such an export would
// hold "?" where the decimal sign belongs.
struct DecimalSignCase {
    // The decimal sign as the locale gives it.
    std::string Sign;
    // The sign ExportDecimalSign chooses for a Windows-1252 file.
    std::string ExportSign;
    std::string ReportText;  // "1٫50 V" as the window shows it, with Sign
    // ReportText after WithExportDecimalSign has replaced the sign.
    std::string ExportedText;
};

// Parameterised over DecimalSignCase, so each sign runs through both checks below.
class DecimalSigns : public ::testing::TestWithParam<DecimalSignCase> {};

// Checks both the sign chosen for the file and the replacement of that sign inside already
// formatted text.
TEST_P(DecimalSigns, ThoseWindows1252CannotHoldBecomeAPoint) {
    const DecimalSignCase& c = GetParam();
    EXPECT_EQ(ExportDecimalSign(c.Sign), c.ExportSign);
    EXPECT_EQ(WithExportDecimalSign(c.ReportText, c.Sign), c.ExportedText);
}

// "." and "," pass unchanged. U+066B and U+060C have no Windows-1252 byte and become ".". U+00B7
// stays, since the code page holds it as 0xB7.
INSTANTIATE_TEST_SUITE_P(
    Export, DecimalSigns,
    ::testing::Values(DecimalSignCase{".", ".", "1.50 / 2.25", "1.50 / 2.25"},
                      DecimalSignCase{",", ",", "1,50 / 2,25", "1,50 / 2,25"},
                      DecimalSignCase{"\u066B", ".", "1\u066B50 / 2\u066B25", "1.50 / 2.25"},
                      DecimalSignCase{"\u060C", ".", "1\u060C50", "1.50"},
                      // a sign that Windows-1252 holds but ASCII does not stays
                      DecimalSignCase{"\u00B7", "\u00B7", "1\u00B750", "1\u00B750"}));

// Given the sign ExportDecimalSign picks for U+066B, the fifth field holds 1.50 and no "?"
// appears. The warning text tells the user why.
TEST_F(ExportTest, CsvWithAnArabicDecimalSignHoldsOnlyWindows1252) {
    Append().Values[4] = 1.5;
    const std::string csv = Csv(ExportDecimalSign("\u066B"));
    EXPECT_NE(csv.find("\r\n0.00;0.00;0.00;0.00;1.50;"), std::string::npos);
    EXPECT_EQ(csv.find('?'), std::string::npos);
    EXPECT_THAT(DecimalSignWarning("\u066B"), ::testing::HasSubstr("cannot be written"));
}

// Frames added before BeginRun are not exported: only the one frame after it gives a line, with
// 1.00 first.
TEST_F(ExportTest, CsvHoldsOnlyTheFramesOfTheCurrentRun) {
    for (int i = 0; i < 3; ++i)
        Append().Values[0] = 9;
    m_store->BeginRun();
    Append().Values[0] = 1;
    const std::vector<std::string> lines = CrLfLines(Csv());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].starts_with("1.00;0.00;"));
}

// Fills exactly FrameCapacity slots. Each line's first value equals its slot number, so the test
// catches lost, repeated or reordered slots. The extra line is the header.
TEST_F(ExportTest, CsvOfAFullStoreHasALineForEverySlotInOrder) {
    for (int slot = 1; slot <= model::FrameCapacity; ++slot)
        Append().Values[0] = slot;
    const std::vector<std::string> lines = CrLfLines(Csv());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(model::FrameCapacity) + 1);
    for (int slot = 1; slot <= model::FrameCapacity; ++slot) {
        const std::string& line = lines[static_cast<std::size_t>(slot)];
        ASSERT_EQ(line, std::to_string(slot) + ".00;" + Repeat("0.00;", 247)) << "slot " << slot;
    }
}

// ---------------------------------------------------------------------------------- report

using ValueTexts = std::array<std::string, model::ParameterCount>;

// Runs WriteReport on the given texts and returns everything it wrote.
std::string Report(const ValueTexts& texts) {
    StringSink sink;
    WriteReport(texts, sink);
    return sink.Text;
}

// Expected padding of the given width.
std::string Blanks(std::size_t count) {
    return std::string(count, ' ');
}

// The title, a rule of 56 "=", an empty line, then 124 lines of two parameters each (248). With
// empty texts each line is 106 bytes: left column 32+10+10, " |  ", then right column 32+10+8.
TEST(Report, TitleRuleEmptyLineThenOneLinePerPair) {
    const std::vector<std::string> lines = CrLfLines(Report(ValueTexts{}));
    ASSERT_EQ(lines.size(), 127u);
    EXPECT_EQ(lines[0], ReportTitle);
    EXPECT_TRUE(lines[0].starts_with("Orvella Telemetry Decoder   "));
    EXPECT_EQ(lines[1], std::string(56, '='));
    EXPECT_EQ(lines[2], "");
    for (std::size_t i = 3; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 106u) << "line " << i + 1;
}

TEST(Report, FieldsArePaddedToTheirWidths) {
    ValueTexts texts;
    texts[0] = "12346";
    texts[1] = "17";
    texts[10] = "-50.00";
    texts[11] = "0.00";
    texts[178] = "-60.00";
    const std::vector<std::string> lines = CrLfLines(Report(texts));
    ASSERT_EQ(lines.size(), 127u);
    EXPECT_EQ(lines[3], "Elapsed Time     " + Blanks(15) + "12346     " + "s         " + " |  " +
                            "Bootcounter      " + Blanks(15) + "17        " + Blanks(8));
    EXPECT_EQ(lines[3 + 5], "PTRX PA Temp     " + Blanks(15) + "-50.00    " +
                                "\xB0"
                                "C        " +
                                " |  " + "PTRX Bus Volt    " + Blanks(15) + "0.00      " +
                                "V       ");
    EXPECT_EQ(lines[3 + 33], "Plenum Temp     " + Blanks(16) + Blanks(10) +
                                 "\xB0"
                                 "C        " +
                                 " |  " +
                                 "\xB5"
                                 "Controller Temp" +
                                 Blanks(16) + Blanks(10) +
                                 "\xB0"
                                 "C      ");
    EXPECT_EQ(lines[3 + 89], "Mag X Cmd Dipole" + Blanks(16) + "-60.00    " + "mA\xB7m2     " +
                                 " |  " + "Mag Y Cmd Dipole" + Blanks(16) + Blanks(10) +
                                 "mA\xB7m2   ");
}

// A text longer than its field is not cut: the rest of its line moves right by the overflow.
TEST(Report, LongTextsShiftTheRestOfTheirLine) {
    ValueTexts texts;
    texts[168] = "ABCDEFGHIJK";  // 11 characters
    texts[169] = "-310.30";
    texts[212] = "12345678901234";
    texts[213] = "\u00B0\u00B0";  // two characters, one byte each in the file
    const std::vector<std::string> lines = CrLfLines(Report(texts));
    const std::string& modes = lines[3 + 84];
    // "ABCDEFGHIJK" is one character over the 10-wide field, so the line is 107 bytes.
    EXPECT_EQ(modes.size(), 107u);
    EXPECT_EQ(modes, "ADCS Mode        " + Blanks(15) + "ABCDEFGHIJK" + Blanks(10) + " |  " +
                         "Mag F X (MTQ Off)" + Blanks(15) + "-310.30   " + "\xB5T      ");
    // texts[212] is 14 characters, 4 over, so the line is 110 bytes. The right column starts at
    // 56+4, its value at 92, and "°°" counts as two bytes.
    EXPECT_EQ(lines[3 + 106].size(), 110u);
    EXPECT_EQ(lines[3 + 106].substr(56 + 4 + 32, 14), "\xB0\xB0" + Blanks(8) + "s   ");
}

// Input text, target width and expected result for PadRight.
struct PadCase {
    std::string Text;
    std::size_t Width;
    std::string Expected;
};

// Names each case by its quoted text and width in test output.
void PrintTo(const PadCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.Text) << " to " << c.Width;
}

// Parameterised over PadCase.
class PadRightCases : public ::testing::TestWithParam<PadCase> {};

// PadRight adds spaces up to the width and leaves longer text as it is: "abcdef" to 3 stays
// "abcdef".
TEST_P(PadRightCases, PadsButNeverCuts) {
    EXPECT_EQ(PadRight(GetParam().Text, GetParam().Width), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Report, PadRightCases,
                         ::testing::Values(PadCase{"abc", 5, "abc  "}, PadCase{"abc", 3, "abc"},
                                           PadCase{"abcdef", 3, "abcdef"}, PadCase{"", 2, "  "},
                                           PadCase{"", 0, ""}));

// ------------------------------------------------------------------------------ JSON lines

struct JsonLine {
    // Text up to but not including "\"values\":[".
    std::string Prefix;  // everything before the values
    // The numbers between the brackets, in order.
    std::vector<double> Values;
    // Text from the last "]" to the end.
    std::string Suffix;
};

// Splits a JSON line at "\"values\":[" and the last "]", then reads comma-separated numbers with
// from_chars. from_chars parses the exact text, so any lost digit shows as a different double.
// Without either marker all three parts are empty.
JsonLine ParseJsonLine(std::string_view line) {
    JsonLine parsed;
    const std::size_t open = line.find("\"values\":[");
    const std::size_t close = line.rfind(']');
    if (open == std::string_view::npos || close == std::string_view::npos)
        return parsed;
    parsed.Prefix = line.substr(0, open);
    parsed.Suffix = line.substr(close);
    // 10 is the length of "\"values\":[".
    const char* p = line.data() + open + 10;
    const char* end = line.data() + close;
    while (p < end) {
        double value = 0;
        const auto result = std::from_chars(p, end, value);
        if (result.ec != std::errc())
            break;
        parsed.Values.push_back(value);
        // Steps over one comma after each number, so the loop ends at the closing bracket.
        p = result.ptr + (result.ptr < end && *result.ptr == ',' ? 1 : 0);
    }
    return parsed;
}

// Like CrLfLines but splits at "\n", the line end the JSON-lines writer uses.
std::vector<std::string> LfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size());
    return lines;
}

// Each value is tricky[i % 11] * (i + 1), covering a subnormal (5e-324), 1e300 and fractions with
// no exact binary form. Exact equality after parsing shows the writer prints enough digits to give
// back every double.
TEST_F(ExportTest, JsonLinesGiveBackTheExactDoubles) {
    const double tricky[] = {0.1,      1.0 / 3, -98.6, 12345 * 1.526e-11, 2147483647, -0.1,
                             354.5239, 5e-324,  1e300, 99.5239,           0};
    model::TelemetryFrame& first = Append("18.03.2021 12:54:56.123 UTC");
    for (std::size_t i = 0; i < first.Values.size(); ++i) {
        first.Values[i] = tricky[i % std::size(tricky)] * static_cast<double>(i + 1);
    }
    // Sets the frame type to 0 so the prefix's "type":0 is predictable.
    first.Values[model::FrameTypeIndex] = 0;
    model::TelemetryFrame& second = Append();
    second.Values[model::FrameTypeIndex] = 1;
    second.Values[213] = -1;

    StringSink sink;
    WriteJsonLines(*m_store, sink);
    const std::vector<std::string> lines = LfLines(sink.Text);
    ASSERT_EQ(lines.size(), 2u);
    const JsonLine one = ParseJsonLine(lines[0]);
    // Slots count from 1, and type is the frame-type value written as a whole number.
    EXPECT_EQ(one.Prefix, "{\"slot\":1,\"timestamp\":\"18.03.2021 12:54:56.123 UTC\",\"type\":0,");
    EXPECT_EQ(one.Suffix, "]}");
    ASSERT_EQ(one.Values.size(), 248u);
    for (std::size_t i = 0; i < 248; ++i)
        EXPECT_EQ(one.Values[i], first.Values[i]) << "value " << i;

    const JsonLine two = ParseJsonLine(lines[1]);
    EXPECT_EQ(two.Prefix, "{\"slot\":2,\"timestamp\":\"\",\"type\":1,");
    ASSERT_EQ(two.Values.size(), 248u);
    EXPECT_EQ(two.Values[213], -1);
    // Whole numbers are written without a fraction, as -1 and not -1.0.
    EXPECT_NE(lines[1].find(",-1,"), std::string::npos) << "whole numbers without decimals";
}

TEST_F(ExportTest, JsonTimestampIsUtf8WithEscapes) {
    Append("12\xB0 \"quoted\" back\\slash \x01 \x80");
    StringSink sink;
    WriteJsonLines(*m_store, sink);
    EXPECT_TRUE(
        sink.Text.starts_with("{\"slot\":1,\"timestamp\":\"12\u00B0 \\\"quoted\\\" back\\\\slash "
                              "\\u0001 \u20AC\",\"type\":0,"))
        << sink.Text.substr(0, 80);
}

// Unlike the CSV, JSON lines have no header, so an empty store gives empty output.
TEST_F(ExportTest, JsonLinesOfNoFramesAreEmpty) {
    StringSink sink;
    WriteJsonLines(*m_store, sink);
    EXPECT_EQ(sink.Text, "");
}

// ---------------------------------------------------------------------------- code page

TEST(TextEncoding, CatalogueCharactersBecomeSingleBytes) {
    // µ, °, · and € become their single Windows-1252 bytes. λ has no byte and becomes "?".
    EXPECT_EQ(Utf8ToCp1252("\u00B5A \u00B0C mA\u00B7m2 \u20AC"),
              "\xB5"
              "A \xB0"
              "C mA\xB7m2 \x80");
    EXPECT_EQ(Utf8ToCp1252("\u03BB"), "?");
}

// Every byte 0 to 255 must map to UTF-8 and back to itself, so Cp1252ToUtf8 gives each byte some
// character that Utf8ToCp1252 maps back.
TEST(TextEncoding, EveryByteSurvivesTheWayToUtf8AndBack) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\xB5\xB0\xB7\x80"), "\u00B5\u00B0\u00B7\u20AC");
}

// ------------------------------------------------------------------------------ file names

struct PathCase {
    // Path to change.
    std::string Path;
    // Extension to put in place of the old one, with its dot.
    std::string Extension;
    // Path ReplaceExtension should return.
    std::string Expected;
};

// Names each case by its path and extension in test output.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.Path << " " << c.Extension;
}

// Parameterised over PathCase.
class ReplaceExtensionCases : public ::testing::TestWithParam<PathCase> {};

// Only a dot in the last path component counts. "logs.2021/pass" gets ".csv" added, and a trailing
// dot as in "pass." is replaced.
TEST_P(ReplaceExtensionCases, ReplacesTheLastDotOfTheFileNameOnly) {
    EXPECT_EQ(ReplaceExtension(GetParam().Path, GetParam().Extension), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    ExportPath, ReplaceExtensionCases,
    ::testing::Values(PathCase{"/data/pass.kss", ".csv", "/data/pass.csv"},
                      PathCase{"/data/pass.KSS", ".tlm", "/data/pass.tlm"},
                      PathCase{"/data/logs.2021/pass.kss", ".tlm", "/data/logs.2021/pass.tlm"},
                      PathCase{"/data/logs.2021/pass", ".csv", "/data/logs.2021/pass.csv"},
                      PathCase{"/data/pass.tar.kss", ".csv", "/data/pass.tar.csv"},
                      PathCase{"pass", ".csv", "pass.csv"}, PathCase{"pass.", ".csv", "pass.csv"},
                      PathCase{"pass.txt", ".csv", "pass.csv"},
                      PathCase{"./pass", ".csv", "./pass.csv"},
                      PathCase{"../logs.d/pass", ".csv", "../logs.d/pass.csv"}));

// ------------------------------------------------------------------------- atomic writing

class AtomicFileSinkTest : public ::testing::Test {
protected:
    // The whole road of one export: open, write, commit; the reason of the first failure.
    static std::optional<std::string> WriteFileAtomically(const std::string& path,
                                                          std::string_view text) {
        // Returns the open error if there is one, otherwise Commit's result. nullopt means the
        // text is in place.
        AtomicFileSink sink(path);
        if (sink.OpenError())
            return sink.OpenError();
        sink.Write(text);
        return sink.Commit();
    }

    // A fresh temporary folder for each test.
    test::TempDir m_dir;
};

// Writes are not visible until Commit. Afterwards the target holds only the new text, keeps mode
// 0640, and no temporary file is left beside it.
TEST_F(AtomicFileSinkTest, ReplacesAnExistingFileAndKeepsItsPermissions) {
    const std::string target = m_dir.File("pass.csv");
    test::WriteFile(target, "old contents that are longer");
    ::chmod(target.c_str(), 0640);
    AtomicFileSink sink(target);
    ASSERT_FALSE(sink.OpenError());
    sink.Write("new ");
    sink.Write("contents");
    EXPECT_EQ(test::ReadFile(target), "old contents that are longer")
        << "unchanged until committed";
    EXPECT_EQ(sink.Commit(), std::nullopt);
    EXPECT_EQ(test::ReadFile(target), "new contents");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(m_dir.FileNames(), std::vector<std::string>{"pass.csv"});
}

// A failed open is reported as the system's error text. Write is still accepted, Commit returns
// the same error, and nothing is created.
TEST_F(AtomicFileSinkTest, MissingFolderIsReportedAndNothingIsLeft) {
    const std::string target = m_dir.File("missing/pass.csv");
    AtomicFileSink sink(target);
    ASSERT_TRUE(sink.OpenError());
    EXPECT_EQ(*sink.OpenError(), "No such file or directory");
    sink.Write("text");
    EXPECT_EQ(sink.Commit(), "No such file or directory");
    EXPECT_TRUE(m_dir.FileNames().empty());
    EXPECT_EQ(WriteFileAtomically(target, "text"), "No such file or directory");
}

// A write that fails half-way (here: the file size limit) leaves the old file as it was.
TEST_F(AtomicFileSinkTest, FailedWriteLeavesTheExistingFileAndNoTemporaryFile) {
    const std::string target = m_dir.File("pass.csv");
    test::WriteFile(target, "the export of yesterday");
    // With SIGXFSZ ignored, going over the size limit makes the write fail with "File too large"
    // instead of ending the test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ::getrlimit(RLIMIT_FSIZE, &oldLimit);
    rlimit small = oldLimit;
    // 1000 bytes is far below the 100000 written, so the write fails part-way.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    const std::optional<std::string> error = WriteFileAtomically(target, std::string(100000, 'x'));

    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    // The limit and handler are restored before any ASSERT, since a failed ASSERT returns early
    // and would leave them set for later tests.
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "File too large");
    EXPECT_EQ(test::ReadFile(target), "the export of yesterday");
    EXPECT_EQ(m_dir.FileNames(), std::vector<std::string>{"pass.csv"});
}

// A sink destroyed without Commit removes its temporary file and does not create the target.
TEST_F(AtomicFileSinkTest, AbandonedSinkLeavesNoTrace) {
    const std::string target = m_dir.File("pass.tlm");
    {
        AtomicFileSink sink(target);
        sink.Write("never committed");
    }
    EXPECT_TRUE(m_dir.FileNames().empty());
}

// Commit also works when the target does not exist yet.
TEST_F(AtomicFileSinkTest, WritesANewFile) {
    const std::string target = m_dir.File("pass.tlm");
    EXPECT_EQ(WriteFileAtomically(target, "report\r\n"), std::nullopt);
    EXPECT_EQ(test::ReadFile(target), "report\r\n");
    EXPECT_EQ(m_dir.FileNames(), std::vector<std::string>{"pass.tlm"});
}

// The target's kind decides where the text goes: links are followed to the file they name, and
// the file replaced keeps its permissions but not set-user-ID or set-group-ID.
// A new file's mode comes from the umask.
constexpr mode_t NewFileMode = 0;

// The umask can only be read by setting it, so it is set to 0 and restored. With mask 022 this
// gives 0644.
mode_t ModeOfNewFiles() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A target kind: how to build it, where the text must land, the folder's contents and the mode
// afterwards.
struct TargetCase {
    std::string Name;
    // Creates the files and links in the folder and returns the path handed to the sink.
    std::function<std::string(const test::TempDir&)> Prepare;  // returns the target to write
    // Name in the folder of the file that must hold the text.
    std::string WrittenFile;                                   // where the text must arrive
    // Every name the folder must hold after the commit, compared with FileNames.
    std::vector<std::string> FilesAfter;
    // Expected mode bits. NewFileMode asks for the mode the umask gives a new file.
    mode_t ModeAfter;
};

// Names each case by Name in test output.
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.Name;
}

// Reuses m_dir and WriteFileAtomically from the atomic sink fixture.
class TargetKinds : public AtomicFileSinkTest, public ::testing::WithParamInterface<TargetCase> {};

// Checks that the text lands in the file the target resolves to, that no extra name appears, and
// the resulting mode.
TEST_P(TargetKinds, TextArrivesInTheFileTheTargetNames) {
    const TargetCase& c = GetParam();
    const std::string target = c.Prepare(m_dir);
    EXPECT_EQ(WriteFileAtomically(target, "new export"), std::nullopt);
    EXPECT_EQ(test::ReadFile(m_dir.File(c.WrittenFile)), "new export");
    EXPECT_EQ(m_dir.FileNames(), c.FilesAfter);
    struct stat info {};
    ASSERT_EQ(::stat(m_dir.File(c.WrittenFile).c_str(), &info), 0);
    // The 07777 mask keeps the set-user-ID, set-group-ID and sticky bits, so dropping them is
    // checked.
    EXPECT_EQ(info.st_mode & 07777, c.ModeAfter == NewFileMode ? ModeOfNewFiles() : c.ModeAfter);
}

// Creates a file holding "old export" with the given mode and returns its path.
std::string OldFile(const test::TempDir& dir, std::string_view name, mode_t mode) {
    const std::string path = dir.File(name);
    test::WriteFile(path, "old export");
    ::chmod(path.c_str(), mode);
    return path;
}

// A relative link target is resolved from the link's own folder.
std::string Link(const test::TempDir& dir, std::string_view name, std::string_view target) {
    const std::string path = dir.File(name);
    std::filesystem::create_symlink(target, path);
    return path;
}

// Links stay links, and a dangling link gets its named file created.
INSTANTIATE_TEST_SUITE_P(
    AtomicFileSink, TargetKinds,
    ::testing::Values(TargetCase{"SymbolicLinkReplacesTheFileItNamesAndStays",
                                 [](const auto& dir) {
                                     OldFile(dir, "real.csv", 0640);
                                     return Link(dir, "pass.csv", "real.csv");
                                 },
                                 "real.csv",
                                 {"pass.csv", "real.csv"},
                                 0640},
                      TargetCase{"ChainOfLinksWithAnAbsoluteOne",
                                 [](const auto& dir) {
                                     OldFile(dir, "real.csv", 0600);
                                     Link(dir, "middle.csv", dir.File("real.csv"));
                                     return Link(dir, "pass.csv", "middle.csv");
                                 },
                                 "real.csv",
                                 {"middle.csv", "pass.csv", "real.csv"},
                                 0600},
                      TargetCase{"DanglingLinkCreatesTheFileItNames",
                                 [](const auto& dir) { return Link(dir, "pass.csv", "new.csv"); },
                                 "new.csv",
                                 {"new.csv", "pass.csv"},
                                 NewFileMode},
                      TargetCase{"SetUserAndGroupIdAreDropped",
                                 [](const auto& dir) { return OldFile(dir, "pass.csv", 06755); },
                                 "pass.csv",
                                 {"pass.csv"},
                                 0755},
                      // The longest name most file systems take: a temporary name made by adding to
                      // it would not fit.
                      TargetCase{"NameOf255Bytes",
                                 [](const auto& dir) {
                                     // 251 + ".csv" is 255 bytes.
                                     return OldFile(dir, std::string(251, 'n') + ".csv", 0644);
                                 },
                                 std::string(251, 'n') + ".csv",
                                 {std::string(251, 'n') + ".csv"},
                                 0644}),
    [](const auto& info) { return info.param.Name; });

// a.csv and b.csv name each other. The error is the system's ELOOP text, and only the two links
// remain.
TEST_F(AtomicFileSinkTest, LoopOfLinksIsRefused) {
    Link(m_dir, "a.csv", "b.csv");
    const std::string target = Link(m_dir, "b.csv", "a.csv");
    EXPECT_EQ(WriteFileAtomically(target, "text"), "Too many levels of symbolic links");
    EXPECT_EQ(m_dir.FileNames(), (std::vector<std::string>{"a.csv", "b.csv"}));
}

// A FIFO or a socket cannot be replaced: the text goes into it, and it stays what it was.
TEST_F(AtomicFileSinkTest, FifoIsWrittenDirectly) {
    // A FIFO is written through: the text reaches the reader, and the FIFO is not replaced.
    const std::string fifo = m_dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader that is already there lets the writer open at once.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(WriteFileAtomically(fifo, "through the pipe"), std::nullopt);
    char received[64] = {};
    // 16 is the length of "through the pipe".
    EXPECT_EQ(::read(reader, received, sizeof received), 16);
    ::close(reader);
    EXPECT_STREQ(received, "through the pipe");
    struct stat info {};
    // lstat checks the name itself, which is still a FIFO and not a regular file put in its place.
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(m_dir.FileNames(), std::vector<std::string>{"pipe"});
}

// A socket target is written through a connection, and the socket file stays the only name in the
// folder.
TEST_F(AtomicFileSinkTest, SocketIsWrittenDirectly) {
    const std::string path = m_dir.File("socket");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has a fixed size, and the zeroed address supplies the terminating zero.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    EXPECT_EQ(WriteFileAtomically(path, "through the socket"), std::nullopt);
    // The sink's connection waits in the listen backlog of 1, so it can be accepted after the
    // write returns.
    const int connection = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(connection, 0);
    char received[64] = {};
    // MSG_WAITALL waits for 64 bytes or the peer's close. The sink closing after 18 bytes, the
    // length of "through the socket", ends the wait.
    EXPECT_EQ(::recv(connection, received, sizeof received, MSG_WAITALL), 18);
    ::close(connection);
    ::close(listener);
    EXPECT_STREQ(received, "through the socket");
    EXPECT_EQ(m_dir.FileNames(), std::vector<std::string>{"socket"});
}

// A signal that ends the program in the middle of an export removes the temporary file, and the
// program still ends by that signal (the shell's exit status 128 + signal).
class InterruptedExport : public AtomicFileSinkTest, public ::testing::WithParamInterface<int> {};

// The child installs the cleanup, leaves a temporary file with half an export, and raises the
// signal. The parent expects death by that very signal, with the old file untouched and alone.
TEST_P(InterruptedExport, LeavesNoTemporaryFile) {
    const int signal = GetParam();
    const std::string target = m_dir.File("pass.csv");
    test::WriteFile(target, "the export of yesterday");
    // Forked so that the signal ends only the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallInterruptCleanup();
        AtomicFileSink sink(target);
        sink.Write("half of an export");
        ::raise(signal);
        ::_exit(0);  // not reached: the signal ends the program
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(m_dir.FileNames(), std::vector<std::string>{"pass.csv"});
    EXPECT_EQ(test::ReadFile(target), "the export of yesterday");
}

// Names each instance after its signal.
INSTANTIATE_TEST_SUITE_P(AtomicFileSink, InterruptedExport,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP), [](const auto& info) {
                             return std::string(info.param == SIGINT    ? "SIGINT"
                                                : info.param == SIGTERM ? "SIGTERM"
                                                                        : "SIGHUP");
                         });

// A stream opened only for reading fails on write, and Finish reports an error instead of nothing.
TEST(StreamSink, ReportsAStreamThatCannotBeWritten) {
    test::TempDir dir;
    const std::string path = dir.File("read-only");
    test::WriteFile(path, "");
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    StreamSink sink(stream);
    sink.Write("text");
    EXPECT_TRUE(sink.Finish().has_value());
    std::fclose(stream);
}

}  // namespace
}  // namespace orvella::app
