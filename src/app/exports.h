#pragma once
// The three exports of a load run's frames: the semicolon-separated file of every frame, the
// fixed-width report of one frame's display texts, and JSON lines for scripts. The CSV file and
// the report are Windows-1252 text with CR LF line ends.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/ordered_lines.h"
#include "app/output_sink.h"
#include "model/frame_store.h"

namespace orvella::app {

// The decimal sign the CSV file and the report are written with: the user's, or "." when
// Windows-1252 has no such character (the Arabic decimal separator U+066B, for one).
std::string ExportDecimalSign(std::string_view decimalSign);
// The sentence that says the user's sign was replaced.
std::string DecimalSignWarning(std::string_view decimalSign);
// text with every decimalSign in it replaced by the export's sign.
std::string WithExportDecimalSign(std::string_view text, std::string_view decimalSign);

// The CSV line of a frame: every value in two decimals, each followed by ";" (the number is not
// used).
class CsvLineFormat final : public LineFormat {
public:
    explicit CsvLineFormat(std::string_view decimalSign);
    void Write(LineText& out, const model::TelemetryFrame& frame,
               std::int64_t number) const override;

private:
    std::string m_decimalSign;
    std::size_t m_room;  // the most that one line can take
};

// Header of the 248 names with their trailing blanks, then one line per slot 1..FrameCount with
// every value in two decimals; each field ends with ";". threads: as OrderedLineWriter's.
void WriteCsv(const model::FrameStore& store, std::string_view decimalSign, OutputSink& sink,
              int threads = 1);
// The same file frame by frame, for writers that take frames one by one: the header at once, a
// line per Add, handed to sink in large pieces; Finish hands over the rest.
class CsvRowWriter {
public:
    CsvRowWriter(OutputSink& sink, std::string_view decimalSign, int threads = 1);
    ~CsvRowWriter();
    CsvRowWriter(const CsvRowWriter&) = delete;
    CsvRowWriter& operator=(const CsvRowWriter&) = delete;

    void Add(const model::TelemetryFrame& frame);
    void Finish();

private:
    struct Rows;
    std::unique_ptr<Rows> m_rows;
};

inline constexpr std::string_view ReportTitle =
    "Orvella Telemetry Decoder   by the Orvella ground segment";

// PadRight(text, width): text followed by blanks up to width characters; never cut.
std::string PadRight(std::string_view text, std::size_t width);

// The report of one frame from the 248 texts its value cells show (UTF-8).
void WriteReport(const std::array<std::string, model::ParameterCount>& valueTexts,
                 OutputSink& sink);

// One JSON object per stored frame, in slot order: slot, time stamp (as UTF-8), frame type and the
// 248 values in shortest round-trip form. threads: as OrderedLineWriter's.
void WriteJsonLines(const model::FrameStore& store, OutputSink& sink, int threads = 1);
// The JSON line of a frame whose slot is the number.
class JsonLineFormat final : public LineFormat {
public:
    void Write(LineText& out, const model::TelemetryFrame& frame, std::int64_t slot) const override;
};
// The JSON object of one frame numbered slot, with its line end: the line that WriteJsonLines
// writes for each frame, and orvella-decode live for each frame received.
void AppendJsonLine(std::string& out, std::int64_t slot, const model::TelemetryFrame& frame);
// utf8 as a JSON string in quotes: '"' and '\\' escaped, control characters as \u00XX.
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace orvella::app
